/*
 * Builds cell texts shared by the list on screen and the printed list. It formats amounts kept in
 * hundredths with a currency suffix, fixed day.month.year dates, locale short dates and loan lines
 * fitted to a width, and it derives row heights from the visible columns. Texty picks the record
 * field by the column's key and also sets whether the first line is bold and whether the second
 * line belongs to the cell. A key it does not know gives an empty cell.
 */
#include "ui/tisk/Bunky.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/media/TNMediaList.h"
#include "ui/Text.h"

namespace bunky {

QString Castka(int32_t h) {
    // The value is widened to 64 bits before llabs, so the most negative 32-bit amount does not
    // overflow. Example: -12345 gives "-123,45 Kč", and 5 gives "0,05 Kč".
    const int64_t a = std::llabs(int64_t(h));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld,%02lld", h < 0 ? "-" : "", (long long)(a / 100),
                  (long long)(a % 100));
    return QString::fromLatin1(buf) + QString::fromUtf8(" Kč");
}

QString Datum(const TNDatumCas& d) {
    char buf[32];
    // Fixed widths; an all-zero date prints as zeros and is not left blank.
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04u", unsigned(d.Den), unsigned(d.Mesic), unsigned(d.Rok));
    return QString::fromLatin1(buf);
}

QString DatumCas(const TNDatumCas& d) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04u %02u:%02u", unsigned(d.Den), unsigned(d.Mesic),
                  unsigned(d.Rok), unsigned(d.Hodina), unsigned(d.Minuta));
    return QString::fromLatin1(buf);
}

QString KratkeDatum(const TNDatumCas& d) {
    const QDate q(d.Rok, d.Mesic, d.Den);
    // QDate rejects impossible dates such as an all-zero one, and those fall back to the fixed
    // format.
    if (!q.isValid()) return Datum(d);
    return QLocale().toString(q, QLocale::ShortFormat);
}

QString RadekPujcky(const QFontMetrics& fm, const QString& predpona, const TNDatumCas& d, int sirka) {
    const QString datum = KratkeDatum(d);
    const QString cely = predpona + datum;
    // The prefix is kept only when the whole line fits 11 px inside the width; otherwise the date
    // stands alone. Example: width 100 needs the line to fit in 89 px.
    return fm.horizontalAdvance(cely) <= sirka - 11 ? cely : datum;
}

int VyskaTextu(const QFontMetrics& fm) {
    // The sample mixes an accented capital, descenders and brackets, so the height covers the
    // tallest and deepest glyphs.
    return fm.boundingRect(QString::fromUtf8("AÁQqp[]{}()0123456789")).height() + 1;
}

const TNSloupec* ViditelnySloupec(const TNSloupce& s, int n) {
    int i = 0;
    for (const auto& ps : s)
        if (ps->Viditelny && i++ == n) return ps.get();
    return nullptr;
}

int VyskaRadku(const TNSloupce& s, int l) {
    int b = l;
    for (int32_t i = 0; i < s.Pocet(); ++i) {
        const TNSloupec& p = s[i];
        if (!p.Viditelny) continue;
        b = std::max(b, p.MinVyskaRadku);
        b = std::max(b, l * p.Radku + 7);
    }
    return b + 1;
}

Bunka Texty(const TNMediaList& db, const TNMediaItem& z, const TNSloupec& s, const QFontMetrics& fm, int w) {
    Bunka b;
    const std::string_view k = s.Klic.View();
    // Two-line columns add a second line only for titles and loans.
    const bool dva = s.Radku >= 2;
    char buf[64];
    if (k == "slID")
        b.radek1 = QString::number(z.Id);
    else if (k == "slTyp")
        b.radek1 = z.Typ == 1   ? QStringLiteral("Audio")
                   : z.Typ == 2 ? QStringLiteral("Video")
                   : z.Typ == 3 ? QStringLiteral("Kniha")
                                : QString();
    else if (k == "slNahled")
        b.radek1 = z.Obaly.Pocet() > 0 ? QStringLiteral("Obal") : QString();
    else if (k == "slKod") {
        b.radek1 = Q(z.Kod);
        b.tucne = true;
    } else if (k == "slNazev" || k == "slNazev2") {
        b.radek1 = Q(z.Nazev);
        b.tucne = true;
        // In a two-line title column the original title is the second line.
        if (dva) {
            b.radek2 = Q(z.PuvodniNazev);
            b.dveRadky = true;
        }
    } else if (k == "slPuvodniNazev")
        b.radek1 = Q(z.PuvodniNazev);
    else if (k == "slInterpret")
        b.radek1 = Q(z.Interpret);
    else if (k == "slDatumPorizeni")
        b.radek1 = Datum(z.DatumPorizeni);
    else if (k == "slPorizovaciCena")
        b.radek1 = Castka(z.PorizovaciCena);
    else if (k == "slDatumVydani")
        b.radek1 = Datum(z.DatumVydani);
    else if (k == "slRokVydani") {
        // Year 0 means no release year, and the cell stays empty.
        if (z.DatumVydani.Rok != 0) {
            std::snprintf(buf, sizeof buf, "%04u", unsigned(z.DatumVydani.Rok));
            b.radek1 = QString::fromLatin1(buf);
        }
    } else if (k == "slJazyk")
        b.radek1 = Q(z.Jazyk);
    else if (k == "slZeme")
        b.radek1 = Q(z.ZemePuvodu);
    else if (k == "slOriginal")
        b.radek1 = z.Original == 1   ? QStringLiteral("Originál")
                   : z.Original == 2 ? QStringLiteral("Kopie")
                                     : QString();
    else if (k == "slHodnoceni")
        b.radek1 = QString::number(unsigned(z.Hodnoceni)) + QStringLiteral(" %");
    else if (k == "slPujceno" || k == "slPujceno2") {
        // A loan is looked up only when the record is marked as lent. A missing loan index reads
        // "NE", the same as not lent.
        const int ip = z.Pujceno ? db.Pujcky.IndexPujcky(z.IdPujcky) : -1;
        if (ip < 0)
            b.radek1 = QStringLiteral("NE");
        else {
            const TNMediaPujcka& pu = db.Pujcky[ip];
            b.radek1 = RadekPujcky(fm, QStringLiteral("Od: "), pu.PujcenoDne, w);
            if (dva) {
                // The return date is fitted to the width on its own, so one line may keep its
                // prefix while the other drops it.
                b.radek2 = RadekPujcky(fm, QStringLiteral("Do: "), pu.MaVratitDne, w);
                b.dveRadky = true;
            }
        }
    } else if (k == "slPujcovne")
        b.radek1 = Castka(z.Pujcovne);
    else if (k == "slPujcujici") {
        const int ip = z.Pujceno ? db.Pujcky.IndexPujcky(z.IdPujcky) : -1;
        // The borrower stays empty when the record is not lent or its loan is gone.
        if (ip >= 0) b.radek1 = Q(db.Pujcky[ip].CeleJmeno);
    } else if (k == "slHomepage")
        b.radek1 = Q(z.Homepage);
    else if (k == "slFanClubHomepage")
        b.radek1 = Q(z.FanClubHomepage);
    else if (k == "slEAN")
        b.radek1 = Q(z.EAN);
    else if (k == "slMamShlednuto")
        b.radek1 = z.MamShlednuto ? QStringLiteral("ANO") : QStringLiteral("NE");
    else if (k == "slUmisteni")
        b.radek1 = Q(z.Umisteni);
    else if (k == "slVytvoreno")
        b.radek1 = DatumCas(z.Vytvoreno);
    else if (k == "slZmeneno")
        b.radek1 = DatumCas(z.Zmeneno);
    // Unknown keys fall through with both lines empty and no bold.
    return b;
}

} // namespace bunky
