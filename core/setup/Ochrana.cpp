#include "core/setup/Ochrana.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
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
}

const std::string& TNOchrana::KlicovySoubor() const { return cesta_; }

TNOchrana& TNOchrana::Globalni() {
    static TNOchrana o;
    return o;
}

bool TNOchrana::ZajistiKlic(bool vytvorit) {
    if (klic_.size() == crypto_secretbox_KEYBYTES) return true;
    if (sodium_init() < 0) return false;
    if (cesta_.empty()) cesta_ = VychoziCesta();

    int fd = ::open(cesta_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        struct stat st{};
        std::string k(crypto_secretbox_KEYBYTES, '\0');
        const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                        (st.st_mode & 077) == 0 && ::read(fd, k.data(), k.size()) == ssize_t(k.size());
        ::close(fd);
        if (!ok) return false; // a key others could read protects nothing
        klic_ = std::move(k);
        return true;
    }
    if (!vytvorit || errno != ENOENT) return false;

    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(cesta_).parent_path(), ec);
    fd = ::open(cesta_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return ZajistiKlic(false); // another process may have just made it
    std::string k(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(k.data()));
    const bool ok = ::write(fd, k.data(), k.size()) == ssize_t(k.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(cesta_.c_str());
        return false;
    }
    klic_ = std::move(k);
    return true;
}

std::optional<std::string> TNOchrana::Zasifruj(std::string_view heslo) {
    if (heslo.empty()) return std::string();
    if (!ZajistiKlic(true)) return std::nullopt;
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
    if (sodium_init() < 0 ||
        sodium_hex2bin(reinterpret_cast<unsigned char*>(bin.data()), bin.size(), hex.data(), hex.size(), nullptr,
                       &delka, nullptr) != 0 ||
        delka < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES || !ZajistiKlic(false))
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bin.data());
    std::string heslo(delka - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(heslo.data()), p + crypto_secretbox_NONCEBYTES,
                                   delka - crypto_secretbox_NONCEBYTES, p,
                                   reinterpret_cast<const unsigned char*>(klic_.data())) != 0)
        return std::nullopt;
    return heslo;
}
