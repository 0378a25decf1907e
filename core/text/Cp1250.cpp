/*
 * Converts text between windows-1250 bytes and UTF-8. Bytes below 0x80 map to themselves, and the
 * upper half goes through kHorni. A zero entry in kHorni makes the byte stand for the code point
 * of its own value. The reverse direction scans a 128-entry table built from the same mapping on
 * first use. ZUtf8 first decodes each UTF-8 sequence and then looks the code point up in that
 * table.
 */
#include "core/text/Cp1250.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {
static const uint16_t kHorni[128] = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, 0x0000, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

uint16_t ZnakBajtu(uint8_t b) {
    if (b < 0x80) return b;
    const uint16_t c = kHorni[b - 0x80];
    return c ? c : b;
}

// Unicode code point -> byte for the upper half, built once.
struct Zpetna {
    // Entries are filled in byte order, so if two bytes yield the same code point, Najdi returns
    // the lower byte.
    std::array<std::pair<char32_t, uint8_t>, 128> horni{};
    Zpetna() {
        for (int b = 0x80; b < 0x100; ++b)
            horni[size_t(b - 0x80)] = {ZnakBajtu(uint8_t(b)), uint8_t(b)};
    }
    int Najdi(char32_t c) const {
        if (c < 0x80) return int(c);
        for (const auto& [u, b] : horni)
            if (u == c) return b;
        return -1;
    }
};

const Zpetna& Zpet() {
    static const Zpetna z;
    return z;
}

// Three bytes always suffice here: the only callers pass ZnakBajtu results, which fit in 16 bits.
// Example: 0x1234 gives E1 88 B4.
void PridejUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}
} // namespace

bool Cp1250Obsahuje(char32_t c) {
    return Zpet().Najdi(c) >= 0;
}

std::string DoUtf8(std::string_view cp1250) {
    std::string out;
    out.reserve(cp1250.size() + cp1250.size() / 4);
    for (char ch : cp1250)
        PridejUtf8(out, ZnakBajtu(uint8_t(ch)));
    return out;
}

std::string ZUtf8(std::string_view s, bool* presne) {
    std::string out;
    out.reserve(s.size());
    if (presne) *presne = true;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = uint8_t(s[i]);
        // An invalid lead byte keeps U+FFFD and consumes one byte.
        char32_t c = 0xFFFD;
        size_t n = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            n = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            n = 4;
        }
        if (n > 1) {
            // A sequence cut off by the end of input consumes only its lead byte.
            if (i + n > s.size()) {
                c = 0xFFFD;
                n = 1;
            } else {
                for (size_t k = 1; k < n; ++k) {
                    const auto cb = uint8_t(s[i + k]);
                    // Only the bytes before a bad continuation byte are consumed, so that byte is
                    // decoded again as the next lead: C3 41 gives U+FFFD, then 'A'.
                    if ((cb & 0xC0) != 0x80) {
                        c = 0xFFFD;
                        n = k;
                        break;
                    }
                    // Example: C3 A9 starts as 0x03, then (0x03 << 6) | 0x29 = 0xE9.
                    c = (c << 6) | (cb & 0x3F);
                }
            }
        }
        i += n;
        // Four-byte sequences give code points above 0xFFFF, which no uint16_t entry can equal, so
        // they always become '?'.
        const int byte = Zpet().Najdi(c);
        if (byte < 0) {
            out.push_back('?');
            if (presne) *presne = false;
        } else {
            out.push_back(char(byte));
        }
    }
    return out;
}
