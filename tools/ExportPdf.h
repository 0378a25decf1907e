#pragma once
// The catalogue's list as a PDF file (export --format pdf).

#include <iosfwd>
#include <string>

class TNMediaList;

// Writes the tab " Databáze " in the order and columns of view `zobrazeni` (0-3) to the file.
// Returns 0, or 1 when the file could not be written (the reason on err).
int ExportujPdf(TNMediaList& k, int zobrazeni, const std::string& vystup, std::ostream& err);
