#pragma once
// The texts of the catalogue list's cells, one source for the list on screen and on paper.

#include <QString>
#include <cstdint>

class QFontMetrics;
class TNMediaList;
class TNMediaItem;
class TNSloupce;
struct TNSloupec;
struct TNDatumCas;

namespace bunky {

struct Bunka {
    QString radek1, radek2; // the second line only in a column of two lines
    bool tucne = false;     // the first line in bold
    bool dveRadky = false;  // radek2 belongs to the cell (it may be empty)
};

QString Castka(int32_t halere);
QString Datum(const TNDatumCas& d);
QString DatumCas(const TNDatumCas& d);
QString KratkeDatum(const TNDatumCas& d);
// A line of the loan column at the column's width: the date is never cut, the prefix goes first.
QString RadekPujcky(const QFontMetrics& fm, const QString& predpona, const TNDatumCas& d, int sirka);

// The cell of record z in column s at width `sirka` in the font of fm. The columns drawn as
// pictures give what a screen reader reads: the type's name, "Obal" for a cover. A loan the
// record names that no longer exists reads as not lent.
Bunka Texty(const TNMediaList& db, const TNMediaItem& z, const TNSloupec& s, const QFontMetrics& fm,
            int sirka);

// Height of "AÁQqp[]{}()0123456789" in the font, plus 1.
int VyskaTextu(const QFontMetrics& fm);
// The row height of the column set for that line height.
int VyskaRadku(const TNSloupce& s, int vyskaTextu);
// The column shown as the n-th (0-based) of the visible ones; nullptr past the last.
const TNSloupec* ViditelnySloupec(const TNSloupce& s, int n);

} // namespace bunky
