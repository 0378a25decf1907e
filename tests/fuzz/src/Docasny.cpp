#include "Docasny.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
        std::string s = zaklad + "/katalix-fuzz-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(s, e);
        return Uklid{s};
    }();
    return u.cesta;
}

std::string Zapis(const std::string& nazev, const uint8_t* data, size_t size) {
    const std::string cesta = Slozka() + nazev;
    FILE* f = std::fopen(cesta.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return cesta;
}

} // namespace fuzz
