#pragma once
// Records brought from other programs' files (Tellico, GCstar, CSV): a reader fills a batch of
// prepared records with the names of their code-list items, covers and loans; Vloz adds the batch
// to the open catalogue through the catalogue's own operations. The report says what came in and
// what had no place in a Katalix record.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/media/TNMediaItem.h"
#include "core/types/TNDatumCas.h"

class TNMediaList;
class TNKontakty;

namespace import {

enum class Format { Tellico, GCstar, Csv };

// Limits taken before reading.
inline constexpr uint64_t kMaxSoubor = uint64_t(1) << 30;   // the input file
inline constexpr uint64_t kMaxXml = uint64_t(1) << 30;      // an unpacked XML document
inline constexpr uint64_t kMaxObrazek = uint64_t(32) << 20; // one picture
inline constexpr uint64_t kMaxCsv = uint64_t(256) << 20;    // a CSV file
inline constexpr size_t kMaxText = size_t(48) << 20;        // one XML text (pictures in base64)

enum class Chyba {
    Zadna,
    NelzeCist,   // cannot be read
    PrilisVelky, // beyond the size limit
    NeniFormat,  // not a file of the format
    Poskozeny,   // damaged zip or XML
    Bomba,       // zip entry that unpacks to far more than it holds
    Entity,      // XML with entity declarations
    Binarni,     // CSV with binary data
    Prazdny,     // no records
};

struct Pujcka {
    std::string zdroj; // the source record's identifier
    std::string jmeno; // borrower (windows-1250)
    TNDatumCas pujceno, vratit;
    bool maVratit = false;
    std::string poznamka; // windows-1250
};

struct Zaznam {
    TNMediaItem z;     // the prepared record (type set, no identifier)
    std::string zdroj; // identifier in the source file
    std::vector<std::string> kategorie, klicova, regiony, zvuky, titulky; // item names, windows-1250
    std::vector<std::string> obaly; // picture identifiers in Davka::obrazky
};

// Something that went wrong with one record or picture; the record itself stays.
struct Problem {
    enum Druh { ObrazekChybi, NeniObrazek, ObalNeulozen, PlnyKatalog, ObrazekOdmitnut, ObalNelzeCist } druh;
    std::string zaznam;  // the record's title (UTF-8)
    std::string obrazek; // the picture's name in the file
};
// The problem as the command line reports it (English).
std::string Popis(const Problem& p);

// What the import found and did; field names as the source file gives them.
struct Zprava {
    Chyba chyba = Chyba::Zadna;
    std::string detail;                          // English, for the tool and the log of the window
    int32_t pocet[4] = {0, 0, 0, 0};             // read, by record type
    std::map<std::string, int32_t> bezMista;     // field -> records where it had a value and no place
    std::map<std::string, std::string> mapovani; // field -> Katalix field it went to
    std::vector<Problem> problemy;
    int32_t znakyNahrazeny = 0; // records with characters windows-1250 cannot hold
    int32_t pridano = 0, preskoceno = 0, obalu = 0, pujcek = 0, kontaktu = 0;
    bool Ok() const { return chyba == Chyba::Zadna; }
};

struct Davka {
    std::vector<std::unique_ptr<Zaznam>> zaznamy;
    std::map<std::string, std::string> obrazky; // picture identifier -> bytes
    std::vector<Pujcka> pujcky;
    Zprava zprava;
};

// The format of a file by its name and first bytes.
Format ZjistiFormat(const std::string& cesta);

// The import that the window has read and the preview page shows (one at a time).
struct CekajiciImport {
    std::string cesta;
    Format format = Format::Tellico;
    Davka davka;
    std::string data; // a CSV file's bytes, parsed again when the user changes the guesses
};
CekajiciImport& Cekajici();

// Readers: false leaves the batch empty with the reason in zprava.
// A reader's failure: nothing of what was read stays, the report names the error. Returns false.
bool Selhani(Davka& d, Chyba c, std::string detail);
// Checks an input file before a reader opens it: a regular file within kMaxSoubor.
bool ZkontrolujVstup(const std::string& cesta, Davka& d);

bool NactiTellico(const std::string& cesta, Davka& d);
bool NactiGCstar(const std::string& cesta, Davka& d);
bool NactiCsv(const std::string& cesta, const std::string& mapa, Davka& d);

// Records of the catalogue that look like the batch's by type, title and release year.
std::vector<bool> Podobne(const TNMediaList& k, const Davka& d);

struct Volby {
    std::vector<bool> preskocit; // per batch record; empty = add all
    // Progress after each record (done, total); false cancels the rest (what was added stays).
    std::function<bool(int32_t, int32_t)> prubeh;
};

// Adds the batch to the catalogue (new identifiers, code-list items created as needed, covers
// through the covers folder, loans and, when given, the borrowers as contacts); marks it changed.
// The batch's records are used up.
void Vloz(TNMediaList& k, TNKontakty* kontakty, Davka& d, const Volby& v = {});

// Helpers shared by the readers.
TNString Text(std::string_view utf8, bool* presne = nullptr);
// "1999", "1999-05-02", "02.05.1999", "05/02/1999" (day first); false when no year.
bool Datum(std::string_view s, TNDatumCas& d);
// A rating on a scale min..max to per cent (0 when empty or out of the scale).
int32_t Procenta(std::string_view hodnota, double min, double max);
// "4:37", "1:02:05", "277" (seconds) to minutes and seconds.
bool Delka(std::string_view s, int32_t& minuty, int32_t& sekundy);
// A price such as "199 Kč", "$12.99", "12,50" in haléře.
bool Castka(std::string_view s, int32_t& halere);
// The value-list indexes of what other programs call a medium, a picture standard, a ratio.
int32_t TypMedia(std::string_view nazev);
int32_t NormaObrazu(std::string_view nazev);
int32_t FormatObrazu(std::string_view nazev);

} // namespace import
