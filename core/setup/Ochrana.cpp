/*
 * Encrypts remembered passwords with a secret-box key kept in a file of the user's own.
 * ZajistiKlic loads that key once into klic_; it creates a missing key on request and sets an
 * unusable one aside, warns once and replaces it. Zasifruj produces a prefix followed by the hex
 * of nonce, MAC and ciphertext, and Desifruj reverses this. The key path is chosen by
 * NastavKlicovySoubor or from the environment on first use, and Globalni gives the shared
 * instance.
 */
#include "core/setup/Ochrana.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/seam/Seam.h"
#include "core/text/Cp1250.h"

namespace {
// Falls back from XDG_CONFIG_HOME to HOME/.config and, when neither is set, to the current folder.
std::string VychoziCesta() {
    std::string zaklad;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) zaklad = x;
    else if (const char* h = std::getenv("HOME"); h && *h) zaklad = std::string(h) + "/.config";
    else zaklad = ".";
    return zaklad + "/Velmora/ktlx1.key";
}

std::string Hex(const unsigned char* p, size_t n) {
    std::string s(n * 2 + 1, '\0');
    sodium_bin2hex(s.data(), s.size(), p, n);
    s.pop_back();
    return s;
}
} // namespace

void TNOchrana::NastavKlicovySoubor(std::string cesta) {
    cesta_ = std::move(cesta);
    klic_.clear();
    oznameno_ = false;
}

const std::string& TNOchrana::KlicovySoubor() const { return cesta_; }

TNOchrana& TNOchrana::Globalni() {
    static TNOchrana o;
    return o;
}

namespace {
enum class StavKlice { Ok, Chybi, Nepouzitelny };

// A key counts only as a regular file of this user that nobody else can read, of the right size.
StavKlice NactiKlic(const std::string& cesta, std::string& klic) {
    // O_NOFOLLOW makes a symlink fail to open, and O_NONBLOCK keeps a FIFO at that path from
    // blocking the open.
    const int fd = ::open(cesta.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        struct stat sl{};
        // The key counts as missing only when nothing at all is at the path; any other open
        // failure makes it unusable.
        return errno == ENOENT && ::lstat(cesta.c_str(), &sl) != 0 ? StavKlice::Chybi : StavKlice::Nepouzitelny;
    }
    struct stat st{};
    // One byte more than the key size is requested, so a longer file reads more than KEYBYTES and
    // is rejected, just like a shorter one.
    std::string k(crypto_secretbox_KEYBYTES + 1, '\0');
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                    (st.st_mode & 077) == 0 && ::read(fd, k.data(), k.size()) == ssize_t(crypto_secretbox_KEYBYTES);
    ::close(fd);
    if (!ok) return StavKlice::Nepouzitelny;
    k.resize(crypto_secretbox_KEYBYTES);
    klic = std::move(k);
    return StavKlice::Ok;
}

// A new key, written whole under a temporary name (mode 0600 from the start) and linked into
// place only when complete; a key another process made meanwhile wins.
bool VytvorKlic(const std::string& cesta, std::string& klic) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(cesta).parent_path(), ec);
    std::string docasny = cesta + ".ktxtmp-XXXXXX";
    // mkostemp creates the temporary file with owner-only permissions, and fchmod confirms 0600
    // before anything is written.
    const int fd = ::mkostemp(docasny.data(), O_CLOEXEC);
    if (fd < 0) return false;
    std::string k(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(k.data()));
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, k.data(), k.size()) == ssize_t(k.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // link, unlike rename, fails with EEXIST rather than replacing a key that already exists at
    // the path.
    const bool umisten = ok && ::link(docasny.c_str(), cesta.c_str()) == 0;
    // errno is captured before unlink can change it.
    const int chyba = errno;
    ::unlink(docasny.c_str());
    if (!umisten) {
        sodium_memzero(k.data(), k.size());
        // A link failure with EEXIST means another process placed a key first; that key is read
        // and used instead.
        return ok && chyba == EEXIST && NactiKlic(cesta, klic) == StavKlice::Ok;
    }
    // Syncing the folder makes the new directory entry durable, and a failure here is ignored.
    const int dfd = ::open(std::filesystem::path(cesta).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    klic = std::move(k);
    return true;
}
} // namespace

bool TNOchrana::ZajistiKlic(bool vytvorit) {
    // A cached key of the right size returns at once, without touching the file.
    if (klic_.size() == crypto_secretbox_KEYBYTES) return true;
    if (sodium_init() < 0) return false;
    if (cesta_.empty()) cesta_ = VychoziCesta();

    const StavKlice stav = NactiKlic(cesta_, klic_);
    if (stav == StavKlice::Ok) return true;
    // With vytvorit false, a missing key fails. An unusable key is still set aside and replaced
    // below, whatever vytvorit says.
    if (stav == StavKlice::Chybi) return vytvorit && VytvorKlic(cesta_, klic_);

    // A key that cannot be used (cut short by a crash, readable by others, not ours) is kept aside
    // for the user, and a new one protects what is remembered from now on.
    const std::string stranou = cesta_ + ".poskozeny";
    const bool nahrazen = ::rename(cesta_.c_str(), stranou.c_str()) == 0 && VytvorKlic(cesta_, klic_);
    // The warning appears once until NastavKlicovySoubor clears the flag, whether or not the
    // replacement worked.
    if (!oznameno_) {
        oznameno_ = true;
        const std::string text =
            nahrazen ? "Soubor s klíčem k zapamatovaným heslům \"" + cesta_ +
                           "\" nelze použít.\nByl ponechán pod jménem \"" + stranou +
                           "\" a nahrazen novým.\nZapamatovaná hesla (databáze, proxy, e-mail) je nutné zadat znovu."
                     : "Soubor s klíčem k zapamatovaným heslům \"" + cesta_ +
                           "\" nelze použít ani nahradit.\nZapamatovaná hesla (databáze, proxy, e-mail) se nyní "
                           "neuloží a je nutné je zadat znovu.";
        seam::Okna().Zprava(ZUtf8(text), ZUtf8("Zapamatovaná hesla"), seam::Ikona::Varovani, seam::Tlacitka::Ok);
    }
    return nahrazen;
}

std::optional<std::string> TNOchrana::Zasifruj(std::string_view heslo) {
    // An empty password yields an empty string and needs no key.
    if (heslo.empty()) return std::string();
    if (!ZajistiKlic(true)) return std::nullopt;
    // Layout: random nonce, then crypto_secretbox_easy's MAC and ciphertext; for a 5-byte
    // password, 24 + 16 + 5 = 45 bytes, or 90 hex digits.
    std::string buf(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + heslo.size(), '\0');
    auto* p = reinterpret_cast<unsigned char*>(buf.data());
    randombytes_buf(p, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(p + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(heslo.data()),
                          heslo.size(), p, reinterpret_cast<const unsigned char*>(klic_.data()));
    return std::string(kPrefix) + Hex(p, buf.size());
}

std::optional<std::string> TNOchrana::Desifruj(std::string_view chraneny) {
    if (!JeChraneny(chraneny)) return std::nullopt;
    const std::string_view hex = chraneny.substr(kPrefix.size());
    std::string bin(hex.size() / 2, '\0');
    size_t delka = 0;
    // Fewer decoded bytes than nonce plus MAC fail, as do a missing key and bad hex.
    if (sodium_init() < 0 ||
        sodium_hex2bin(reinterpret_cast<unsigned char*>(bin.data()), bin.size(), hex.data(), hex.size(), nullptr,
                       &delka, nullptr) != 0 ||
        delka < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES || !ZajistiKlic(false))
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bin.data());
    // crypto_secretbox_open_easy fails when the MAC does not match, for example under a replaced
    // key, so no plaintext is returned.
    std::string heslo(delka - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(heslo.data()), p + crypto_secretbox_NONCEBYTES,
                                   delka - crypto_secretbox_NONCEBYTES, p,
                                   reinterpret_cast<const unsigned char*>(klic_.data())) != 0)
        return std::nullopt;
    return heslo;
}
