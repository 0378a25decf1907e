/*
 * Downloads, verifies and installs program updates. ZkontrolujAktualizaci asks the server for a
 * newer version and passes the answer to TNUpdate::StahniAktualizaci. That function checks the
 * manifest's detached signature before fetching each listed file in chunks into SlozkaVerze(),
 * resuming from the bytes already on disk. Progress lives in a state file written by UlozStav and
 * read by NactiStav, so a download survives restarts, and the manifest and signature are stored
 * beside it. DokonciAktualizaci(g) later reads that state, checks every file against the signed
 * manifest again and copies them into the program folder. It removes the state file when the
 * update is done, refused or interrupted.
 */
#include "online/TNUpdate.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "app/Instalace.h"
#include "app/TNCommon.h"
#include "core/io/Kodovani.h"
#include "core/io/Soubor.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "core/web/webdata.h"
#include "online/Adresy.h"
#include "online/TNWeb.h"

namespace fs = std::filesystem;

namespace {

// Guards the public key, which NastavVerejnyKlicAktualizaci may replace while another thread reads
// it.
std::mutex zamekKlice;
// Never destroyed: the update thread may still read it while the process ends.
std::string& Klic() {
    static std::string* k = new std::string(KATALIX_UPDATE_PUBLIC_KEY);
    return *k;
}

// A name from the server: letters, digits, ".", "_", "-"; never "." or "..".
bool HolyNazev(std::string_view n) {
    // Names over 1023 bytes are refused. Since no separator is allowed, a valid name can never
    // climb out of its folder.
    if (n.empty() || n.size() > 1023 || n == "." || n == "..") return false;
    for (char c : n)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return true;
}

// "?" is the program folder itself; otherwise bare names separated by "\" (or "/"). The relative
// path with "/" separators, or nothing when it is not allowed.
std::optional<std::string> RelativniSlozka(std::string_view s) {
    // Only the first character is checked: a leading "?" means the program folder whatever
    // follows, returned as an empty relative path.
    if (!s.empty() && s[0] == '?') return std::string();
    // Every part between separators must be a valid bare name, so an empty string, a leading or
    // trailing separator, or two separators in a row are refused. Example: "Data\Img" gives
    // "Data/Img/".
    std::string vysledek;
    size_t z = 0;
    while (z <= s.size()) {
        size_t k = s.find_first_of("\\/", z);
        if (k == std::string_view::npos) k = s.size();
        const std::string_view cast = s.substr(z, k - z);
        if (!HolyNazev(cast)) return std::nullopt;
        vysledek += std::string(cast) + "/";
        z = k + 1;
    }
    return vysledek;
}

// Only parts ended by ";" are kept: "a;b;" gives a and b, and any text after the last ";" is not
// taken.
std::vector<std::string> Rozdel(const std::string& seznam) {
    std::vector<std::string> v;
    size_t z = 0;
    for (size_t k; (k = seznam.find(';', z)) != std::string::npos; z = k + 1)
        v.push_back(seznam.substr(z, k - z));
    return v;
}

// The hex text must be exactly 2*n digits with nothing else in it, and it must decode to n bytes.
bool Hex(std::string_view hex, unsigned char* out, size_t n) {
    size_t delka = 0;
    return hex.size() == 2 * n &&
           sodium_hex2bin(out, n, hex.data(), hex.size(), nullptr, &delka, nullptr) == 0 && delka == n;
}

// A size of -1 means the file could not be opened, and a read error returns an empty hash. The
// hash is lowercase hex.
std::string Sha256Souboru(const std::string& cesta, int64_t& velikost) {
    velikost = -1;
    FILE* f = std::fopen(cesta.c_str(), "rb");
    if (!f) return {};
    crypto_hash_sha256_state st;
    crypto_hash_sha256_init(&st);
    unsigned char buf[65536];
    size_t n;
    velikost = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        crypto_hash_sha256_update(&st, buf, n);
        velikost += int64_t(n);
    }
    const bool chyba = std::ferror(f) != 0;
    std::fclose(f);
    if (chyba) return {};
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&st, h);
    char hex[2 * sizeof h + 1];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

// Returns 0 for a missing file or anything that is not a regular file, so the chunk offset then
// starts from the beginning.
int64_t Velikost(const std::string& cesta) {
    struct stat s {};
    if (::stat(cesta.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return 0;
    return int64_t(s.st_size);
}

} // namespace

std::string VerejnyKlicAktualizaci() {
    std::lock_guard z(zamekKlice);
    return Klic();
}

void NastavVerejnyKlicAktualizaci(std::string hex) {
    std::lock_guard z(zamekKlice);
    Klic() = std::move(hex);
}

// ---- update.dat ----

bool TNUpdate::NactiStav() {
    std::string data;
    // The state file is read whole, up to 64 MiB. A missing or unreadable file gives false and
    // leaves the object unchanged.
    if (NactiCelySoubor(SouborStavu(), data, 64u << 20) != VysledekCteni::Ok) return false;
    ByteReader r(data);
    if (r.Hlavicka(kMagic) != kVerze) return false;
    // Everything is read into a temporary first, and only a fully parsed file replaces this
    // object's fields.
    TNUpdate n(slozka_, beziciVerze_);
    TNString zakl, soub, slozky;
    int32_t pocet = 0;
    if (!r.Num32(n.NovaVerze) || !r.Flag(n.Zahajeno) || !r.Flag(n.Dokonceno) || !r.Text32(zakl) ||
        !r.Text32(soub) || !r.Text32(slozky) || !r.Pocet(pocet, 12))
        return false;
    for (int32_t i = 0; i < pocet; ++i) {
        TNSouborAktualizace f;
        TNString nazev, slozka;
        if (!r.Flag(f.Stazeno) || !r.Flag(f.Instalovano) || !r.Text16(nazev) || !r.Text16(slozka) ||
            !r.Num32(f.Velikost) || !r.Num32(f.Prijato))
            return false;
        f.Nazev = nazev.Str();
        f.Slozka = slozka.Str();
        n.Soubory.push_back(std::move(f));
    }
    NovaVerze = n.NovaVerze;
    Zahajeno = n.Zahajeno;
    Dokonceno = n.Dokonceno;
    ZakladniAdresa = zakl.Str();
    SeznamSouboru = soub.Str();
    SeznamSlozek = slozky.Str();
    Soubory = std::move(n.Soubory);
    return true;
}

// The field order here must stay that of NactiStav. The file is written atomically, so a crash
// leaves either the old state or the new one.
bool TNUpdate::UlozStav() const {
    ByteWriter w;
    w.Hlavicka(kMagic, kVerze);
    w.Num32(NovaVerze);
    w.Flag(Zahajeno);
    w.Flag(Dokonceno);
    w.Text32(TNString(ZakladniAdresa));
    w.Text32(TNString(SeznamSouboru));
    w.Text32(TNString(SeznamSlozek));
    w.Num32(int64_t(Soubory.size()));
    for (const auto& f : Soubory) {
        w.Flag(f.Stazeno);
        w.Flag(f.Instalovano);
        w.Text16(TNString(f.Nazev));
        w.Text16(TNString(f.Slozka));
        w.Num32(f.Velikost);
        w.Num32(f.Prijato);
    }
    return ZapisAtomicky(SouborStavu(), w.Data()) == VysledekZapisu::Ok;
}

// ---- the signed manifest ----

bool TNUpdate::NactiManifest() {
    // The manifest and signature of NovaVerze are kept as "Update/<version>" files in the program
    // folder, read with limits of 1 MiB and 4096 bytes.
    const std::string zaklad = slozka_ + "Update/" + std::to_string(NovaVerze);
    return NactiCelySoubor(zaklad + ".manifest", manifest_, 1u << 20) == VysledekCteni::Ok &&
           NactiCelySoubor(zaklad + ".podpis", podpis_, 4096) == VysledekCteni::Ok;
}

// With soubory false, only the signature, format, version and file list are checked. With true,
// each downloaded file's size and SHA-256 must also match its manifest line.
bool TNUpdate::Over(bool soubory) const {
    if (sodium_init() < 0) return false;
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sig[crypto_sign_BYTES];
    if (!Hex(VerejnyKlicAktualizaci(), pk, sizeof pk) || !Hex(podpis_, sig, sizeof sig)) return false;
    // The signature covers the manifest bytes exactly as stored, so any change, even to a line
    // end, fails it.
    if (crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(manifest_.data()),
                                    manifest_.size(), pk) != 0)
        return false;
    std::istringstream m(manifest_);
    std::string radek;
    // The first two lines are fixed: the format marker, then "Verze N" equal to NovaVerze. A
    // manifest signed for one version therefore cannot be used for another.
    if (!std::getline(m, radek) || radek != "Katalix-Aktualizace 1") return false;
    if (!std::getline(m, radek) || radek != "Verze " + std::to_string(NovaVerze)) return false;
    // The signed version must be newer than the running one: an old release, signed as it is, must
    // never replace a newer program.
    if (NovaVerze <= beziciVerze_) return false;
    size_t i = 0;
    while (std::getline(m, radek)) {
        std::istringstream r(radek);
        std::string slovo, nazev, slozka, sha;
        int64_t velikost = -1;
        // Each further line is "Soubor name folder size sha256", in the same order as Soubory. A
        // blank or malformed line fails the whole check.
        if (!(r >> slovo >> nazev >> slozka >> velikost >> sha) || slovo != "Soubor") return false;
        if (i >= Soubory.size() || Soubory[i].Nazev != nazev || Soubory[i].Slozka != slozka) return false;
        if (soubory) {
            int64_t skutecna = -1;
            const std::string h = Sha256Souboru(SlozkaVerze() + nazev, skutecna);
            if (skutecna != velikost || h != sha) return false;
        }
        ++i;
    }
    // The manifest must name every listed file, and there must be at least one.
    return i == Soubory.size() && !Soubory.empty();
}

// ---- download ----

bool TNUpdate::StahniAktualizaci(int32_t novaVerze, const std::string& zakladniAdresa,
                                 const std::string& seznamSlozek, const std::string& seznamSouboru,
                                 const std::string& manifest, const std::string& podpis,
                                 const std::atomic<bool>& zavira) {
    // If there is no state file the defaults stay, and the fast path below does not apply.
    NactiStav();
    // When the download is already complete under the same signed manifest, nothing is fetched
    // again. The files are not hashed here, because installation checks them.
    if (Zahajeno && Dokonceno && NovaVerze == novaVerze && NactiManifest() && manifest_ == manifest &&
        Over(false))
        return true;
    // manifest_ holds the saved manifest only when the check above reached NactiManifest.
    // Otherwise it is empty here and the list is rebuilt from the server's answer, while
    // StahniSoubor still resumes from the bytes already on disk.
    if (novaVerze != NovaVerze || manifest_ != manifest) {
        NovaVerze = novaVerze;
        ZakladniAdresa = zakladniAdresa;
        SeznamSouboru = seznamSouboru;
        SeznamSlozek = seznamSlozek;
        Soubory.clear();
        const auto nazvy = Rozdel(seznamSouboru);
        const auto slozky = Rozdel(seznamSlozek);
        // The two lists pair by position: name i goes to folder i.
        if (nazvy.size() != slozky.size() || nazvy.empty()) return false;
        for (size_t i = 0; i < nazvy.size(); ++i) {
            // Bare names and folders only: nothing from the server may leave the program folder.
            if (!HolyNazev(nazvy[i]) || !RelativniSlozka(slozky[i])) return false;
            TNSouborAktualizace f;
            f.Nazev = nazvy[i];
            f.Slozka = slozky[i];
            Soubory.push_back(std::move(f));
        }
        manifest_ = manifest;
        podpis_ = podpis;
        // Nothing is fetched for a list the maker did not sign.
        if (!Over(false)) return false;
        std::error_code ec;
        fs::create_directories(SlozkaVerze(), ec);
        const std::string zaklad = slozka_ + "Update/" + std::to_string(NovaVerze);
        // The manifest and signature are stored before any download, so that installation can
        // check the files against them later.
        if (ZapisAtomicky(zaklad + ".manifest", manifest_) != VysledekZapisu::Ok ||
            ZapisAtomicky(zaklad + ".podpis", podpis_) != VysledekZapisu::Ok)
            return false;
        Zahajeno = false;
        Dokonceno = false;
        if (!UlozStav()) return false;
    } else if (!Over(false)) {
        return false;
    }
    // Zahajeno reaches the state file only through a later UlozStav, which StahniSoubor calls
    // after each file.
    Zahajeno = true;
    Dokonceno = false;
    // Files are fetched one at a time, and a failure or close request stops the loop while keeping
    // what was received.
    for (size_t i = 0; i < Soubory.size(); ++i)
        if (!StahniSoubor(i, zavira)) return false;
    // Every byte against the signed manifest before the download counts as complete; a file that
    // does not match is fetched again next time.
    if (!Over(true)) {
        // Over stops at the first difference, so every file is deleted and marked as not received.
        for (auto& f : Soubory) {
            std::error_code ec;
            fs::remove(SlozkaVerze() + f.Nazev, ec);
            f.Stazeno = false;
            f.Prijato = 0;
        }
        Zahajeno = false;
        UlozStav();
        return false;
    }
    Dokonceno = true;
    return UlozStav();
}

bool TNUpdate::StahniSoubor(size_t index, const std::atomic<bool>& zavira) {
    TNSouborAktualizace& f = Soubory.at(index);
    // A file already marked as received is skipped, so a resumed download fetches only the rest.
    if (f.Stazeno) return true;
    // The name goes into the request as it is: only a bare name may.
    if (!HolyNazev(f.Nazev)) return false;
    // The signed size of the file: a chunk that would pass it is refused.
    int64_t podpisana = -1;
    {
        // The last manifest line for this name gives its signed size. -1 means no such line was
        // found, and the checks that rely on it are skipped.
        std::istringstream m(manifest_);
        for (std::string r; std::getline(m, r);) {
            std::istringstream rr(r);
            std::string slovo, nazev, slozka;
            int64_t v = -1;
            if (rr >> slovo >> nazev >> slozka >> v && slovo == "Soubor" && nazev == f.Nazev) podpisana = v;
        }
    }
    bool zapsano = false, vse = false;
    // Each round asks for up to 65536 bytes starting at the file's current size on disk. Example:
    // for 150000 bytes the offsets are 0, 65536 and 131072, and the last chunk is 18928 bytes.
    while (true) {
        // Checked at the start of each round, so closing the program ends the download between
        // chunks.
        if (zavira.load()) return false;
        std::error_code ec;
        fs::create_directories(SlozkaVerze(), ec);
        const std::string cesta = SlozkaVerze() + f.Nazev;
        int64_t prijato = Velikost(cesta);
        // A file already longer than its signed size cannot be right, so it is deleted and started
        // again from zero.
        if (podpisana >= 0 && prijato > podpisana) {
            fs::remove(cesta, ec);
            prijato = 0;
        }
        f.Prijato = int32_t(prijato);
        // Indikator is told when each request starts and ends. ZkontrolujAktualizaci maps this to
        // StahujeAktualizaci.
        if (Indikator) Indikator(true);
        const std::string adresa = ZakladniAdresa + "download.php?soubor=" + f.Nazev +
                                   "&verze=" + std::to_string(NovaVerze) +
                                   "&odkud=" + std::to_string(prijato) + "&maxlength=65536";
        std::string odpoved;
        TNWebData d;
        HttpSend(adresa, false, odpoved, &d, true);
        zapsano = false;
        vse = false;
        if (!odpoved.empty()) {
            const TNWebDataItem *vel = d.Prvni("Velikost"), *del = d.Prvni("Delka"),
                                *st = d.Prvni("StazenoVse"), *data = d.Prvni("Data");
            // An ErrorCode answer is reported through OznamChybu, and the loop keeps retrying
            // after the pause.
            if (d.Prvni("ErrorCode")) {
                if (OznamChybu) OznamChybu();
            } else if (vel && del && st && data) {
                f.Velikost = vel->Cislo;
                vse = st->Cislo != 0;
                // A chunk is used only when the server's total equals the signed size, the data
                // length equals Delka, and the chunk does not pass the total.
                const bool sedi = (podpisana < 0 || f.Velikost == podpisana) &&
                                  int64_t(data->Text.size()) == int64_t(del->Cislo) &&
                                  prijato + int64_t(data->Text.size()) <= f.Velikost;
                if (!sedi) {
                    vse = false; // a chunk that contradicts the signed manifest is dropped
                } else if (prijato < f.Velikost) {
                    FILE* soubor = std::fopen(cesta.c_str(), "ab");
                    if (!soubor) {
                        if (OznamChybu) OznamChybu();
                    } else {
                        const bool ok =
                            std::fwrite(data->Text.data(), 1, data->Text.size(), soubor) == data->Text.size();
                        zapsano = (std::fclose(soubor) == 0) && ok;
                    }
                    // The new offset is the file's real size rather than a sum of chunk lengths,
                    // so a partial write is seen in the next round.
                    prijato = Velikost(cesta);
                    f.Prijato = int32_t(prijato);
                    // The server's "all sent" counts only once the file on disk has reached the
                    // full size.
                    if (prijato < f.Velikost) vse = false;
                }
            }
        }
        if (Indikator) Indikator(false);
        if (vse) break;
        // The pause between rounds is about 700 ms, taken in 100 ms steps so a close request is
        // noticed quickly.
        for (int i = 0; i < 7 && !zavira.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Reached only when the file is complete. The state is saved so that a restart skips this
    // file.
    f.Stazeno = true;
    UlozStav();
    return zapsano || vse;
}

// ---- installing ----

bool TNUpdate::DokonciAktualizaci() {
    // Without a complete download nothing is installed, and the state file is removed below either
    // way.
    if (Zahajeno && Dokonceno) {
        // Checked again: the files lay on the disk since the download.
        if (!NactiManifest() || !Over(true)) {
            std::error_code ec;
            fs::remove(SouborStavu(), ec);
            return false;
        }
        for (auto& f : Soubory) {
            // Files installed in an earlier, interrupted run are skipped, because the state is
            // saved after each one.
            if (f.Instalovano) continue;
            const auto rel = RelativniSlozka(f.Slozka);
            // The folder read from the state file is checked again before it is used.
            if (!rel) return false;
            std::error_code ec;
            fs::create_directories(slozka_ + *rel, ec);
            const std::string cil = slozka_ + *rel + f.Nazev;
            std::string data;
            if (NactiCelySoubor(SlozkaVerze() + f.Nazev, data) != VysledekCteni::Ok) return false;
            const bool novy = !fs::exists(cil, ec);
            // Written beside the target and renamed over it: a crash leaves the old or the new file.
            if (ZapisAtomicky(cil, data) != VysledekZapisu::Ok) return false;
            // Only a newly created file that starts with the ELF magic is given mode 0755. An
            // existing target is not chmodded here.
            if (novy && data.size() >= 4 &&
                data.compare(0, 4,
                             "\x7f"
                             "ELF") == 0)
                ::chmod(cil.c_str(), 0755);
            f.Instalovano = true;
            UlozStav();
        }
    }
    std::error_code ec;
    fs::remove(SouborStavu(), ec);
    return true;
}

// ---- the thread's work ----

void OznamOdmitnutouAktualizaci(TNGlobal& g) {
    // The message is built and shown on the main thread, and the lambda keeps a reference to g.
    seam::Dispecer().NaHlavnimVlakne([&g] {
        const int32_t i = g.PridejInformaci(
            ZUtf8("Server nabídl aktualizaci na verzi, která není novější než tento program. Aktualizace "
                  "byla odmítnuta."),
            ZUtf8("Program zůstává ve své verzi; složka programu se nezměnila."), true, 0,
            DruhOdmitnuteAktualizace);
        if (i >= 0) g.ZobrazInformaci(i);
    });
}

void OznamNovouVerzi(TNGlobal& g) {
    // exchange makes the notice appear once, however many failures report it.
    if (g.NovaVerzeOznamena.exchange(true)) return;
    seam::Dispecer().NaHlavnimVlakne([&g] {
        const int32_t i = g.PridejInformaci(
            ZUtf8("Na internetu je pro Vás zdarma k dispozici aktualizace aplikace. Stahujte ZDE."),
            ZUtf8("Kliknutím otevřete domovskou www stránku programu"), true, 0, 0);
        if (i >= 0) g.ZobrazInformaci(i);
    });
}

bool ZkontrolujAktualizaci(TNGlobal& g) {
    std::string odpoved;
    TNWebData d;
    const std::string zaklad = AdresaServeru();
    // The server gets the running version and answers with the offered version, the file and
    // folder lists, the manifest and its signature.
    HttpSend(zaklad + "aktualizace.php?verze=" + std::to_string(g.CisloVerze), false, odpoved, &d, true,
             g.Data().setup);
    if (odpoved.empty()) return false;
    if (const TNWebDataItem* e = d.Prvni("ErrorCode")) {
        // The error text is copied into the lambda, because d ends with this function.
        seam::Dispecer().NaHlavnimVlakne([t = e->Text] {
            seam::Okna().Zprava(t, ZUtf8("Chyba Automatické aktualizace"), seam::Ikona::Zadna,
                                seam::Tlacitka::Ok);
        });
        return false;
    }
    const TNWebDataItem *verze = d.Prvni("NovaVerze"), *soubory = d.Prvni("SeznamSouboru"),
                        *slozky = d.Prvni("SeznamSlozek"), *manifest = d.Prvni("Manifest"),
                        *podpis = d.Prvni("Podpis");
    if (!verze || !soubory || !slozky || !manifest || !podpis) return false;
    if (g.Zavira.load()) return false;
    // A version not newer than the running one is refused here already, and Over refuses it again
    // inside the download.
    if (verze->Cislo <= g.CisloVerze) {
        OznamOdmitnutouAktualizaci(g);
        return false;
    }
    // TNUpdate works in the program folder, and the running version is what Over compares against.
    TNUpdate u(g.Data().common->NastavSlozkuProgramu(), g.CisloVerze);
    u.Indikator = [&g](bool zap) { g.StahujeAktualizaci = zap; };
    u.OznamChybu = [&g] { OznamNovouVerzi(g); };
    if (!u.StahniAktualizaci(verze->Cislo, zaklad, slozky->Text, soubory->Text, manifest->Text, podpis->Text,
                             g.Zavira)) {
        // A failure during closing is expected and is not announced.
        if (!g.Zavira.load()) OznamNovouVerzi(g);
        return false;
    }
    seam::Dispecer().NaHlavnimVlakne([&g] {
        const int32_t i = g.PridejInformaci(
            ZUtf8("Byla stažena data pro aktualizaci aplikace. Při ukončení bude program aktualizován."),
            ZUtf8("Kliknutím získáte více informací."), true, 0, 6);
        if (i >= 0) g.ZobrazInformaci(i);
    });
    return true;
}

bool SpustAktualizaci(TNGlobal& g) {
    // Only one update thread per process is allowed, because the flag is set before the thread
    // starts.
    if (g.AktualizaceVytvorena.load()) return false;
    const std::string slozka = g.Data().common->NastavSlozkuProgramu();
    // An installed program folder is the package manager's: the user learns why nothing downloads.
    if (!SlozkaProgramuZapisovatelna(slozka)) {
        OznamAktualizaciSpravcemBalicku(g);
        return false;
    }
    g.AktualizaceVytvorena = true;
    auto t = std::make_unique<TAktualizace>(g);
    // The thread is started first and then handed to g, which holds it from then on.
    t->Spust();
    g.Aktualizace = std::move(t);
    return true;
}

bool DokonciAktualizaci(TNGlobal& g) {
    TNUpdate u(g.Data().common->NastavSlozkuProgramu(), g.CisloVerze);
    // A missing or unreadable state file means no update is waiting, which counts as success.
    if (!u.NactiStav()) return true;
    if (u.NovaVerze <= g.CisloVerze) {
        // Not newer than this program: never installed, and not tried again.
        std::error_code ec;
        fs::remove(u.SouborStavu(), ec);
        return false;
    }
    if (!(u.Zahajeno && u.Dokonceno)) {
        // An interrupted download starts again from the server's list next time; the bytes
        // already received stay.
        std::error_code ec;
        fs::remove(u.SouborStavu(), ec);
        return true;
    }
    // The title tells the user why the program pauses, and a busy cursor shows while files are
    // installed. g.NastavTitulky then restores the usual titles.
    seam::HlavniOkno().NastavTitulky(ZUtf8("Dokončuji automatickou aktualizaci..."), {});
    bool ok;
    {
        seam::BusyCursor kurzor;
        ok = u.DokonciAktualizaci();
    }
    g.NastavTitulky();
    // False when a file could not be checked, read or written.
    return ok;
}
