/*
 * Keeps one scratch folder per process, under /dev/shm when that is a directory and under /tmp
 * otherwise. The folder is removed with everything in it when static objects are destroyed at
 * normal exit. Zapis writes fuzz inputs there through descriptors it keeps open for each path.
 * KlicOchrany writes a fixed key file there once.
 */
#include "Docasny.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

namespace fuzz {

namespace {
struct Uklid {
    std::string cesta;
    ~Uklid() {
        std::error_code e;
        if (!cesta.empty()) std::filesystem::remove_all(cesta, e);
    }
};
} // namespace

const std::string& Slozka() {
    static Uklid u = [] {
        std::error_code e;
        std::string zaklad = std::filesystem::is_directory("/dev/shm", e) ? "/dev/shm" : "/tmp";
        // The process id in the name keeps parallel fuzzing processes out of each other's files.
        std::string s = zaklad + "/katalix-fuzz-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(s, e);
        return Uklid{s};
    }();
    return u.cesta;
}

std::string Zapis(const std::string& nazev, const uint8_t* data, size_t size) {
    // One open descriptor per name, cut and written in place: opening and closing the file for
    // every input cost more than the readers themselves.
    static std::map<std::string, int> otevrene;
    const std::string cesta = Slozka() + nazev;
    int& fd = otevrene.try_emplace(cesta, -1).first->second;
    // No O_TRUNC here: ftruncate below empties the file on every call, and pwrite at explicit
    // offsets never depends on where the descriptor stands.
    if (fd < 0) fd = ::open(cesta.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) std::abort();
    // Loops over short writes. Any error aborts, so a partial input is never handed to a reader.
    for (size_t hotovo = 0; hotovo < size;) {
        const ssize_t n = ::pwrite(fd, data + hotovo, size - hotovo, off_t(hotovo));
        if (n <= 0) std::abort();
        hotovo += size_t(n);
    }
    return cesta;
}

const std::string& KlicOchrany() {
    static const std::string cesta = [] {
        unsigned char klic[32];
        for (size_t i = 0; i < sizeof klic; ++i)
            klic[i] = static_cast<unsigned char>(0x4b + 7 * i);
        const std::string c = Slozka() + "ktlx1.key";
        const int fd = ::open(c.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, klic, sizeof klic) != ssize_t(sizeof klic)) std::abort();
        ::close(fd);
        return c;
    }();
    return cesta;
}

} // namespace fuzz
