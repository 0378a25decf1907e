// katalix-tool: the command-line companion of the program. Messages are English; the exit code
// says how it went (see Usage).

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/io/Kodovani.h"
#include "core/io/Soubor.h"
#include "core/media/Statistiky.h"
#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "import/Import.h"
#include "import/Tellico.h"
#include "tools/Export.h"
#include "tools/ExportPdf.h"
#include "tools/OstatniSoubory.h"
#include "tools/StatistikyVystup.h"

namespace {

// Exit codes of the tool; OstatniSoubory's functions return the same 0, 1, 3 and 4, so their
// results pass straight through.
enum Kod {
    kOk = 0,
    kChyba = 1,        // input/output failure
    kPouziti = 2,      // wrong command line
    kChybnaVerze = 3,  // not a known file, or a version this program does not read
    kPoskozeny = 4,    // damaged
    kPotrebaHesla = 5, // protected and no password given
    kSpatneHeslo = 6,  // wrong password
};

// Printed as is for --help, -h or help as the first argument; the option checks in main must stay
// in step with it.
const char* const kNapoveda = R"(Usage: katalix-tool COMMAND [OPTIONS] FILE...

Inspect, check, export and convert Katalix data files. Options come before the files.

Commands:
  info FILE                  Tell which of the program's files FILE is (by its magic), its
                             format version and its counts.
  check [--password-stdin] FILE
                             Read a catalogue completely and report whether it is fine, of a
                             wrong version, damaged (and in which section), protected by a
                             password, or opened with a wrong password.
  export --format json|csv|tellico [--password-stdin] FILE [OUT.tc]
                             Write the catalogue to standard output. JSON holds every stored
                             field of every record (type parts and sub-lists included, field
                             names as in the code), the loans, the code lists and the column
                             sets; the password verifier is left out. CSV holds one row per
                             record: the general fields and the names of its categories and
                             keywords (UTF-8, RFC 4180 quoting). A text cell that
                             begins with =, +, -, @, a tab or a carriage return gets a
                             leading apostrophe, so that no spreadsheet takes it as a
                             formula (plain numbers such as -12 stay as they are).
  export --format tellico writes the records to OUT.tc, a file the Tellico collection
                             manager opens, with their covers and current loans; Tellico
                             holds one kind of collection in a file, so a catalogue with
                             several types gives OUT-video.tc, OUT-audio.tc, OUT-kniha.tc.
                             What Tellico has no field for is listed.
  export --format pdf --output OUT.pdf [--view 0-3] [--password-stdin] FILE
                             Write the list of the tab "Databaze" to OUT.pdf (A4, Czech) as the
                             program prints it: the columns, widths and sort order of the view
                             (0 "Zakladni s nahledy" by default), page numbers in the footer.
  The contacts, users and settings files are read by check and export too: JSON holds every
  stored field (contacts with their groups; accounts without their password verifiers;
  settings with every protected value hidden); CSV holds one row per contact,
  account or entry.
  stats [--format json|text] [--password-stdin] FILE
                             Print the figures of a catalogue as the statistics page shows
                             them: the overview, the data of every chart and the overdue
                             loans (text unless json is asked for; dates as of today).
  convert [--password-stdin] IN OUT
                             Read a catalogue of any readable version and write it as the
                             current version (2) to OUT.
  import [--format tellico|gcstar|csv] [--map FILE] [--password-stdin] INPUT CATALOGUE
                             Add the records of a Tellico (.tc or XML), GCstar (.gcs) or
                             CSV file to the catalogue, creating it when it does not exist,
                             and print the report: records by type, covers, loans, fields
                             that had no place in a Katalix record, problems. The format is
                             found from the file when not given. --map names a file of
                             "column=field" lines for CSV.
  new [--samples] FILE       Create a new, empty catalogue (with three sample records when
                             asked). An existing FILE is not overwritten.
  --help, -h                 Show this help.

Passwords are never taken from the command line: --password-stdin reads the first line of
standard input; without it a protected catalogue asks on the terminal without echo.

Exit codes:
  0 success, 1 input/output failure, 2 wrong command line, 3 unknown file or wrong version,
  4 damaged file, 5 password needed, 6 wrong password.
)";

// The parsed command line; main fills it and the command functions only read it.
struct Volby {
    std::string prikaz;
    // --password-stdin, refused for info and new.
    bool hesloZeVstupu = false;
    bool ukazky = false;
    // Empty when not given: stats then prints text and import detects the format from the input.
    std::string format;
    std::string vystup; // export --format pdf: the PDF file
    int zobrazeni = 0;  // export --format pdf: the view whose columns are printed
    // --map, the column map file for CSV import.
    std::string mapa;
    // Arguments after the options; main checks their count for each command.
    std::vector<std::string> soubory;
};

// Reports a command-line error on stderr and yields 2, so a caller can return it directly.
int Pouziti(const std::string& zprava) {
    std::cerr << "katalix-tool: " << zprava << "\nTry 'katalix-tool --help'.\n";
    return kPouziti;
}

// Folder of the running executable with a trailing slash, read from the Linux /proc/self/exe link.
// It is empty when the link cannot be read, so files are then looked for relative to the working
// directory.
std::string SlozkaProgramu() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string() + "/";
}

// Prompts on stderr and reads a line with echo off. Returns nullopt when stdin is not a terminal,
// which Otevri reports as a needed password. If the terminal settings cannot be read, the line is
// still read, with echo.
std::optional<std::string> HesloZTerminalu() {
    if (!isatty(STDIN_FILENO)) return std::nullopt;
    std::cerr << "Password: " << std::flush;
    termios puvodni{};
    const bool nastaveno = tcgetattr(STDIN_FILENO, &puvodni) == 0;
    if (nastaveno) {
        termios bez = puvodni;
        bez.c_lflag &= tcflag_t(~ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &bez);
    }
    std::string h;
    std::getline(std::cin, h);
    // Restores the saved settings so the terminal echoes again.
    if (nastaveno) tcsetattr(STDIN_FILENO, TCSAFLUSH, &puvodni);
    std::cerr << "\n";
    return h;
}

// Drops a trailing carriage return, so a password piped with CRLF line endings still matches.
std::string PrvniRadek() {
    std::string h;
    std::getline(std::cin, h);
    if (!h.empty() && h.back() == '\r') h.pop_back();
    return h;
}

// Text for a read result; "?" only for a value outside the enum.
const char* Popis(VysledekOtevreni v) {
    switch (v) {
    case VysledekOtevreni::Ok:
        return "fine";
    case VysledekOtevreni::NelzeOtevrit:
        return "cannot be read";
    case VysledekOtevreni::ChybnaVerze:
        return "not a catalogue of a version this program reads";
    case VysledekOtevreni::SpatneHeslo:
        return "wrong password";
    case VysledekOtevreni::Poskozeny:
        return "damaged";
    }
    return "?";
}

// Opens a catalogue, asking for the password as the options say. Reports failures on stderr.
int Otevri(const Volby& v, const std::string& cesta, TNMediaList& k) {
    // Tries an empty password first unless --password-stdin is given; a SpatneHeslo result then
    // gets one terminal prompt. With --password-stdin a wrong password is final, and the line is
    // read from stdin even when the catalogue turns out to be unprotected.
    std::string data;
    if (NactiCelySoubor(cesta, data) != VysledekCteni::Ok) {
        std::cerr << cesta << ": cannot be read\n";
        return kChyba;
    }
    std::string heslo;
    // Converted from the UTF-8 input by ZUtf8, as the terminal password is below.
    if (v.hesloZeVstupu) heslo = ZUtf8(PrvniRadek());
    VysledekOtevreni r = k.NactiData(data, heslo);
    if (r == VysledekOtevreni::SpatneHeslo && !v.hesloZeVstupu) {
        const auto h = HesloZTerminalu();
        if (!h) {
            std::cerr << cesta << ": the catalogue is protected by a password (use --password-stdin)\n";
            return kPotrebaHesla;
        }
        r = k.NactiData(data, ZUtf8(*h));
    }
    switch (r) {
    case VysledekOtevreni::Ok:
        return kOk;
    case VysledekOtevreni::SpatneHeslo:
        std::cerr << cesta << ": wrong password\n";
        return kSpatneHeslo;
    case VysledekOtevreni::ChybnaVerze:
        std::cerr << cesta << ": " << Popis(r) << "\n";
        return kChybnaVerze;
    case VysledekOtevreni::Poskozeny:
        std::cerr << cesta << ": damaged (in section: " << k.ChybnaSekce() << ")\n";
        return kPoskozeny;
    case VysledekOtevreni::NelzeOtevrit:
        std::cerr << cesta << ": cannot be read\n";
        return kChyba;
    }
    return kChyba;
}

// One known header: the magic, the kind name info prints, and whether the header carries a second
// number, printed as the application number.
struct Druh {
    const char* magic;
    const char* popis;
    bool druheCislo;
};
// Info tries these in order and stops at the first that reads. Only the catalogue is opened fully
// there; the other kinds go to InfoOstatni or end after the header.
const Druh kDruhy[] = {
    {"TarqMediaList", "catalogue", true},
    {"TarqContacts", "contacts file", true},
    {"TarqMediaList_SetupFile", "settings file", false},
    {"Tarq_UsersFile", "users file", false},
    {"Tarq_AutoUpdate", "update state", false},
};

// A catalogue is opened with an empty password, so a protected one shows only its record count,
// with no prompt.
int Info(const Volby& v) {
    const std::string& cesta = v.soubory[0];
    std::string data;
    if (NactiCelySoubor(cesta, data) != VysledekCteni::Ok) {
        std::cerr << cesta << ": cannot be read\n";
        return kChyba;
    }
    for (const Druh& d : kDruhy) {
        ByteReader r(data);
        uint16_t druhe = 0;
        const uint16_t verze = r.Hlavicka(d.magic, d.druheCislo ? &druhe : nullptr);
        // A kind is skipped only when the reader failed and the version is 0; a nonzero version
        // counts as a match even with a failed reader.
        if (!r.Ok() && verze == 0) continue;
        std::cout << "file: " << cesta << "\nkind: " << d.popis << "\nmagic: " << d.magic
                  << "\nversion: " << verze << "\n";
        if (d.druheCislo) std::cout << "application number: " << druhe << "\n";
        // Other kinds are identified again by ZjistiDruh, whose table has no update state, so that
        // file ends after the header lines.
        if (std::strcmp(d.magic, "TarqMediaList") != 0) {
            const DruhSouboru druh = ZjistiDruh(data);
            if (druh == DruhSouboru::Neznamy) return kOk; // the update state: header only
            return InfoOstatni(druh, cesta, std::cout, std::cerr);
        }
        TNMediaList k;
        const VysledekOtevreni res = k.NactiData(data, "");
        if (res == VysledekOtevreni::Ok) {
            std::cout << "name: " << DoUtf8(k.Nazev.View())
                      << "\nprotected: no\nrecords: " << k.Zaznamy.Pocet() << "\nloans: " << k.Pujcky.Pocet()
                      << "\ncategories: " << k.Kategorie.Pocet() << "\nkeywords: " << k.KeyWords.Pocet()
                      << "\nregions: " << k.Regiony.Pocet() << "\nsound tracks: " << k.Zvuky.Pocet()
                      << "\nsubtitles: " << k.Titulky.Pocet() << "\n";
            return kOk;
        }
        if (res == VysledekOtevreni::SpatneHeslo) {
            // The record count precedes the password.
            ByteReader rr(data);
            rr.Hlavicka(d.magic, &druhe);
            int32_t n = 0;
            rr.Num32(n);
            std::cout << "protected: yes\nrecords: " << n << "\n";
            return kOk;
        }
        std::cout << "state: " << Popis(res);
        if (res == VysledekOtevreni::Poskozeny) std::cout << " (in section: " << k.ChybnaSekce() << ")";
        std::cout << "\n";
        // ChybnaVerze gives 3 and every other failure here gives 4.
        return res == VysledekOtevreni::ChybnaVerze ? kChybnaVerze : kPoskozeny;
    }
    // Reached only when no magic in kDruhy matched.
    std::cerr << cesta << ": not a Katalix data file\n";
    return kChybnaVerze;
}

// The kind of a readable file by its magic (Neznamy also when it cannot be read).
DruhSouboru DruhCesty(const std::string& cesta) {
    std::string data;
    if (NactiCelySoubor(cesta, data) != VysledekCteni::Ok) return DruhSouboru::Neznamy;
    return ZjistiDruh(data);
}

// The kinds handled by OstatniSoubory; everything else is opened as a catalogue through Otevri.
bool JeOstatni(DruhSouboru d) {
    return d == DruhSouboru::Kontakty || d == DruhSouboru::Uzivatele || d == DruhSouboru::Nastaveni;
}

int Check(const Volby& v) {
    // The file is read once here to learn its kind and again by whichever reader handles it. An
    // unreadable file comes out Neznamy and then fails in Otevri.
    if (const DruhSouboru d = DruhCesty(v.soubory[0]); JeOstatni(d))
        return CheckOstatni(d, v.soubory[0], std::cout, std::cerr);
    TNMediaList k;
    const int rc = Otevri(v, v.soubory[0], k);
    if (rc != kOk) return rc;
    std::cout << v.soubory[0] << ": fine (catalogue version " << k.Verze << ", " << k.Zaznamy.Pocet()
              << " records, " << k.Pujcky.Pocet() << " loans)\n";
    return kOk;
}

// Declared ahead because Export calls it before its definition.
int ExportTellico(TNMediaList& k, const std::string& katalog, const std::string& vystup);

int Export(const Volby& v) {
    if (const DruhSouboru d = DruhCesty(v.soubory[0]); JeOstatni(d)) {
        // A PDF needs a catalogue's list, so other kinds are refused as a command-line error, 2.
        if (v.format == "pdf") {
            std::cerr << v.soubory[0] << ": only a catalogue is exported as PDF\n";
            return kPouziti;
        }
        const int rc = ExportOstatni(d, v.soubory[0], v.format, std::cout, std::cerr);
        std::cout.flush();
        // A load failure keeps its code; otherwise a stdout in a failed state, such as after a
        // write error, gives 1.
        return rc != kOk ? rc : std::cout ? kOk : kChyba;
    }
    TNMediaList k;
    const int rc = Otevri(v, v.soubory[0], k);
    if (rc != kOk) return rc;
    // Any nonzero result of ExportujPdf becomes 1.
    if (v.format == "pdf") return ExportujPdf(k, v.zobrazeni, v.vystup, std::cerr) == 0 ? kOk : kChyba;
    // soubory[1] exists because main requires two files for export --format tellico.
    if (v.format == "tellico") return ExportTellico(k, v.soubory[0], v.soubory[1]);
    if (v.format == "json")
        std::cout << KatalogDoJson(k).dump(2) << "\n";
    else
        std::cout << KatalogDoCsv(k);
    std::cout.flush();
    // Flushed first so that a failed write shows in the stream state and the exit code becomes 1.
    return std::cout ? kOk : kChyba;
}

int Stats(const Volby& v) {
    TNMediaList k;
    const int rc = Otevri(v, v.soubory[0], k);
    if (rc != kOk) return rc;
    // Statistics are figured as of today, so the overdue figures depend on the day the tool runs.
    TNDatumCas dnes;
    dnes.NastavDnes();
    const TNStatistiky s = SpoctiStatistiky(k, dnes);
    if (v.format == "json")
        std::cout << StatistikyDoJson(s).dump(2) << "\n";
    else
        std::cout << StatistikyDoTextu(s);
    std::cout.flush();
    return std::cout ? kOk : kChyba;
}

// ---- other programs' files ----

void TiskniZpravu(const import::Zprava& z, bool export_) {
    // Indexed by record type 1 to 3; slot 0 is never printed.
    static const char* const typy[] = {"", "audio", "video", "book"};
    for (int t = 1; t <= 3; ++t)
        if (z.pocet[t]) std::cout << typy[t] << " records: " << z.pocet[t] << "\n";
    // Added and skipped counts belong to an import only, so an export leaves them out.
    if (!export_) {
        std::cout << "added: " << z.pridano << "\n";
        if (z.preskoceno) std::cout << "skipped: " << z.preskoceno << "\n";
    }
    std::cout << "covers: " << z.obalu << "\nloans: " << z.pujcek << "\n";
    if (z.znakyNahrazeny)
        std::cout << "records with characters windows-1250 cannot hold (written as '?'): " << z.znakyNahrazeny
                  << "\n";
    if (!z.bezMista.empty()) {
        std::cout << (export_ ? "fields Tellico has no place for (records):\n"
                              : "fields with no place in a Katalix record (records):\n");
        for (const auto& [pole, n] : z.bezMista)
            std::cout << "  " << pole << ": " << n << "\n";
    }
    for (const auto& p : z.problemy)
        std::cout << "problem: " << import::Popis(p) << "\n";
}

int ExportTellico(TNMediaList& k, const std::string& katalog, const std::string& vystup) {
    // Made absolute so the covers are found no matter the working directory.
    k.Soubor = std::filesystem::absolute(katalog).string(); // the covers folder beside it
    const std::vector<int32_t> typy = import::TypyKatalogu(k);
    if (typy.empty()) {
        std::cerr << katalog << ": no records to export\n";
        return kChyba;
    }
    // Indexed by record type: 1 audio, 2 video, 3 book.
    static const char* const pripony[] = {"", "-audio", "-video", "-kniha"};
    for (int32_t t : typy) {
        std::string cil = vystup;
        // With several types, each file gets a suffix before the extension: out.tc gives
        // out-audio.tc and out-video.tc, and a name without an extension gets .tc. A single type
        // writes OUT exactly as given.
        if (typy.size() > 1) {
            const std::filesystem::path p(vystup);
            cil = (p.parent_path() /
                   (p.stem().string() + pripony[t] + (p.has_extension() ? p.extension().string() : ".tc")))
                      .string();
        }
        import::Zprava z;
        std::string chyba;
        // Stops at the first file that fails; files written before it stay.
        if (!import::ZapisTellico(k, t, cil, z, chyba)) {
            std::cerr << chyba << "\n";
            return kChyba;
        }
        std::cout << cil << ": written\n";
        TiskniZpravu(z, true);
    }
    return kOk;
}

int Import(const Volby& v) {
    const std::string& vstup = v.soubory[0];
    const std::string& katalog = v.soubory[1];
    TNMediaList k;
    std::error_code ec;
    // A missing catalogue is created: k stays empty and is saved at the end. An existing one must
    // open, password included, before INPUT is read.
    if (std::filesystem::exists(katalog, ec)) {
        const int rc = Otevri(v, katalog, k);
        if (rc != kOk) return rc;
    }
    k.Soubor = std::filesystem::absolute(katalog).string();
    import::Format f = import::ZjistiFormat(vstup);
    if (v.format == "tellico") f = import::Format::Tellico;
    if (v.format == "gcstar") f = import::Format::GCstar;
    if (v.format == "csv") f = import::Format::Csv;
    import::Davka d;
    bool ok = false;
    if (f == import::Format::Tellico)
        ok = import::NactiTellico(vstup, d);
    else if (f == import::Format::GCstar)
        ok = import::NactiGCstar(vstup, d);
    else
        ok = import::NactiCsv(vstup, v.mapa, d);
    if (!ok) {
        std::cerr << vstup << ": " << d.zprava.detail << "\nnothing was added\n";
        // Unreadable or too large input gives 1, input that is not the format or is empty gives 3,
        // and any other error gives 4. Nothing has been saved, so the catalogue is untouched.
        switch (d.zprava.chyba) {
        case import::Chyba::NelzeCist:
        case import::Chyba::PrilisVelky:
            return kChyba;
        case import::Chyba::NeniFormat:
        case import::Chyba::Prazdny:
            return kChybnaVerze;
        default:
            return kPoskozeny;
        }
    }
    import::Vloz(k, nullptr, d);
    // The whole catalogue is written back, the existing records together with the new ones.
    if (!k.UlozSoubor(katalog)) {
        std::cerr << katalog << ": cannot be written\n";
        return kChyba;
    }
    std::cout << katalog << ": " << d.zprava.pridano << " records added from " << vstup << "\n";
    TiskniZpravu(d.zprava, false);
    return kOk;
}

int Convert(const Volby& v) {
    TNMediaList k;
    const int rc = Otevri(v, v.soubory[0], k);
    if (rc != kOk) return rc;
    // Saving writes the current version, which is what converts an older file.
    if (!k.UlozSoubor(v.soubory[1])) {
        std::cerr << v.soubory[1] << ": cannot be written\n";
        return kChyba;
    }
    std::cout << v.soubory[1] << ": written (catalogue version 2, " << k.Zaznamy.Pocet() << " records)\n";
    return kOk;
}

int New(const Volby& v) {
    const std::string& cesta = v.soubory[0];
    std::error_code ec;
    // An existing path is refused rather than overwritten; an error from exists counts as not
    // existing.
    if (std::filesystem::exists(cesta, ec)) {
        std::cerr << cesta << ": already exists\n";
        return kChyba;
    }
    TNMediaList k;
    if (v.ukazky) k.VlozUkazkoveZaznamy();
    if (!k.UlozSoubor(cesta)) {
        std::cerr << cesta << ": cannot be written\n";
        return kChyba;
    }
    std::cout << cesta << ": new catalogue with " << k.Zaznamy.Pocet() << " records\n";
    return kOk;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty()) return Pouziti("no command given");
    // Help is recognised only as the first argument.
    if (a[0] == "--help" || a[0] == "-h" || a[0] == "help") {
        std::cout << kNapoveda;
        return kOk;
    }
    Volby v;
    v.prikaz = a[0];
    size_t i = 1;
    // Options are the leading arguments that start with --. Each is accepted only for the commands
    // in its condition; otherwise the command line is refused as unknown.
    for (; i < a.size() && a[i].rfind("--", 0) == 0; ++i) {
        if (a[i] == "--password-stdin" && v.prikaz != "info" && v.prikaz != "new")
            v.hesloZeVstupu = true;
        else if (a[i] == "--samples" && v.prikaz == "new")
            v.ukazky = true;
        else if (a[i] == "--format" &&
                 (v.prikaz == "export" || v.prikaz == "import" || v.prikaz == "stats") && i + 1 < a.size())
            v.format = a[++i];
        else if (a[i].rfind("--format=", 0) == 0 &&
                 (v.prikaz == "export" || v.prikaz == "import" || v.prikaz == "stats"))
            v.format = a[i].substr(9);
        else if (a[i] == "--map" && v.prikaz == "import" && i + 1 < a.size())
            v.mapa = a[++i];
        else if (a[i] == "--output" && v.prikaz == "export" && i + 1 < a.size())
            v.vystup = a[++i];
        else if (a[i] == "--view" && v.prikaz == "export" && i + 1 < a.size()) {
            const std::string& n = a[++i];
            // Exactly one digit from 0 to 3; e.g. 4 or 01 is refused.
            if (n.size() != 1 || n[0] < '0' || n[0] > '3') return Pouziti("--view takes 0, 1, 2 or 3");
            v.zobrazeni = n[0] - '0';
        } else if (a[i] == "--") {
            // The lone -- itself is skipped, so the next argument is the first file even if it
            // starts with --.
            ++i;
            break;
        } else
            return Pouziti("unknown option '" + a[i] + "' for '" + v.prikaz + "'");
    }
    // Everything after the options is a file, which is why options must come first.
    v.soubory.assign(a.begin() + long(i), a.end());

    // Two files for convert, import and Tellico export, one for the other known commands; an
    // unknown command is caught here, after its options were parsed.
    size_t souboru = 1;
    if (v.prikaz == "convert" || v.prikaz == "import" || (v.prikaz == "export" && v.format == "tellico"))
        souboru = 2;
    else if (v.prikaz != "info" && v.prikaz != "check" && v.prikaz != "export" && v.prikaz != "new" &&
             v.prikaz != "stats")
        return Pouziti("unknown command '" + v.prikaz + "'");
    if (v.soubory.size() != souboru)
        return Pouziti("'" + v.prikaz + "' takes " + std::to_string(souboru) +
                       (souboru == 1 ? " file" : " files") + " after its options");
    if (v.prikaz == "export" && v.format != "json" && v.format != "csv" && v.format != "tellico" &&
        v.format != "pdf")
        return Pouziti("export needs --format json, csv, tellico or pdf");
    // --output and --format pdf go together: both or neither.
    if (v.prikaz == "export" && (v.format == "pdf") != !v.vystup.empty())
        return Pouziti(v.format == "pdf" ? "export --format pdf needs --output FILE"
                                         : "--output goes with --format pdf only");
    // An empty stats format means text.
    if (v.prikaz == "stats" && !v.format.empty() && v.format != "json" && v.format != "text")
        return Pouziti("stats takes --format json or --format text");
    if (v.prikaz == "import" && !v.format.empty() && v.format != "tellico" && v.format != "gcstar" &&
        v.format != "csv")
        return Pouziti("import takes --format tellico, gcstar or csv");

    // Sorted default code lists need the program's collation table beside the tool.
    TNKolace::Globalni().Nacti(SlozkaProgramu() + "znaky.dat");

    // Only new is left when the dispatch reaches its end, since unknown commands were refused
    // above.
    if (v.prikaz == "info") return Info(v);
    if (v.prikaz == "check") return Check(v);
    if (v.prikaz == "export") return Export(v);
    if (v.prikaz == "convert") return Convert(v);
    if (v.prikaz == "stats") return Stats(v);
    if (v.prikaz == "import") return Import(v);
    return New(v);
}
