/*
 * Provides the process-wide helper object for folders, small file operations and text collation.
 * The program folder is looked up once and cached. The data folder is built from the program
 * folder or from the platform's application-data folder, and each level is created on the way; the
 * temporary-file calls build on it. SouborExistuje stores the size that DelkaSouboru and
 * VelikostPosledniho read back, so those depend on the last check. NactiKolaci installs its table
 * into the shared TNKolace object that PorovnejTexty uses.
 */
#include "app/TNCommon.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>

#include "app/Konstanty.h"
#include "core/io/Soubor.h"
#include "core/seam/Seam.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "platform/Platforma.h"

namespace fs = std::filesystem;

std::string_view ZakladniAdresa() {
    return KATALIX_SERVER_URL;
}

// A function-local static, created on the first call; every caller shares this one instance.
TNCommon& TNCommon::Globalni() {
    static TNCommon c;
    return c;
}

const std::string& TNCommon::NastavSlozkuProgramu() {
    // Only a non-empty answer is cached. If the platform returns an empty string, the next call
    // asks again.
    if (slozkaProgramu_.empty()) slozkaProgramu_ = platforma::SlozkaSpustitelneho();
    return slozkaProgramu_;
}

void TNCommon::NastavSlozkuProgramuProTesty(std::string slozka) {
    // Adding '/' keeps the rule that folders end with '/', so file names can be appended directly.
    // Clearing kolaceOznamena_ lets a test see the missing-table warning again for the new folder.
    if (!slozka.empty() && slozka.back() != '/') slozka += '/';
    slozkaProgramu_ = std::move(slozka);
    kolaceOznamena_ = false;
}

static void ZajistiSlozku(const std::string& s) {
    std::error_code ec;
    // The error code is discarded, so a missing parent or a refused permission is silent too;
    // later file operations are what fail.
    fs::create_directory(s, ec); // an existing folder is no error
}

std::string TNCommon::NastavDatovouSlozku(bool jenUsers, bool nacistUzivatele) {
    std::string s;
    // Flash-disk mode keeps everything under the program folder with no maker or version levels.
    // Otherwise the path is appdata/maker/name/, or program folder/maker/name/ when appdata is
    // empty or not a directory.
    if (RezimFlashDisku) {
        s = NastavSlozkuProgramu();
    } else {
        const std::string data = platforma::SlozkaAplikacnichDat();
        if (!data.empty()) {
            std::error_code ec;
            fs::create_directories(data, ec);
        }
        std::error_code ec;
        s = (!data.empty() && fs::is_directory(data, ec)) ? data + "/" : NastavSlozkuProgramu();
        s += NazevVyrobce;
        s += '/';
        ZajistiSlozku(s);
        s += NazevAVerze;
        s += '/';
        ZajistiSlozku(s);
    }
    s += "Users/";
    ZajistiSlozku(s);
    // The users are loaded before the name is asked, so JmenoUzivatele can answer from them.
    if (nacistUzivatele && NactiUzivatele) NactiUzivatele(s);
    if (jenUsers) return s;
    const std::string jmeno = JmenoUzivatele ? JmenoUzivatele() : std::string("admin");
    // An empty user name gives the Users folder itself. Without the hook the folder becomes
    // Users/<prefix>_admin/.
    if (jmeno.empty()) return s;
    s += std::string(PrefixAplikace) + "_" + jmeno + "/";
    ZajistiSlozku(s);
    return s;
}

bool TNCommon::SouborExistuje(const std::string& soubor) {
    FILE* f = std::fopen(soubor.c_str(), "rb");
    if (!f) return false;
    struct stat st {};
    // fstat on the opened handle makes the check and the size refer to the same file. S_ISREG
    // rejects a folder that fopen managed to open.
    const bool ok = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    // When fopen itself fails, velikost_ keeps the previous value.
    velikost_ = ok ? int64_t(st.st_size) : 0;
    std::fclose(f);
    return ok;
}

int64_t TNCommon::DelkaSouboru(const std::string& soubor) {
    // Gives 0 both for a missing file and for an empty one.
    return SouborExistuje(soubor) ? velikost_ : 0;
}

bool TNCommon::KopirujSoubor(const std::string& zdroj, const std::string& cil) {
    std::string data;
    if (NactiCelySoubor(zdroj, data) != VysledekCteni::Ok) return false;
    return ZapisAtomicky(cil, data) == VysledekZapisu::Ok;
}

bool TNCommon::VytvorSlozky(const std::string& zaklad, std::string_view cesta) {
    // An empty path or one starting with '?' creates nothing and stands for the base itself.
    if (cesta.empty() || cesta.front() == '?') return true;
    std::string s = zaklad;
    if (!s.empty() && s.back() != '/') s += '/';
    size_t i = 0;
    while (i < cesta.size()) {
        size_t j = cesta.find('\\', i);
        if (j == std::string_view::npos) j = cesta.size();
        const std::string_view cast = cesta.substr(i, j - i);
        // Empty parts, "." and ".." are skipped. For example, base "/d" with "x\\..\\y" creates
        // "/d/x/" and then "/d/x/y/". The result is true regardless of creation errors.
        if (!cast.empty() && cast != "." && cast != "..") {
            s.append(cast);
            s += '/';
            ZajistiSlozku(s);
        }
        i = j + 1;
    }
    return true;
}

std::string TNCommon::DocasnySoubor(std::string_view zaklad) {
    const std::string temp = NastavDatovouSlozku() + "Temp";
    std::error_code ec;
    fs::create_directory(temp, ec);
    // A failure is reported, but a name inside the missing folder is still returned.
    if (!fs::is_directory(temp, ec))
        seam::Chyba(
            ZUtf8("Nepodařilo se vytvořit dočasnou složku!\nProgram pravděpodobně nebude pracovat správně."));
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    localtime_r(&tv.tv_sec, &tm);
    char jmeno[64];
    // The name is built from local time to the millisecond. For example, 14:05:09.123 with base
    // "k" gives "k_140509123.tmp".
    std::snprintf(jmeno, sizeof jmeno, "_%02u%02u%02u%02u.tmp", unsigned(tm.tm_hour), unsigned(tm.tm_min),
                  unsigned(tm.tm_sec), unsigned(tv.tv_usec / 1000));
    return temp + "/" + std::string(zaklad) + jmeno;
}

bool TNCommon::OtevriWebovouStranku(std::string adresa, bool referent) {
    if (referent) {
        // The separator depends on an existing query. For example, "a?b=1" with Referent "42"
        // becomes "a?b=1&rf=42", and "a" becomes "a?rf=42".
        adresa += adresa.find('?') != std::string::npos ? "&" : "?";
        adresa += "rf=" + Referent;
    }
    return platforma::OtevriAdresu(adresa);
}

int TNCommon::PorovnejTexty(const TNString& a, const TNString& b) const {
    return TNKolace::Globalni().Porovnej(a, b);
}

void TNCommon::NactiReferenta() {
    Referent.clear();
    FILE* f = std::fopen((NastavSlozkuProgramu() + "referent.dat").c_str(), "rb");
    if (!f) return;
    char buf[14];
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    // At most 14 bytes are read and non-digits are dropped, so "12 34\n" gives "1234".
    for (size_t i = 0; i < n; ++i)
        if (buf[i] >= '0' && buf[i] <= '9') Referent += buf[i];
}

bool TNCommon::NactiKolaci() {
    std::string data;
    // The read limit is one byte above the expected size, and the size must then match exactly.
    bool ok = NactiCelySoubor(NastavSlozkuProgramu() + "znaky.dat", data, TNKolace::kVelikostSouboru + 1) ==
                  VysledekCteni::Ok &&
              data.size() == size_t(TNKolace::kVelikostSouboru);
    if (ok) {
        bool je[256] = {};
        for (size_t i = 0; i < size_t(TNKolace::kPouzitych); ++i)
            je[uint8_t(data[i])] = true;
        for (int c = 1; c < 256 && ok; ++c)
            ok = je[c];
    }
    if (!ok) {
        // The fallback identity table maps each byte to itself. It is still installed, replacing
        // any earlier table.
        data.resize(256);
        for (int c = 0; c < 256; ++c)
            data[size_t(c)] = char(c);
    }
    TNKolace::Globalni().NastavTabulku(data);
    return ok;
}

void TNCommon::NactiKolaciPriStartu() {
    // The flag is never reset by a later successful load, so the warning appears at most once per
    // program folder.
    if (NactiKolaci() || kolaceOznamena_) return;
    kolaceOznamena_ = true;
    seam::Okna().Zprava(ZUtf8("Soubor znaky.dat ve složce programu chybí nebo je poškozen.\nTexty se nebudou "
                              "řadit podle české abecedy.\nPřeinstalujte prosím program."),
                        ZUtf8("Upozornění"), seam::Ikona::Varovani, seam::Tlacitka::Ok);
}
