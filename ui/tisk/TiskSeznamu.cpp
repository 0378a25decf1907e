/*
 * Prints the filtered rows of the current tab on a paged device and saves them as PDF. Rozvrhni
 * turns the visible column widths and the page size into a scale and a pagination, and both
 * PocetStranSeznamu and TiskniSeznam use it, so the page count matches the pages printed.
 * TiskniSeznam paints each page's title and date, column captions, rows and page footer in list
 * pixels under one scale, with cell texts from bunky. UlozSeznamDoPdf renders to a memory buffer
 * and writes the file only when printing produced pages.
 */
#include "ui/tisk/TiskSeznamu.h"

#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "core/io/Soubor.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "ui/Text.h"
#include "ui/tisk/Bunky.h"

namespace {

// Layout in the list's pixels (96 per inch); the page scales it to its own resolution, and a
// list wider than the page is shrunk as a whole.
constexpr int kVyskaZahlavi = 34;
// Space at the page bottom for the page number.
constexpr int kVyskaPaty = 22;

// Pixel sizes keep the text in list pixels, so the painter's scale enlarges it together with the
// layout.
QFont Pismo(int pixelu, bool tucne = false) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelu);
    f.setBold(tucne);
    return f;
}

struct Rozvrh {
    double meritko = 1;       // device pixels per list pixel
    int sirka = 0, vyska = 0; // the page in list pixels
    int sirkaSeznamu = 0;
    int vyskaTextu = 14, vyskaRadku = 15, vyskaHlavicky = 20;
    int radkuNaStranu = 1;
    int stran = 1;
};

// zaklad converts list pixels to device pixels; the list is shrunk only when wider than the page.
// Example: 2400 device px at 300 dpi is 768 list px. A list 960 wide gives a shrink of 0.8, a
// scale of 2.5 and a page about 960 list px wide.
Rozvrh Rozvrhni(const QPagedPaintDevice& d, const TNMediaList& db, const TNSloupce& sloupce) {
    Rozvrh r;
    for (int32_t i = 0; i < sloupce.Pocet(); ++i)
        if (sloupce[i].Viditelny) r.sirkaSeznamu += sloupce[i].Sirka;
    const double zaklad = d.logicalDpiX() / 96.0;
    const int sirka = int(d.width() / zaklad), vyska = int(d.height() / zaklad);
    const double zmenseni = r.sirkaSeznamu > sirka ? double(sirka) / r.sirkaSeznamu : 1.0;
    r.meritko = zaklad * zmenseni;
    r.sirka = int(sirka / zmenseni);
    r.vyska = int(vyska / zmenseni);
    const QFontMetrics fm(Pismo(11));
    r.vyskaTextu = bunky::VyskaTextu(fm);
    r.vyskaRadku = bunky::VyskaRadku(sloupce, r.vyskaTextu);
    r.vyskaHlavicky = r.vyskaTextu + 8;
    // The height left after the header, the caption row and the footer is divided by the row
    // height, with at least one row per page.
    r.radkuNaStranu = std::max(1, (r.vyska - kVyskaZahlavi - r.vyskaHlavicky - kVyskaPaty) / r.vyskaRadku);
    const int t = db.AktualniZalozka;
    const int n = t >= 0 && t < TNMediaList::kPocetZalozek ? db.Filtry[size_t(t)].Pocet() : 0;
    // Ceiling division with at least one page, so an empty tab still prints a header. Example: 45
    // rows at 20 per page give 3 pages.
    r.stran = std::max(1, (n + r.radkuNaStranu - 1) / r.radkuNaStranu);
    return r;
}

void Text(QPainter& p, const QRect& bunka, int y, bool vlevo, const QString& t) {
    if (t.isEmpty()) return;
    const int sirka = p.fontMetrics().horizontalAdvance(t);
    // Left text starts 5 px inside the cell and right text ends 6 px inside it.
    const int x = vlevo ? bunka.left() + 5 : bunka.right() + 1 - sirka - 6;
    // A text wider than its cell is cut at the cell's edges, as in the list.
    p.save();
    // save and restore keep this clip from reaching the next cell.
    p.setClipRect(bunka, Qt::IntersectClip);
    p.drawText(x, y, t);
    p.restore();
}

// The list image of the first cover, as the list shows it.
QImage Obal(TNMediaItem& z) {
    // Without a stored thumbnail there is no cover. An empty list image is made on demand from the
    // first cover, with the silent window seam set so a failure shows no dialog, and the previous
    // seam is restored afterwards.
    if (z.Obaly.Pocet() == 0 || z.Obaly[0].Nahled.Prazdny()) return {};
    TNMediaObal& o = z.Obaly[0];
    if (o.ObrazekSeznamu.Prazdny()) {
        seam::IOkna* predchozi = seam::NastavOkna(&seam::Tiche());
        const bool ok = NahledProZobrazeni(o, 40);
        seam::NastavOkna(predchozi);
        if (!ok) return {};
    }
    QImage img;
    // The list image is kept as JPEG bytes; data that fails to load gives a null image, and
    // nothing is drawn.
    img.loadFromData(reinterpret_cast<const uchar*>(o.ObrazekSeznamu.Jpeg.data()),
                     int(o.ObrazekSeznamu.Jpeg.size()), "JPEG");
    return img;
}

} // namespace

// Uses the same layout as printing, so the count matches the pages printed.
int PocetStranSeznamu(const QPagedPaintDevice& zarizeni, const TNMediaList& db, const TNSloupce& sloupce) {
    return Rozvrhni(zarizeni, db, sloupce).stran;
}

QString DatumTisku() {
    return QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
}

// Returns 0 when the painter cannot start on the device, otherwise the number of pages in the
// layout.
int TiskniSeznam(QPagedPaintDevice& zarizeni, TNMediaList& db, const TNSloupce& sloupce,
                 const ZahlaviTisku& z) {
    const Rozvrh r = Rozvrhni(zarizeni, db, sloupce);
    QPainter p;
    if (!p.begin(&zarizeni)) return 0;
    const QFont normalni = Pismo(11), tucne = Pismo(11, true);
    const QFontMetrics fm(normalni);
    const int t = db.AktualniZalozka;
    // f is null for a tab out of range; n is then 0, and the row loop never reads f.
    const TNFiltr* f = t >= 0 && t < TNMediaList::kPocetZalozek ? &db.Filtry[size_t(t)] : nullptr;
    const int n = f ? f->Pocet() : 0;
    for (int strana = 0; strana < r.stran; ++strana) {
        // A failed new page stops printing, but the function still returns the full page count.
        if (strana > 0 && !zarizeni.newPage()) break;
        // The scale is reset on each page so it does not compound.
        p.resetTransform();
        p.scale(r.meritko, r.meritko);
        p.setPen(Qt::black);
        // Header: the title at the left, the date at the right, a rule under both.
        p.setFont(Pismo(15, true));
        p.drawText(QRect(0, 0, r.sirka * 3 / 4, kVyskaZahlavi - 6), Qt::AlignLeft | Qt::AlignTop, z.nadpis);
        p.setFont(Pismo(11));
        p.drawText(QRect(0, 0, r.sirka, kVyskaZahlavi - 6), Qt::AlignRight | Qt::AlignTop, z.datum);
        p.drawLine(0, kVyskaZahlavi - 6, r.sirka, kVyskaZahlavi - 6);

        // Column captions.
        int y = kVyskaZahlavi;
        int x = 0;
        // The caption band spans the list's width, not the page's.
        p.fillRect(QRect(0, y, r.sirkaSeznamu, r.vyskaHlavicky), QColor(236, 233, 216));
        p.setFont(tucne);
        for (int32_t i = 0; i < sloupce.Pocet(); ++i) {
            const TNSloupec& s = sloupce[i];
            if (!s.Viditelny) continue;
            Text(p, QRect(x, y, s.Sirka, r.vyskaHlavicky), y + 4 + QFontMetrics(tucne).ascent(), true,
                 Q(s.Titulek));
            x += s.Sirka;
        }
        y += r.vyskaHlavicky;

        // The rows of this page.
        const int od = strana * r.radkuNaStranu, doRadku = std::min(n, od + r.radkuNaStranu);
        // Example: the second page at 20 rows per page with 45 rows prints rows 20..39.
        for (int radek = od; radek < doRadku; ++radek) {
            // Filter entries hold record indices. An invalid one is skipped without advancing y,
            // so that page ends up shorter.
            const int j = (*f)[radek].Index;
            if (!db.Zaznamy.PlatnyIndex(j)) continue;
            TNMediaItem& zaznam = db.Zaznamy[j];
            x = 0;
            for (int32_t i = 0; i < sloupce.Pocet(); ++i) {
                const TNSloupec& s = sloupce[i];
                if (!s.Viditelny) continue;
                const QRect bunka(x, y, s.Sirka, r.vyskaRadku);
                const std::string_view k = s.Klic.View();
                // Baselines sit 2 px into the row, and the second line is one text height lower.
                const int y1 = y + 2 + fm.ascent(), y2 = y + 2 + r.vyskaTextu + fm.ascent();
                if (k == "slTyp") {
                    p.setFont(normalni);
                    // The type is drawn as the owner's icon when one is given, otherwise as its
                    // name; unknown types stay empty.
                    if (zaznam.Typ >= 1 && zaznam.Typ <= 3) {
                        const QImage ikona = z.ikonaTypu ? z.ikonaTypu(zaznam.Typ) : QImage();
                        if (!ikona.isNull())
                            p.drawImage(QPoint(x + 2, y + 3), ikona);
                        else
                            Text(p, bunka, y1, true, bunky::Texty(db, zaznam, s, fm, s.Sirka).radek1);
                    }
                } else if (k == "slNahled") {
                    const QImage img = Obal(zaznam);
                    if (!img.isNull()) p.drawImage(QPoint(x + 4, y + 2), img);
                } else {
                    const bunky::Bunka b = bunky::Texty(db, zaznam, s, fm, s.Sirka);
                    p.setFont(b.tucne ? tucne : normalni);
                    Text(p, bunka, y1, s.VlevoZarovnany, b.radek1);
                    p.setFont(normalni);
                    Text(p, bunka, y2, s.VlevoZarovnany, b.radek2);
                }
                x += s.Sirka;
            }
            y += r.vyskaRadku;
            // A light rule along the bottom pixel of each row.
            p.setPen(QColor(200, 200, 200));
            p.drawLine(0, y - 1, r.sirkaSeznamu, y - 1);
            p.setPen(Qt::black);
        }

        // The footer is drawn in the page's bottom band whatever number of rows the page holds.
        p.setFont(Pismo(10));
        p.drawText(QRect(0, r.vyska - kVyskaPaty + 4, r.sirka, kVyskaPaty - 4),
                   Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("Strana %1 z %2").arg(strana + 1).arg(r.stran));
    }
    p.end();
    return r.stran;
}

bool UlozSeznamDoPdf(const std::string& cesta, TNMediaList& db, const TNSloupce& sloupce,
                     const ZahlaviTisku& z) {
    // The PDF is built in memory; the inner block ends the writer before the buffer is read.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The margins shrink the printable area that Rozvrhni measures, and at 300 dpi each list
        // pixel is 3.125 device pixels before any shrinking.
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(z.nadpis);
        pdf.setCreator(QStringLiteral("Katalix"));
        // When the painter cannot start, no file is written.
        if (TiskniSeznam(pdf, db, sloupce, z) == 0) return false;
    }
    const QByteArray& data = buffer.data();
    // Succeeds only when the atomic write reports Ok.
    return ZapisAtomicky(cesta, std::string_view(data.constData(), size_t(data.size()))) ==
           VysledekZapisu::Ok;
}
