/*
 * Creates signing keys and publishes releases. VytvorKlice writes a new libsodium signing key pair
 * as hex files. PublikujVydani reads the secret key from a file that only its owner may read, then
 * walks a source folder, checks every file and folder name, and reads and hashes each file. It
 * lists the files in a text manifest built by SestavManifest, signs that manifest with a detached
 * signature, and passes the result to Uloziste::UlozVydani. The secret key lives in TajnyKlic or
 * in buffers that are wiped after use.
 */
#include "server/release.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "server/text.h"

namespace fs = std::filesystem;

namespace {

bool ZapisSoubor(const std::string& cesta, std::string_view obsah, mode_t mod) {
    // O_EXCL makes creation fail when the file already exists, so an existing key is never
    // overwritten. mod applies only to a newly created file, less the umask.
    const int fd = ::open(cesta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mod);
    if (fd < 0) return false;
    // Uses a single write call. A short write counts as failure, and so does an error on close.
    const bool ok = ::write(fd, obsah.data(), obsah.size()) == static_cast<ssize_t>(obsah.size());
    return ::close(fd) == 0 && ok;
}

// Holds the secret key and wipes it on every way out.
struct TajnyKlic {
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    TajnyKlic() { sodium_memzero(sk, sizeof sk); }
    ~TajnyKlic() { sodium_memzero(sk, sizeof sk); }
    TajnyKlic(const TajnyKlic&) = delete;
    TajnyKlic& operator=(const TajnyKlic&) = delete;
};

bool CtiKlic(const std::string& soubor, TajnyKlic& klic, std::string& chyba) {
    // O_NOFOLLOW refuses a symbolic link as the last path component. The checks below use fstat on
    // the open descriptor, so the file checked is the file that is read.
    const int fd = ::open(soubor.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        chyba = "cannot read the secret key " + soubor;
        return false;
    }
    // Any group or other permission bit, whether read, write or execute, rejects the key.
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        chyba = "the secret key " + soubor + " must be a file that only its owner can read (chmod 600)";
        return false;
    }
    // Room for the hex key plus a few trailing characters. One read is done, then trailing
    // newline, carriage return and space characters are trimmed before decoding.
    char buf[2 * crypto_sign_SECRETKEYBYTES + 8];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    size_t delka = n > 0 ? static_cast<size_t>(n) : 0;
    while (delka > 0 && (buf[delka - 1] == '\n' || buf[delka - 1] == '\r' || buf[delka - 1] == ' '))
        --delka;
    const bool ok = ZHex(std::string_view(buf, delka), klic.sk, crypto_sign_SECRETKEYBYTES);
    // Wiped whether or not decoding succeeded.
    sodium_memzero(buf, sizeof buf);
    if (!ok) chyba = "not a secret key file: " + soubor;
    return ok;
}

// Reads a file to publish and hashes its bytes.
bool CtiSHashem(const fs::path& zdroj, std::string& obsah, std::string& sha, std::string& chyba) {
    std::error_code ec;
    const auto velikost = fs::file_size(zdroj, ec);
    if (ec) {
        chyba = "cannot read " + zdroj.string();
        return false;
    }
    // 0x7fffffff is the largest signed 32-bit value, the bound that the message names.
    if (velikost > 0x7fffffff) {
        chyba = "file too large for the program's 32-bit sizes: " + zdroj.string();
        return false;
    }
    std::ifstream in(zdroj, std::ios::binary);
    obsah.assign(static_cast<size_t>(velikost), '\0');
    // Fails when the file shrank after its size was taken (the read falls short) or grew (peek
    // finds more bytes).
    if (!in || !in.read(obsah.data(), static_cast<std::streamsize>(obsah.size())) || in.peek() != EOF) {
        chyba = "cannot read " + zdroj.string() + " (changed while publishing?)";
        return false;
    }
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(obsah.data()), obsah.size());
    sha = Hex(h, sizeof h);
    return true;
}

} // namespace

bool PlatnyNazevSouboru(const std::string& nazev) {
    // For example, app.exe and lib_v2-x64.dll pass, while .hidden, a..b, "a b" and an empty name
    // fail. A name may have at most 255 characters.
    if (nazev.empty() || nazev.size() > 255 || nazev.front() == '.' || nazev.find("..") != std::string::npos)
        return false;
    return std::all_of(nazev.begin(), nazev.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

bool VytvorKlice(const std::string& prefix, std::string& verejnyHex, std::string& chyba) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    // The secret key file is written before the public one, and both are created with O_EXCL.
    crypto_sign_keypair(pk, sk);
    verejnyHex = Hex(pk, sizeof pk);
    // Hex in a fixed buffer that is wiped: a std::string could leave copies on the heap.
    char skHex[2 * crypto_sign_SECRETKEYBYTES + 2];
    // bin2hex writes the hex and a terminating NUL into sizeof skHex - 1 bytes. The NUL at index 2
    // * crypto_sign_SECRETKEYBYTES is then replaced by a newline, so the view written is the hex
    // followed by a newline.
    sodium_bin2hex(skHex, sizeof skHex - 1, sk, sizeof sk);
    sodium_memzero(sk, sizeof sk);
    skHex[2 * crypto_sign_SECRETKEYBYTES] = '\n';
    const bool ok = ZapisSoubor(prefix + ".secret", std::string_view(skHex, sizeof skHex - 1), 0600);
    sodium_memzero(skHex, sizeof skHex);
    if (!ok) {
        chyba = "cannot create " + prefix + ".secret (it must not exist yet)";
        return false;
    }
    // 0644 lets everyone read the public key, unlike the 0600 secret key.
    if (!ZapisSoubor(prefix + ".public", verejnyHex + "\n", 0644)) {
        chyba = "cannot create " + prefix + ".public (it must not exist yet)";
        return false;
    }
    return true;
}

std::string SestavManifest(int32_t verze, const std::vector<SouborVydani>& soubory) {
    // A header line and a version line come first, then one line per file: name, folder, size in
    // bytes and SHA-256 hex, separated by spaces. The files appear in the order the caller gives.
    std::string m = "Katalix-Aktualizace 1\nVerze " + std::to_string(verze) + "\n";
    for (const auto& f : soubory)
        m += "Soubor " + f.Nazev + " " + f.Slozka + " " + std::to_string(f.Velikost) + " " + f.Sha256 + "\n";
    return m;
}

bool PublikujVydani(Uloziste& u, int32_t verze, const std::string& zdroj, const std::string& soukromyKlic,
                    std::string& chyba, Vydani* vysledek) {
    if (verze <= 0) {
        chyba = "the version must be a positive number";
        return false;
    }
    // The full list is scanned only when the highest published version is not below verze.
    // UlozVydani failing later is reported the same way.
    if (u.NejvyssiVerze() >= verze) {
        for (const auto& v : u.VsechnaVydani())
            if (v.Verze == verze) {
                chyba = "version " + std::to_string(verze) + " is published already";
                return false;
            }
    }
    TajnyKlic klic;
    if (!CtiKlic(soukromyKlic, klic, chyba)) return false;

    std::error_code ec;
    std::vector<fs::path> cesty;
    // Errors end the walk through ec rather than through exceptions. A symbolic link anywhere in
    // the tree stops publishing, and only regular files are collected.
    for (fs::recursive_directory_iterator it(zdroj, ec), konec; !ec && it != konec; it.increment(ec)) {
        if (it->is_symlink()) {
            chyba = "symbolic links are not published: " + it->path().string();
            return false;
        }
        if (it->is_regular_file()) cesty.push_back(it->path());
    }
    if (ec) {
        chyba = "cannot read " + zdroj + ": " + ec.message();
        return false;
    }
    if (cesty.empty()) {
        chyba = zdroj + " holds no files";
        return false;
    }
    // Sorting the paths fixes the manifest's file order, so the same folder always yields the same
    // manifest for a given version.
    std::sort(cesty.begin(), cesty.end());

    Vydani v;
    v.Verze = verze;
    v.Publikovano = static_cast<int64_t>(std::time(nullptr));
    std::set<std::string> nazvy;
    for (const auto& p : cesty) {
        const fs::path rel = fs::relative(p, zdroj);
        SouborVydani f;
        f.Nazev = rel.filename().string();
        if (!PlatnyNazevSouboru(f.Nazev)) {
            chyba = "file name not allowed (letters, digits, '.', '_', '-'): " + rel.string();
            return false;
        }
        // The program asks for a file by its bare name, so names must be unique across folders.
        if (!nazvy.insert(f.Nazev).second) {
            chyba = "two files named " + f.Nazev;
            return false;
        }
        // Folder parts are joined with backslashes. For example, the relative path bin/x/a.dll
        // gives Nazev a.dll and Slozka bin\x, and a file at the top level gets the folder ?.
        for (const auto& cast : rel.parent_path()) {
            if (!PlatnyNazevSouboru(cast.string())) {
                chyba = "folder name not allowed: " + rel.string();
                return false;
            }
            f.Slozka += (f.Slozka.empty() ? "" : "\\") + cast.string();
        }
        if (f.Slozka.empty()) f.Slozka = "?";
        // On failure, CtiSHashem has already set chyba.
        if (!CtiSHashem(p, f.Obsah, f.Sha256, chyba)) return false;
        f.Velikost = static_cast<int64_t>(f.Obsah.size());
        v.Soubory.push_back(std::move(f));
    }
    v.Manifest = SestavManifest(verze, v.Soubory);
    unsigned char podpis[crypto_sign_BYTES];
    // The detached signature covers the exact manifest bytes and is stored as hex beside them.
    crypto_sign_detached(podpis, nullptr, reinterpret_cast<const unsigned char*>(v.Manifest.data()),
                         v.Manifest.size(), klic.sk);
    v.Podpis = Hex(podpis, sizeof podpis);
    if (!u.UlozVydani(v)) {
        chyba = "version " + std::to_string(verze) + " is published already";
        return false;
    }
    // The caller's copy leaves out file contents. Swapping with an empty string frees their memory
    // rather than only clearing it.
    if (vysledek) {
        for (auto& f : v.Soubory)
            std::string().swap(f.Obsah);
        *vysledek = std::move(v);
    }
    return true;
}
