#pragma once
// The catalogue list on paper: the current tab as the list shows it (its filter, its order, the
// visible columns of the view with their widths), under a header with the title and the date and
// over the page numbers. The same for a printer and for a PDF file.

#include <QImage>
#include <QString>
#include <functional>
#include <string>

class QPagedPaintDevice;
class TNMediaList;
class TNSloupce;

struct ZahlaviTisku {
    QString nadpis; // the list's title: the tab's prefix and the catalogue's name
    QString datum;  // the date of printing, as the Czech locale writes it
    // The list's icon of a record type (1-3); without it the type's name is printed.
    std::function<QImage(int)> ikonaTypu;
};

// Paints every page; the number of pages, or 0 when the device cannot be painted on.
int TiskniSeznam(QPagedPaintDevice& zarizeni, TNMediaList& db, const TNSloupce& sloupce,
                 const ZahlaviTisku& z);
// How many pages the list takes on the device (nothing is painted).
int PocetStranSeznamu(const QPagedPaintDevice& zarizeni, const TNMediaList& db, const TNSloupce& sloupce);

// The list written as a PDF (A4) into the file: the file appears whole or not at all. False
// when it could not be written.
bool UlozSeznamDoPdf(const std::string& cesta, TNMediaList& db, const TNSloupce& sloupce,
                     const ZahlaviTisku& z);
// Today's date as the print header shows it.
QString DatumTisku();
