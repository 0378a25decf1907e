#include "core/io/Soubor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<int64_t> g_selhatPo{-1};

std::string Slozka(const std::string& cesta) {
    const auto p = cesta.find_last_of('/');
    if (p == std::string::npos) return ".";
    if (p == 0) return "/";
    return cesta.substr(0, p);
}

bool ZapisVse(int fd, std::string_view data) {
    size_t limit = data.size();
    const int64_t selhat = g_selhatPo.load();
    if (selhat >= 0 && uint64_t(selhat) < limit) limit = size_t(selhat);
    size_t hotovo = 0;
    while (hotovo < limit) {
        const ssize_t n = ::write(fd, data.data() + hotovo, limit - hotovo);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        hotovo += size_t(n);
    }
    return limit == data.size();
}

// Opens a regular file for reading and checks its size; a folder or device is not a file.
VysledekCteni OtevriKCteni(const std::string& cesta, uint64_t maxVelikost, int& fd, struct stat& st) {
    fd = ::open(cesta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return VysledekCteni::NelzeOtevrit;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return VysledekCteni::NelzeOtevrit;
    }
    if (uint64_t(st.st_size) > maxVelikost) {
        ::close(fd);
        return VysledekCteni::PrilisVelky;
    }
    return VysledekCteni::Ok;
}
} // namespace

void testhook::SelhatPoBajtech(std::optional<uint64_t> n) { g_selhatPo = n ? int64_t(*n) : -1; }

VysledekCteni NactiCelySoubor(const std::string& cesta, std::string& out, uint64_t maxVelikost) {
    int fd = -1;
    struct stat st{};
    if (const auto v = OtevriKCteni(cesta, maxVelikost, fd, st); v != VysledekCteni::Ok) return v;
    std::string data;
    data.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return VysledekCteni::NelzeOtevrit;
        }
        if (n == 0) break;
        if (data.size() + size_t(n) > maxVelikost) {
            ::close(fd);
            return VysledekCteni::PrilisVelky;
        }
        data.append(buf, size_t(n));
    }
    ::close(fd);
    out = std::move(data);
    return VysledekCteni::Ok;
}

bool LzeZapsat(const std::string& cesta) {
    struct stat st{};
    if (::stat(cesta.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || ::access(cesta.c_str(), W_OK) != 0) return false;
    }
    const std::string slozka = Slozka(cesta);
    struct stat sd{};
    return ::stat(slozka.c_str(), &sd) == 0 && S_ISDIR(sd.st_mode) && ::access(slozka.c_str(), W_OK | X_OK) == 0;
}

VysledekZapisu ZapisAtomicky(const std::string& cesta, std::string_view data) {
    if (!LzeZapsat(cesta)) return VysledekZapisu::NelzeOtevrit;

    mode_t mod;
    struct stat st{};
    if (::stat(cesta.c_str(), &st) == 0) {
        mod = st.st_mode & 07777;
    } else {
        const mode_t maska = ::umask(0);
        ::umask(maska);
        mod = 0666 & ~maska;
    }

    std::string docasny = cesta + ".XXXXXX";
    const int fd = ::mkstemp(docasny.data());
    if (fd < 0) return VysledekZapisu::NelzeOtevrit;

    bool ok = ZapisVse(fd, data) && ::fchmod(fd, mod) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(docasny.c_str(), cesta.c_str()) != 0) {
        ::unlink(docasny.c_str());
        return VysledekZapisu::ChybaZapisu;
    }
    const int dfd = ::open(Slozka(cesta).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return VysledekZapisu::Ok;
}

ObrazSouboru::~ObrazSouboru() {
    if (p_) ::munmap(p_, mapa_);
}

VysledekCteni ObrazSouboru::Nacti(const std::string& cesta, uint64_t maxVelikost) {
    if (p_) ::munmap(p_, mapa_);
    p_ = nullptr;
    n_ = mapa_ = uvolneno_ = 0;
    int fd = -1;
    struct stat st{};
    if (const auto v = OtevriKCteni(cesta, maxVelikost, fd, st); v != VysledekCteni::Ok) return v;
    const size_t velikost = size_t(st.st_size);
    if (velikost > 0) {
        // Anonymous memory: pages given back read as zeros, never as a fault.
        void* m = ::mmap(nullptr, velikost, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1,
                         0);
        if (m == MAP_FAILED) {
            ::close(fd);
            return VysledekCteni::PrilisVelky;
        }
        p_ = static_cast<char*>(m);
        mapa_ = velikost;
    }
    while (n_ < mapa_) {
        const ssize_t n = ::read(fd, p_ + n_, mapa_ - n_);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return VysledekCteni::NelzeOtevrit;
        }
        if (n == 0) break; // the file became shorter: what was read is the file
        n_ += size_t(n);
    }
    ::close(fd);
    return VysledekCteni::Ok;
}

void ObrazSouboru::UvolniDo(size_t pozice) {
    const size_t stranka = size_t(::sysconf(_SC_PAGESIZE));
    const size_t konec = std::min(pozice, n_) / stranka * stranka;
    if (!p_ || konec <= uvolneno_) return;
    ::madvise(p_ + uvolneno_, konec - uvolneno_, MADV_DONTNEED);
    uvolneno_ = konec;
}
