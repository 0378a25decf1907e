/*
 * Gives the readers their shared pieces: input checks and failure reporting, helpers that turn
 * loosely written dates, ratings, lengths, prices and medium names into catalogue values, and
 * format detection by extension and first bytes. A reader fills a Davka. Podobne compares that
 * batch with the catalogue's live records, and the result can serve as Volby::preskocit. Vloz then
 * moves the records into the catalogue, turns covers into JPEG files in a temporary folder,
 * resolves code-list names to identifiers and replays the loans against the new record indexes.
 * Cekajici holds the one batch that waits between reading and adding.
 */
#include "import/Import.h"

#include <unistd.h>

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/contacts/TNKontakty.h"
#include "core/io/Soubor.h"
#include "core/media/Jpeg.h"
#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"

namespace import {

namespace fs = std::filesystem;

// The whole batch is replaced, so records, pictures and loans read before the failure are dropped
// and only the error stays; returning false lets a reader end with return Selhani(...).
bool Selhani(Davka& d, Chyba c, std::string detail) {
    d = Davka();
    d.zprava.chyba = c;
    d.zprava.detail = std::move(detail);
    return false;
}

bool ZkontrolujVstup(const std::string& cesta, Davka& d) {
    std::error_code ec;
    // The error_code overloads do not throw, so a missing path, a directory or a device all end
    // here as NelzeCist.
    if (!fs::is_regular_file(cesta, ec)) return Selhani(d, Chyba::NelzeCist, cesta + ": cannot be read");
    const uint64_t velikost = fs::file_size(cesta, ec);
    if (ec) return Selhani(d, Chyba::NelzeCist, cesta + ": cannot be read");
    // The size on disk is checked before any byte is read; a file of exactly kMaxSoubor bytes
    // still passes.
    if (velikost > kMaxSoubor)
        return Selhani(d, Chyba::PrilisVelky,
                       cesta + ": " + std::to_string(velikost) + " bytes, more than accepted");
    return true;
}

namespace {

std::string Male(std::string_view s) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    std::string o(s);
    for (char& c : o)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

std::string_view Orez(std::string_view s) {
    // Trims without copying: the result views the caller's text and must not outlive it.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Digits from position i; false when none.
bool Cislo(std::string_view s, size_t& i, int& out) {
    // At most nine digits are taken, so v stays below 1e9 and fits an int; a tenth digit stays at
    // i, where the caller meets it as an unexpected character. Example: "2024-05" from 0 gives out
    // 2024 and i 4.
    const size_t z = i;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - z < 9)
        v = v * 10 + (s[i++] - '0');
    out = int(v);
    return i > z;
}

} // namespace

TNString Text(std::string_view utf8, bool* presne) {
    // presne is only ever cleared, never set back to true, so one flag can gather lossy
    // conversions over many fields of a record.
    bool p = true;
    TNString t(ZUtf8(Orez(utf8), &p));
    if (!p && presne) *presne = false;
    return t;
}

bool Datum(std::string_view s, TNDatumCas& d) {
    s = Orez(s);
    int a = 0, b = 0, c = 0;
    size_t i = 0;
    if (!Cislo(s, i, a)) return false;
    // A lone number is a year, stored as 1 January of that year; "0" and five-digit years fail.
    if (i == s.size()) { // a year alone
        if (a < 1 || a > 9999) return false;
        d.Nastav(1, 1, a);
        return true;
    }
    // The first character after the digits is the separator, and the second one must match it, so
    // "1999-05/02" fails.
    const char odd = s[i++];
    if (!Cislo(s, i, b)) return false;
    if (i >= s.size() || s[i] != odd) return false;
    ++i;
    if (!Cislo(s, i, c)) return false;
    int den, mesic, rok;
    // Traces: "1999-05-02" has a 1999 > 31, so it is read as ISO. "05/25/1999" has c > 31 and b 25
    // > 12, so it is 25 May. "05/02/1999" has b 2, so it stays day first, 5 February. "02.05.1999"
    // is day first too.
    if (odd == '-' && a > 31) // ISO
        rok = a, mesic = b, den = c;
    else if (odd == '/' && c > 31 && b > 12) // month/day/year when the day cannot be the second
        mesic = a, den = b, rok = c;
    else
        den = a, mesic = b, rok = c;
    // Day 31 passes for any month; Nastav gets the values as they are.
    if (rok < 1 || rok > 9999 || mesic < 1 || mesic > 12 || den < 1 || den > 31) return false;
    d.Nastav(den, mesic, rok);
    return true;
}

// The value is scaled against max alone, and min only has to be no greater than max. Example: "4"
// on 1..5 gives 4/5*100+0.5, which is 80; "2.5" on 0..10 gives 25.
int32_t Procenta(std::string_view hodnota, double min, double max) {
    hodnota = Orez(hodnota);
    if (hodnota.empty() || max <= 0 || max < min) return 0;
    char* konec = nullptr;
    const std::string s(hodnota);
    // strtod stops at the first character that cannot continue a number, so "4 stars" gives 4;
    // text with no leading number leaves konec at the start and gives 0.
    const double v = std::strtod(s.c_str(), &konec);
    if (konec == s.c_str() || v < 0 || v > max) return 0;
    return int32_t(v / max * 100.0 + 0.5);
}

bool Delka(std::string_view s, int32_t& minuty, int32_t& sekundy) {
    s = Orez(s);
    int casti[3] = {0, 0, 0}, n = 0;
    size_t i = 0;
    // Up to three numbers joined by ':' are read. Examples: "277" is one part, 4 minutes 37
    // seconds; "4:37" is minutes and seconds; "1:02:05" becomes 62 minutes 5 seconds.
    while (n < 3) {
        if (!Cislo(s, i, casti[n])) return false;
        ++n;
        if (i == s.size()) break;
        if (s[i++] != ':') return false;
    }
    // Anything left after three parts fails, as in "1:02:05:09".
    if (i != s.size()) return false;
    if (n == 1)
        minuty = casti[0] / 60, sekundy = casti[0] % 60;
    else if (n == 2)
        minuty = casti[0], sekundy = casti[1];
    else
        minuty = casti[0] * 60 + casti[1], sekundy = casti[2];
    // A seconds part of 60 or more fails; minutes have no bound, and a single part always leaves
    // seconds below 60.
    return sekundy < 60;
}

// Anything before the first digit is skipped, as the "$" in "$12.99". Spaces in the whole part are
// digit-group separators. The first '.' or ',' after a digit starts the fraction, of which only
// two digits count. Any other character after digits ends the scan. Example: "1 299,5 Kč" gives
// cele 1299 and one fraction digit 5, which becomes 50, so 129950 haléře.
bool Castka(std::string_view s, int32_t& halere) {
    long long cele = 0, zlomek = 0;
    int mist = 0;
    bool cislice = false, zaCarkou = false;
    for (char c : s) {
        // The whole part stops growing once it reaches 100 000 000; later digits are dropped, so
        // the product below cannot overflow long long.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            cislice = true;
            if (zaCarkou) {
                if (mist < 2) zlomek = zlomek * 10 + (c - '0'), ++mist;
            } else if (cele < 100'000'000)
                cele = cele * 10 + (c - '0');
        } else if ((c == '.' || c == ',') && cislice && !zaCarkou)
            zaCarkou = true;
        else if (c == ' ' && !zaCarkou)
            continue;
        else if (cislice)
            break;
    }
    if (!cislice) return false;
    // One fraction digit means tenths: "12,5" is 1250 haléře.
    if (mist == 1) zlomek *= 10;
    const long long v = cele * 100 + zlomek;
    // Amounts above INT32_MAX fail; 21 474 837 crowns already does.
    if (v > INT32_MAX) return false;
    halere = int32_t(v);
    return true;
}

int32_t TypMedia(std::string_view nazev) {
    // The trimmed, lower-cased name must match a table entry exactly. Any other name gives 0, and
    // the Tellico reader then keeps the text as the medium's name.
    const std::string m = Male(Orez(nazev));
    static const std::pair<const char*, int32_t> mapa[] = {
        {"cd", 1},        {"compact disc", 1},
        {"mp3 cd", 2},    {"vcd", 3},
        {"video cd", 3},  {"dvd", 4},
        {"mp3 dvd", 5},   {"blu-ray", 6},
        {"bluray", 6},    {"blu-ray disk", 6},
        {"hd dvd", 7},    {"hd-dvd", 7},
        {"minidisc", 8},  {"minidisk", 8},
        {"vhs", 10},      {"video cassette", 10},
        {"cassette", 11}, {"audio cassette", 11},
        {"vinyl", 12},    {"lp", 12},
    };
    for (const auto& [n, i] : mapa)
        if (m == n) return i;
    return 0;
}

int32_t NormaObrazu(std::string_view nazev) {
    const std::string m = Male(Orez(nazev));
    if (m == "pal") return 1;
    if (m == "secam") return 2;
    // Empty gives 0, and any non-empty name other than PAL and SECAM gives 3.
    return m.empty() ? 0 : 3;
}

int32_t FormatObrazu(std::string_view nazev) {
    const std::string m = Male(Orez(nazev));
    if (m == "4:3" || m == "1.33:1") return 1;
    if (m == "16:9" || m == "1.78:1") return 2;
    if (m == "16:10" || m == "1.6:1") return 3;
    // Empty gives 0, and any other unlisted ratio gives 4.
    return m.empty() ? 0 : 4;
}

Format ZjistiFormat(const std::string& cesta) {
    // The extension decides when it is known. Otherwise up to 512 bytes are read, and a file that
    // cannot be opened reads nothing and falls through to Csv.
    std::string ext = Male(fs::path(cesta).extension().string());
    if (ext == ".gcs") return Format::GCstar;
    if (ext == ".csv" || ext == ".txt") return Format::Csv;
    if (ext == ".tc" || ext == ".bc") return Format::Tellico;
    // By content: a zip or XML of Tellico, GCstar's XML, anything else as CSV.
    std::ifstream f(cesta, std::ios::binary);
    char buf[512] = {};
    f.read(buf, sizeof buf);
    const std::string_view z(buf, size_t(f.gcount()));
    // Every zip archive begins with "PK", so any zip is taken as Tellico here.
    if (z.substr(0, 2) == "PK" || z.find("<tellico") != std::string_view::npos) return Format::Tellico;
    // GCstar needs both a "<collection" tag and the letters "GC" within the bytes read.
    if (z.find("<collection") != std::string_view::npos && z.find("GC") != std::string_view::npos)
        return Format::GCstar;
    return Format::Csv;
}

std::string Popis(const Problem& p) {
    const std::string z = "\"" + p.zaznam + "\": ";
    // PlnyKatalog and ObrazekOdmitnut carry no record title, so they leave out the quoted prefix.
    switch (p.druh) {
    case Problem::ObrazekChybi:
        return z + "picture " + p.obrazek + " is missing in the file";
    case Problem::NeniObrazek:
        return z + p.obrazek + " is not a picture";
    case Problem::ObalNeulozen:
        return z + p.obrazek + " could not be stored as a cover";
    case Problem::PlnyKatalog:
        return "the catalogue cannot take more records";
    case Problem::ObrazekOdmitnut:
        return "picture " + p.obrazek + " refused: it unpacks to far more than it holds";
    case Problem::ObalNelzeCist:
        return z + "cover " + p.obrazek + " cannot be read";
    }
    return {};
}

CekajiciImport& Cekajici() {
    // A function-local static: it is created on the first call, and every caller shares the same
    // object.
    static CekajiciImport c;
    return c;
}

// ---- look-alikes ----

namespace {
std::string Klic(int32_t typ, const TNString& nazev, int rok) {
    // Builds type, year and title joined by '|'; for example type 1, year 1999 and "Matrix" give
    // "1|1999|matrix". Titles that differ only in letter case therefore match.
    std::string k = std::to_string(typ) + '|' + std::to_string(rok) + '|';
    for (char c : nazev.View())
        k += char(std::tolower(static_cast<unsigned char>(c)));
    return k;
}
} // namespace

// Sorting the keys of the live records once lets each batch record be found by binary search, and
// deleted records never count. The result has one entry per batch slot, false for an empty slot,
// so it lines up with Volby::preskocit.
std::vector<bool> Podobne(const TNMediaList& k, const Davka& d) {
    std::vector<std::string> klice;
    klice.reserve(size_t(k.Zaznamy.Pocet()));
    for (const auto& z : k.Zaznamy)
        if (!z->Smazano) klice.push_back(Klic(z->Typ, z->Nazev, z->DatumVydani.Rok));
    std::sort(klice.begin(), klice.end());
    std::vector<bool> out;
    out.reserve(d.zaznamy.size());
    for (const auto& z : d.zaznamy)
        out.push_back(z && std::binary_search(klice.begin(), klice.end(),
                                              Klic(z->z.Typ, z->z.Nazev, z->z.DatumVydani.Rok)));
    return out;
}

// ---- adding to the catalogue ----

namespace {

// A picture as a JPEG file the covers can take; empty when the bytes are no picture.
std::string JakoJpeg(const std::string& data) {
    TNBitmapa b;
    // Bytes that jpeg::Dekoduj accepts go out unchanged.
    if (jpeg::Dekoduj(data, 135, 135, b)) return data;
    // Other pictures: PNG, read by libpng's own checks and limits.
    if (data.rfind("\x89PNG\r\n\x1a\n", 0) != 0 || data.size() > kMaxObrazek) return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) return {};
    // The pixel count is checked against the JPEG limit before any buffer is sized, and the 64-bit
    // product keeps width times height from overflowing.
    if (png.width == 0 || png.height == 0 || int64_t(png.width) * png.height > jpeg::kMaxPixelu) {
        png_image_free(&png);
        return {};
    }
    // Asking for RGB makes libpng expand palettes and grey and drop alpha, so the buffer holds
    // three bytes a pixel, as the encoder takes.
    png.format = PNG_FORMAT_RGB;
    b.Sirka = int32_t(png.width);
    b.Vyska = int32_t(png.height);
    b.Rgb.resize(PNG_IMAGE_SIZE(png));
    // A transparent picture lies on white, as it shows on a page.
    png_color bila{255, 255, 255};
    // The white colour is the background that transparent pixels are composited onto.
    if (!png_image_finish_read(&png, &bila, b.Rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return {};
    }
    std::string out;
    if (!jpeg::Koduj(b, 90, out)) return {};
    return out;
}

// mkdtemp replaces the X's to make a new directory; when it fails, cesta_ stays empty and Vloz
// reports every cover as NeniObrazek. The destructor removes the folder with anything still in it.
class DocasnaSlozka {
  public:
    DocasnaSlozka() {
        std::string sablona = (fs::temp_directory_path() / "katalix-import-XXXXXX").string();
        if (mkdtemp(sablona.data())) cesta_ = sablona;
    }
    ~DocasnaSlozka() {
        std::error_code ec;
        if (!cesta_.empty()) fs::remove_all(cesta_, ec);
    }
    const std::string& Cesta() const { return cesta_; }

  private:
    std::string cesta_;
};

int32_t IdPolozky(TNCiselnik& c, const std::string& nazev, bool pridat) {
    // An empty name gives -1, which Pridej ignores. Otherwise the item is found, or created when
    // pridat is set; an index that is not valid also gives -1.
    if (nazev.empty()) return -1;
    int32_t i = c.NajdiNeboPridej(nazev, pridat);
    return c.PlatnyIndex(i) ? c[i].Id : -1;
}

void Pridej(std::vector<int32_t>& ids, int32_t id) {
    // Dropping -1 and repeats keeps a record from listing an item twice, even when the batch names
    // it twice.
    if (id >= 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// A region named as other programs do ("Region 2", "2") finds the default item that begins "2.".
int32_t IdRegionu(TNCiselnik& c, const std::string& nazev) {
    // All digits of the name are joined and matched against item names that begin with them and a
    // dot. When there are no digits or no such item, the whole name is looked up or added as an
    // ordinary item.
    std::string cislo;
    for (char ch : nazev)
        if (std::isdigit(static_cast<unsigned char>(ch))) cislo += ch;
    if (!cislo.empty())
        for (int32_t i = 0; i < c.Pocet(); ++i)
            if (c[i].Nazev.View().substr(0, cislo.size() + 1) == cislo + ".") return c[i].Id;
    return IdPolozky(c, nazev, true);
}

} // namespace

void Vloz(TNMediaList& k, TNKontakty* kontakty, Davka& d, const Volby& v) {
    // The records lock is held for the whole run. Each slot is moved out of the batch, so the
    // batch keeps only null pointers until it is cleared at the end. Loans attach through
    // indexPodleZdroje, which maps a source identifier to the new record's index. A loan whose
    // record was skipped, cancelled or never read is dropped.
    auto zamek = k.ZamkniZaznamy();
    Zprava& zp = d.zprava;
    DocasnaSlozka tmp;
    std::map<std::string, int32_t> indexPodleZdroje;
    std::map<std::string, TNString> nazevObrazku;
    const int32_t celkem = int32_t(d.zaznamy.size());
    int32_t cisloObrazku = 0;
    for (int32_t n = 0; n < celkem; ++n) {
        std::unique_ptr<Zaznam> zdroj = std::move(d.zaznamy[size_t(n)]);
        if (!zdroj) continue;
        // A preskocit shorter than the batch means that all later records are added.
        if (size_t(n) < v.preskocit.size() && v.preskocit[size_t(n)]) {
            ++zp.preskoceno;
            continue;
        }
        const int32_t i = k.Pridej(zdroj->z.Typ);
        // A full catalogue is reported once and stops the loop; loans are still replayed for the
        // records already added.
        if (i < 0) {
            zp.problemy.push_back({Problem::PlnyKatalog, {}, {}});
            break;
        }
        TNMediaItem& z = k.Zaznamy[i];
        // The batch carries item names, not identifiers valid in this catalogue, so the copied
        // lists are cleared and rebuilt from the names below.
        z.Prevezmi(zdroj->z, false);
        z.Kategorie.clear();
        z.Keywords.clear();
        for (const auto& s : zdroj->kategorie)
            Pridej(z.Kategorie, IdPolozky(k.Kategorie, s, true));
        for (const auto& s : zdroj->klicova)
            Pridej(z.Keywords, IdPolozky(k.KeyWords, s, true));
        // Regions, audio tracks and subtitles have a place only in a video record.
        if (z.Video) {
            for (const auto& s : zdroj->regiony)
                Pridej(z.Video->Regiony, IdRegionu(k.Regiony, s));
            for (const auto& s : zdroj->zvuky)
                Pridej(z.Video->Zvuky, IdPolozky(k.Zvuky, s, true));
            for (const auto& s : zdroj->titulky)
                Pridej(z.Video->Titulky, IdPolozky(k.Titulky, s, true));
        }
        for (const auto& id : zdroj->obaly) {
            const auto o = d.obrazky.find(id);
            if (o == d.obrazky.end()) {
                zp.problemy.push_back({Problem::ObrazekChybi, DoUtf8(z.Nazev.View()), id});
                continue;
            }
            const std::string jpg = JakoJpeg(o->second);
            // A temporary folder that could not be made is reported the same way as a picture that
            // cannot be read.
            if (jpg.empty() || tmp.Cesta().empty()) {
                zp.problemy.push_back({Problem::NeniObrazek, DoUtf8(z.Nazev.View()), id});
                continue;
            }
            // The counter runs over the whole import, so each cover gets its own file name.
            const std::string soubor = tmp.Cesta() + "/obal" + std::to_string(++cisloObrazku) + ".jpg";
            // A failed write skips the cover without adding a problem.
            if (ZapisAtomicky(soubor, jpg) != VysledekZapisu::Ok) continue;
            const int32_t oi = z.Obaly.Pridej();
            if (oi < 0) continue;
            TNMediaObal& obal = z.Obaly[oi];
            obal.Nazev = TNString(ZUtf8("Název obalu"));
            // PridejObrazekObalu receives the file's path and stores the cover through the
            // catalogue; the temporary copy is removed right after, whether that succeeded or not.
            if (k.PridejObrazekObalu(obal, soubor))
                ++zp.obalu;
            else {
                z.Obaly.Smaz(oi);
                zp.problemy.push_back({Problem::ObalNeulozen, DoUtf8(z.Nazev.View()), id});
            }
            std::error_code ec;
            fs::remove(soubor, ec);
        }
        if (!zdroj->zdroj.empty()) indexPodleZdroje[zdroj->zdroj] = i;
        ++zp.pridano;
        // Progress counts batch positions, skipped ones included; a false answer stops adding
        // records, but the loans of records already added are still saved.
        if (v.prubeh && !v.prubeh(n + 1, celkem)) break;
    }
    for (const Pujcka& p : d.pujcky) {
        const auto it = indexPodleZdroje.find(p.zdroj);
        if (it == indexPodleZdroje.end()) continue;
        const TNMediaItem& z = k.Zaznamy[it->second];
        // Each loan is assembled in the list's AktivniPujcka, copying the new record's identity,
        // and then saved against that record's index.
        TNMediaPujcka& a = k.Pujcky.AktivniPujcka;
        a.Vycisti();
        a.Typ = z.Typ;
        a.Kod = z.Kod;
        a.Nazev = z.Nazev;
        a.PuvodniNazev = z.PuvodniNazev;
        a.Interpret = z.Interpret;
        a.RokVydani.Rok = z.DatumVydani.Rok;
        a.PujcenoDne = p.pujceno;
        if (p.maVratit) a.MaVratitDne = p.vratit;
        a.CeleJmeno.Nastav(p.jmeno);
        a.Poznamka.Nastav(p.poznamka);
        a.Pujcovne = z.Pujcovne;
        if (k.UlozPujcku(-1, it->second) >= 0) ++zp.pujcek;
        // A borrower becomes a contact only if no existing contact has exactly that full name; the
        // whole list is scanned for each loan.
        if (kontakty && !p.jmeno.empty()) {
            bool je = false;
            for (const auto& c : *kontakty)
                je = je || c->CeleJmeno == std::string_view(p.jmeno);
            if (!je && kontakty->Pridej(p.jmeno) >= 0) ++zp.kontaktu;
        }
    }
    d.zaznamy.clear();
    d.obrazky.clear();
    // The catalogue is marked changed only when a record or a loan was actually added.
    if (zp.pridano > 0 || zp.pujcek > 0) k.OznacZmenu(true, true);
}

} // namespace import
