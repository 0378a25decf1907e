/*
 * Draws the rows of the media list and gives the text of each cell. It keeps the chosen font with
 * its bold form, line height and ascent, the type icons and a memory of covers that failed to
 * decode. Kresli takes a row of the current tab's filter, maps it to a record, and walks the
 * visible columns of the set picked by TypZobrazeniSloupcu. On the way it draws the icon, the
 * cover image or one or two text lines, with Bunka handing the text work to the bunky helpers.
 * TextBunky gives the same cell text for screen readers. NastavPismo must run before drawing,
 * since row height and text position come from it.
 */
#include "ui/ovladace/KresleniSeznamu.h"

#include <QDate>
#include <QFontMetrics>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPixmapCache>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "ui/Text.h"
#include "ui/Vzhled.h"
#include "ui/tisk/Bunky.h"

namespace {
// A fingerprint of the first cover's preview data: its hash XORed with its length shifted by one,
// or 0 for a record without covers.
uint64_t Otisk(const TNMediaItem& z) {
    if (z.Obaly.Pocet() == 0) return 0;
    const std::string_view n = z.Obaly[0].Nahled.View();
    return uint64_t(std::hash<std::string_view>{}(n)) ^ (uint64_t(n.size()) << 1);
}
} // namespace

// An entry counts only while its fingerprint matches the record's current cover, so changing the
// cover makes the record count as never failed.
const TChybneObaly::Stav* TChybneObaly::Najdi(const TNMediaItem& z) const {
    const auto it = stav_.find(z.Id);
    return it != stav_.end() && it->second.otisk == Otisk(z) ? &it->second : nullptr;
}

bool TChybneObaly::Selhal(const TNMediaItem& z) const {
    return Najdi(z) != nullptr;
}

bool TChybneObaly::Oznameno(const TNMediaItem& z) const {
    const Stav* s = Najdi(z);
    return s && s->oznameno;
}

void TChybneObaly::Zapamatuj(const TNMediaItem& z, bool oznameno) {
    // The notified flag survives only for the same cover. An entry stored for an older cover no
    // longer matches and loses its flag.
    stav_[z.Id] = Stav{Otisk(z), oznameno || Oznameno(z)};
}

TKresleniSeznamu::TKresleniSeznamu(TNMediaList& db) : db_(db) {
    ikony_[1] = vzhled::Obrazek("audio");
    ikony_[2] = vzhled::Obrazek("video");
    ikony_[3] = vzhled::Obrazek("kniha");
    NastavPismo(vzhled::Arial(11));
}

// l_ is the bounding height of a sample with accents, descenders, brackets and digits, plus 1. It
// sets the row height and where a second line starts; ascent_ places the baseline.
void TKresleniSeznamu::NastavPismo(const QFont& f) {
    pismo_ = f;
    tucne_ = f;
    tucne_.setBold(true);
    const QFontMetrics fm(pismo_);
    metriky_ = fm;
    l_ = fm.boundingRect(QString::fromUtf8("AÁQqp[]{}()0123456789")).height() + 1;
    ascent_ = fm.ascent();
}

TNSloupce& TKresleniSeznamu::Sloupce() const {
    // The clamp keeps an out-of-range TypZobrazeniSloupcu on a valid column set.
    return db_.Sloupce[size_t(std::clamp(db_.TypZobrazeniSloupcu, 0, TNMediaList::kPocetZobrazeni - 1))];
}

int TKresleniSeznamu::VyskaRadku(const TNSloupce& s) const {
    return bunky::VyskaRadku(s, l_);
}

QString TKresleniSeznamu::Castka(int32_t h) {
    return bunky::Castka(h);
}

QString TKresleniSeznamu::Datum(const TNDatumCas& d) {
    return bunky::Datum(d);
}

QString TKresleniSeznamu::DatumCas(const TNDatumCas& d) {
    return bunky::DatumCas(d);
}

QString TKresleniSeznamu::RadekPujcky(const QString& predpona, const TNDatumCas& d, int sirka) const {
    return bunky::RadekPujcky(QFontMetrics(pismo_), predpona, d, sirka);
}

QString TKresleniSeznamu::KratkeDatum(const TNDatumCas& d) {
    return bunky::KratkeDatum(d);
}

void TKresleniSeznamu::Text(QPainter& p, int x, int top, int w, int vyska, bool tucne, bool vlevo,
                            const QString& t, const QColor& pozadi, const QColor& barva) {
    // The cell background is filled even for empty text.
    p.fillRect(QRect(x, top, w, vyska), pozadi);
    if (t.isEmpty()) return;
    p.setFont(tucne ? tucne_ : pismo_);
    const int sirka = QFontMetrics(p.font()).horizontalAdvance(t);
    // Left text starts 5 px in; right text ends 6 px before the edge, e.g. x=100, w=80 and text 50
    // wide give tx=124.
    const int tx = vlevo ? x + 5 : x + w - sirka - 6;
    p.setPen(barva);
    // A text wider than its cell is cut at the cell's edges, never drawn over its neighbours.
    const bool orezat = tx < x || tx + sirka > x + w;
    if (orezat) {
        p.save();
        // The clip is intersected with any clip already set, so the row's own clip still holds.
        p.setClipRect(QRect(x, top, w, vyska), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    p.drawText(tx, top + 2 + ascent_, t);
    if (orezat) p.restore();
}

// The list image of the first cover, made on first use and kept with the cover; the decoded
// pixmap is cached by the image's content.
QPixmap TKresleniSeznamu::Nahled(TNMediaItem& z) {
    if (z.Obaly.Pocet() == 0) return {};
    TNMediaObal& o = z.Obaly[0];
    if (o.Nahled.Prazdny()) return {};
    // A failed record is not decoded again until its cover changes. During decoding a silent
    // window service replaces the current one and is restored afterwards.
    if (o.ObrazekSeznamu.Prazdny()) {
        if (chybne_.Selhal(z)) return {};
        // A broken picture shows nothing in the list; its message belongs to the preview.
        seam::IOkna* predchozi = seam::NastavOkna(&seam::Tiche());
        const bool ok = NahledProZobrazeni(o, 40);
        seam::NastavOkna(predchozi);
        if (!ok) {
            chybne_.Zapamatuj(z, false);
            return {};
        }
    }
    const std::string& j = o.ObrazekSeznamu.Jpeg;
    // The key comes from the JPEG's hash and length, so records with identical images share one
    // cached pixmap.
    const QString klic =
        QStringLiteral("kx40-%1-%2").arg(qHash(QByteArrayView(j.data(), qsizetype(j.size())))).arg(j.size());
    QPixmap pm;
    if (!QPixmapCache::find(klic, &pm)) {
        pm.loadFromData(reinterpret_cast<const uchar*>(j.data()), uint(j.size()), "JPEG");
        QPixmapCache::insert(klic, pm);
    }
    return pm;
}

TKresleniSeznamu::TBunka TKresleniSeznamu::Bunka(TNMediaItem& z, const TNSloupec& s) const {
    const std::string_view k = s.Klic.View();
    // A record marked as lent whose loan is gone loses the mark here (not a modification).
    if ((k == "slPujceno" || k == "slPujceno2") && z.Pujceno && db_.Pujcky.IndexPujcky(z.IdPujcky) < 0) {
        z.Pujceno = false;
        z.IdPujcky = -1;
    }
    return bunky::Texty(db_, z, s, metriky_, s.Sirka);
}

// Counts the visible columns of the chosen set.
int TKresleniSeznamu::PocetSloupcu() const {
    int n = 0;
    for (const auto& ps : Sloupce())
        n += ps->Viditelny ? 1 : 0;
    return n;
}

QString TKresleniSeznamu::TitulekSloupce(int sloupec) const {
    const TNSloupec* s = bunky::ViditelnySloupec(Sloupce(), sloupec);
    if (!s) return {};
    // The icon column has no caption on the screen; a screen reader still names it.
    if (s->Titulek.Prazdny() && s->Klic.View() == "slTyp") return QStringLiteral("Typ");
    return Q(s->Titulek);
}

QString TKresleniSeznamu::TextBunky(int index, int sloupec) const {
    const int t = db_.AktualniZalozka;
    if (t < 0 || t >= TNMediaList::kPocetZalozek) return {};
    TNFiltr& f = db_.Filtry[size_t(t)];
    if (index < 0 || index >= f.Pocet()) return {};
    const int j = f[index].Index;
    const TNSloupec* s = bunky::ViditelnySloupec(Sloupce(), sloupec);
    if (j < 0 || j >= db_.Zaznamy.Pocet() || !s) return {};
    const TBunka b = Bunka(db_.Zaznamy[j], *s);
    // A two-line cell becomes "first, second", or only the second when the first is empty.
    if (b.dveRadky && !b.radek2.isEmpty())
        return b.radek1.isEmpty() ? b.radek2 : b.radek1 + QStringLiteral(", ") + b.radek2;
    return b.radek1;
}

void TKresleniSeznamu::Kresli(QPainter& p, const QRect& r, int index, bool vybran, bool aktualni,
                              bool fokus) {
    const int t = db_.AktualniZalozka;
    if (t < 0 || t >= TNMediaList::kPocetZalozek) return;
    TNFiltr& f = db_.Filtry[size_t(t)];
    QColor pozadi = Qt::white, barva = Qt::black;
    // Marked or current rows take the selection colours, white text only with focus. The sort
    // column's tint shows only on unmarked rows.
    if (vybran || aktualni) {
        pozadi = fokus ? vzhled::VyberFokus : vzhled::VyberBezFokusu;
        barva = fokus ? QColor(Qt::white) : QColor(Qt::black);
    }
    // The row is painted before the index checks, so a row with no record shows blank.
    p.fillRect(r, pozadi);
    if (index < 0 || index >= f.Pocet()) return;
    const int j = f[index].Index;
    if (j < 0 || j >= db_.Zaznamy.Pocet()) return;
    TNMediaItem& z = db_.Zaznamy[j];
    const TNSloupce& sloupce = Sloupce();
    const int h = r.height();
    int x = r.left();
    for (const auto& ps : sloupce) {
        const TNSloupec& s = *ps;
        if (!s.Viditelny) continue;
        const int w = s.Sirka;
        // Cells far right of the visible part cost nothing.
        if (p.hasClipping() && x > p.clipBoundingRect().right()) break;
        QColor bg = pozadi, fg = barva;
        if (s.RaditPodle && !vybran && !aktualni) {
            bg = vzhled::Razeni;
            fg = Qt::black;
        }
        p.fillRect(QRect(x, r.top(), w, h), bg);
        const bool vlevo = s.VlevoZarovnany;
        const std::string_view k = s.Klic.View();
        if (k == "slTyp") {
            if (z.Typ >= 1 && z.Typ <= 3) p.drawPixmap(x + 2, r.top() + 3, ikony_[z.Typ]);
        } else if (k == "slNahled") {
            const QPixmap pm = Nahled(z);
            if (!pm.isNull()) p.drawPixmap(x + 4, r.top() + 2, pm);
        } else {
            const TBunka b = Bunka(z, s);
            Text(p, x, r.top() + 2, w, h, b.tucne, vlevo, b.radek1, bg, fg);
            // The second line starts one line height below the first.
            if (b.dveRadky) Text(p, x, r.top() + l_ + 2, w, h, false, vlevo, b.radek2, bg, fg);
        }
        x += w;
    }
    p.setPen(vzhled::Oddelovac);
    // Each row ends with a separator line along its bottom edge.
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}
