#include "core/io/Soubor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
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
    const size_t limit = data.size();
    size_t hotovo = 0;
    while (hotovo < limit) {
        // Pieces of at most 1 MiB: a large save is many writes, not one the kernel may cut short.
        const ssize_t n = ::write(fd, data.data() + hotovo, std::min(limit - hotovo, size_t(1) << 20));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        hotovo += size_t(n);
    }
    return true;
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

void testhook::SelhatPoBajtech(std::optional<uint64_t> n) {
    g_selhatPo = n ? int64_t(*n) : -1;
}

VysledekCteni NactiCelySoubor(const std::string& cesta, std::string& out, uint64_t maxVelikost) {
    int fd = -1;
    struct stat st {};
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

namespace {
// The file a path finally names: symbolic links are followed (a dangling last one too), so that
// the temporary file lies beside the real file and the rename keeps every link. Empty on a loop.
std::string KonecnyCil(const std::string& cesta) {
    std::string c = cesta;
    for (int i = 0; i < 40; ++i) {
        struct stat st {};
        if (::lstat(c.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return c;
        std::string cil(size_t(PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(c.c_str(), cil.data(), cil.size());
        if (n <= 0 || size_t(n) >= cil.size()) return {};
        cil.resize(size_t(n));
        c = cil.front() == '/' ? cil : Slozka(c) + "/" + cil;
    }
    return {};
}

bool LzeZapsatPrimo(const std::string& cesta) {
    if (cesta.empty()) return false;
    struct stat st {};
    if (::stat(cesta.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || ::access(cesta.c_str(), W_OK) != 0) return false;
    }
    const std::string slozka = Slozka(cesta);
    struct stat sd {};
    return ::stat(slozka.c_str(), &sd) == 0 && S_ISDIR(sd.st_mode) &&
           ::access(slozka.c_str(), W_OK | X_OK) == 0;
}

// Temporary files are named "<file>.ktxtmp-" and six letters or digits, so that a later save
// into the folder recognises the ones a killed save left behind.
constexpr std::string_view kZnackaDocasneho = ".ktxtmp-";
constexpr size_t kDelkaNahody = 6;

bool JeDocasneJmeno(std::string_view jmeno) {
    if (jmeno.size() <= kZnackaDocasneho.size() + kDelkaNahody) return false;
    const std::string_view konec = jmeno.substr(jmeno.size() - kDelkaNahody);
    if (jmeno.substr(jmeno.size() - kDelkaNahody - kZnackaDocasneho.size(), kZnackaDocasneho.size()) !=
        kZnackaDocasneho)
        return false;
    return std::all_of(konec.begin(), konec.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// A writer holds an exclusive lock on its temporary file until the rename is done; a lock that
// can be had means the writer is gone. An empty file that is only just made may belong to a
// writer that has not locked it yet.
void SmazOpusteneDocasne(const std::string& slozka) {
    DIR* d = ::opendir(slozka.c_str());
    if (!d) return;
    const time_t ted = ::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        if (!JeDocasneJmeno(e->d_name)) continue;
        const std::string cesta = slozka + "/" + e->d_name;
        const int fd = ::open(cesta.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {
        }, sl{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            ::lstat(cesta.c_str(), &sl) == 0 && sl.st_dev == st.st_dev && sl.st_ino == st.st_ino &&
            (st.st_size > 0 || ted - st.st_mtime > 10))
            ::unlink(cesta.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

// Creates a new temporary file beside the target; the kernel applies the umask to `mod`.
int VytvorDocasny(const std::string& cil, mode_t mod, std::string& jmeno) {
    static constexpr char kZnaky[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 nahoda{std::random_device{}()};
    for (int pokus = 0; pokus < 100; ++pokus) {
        jmeno = cil + std::string(kZnackaDocasneho);
        for (size_t i = 0; i < kDelkaNahody; ++i)
            jmeno += kZnaky[nahoda() % (sizeof kZnaky - 1)];
        const int fd = ::open(jmeno.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mod);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}
} // namespace

bool LzeZapsat(const std::string& cesta) {
    return LzeZapsatPrimo(KonecnyCil(cesta));
}

VysledekZapisu ZapisAtomicky(const std::string& cesta, std::string_view data) {
    AtomickyZapis z;
    if (const auto v = z.Otevri(cesta); v != VysledekZapisu::Ok) return v;
    if (!z.Zapis(data)) return VysledekZapisu::ChybaZapisu;
    return z.Dokonci();
}

// Syncs what is written so far on a thread of its own while the rest is still being made: the
// final sync of a large file then has little left, and the device's cache is flushed while the
// writer goes on (a write does not wait for a sync in progress).
class AtomickyZapis::Prubezne {
  public:
    explicit Prubezne(int fd) : fd_(fd), vlakno_([this] { Synchronizuj(); }) {}
    ~Prubezne() {
        {
            std::lock_guard l(m_);
            konec_ = true;
        }
        cv_.notify_one();
        vlakno_.join();
    }
    void Pozadej() {
        {
            std::lock_guard l(m_);
            pozadano_ = true;
        }
        cv_.notify_one();
    }
    // A failed sync must fail the save: a later fsync may no longer report the lost write.
    bool Selhalo() {
        std::lock_guard l(m_);
        return chyba_;
    }

  private:
    void Synchronizuj() {
        std::unique_lock l(m_);
        for (;;) {
            cv_.wait(l, [&] { return pozadano_ || konec_; });
            if (konec_) return;
            pozadano_ = false;
            l.unlock();
            const bool ok = ::fdatasync(fd_) == 0;
            l.lock();
            if (!ok) chyba_ = true;
        }
    }

    const int fd_;
    std::mutex m_;
    std::condition_variable cv_;
    bool pozadano_ = false, konec_ = false, chyba_ = false;
    std::thread vlakno_;
};

AtomickyZapis::AtomickyZapis() = default;

AtomickyZapis::~AtomickyZapis() {
    Zahod();
}

// Stops the syncing thread before the descriptor is closed; false when one of its syncs failed.
bool AtomickyZapis::UkonciPrubezne() {
    const bool ok = !prubezne_ || !prubezne_->Selhalo();
    prubezne_.reset();
    return ok;
}

void AtomickyZapis::Zahod() {
    UkonciPrubezne();
    if (fd_ < 0) return;
    ::unlink(docasny_.c_str()); // while the lock is held, so no cleaner races with it
    ::close(fd_);
    fd_ = -1;
}

VysledekZapisu AtomickyZapis::Otevri(const std::string& puvodni) {
    Zahod();
    chyba_ = false;
    zapsano_ = odeslano_ = 0;
    cil_ = KonecnyCil(puvodni);
    if (!LzeZapsatPrimo(cil_)) return VysledekZapisu::NelzeOtevrit;
    SmazOpusteneDocasne(Slozka(cil_));

    // An existing target keeps its permissions (set on the descriptor); a new one gets what the
    // umask gives, applied by the kernel when the file is created.
    struct stat st {};
    existuje_ = ::stat(cil_.c_str(), &st) == 0;
    rezim_ = unsigned(st.st_mode & 07777);
    fd_ = VytvorDocasny(cil_, existuje_ ? 0600 : 0666, docasny_);
    return fd_ < 0 ? VysledekZapisu::NelzeOtevrit : VysledekZapisu::Ok;
}

bool AtomickyZapis::Zapis(std::string_view data) {
    if (fd_ < 0 || chyba_) return false;
    // The test hook counts the bytes of the whole file, however they are cut into pieces.
    const int64_t selhat = g_selhatPo.load();
    size_t limit = data.size();
    if (selhat >= 0 && uint64_t(selhat) < zapsano_ + limit)
        limit = size_t(std::max<int64_t>(0, selhat - int64_t(zapsano_)));
    const bool ok = ZapisVse(fd_, data.substr(0, limit)) && limit == data.size();
    zapsano_ += limit;
    if (!ok) {
        chyba_ = true;
        return false;
    }
    // Every few megabytes the syncing thread is asked to sync what is written (started with the
    // first batch, so that small files never start it); without a thread the final sync does all.
    constexpr uint64_t kDavka = uint64_t(4) << 20;
    if (zapsano_ - odeslano_ >= kDavka) {
        odeslano_ = zapsano_;
        if (!prubezne_) {
            try {
                prubezne_ = std::make_unique<Prubezne>(fd_);
            } catch (const std::system_error&) {
            }
        }
        if (prubezne_) prubezne_->Pozadej();
    }
    return true;
}

VysledekZapisu AtomickyZapis::Dokonci() {
    if (fd_ < 0) return VysledekZapisu::ChybaZapisu;
    bool ok = UkonciPrubezne() && !chyba_ && (!existuje_ || ::fchmod(fd_, mode_t(rezim_)) == 0) &&
              ::fsync(fd_) == 0;
    // The rename happens while the lock is held, so no cleaner takes a live temporary file.
    ok = ok && ::rename(docasny_.c_str(), cil_.c_str()) == 0;
    if (!ok) ::unlink(docasny_.c_str());
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    if (!ok) return VysledekZapisu::ChybaZapisu;
    const int dfd = ::open(Slozka(cil_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    struct stat st {};
    if (const auto v = OtevriKCteni(cesta, maxVelikost, fd, st); v != VysledekCteni::Ok) return v;
    const size_t velikost = size_t(st.st_size);
    if (velikost > 0) {
        // Anonymous memory: pages given back read as zeros, never as a fault. Large pages where the
        // system allows them: a catalogue of 70 MB is otherwise 17,000 page faults.
        void* m = ::mmap(nullptr, velikost, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) {
            ::close(fd);
            return VysledekCteni::PrilisVelky;
        }
        ::madvise(m, velikost, MADV_HUGEPAGE);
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
