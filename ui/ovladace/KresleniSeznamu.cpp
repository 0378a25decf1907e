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

namespace {
uint64_t Otisk(const TNMediaItem& z) {
    if (z.Obaly.Pocet() == 0) return 0;
    const std::string_view n = z.Obaly[0].Nahled.View();
    return uint64_t(std::hash<std::string_view>{}(n)) ^ (uint64_t(n.size()) << 1);
}
} // namespace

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
    stav_[z.Id] = Stav{Otisk(z), oznameno || Oznameno(z)};
}

TKresleniSeznamu::TKresleniSeznamu(TNMediaList& db) : db_(db) {
    ikony_[1] = vzhled::Obrazek("audio");
    ikony_[2] = vzhled::Obrazek("video");
    ikony_[3] = vzhled::Obrazek("kniha");
    NastavPismo(vzhled::Arial(11));
}

void TKresleniSeznamu::NastavPismo(const QFont& f) {
    pismo_ = f;
    tucne_ = f;
    tucne_.setBold(true);
    const QFontMetrics fm(pismo_);
    l_ = fm.boundingRect(QString::fromUtf8("AÁQqp[]{}()0123456789")).height() + 1;
    ascent_ = fm.ascent();
}

TNSloupce& TKresleniSeznamu::Sloupce() const {
    return db_.Sloupce[size_t(std::clamp(db_.TypZobrazeniSloupcu, 0, TNMediaList::kPocetZobrazeni - 1))];
}

int TKresleniSeznamu::VyskaRadku(const TNSloupce& s) const {
    int b = l_;
    for (const auto& p : s) {
        if (!p->Viditelny) continue;
        b = std::max(b, p->MinVyskaRadku);
        b = std::max(b, l_ * p->Radku + 7);
    }
    return b + 1;
}

QString TKresleniSeznamu::Castka(int32_t h) {
    const int64_t a = std::llabs(int64_t(h));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld,%02lld", h < 0 ? "-" : "", (long long)(a / 100),
                  (long long)(a % 100));
    return QString::fromLatin1(buf) + QString::fromUtf8(" Kč");
}

QString TKresleniSeznamu::Datum(const TNDatumCas& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04u", unsigned(d.Den), unsigned(d.Mesic), unsigned(d.Rok));
    return QString::fromLatin1(buf);
}

QString TKresleniSeznamu::DatumCas(const TNDatumCas& d) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04u %02u:%02u", unsigned(d.Den), unsigned(d.Mesic),
                  unsigned(d.Rok), unsigned(d.Hodina), unsigned(d.Minuta));
    return QString::fromLatin1(buf);
}

QString TKresleniSeznamu::RadekPujcky(const QString& predpona, const TNDatumCas& d, int sirka) const {
    // The date is never cut: in a narrow column it goes without its "Od:" or "Do:".
    const QString datum = KratkeDatum(d);
    const QString cely = predpona + datum;
    return QFontMetrics(pismo_).horizontalAdvance(cely) <= sirka - 11 ? cely : datum;
}

QString TKresleniSeznamu::KratkeDatum(const TNDatumCas& d) {
    const QDate q(d.Rok, d.Mesic, d.Den);
    if (!q.isValid()) return Datum(d);
    return QLocale().toString(q, QLocale::ShortFormat);
}

void TKresleniSeznamu::Text(QPainter& p, int x, int top, int w, int vyska, bool tucne, bool vlevo,
                            const QString& t, const QColor& pozadi, const QColor& barva) {
    p.fillRect(QRect(x, top, w, vyska), pozadi);
    if (t.isEmpty()) return;
    p.setFont(tucne ? tucne_ : pismo_);
    const int sirka = QFontMetrics(p.font()).horizontalAdvance(t);
    const int tx = vlevo ? x + 5 : x + w - sirka - 6;
    p.setPen(barva);
    // A text wider than its cell is cut at the cell's edges, never drawn over its neighbours.
    const bool orezat = tx < x || tx + sirka > x + w;
    if (orezat) {
        p.save();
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
    TBunka b;
    const std::string_view k = s.Klic.View();
    const int w = s.Sirka;
    auto radek1 = [&](const QString& text, bool tucne = false) {
        b.radek1 = text;
        b.tucne = tucne;
    };
    auto radek2 = [&](const QString& text) {
        b.radek2 = text;
        b.dveRadky = true;
    };
    char buf[64];
    if (k == "slID")
        radek1(QString::number(z.Id));
    else if (k == "slTyp")
        radek1(z.Typ == 1   ? QStringLiteral("Audio")
               : z.Typ == 2 ? QStringLiteral("Video")
               : z.Typ == 3 ? QStringLiteral("Kniha")
                            : QString());
    else if (k == "slNahled")
        radek1(z.Obaly.Pocet() > 0 ? QStringLiteral("Obal") : QString());
    else if (k == "slKod")
        radek1(Q(z.Kod), true);
    else if (k == "slNazev" || k == "slNazev2") {
        radek1(Q(z.Nazev), true);
        if (s.Radku >= 2) radek2(Q(z.PuvodniNazev));
    } else if (k == "slPuvodniNazev")
        radek1(Q(z.PuvodniNazev));
    else if (k == "slInterpret")
        radek1(Q(z.Interpret));
    else if (k == "slDatumPorizeni")
        radek1(Datum(z.DatumPorizeni));
    else if (k == "slPorizovaciCena")
        radek1(Castka(z.PorizovaciCena));
    else if (k == "slDatumVydani")
        radek1(Datum(z.DatumVydani));
    else if (k == "slRokVydani") {
        if (z.DatumVydani.Rok != 0) {
            std::snprintf(buf, sizeof buf, "%04u", unsigned(z.DatumVydani.Rok));
            radek1(QString::fromLatin1(buf));
        } else
            radek1(QString());
    } else if (k == "slJazyk")
        radek1(Q(z.Jazyk));
    else if (k == "slZeme")
        radek1(Q(z.ZemePuvodu));
    else if (k == "slOriginal")
        radek1(z.Original == 1   ? QStringLiteral("Originál")
               : z.Original == 2 ? QStringLiteral("Kopie")
                                 : QString());
    else if (k == "slHodnoceni")
        radek1(QString::number(unsigned(z.Hodnoceni)) + QStringLiteral(" %"));
    else if (k == "slPujceno" || k == "slPujceno2") {
        // A record marked as lent whose loan is gone loses the mark here (not a modification).
        if (z.Pujceno && db_.Pujcky.IndexPujcky(z.IdPujcky) < 0) {
            z.Pujceno = false;
            z.IdPujcky = -1;
        }
        if (!z.Pujceno)
            radek1(QStringLiteral("NE"));
        else {
            const int ip = db_.Pujcky.IndexPujcky(z.IdPujcky);
            if (ip < 0)
                radek1(QStringLiteral("ANO"));
            else {
                const TNMediaPujcka& pu = db_.Pujcky[ip];
                radek1(RadekPujcky(QStringLiteral("Od: "), pu.PujcenoDne, w));
                if (s.Radku >= 2) radek2(RadekPujcky(QStringLiteral("Do: "), pu.MaVratitDne, w));
            }
        }
    } else if (k == "slPujcovne")
        radek1(Castka(z.Pujcovne));
    else if (k == "slPujcujici") {
        const int ip = z.Pujceno ? db_.Pujcky.IndexPujcky(z.IdPujcky) : -1;
        radek1(ip >= 0 ? Q(db_.Pujcky[ip].CeleJmeno) : QString());
    } else if (k == "slHomepage")
        radek1(Q(z.Homepage));
    else if (k == "slFanClubHomepage")
        radek1(Q(z.FanClubHomepage));
    else if (k == "slEAN")
        radek1(Q(z.EAN));
    else if (k == "slMamShlednuto")
        radek1(z.MamShlednuto ? QStringLiteral("ANO") : QStringLiteral("NE"));
    else if (k == "slUmisteni")
        radek1(Q(z.Umisteni));
    else if (k == "slVytvoreno")
        radek1(DatumCas(z.Vytvoreno));
    else if (k == "slZmeneno")
        radek1(DatumCas(z.Zmeneno));
    return b;
}

namespace {
const TNSloupec* Viditelny(const TNSloupce& sloupce, int sloupec) {
    int i = 0;
    for (const auto& ps : sloupce)
        if (ps->Viditelny && i++ == sloupec) return ps.get();
    return nullptr;
}
} // namespace

int TKresleniSeznamu::PocetSloupcu() const {
    int n = 0;
    for (const auto& ps : Sloupce())
        n += ps->Viditelny ? 1 : 0;
    return n;
}

QString TKresleniSeznamu::TitulekSloupce(int sloupec) const {
    const TNSloupec* s = Viditelny(Sloupce(), sloupec);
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
    const TNSloupec* s = Viditelny(Sloupce(), sloupec);
    if (j < 0 || j >= db_.Zaznamy.Pocet() || !s) return {};
    const TBunka b = Bunka(db_.Zaznamy[j], *s);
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
    if (vybran || aktualni) {
        pozadi = fokus ? vzhled::VyberFokus : vzhled::VyberBezFokusu;
        barva = fokus ? QColor(Qt::white) : QColor(Qt::black);
    }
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
            if (b.dveRadky) Text(p, x, r.top() + l_ + 2, w, h, false, vlevo, b.radek2, bg, fg);
        }
        x += w;
    }
    p.setPen(vzhled::Oddelovac);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}
