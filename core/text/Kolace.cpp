#include "core/text/Kolace.h"

#include <fstream>
#include <iterator>

bool TNKolace::Nacti(const std::string& cesta) {
    std::ifstream f(cesta, std::ios::binary);
    if (!f) {
        NastavTabulku({});
        return false;
    }
    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    NastavTabulku(data);
    return true;
}

void TNKolace::NastavTabulku(std::string_view tabulka) {
    pozice_ = Prazdne();
    const size_t n = std::min<size_t>(tabulka.size(), kPouzitych);
    for (size_t i = 0; i < n; ++i) {
        auto c = uint8_t(tabulka[i]);
        if (pozice_[c] < 0) pozice_[c] = int16_t(i);
    }
}

int TNKolace::Porovnej(std::string_view a, std::string_view b) const {
    // The terminating zero takes part when the lengths differ.
    const size_t n = a.size() == b.size() ? a.size() : std::min(a.size(), b.size()) + 1;
    int rozdil = 0;
    for (size_t i = 0; i < n; ++i) {
        const int pa = i < a.size() ? pozice_[uint8_t(a[i])] : pozice_[0];
        const int pb = i < b.size() ? pozice_[uint8_t(b[i])] : pozice_[0];
        rozdil = pa - pb;
        if (rozdil != 0) break;
    }
    return rozdil;
}

std::string TNKolace::Klic(std::string_view text) const {
    // Two bytes per character (position + 2, so -1 stays above the terminator 0x0000), then a
    // terminator: byte order of keys then matches Porovnej for texts without zero bytes.
    std::string k;
    k.reserve(text.size() * 2 + 2);
    for (char c : text) {
        const int p = pozice_[uint8_t(c)] + 2;
        k.push_back(char(p >> 8));
        k.push_back(char(p & 0xFF));
    }
    const int t = pozice_[0] + 2;
    k.push_back(char(t >> 8));
    k.push_back(char(t & 0xFF));
    return k;
}

TNKolace& TNKolace::Globalni() {
    static TNKolace k;
    return k;
}
