// Runs a fuzz target's entry over files and folders (the committed corpus and crash reproducers)
// in the ordinary sanitizer build, so that every finding stays fixed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

static void Spust(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!f.good() && !f.eof()) {
        std::fprintf(stderr, "cannot read %s\n", p.c_str());
        std::exit(2);
    }
    // A copy of exactly the input's size, so that ASan sees any read past its end.
    std::vector<uint8_t> kopie(s.begin(), s.end());
    LLVMFuzzerTestOneInput(kopie.empty() ? nullptr : kopie.data(), kopie.size());
}

int main(int argc, char** argv) {
    size_t pocet = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> soubory;
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::recursive_directory_iterator(argv[i]))
                if (e.is_regular_file()) soubory.push_back(e.path());
        } else if (fs::is_regular_file(argv[i])) {
            soubory.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 2;
        }
        std::sort(soubory.begin(), soubory.end());
        for (const auto& s : soubory)
            Spust(s);
        pocet += soubory.size();
    }
    std::printf("%zu inputs replayed\n", pocet);
    if (pocet == 0) {
        std::fprintf(stderr, "empty corpus\n");
        return 1;
    }
    return 0;
}
