// Builds the collation table "znaky.dat" from its readable source: 327 bytes, the first 268 the
// characters in sort order (every byte 1-255 at least once), the rest unused.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/text/Cp1250.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: generuj_znaky SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::string tabulka;
    bool videno[256] = {};
    std::string radek;
    while (std::getline(in, radek)) {
        if (radek.empty() || radek[0] == '#') continue;
        std::istringstream ss(radek);
        std::string token;
        while (ss >> token) {
            std::string bajty;
            if (token.size() == 4 && token[0] == '\\' && token[1] == 'x') {
                bajty.push_back(char(std::stoi(token.substr(2), nullptr, 16)));
            } else {
                bool presne = false;
                bajty = ZUtf8(token, &presne);
                if (!presne || bajty.size() != 1) {
                    std::fprintf(stderr, "not one windows-1250 character: %s\n", token.c_str());
                    return 1;
                }
            }
            const auto b = uint8_t(bajty[0]);
            if (b == 0 || videno[b]) {
                std::fprintf(stderr, "byte 0x%02X listed twice or zero\n", b);
                return 1;
            }
            videno[b] = true;
            tabulka += bajty;
        }
    }
    for (int b = 1; b < 256; ++b) {
        if (!videno[b]) {
            std::fprintf(stderr, "byte 0x%02X is missing from the order\n", b);
            return 1;
        }
    }
    // Fill the unused positions of the ordered part with the last letter again, then zeros.
    while (tabulka.size() < 268)
        tabulka.push_back(tabulka.back());
    tabulka.resize(327, '\0');
    std::ofstream out(argv[2], std::ios::binary);
    out.write(tabulka.data(), std::streamsize(tabulka.size()));
    return out ? 0 : 1;
}
