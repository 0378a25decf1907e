#pragma once
// CSV files: encoding and delimiter guessed, columns mapped to record fields, one record type.
// Tellico's and GCstar's own CSV exports and the program's own CSV are known by their header.

#include <string>
#include <string_view>
#include <vector>

#include "import/Import.h"

namespace import {

enum class Kodovani { Utf8, Utf8Bom, Cp1250 };

struct CsvTabulka {
    Kodovani kodovani = Kodovani::Utf8;
    char oddelovac = ',';
    std::vector<std::vector<std::string>> radky; // UTF-8; the first row is the header
};

// The fields a column can go to: a key for files and settings, and the Czech label (UTF-8 source,
// shown through the conversion module).
struct CilCsv {
    const char* klic;
    const char* popisek;
};
const std::vector<CilCsv>& CileCsv();

// Decodes and splits; false on binary data (the reason in zprava).
bool RozlozCsv(std::string_view data, CsvTabulka& t, Zprava& zprava);
// The same bytes read again with the encoding and delimiter the user chose.
void RozlozCsvJako(std::string_view data, Kodovani kodovani, char oddelovac, CsvTabulka& t);
// The delimiter that splits the first lines most evenly: ',', ';', tab or '|'.
char HadejOddelovac(std::string_view utf8);
// A known header (Tellico, GCstar, this program): the key of every column ("" = none) and the
// record type; false when the header is not known.
bool ZnamaHlavicka(const std::vector<std::string>& hlavicka, std::vector<std::string>& klice, int32_t& typ,
                   std::string& zdroj);
// A mapping file: "typ=video|audio|kniha" and "column name=key" lines.
bool NactiMapu(const std::string& cesta, std::vector<std::string>& klice,
               const std::vector<std::string>& hlavicka, int32_t& typ, std::string& chyba);
// The rows after the header into the batch as records of the type.
void PrevedCsv(const CsvTabulka& t, const std::vector<std::string>& klice, int32_t typ, Davka& d);
// The whole reading for the command line: known header or the mapping file.
bool NactiCsv(const std::string& cesta, const std::string& mapa, Davka& d);

} // namespace import
