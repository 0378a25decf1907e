/*
 * Fills, resizes, searches and strips accents from TNString texts in the header's two storage
 * forms: up to 13 bytes inside the object, or a heap block of length + 2 bytes. Each setter first
 * builds the new bytes aside, in a stack copy or a fresh allocation, and only then releases the
 * old buffer through Prevezmi or PrevezmiVnitrni. This lets a text be set from its own bytes.
 */
#include "core/types/TNString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

// r_ has no pointer-typed member, so memcpy puts the pointer in bytes 0-7 and the length in bytes
// 8-11. kHalda in byte 14 makes Delka, c_str and data read this form.
void TNString::Prevezmi(char* halda, int32_t n) {
    Uvolni();
    std::memcpy(r_, &halda, sizeof halda);
    std::memcpy(r_ + 8, &n, sizeof n);
    r_[12] = r_[13] = 0;
    r_[14] = char(kHalda);
}

void TNString::PrevezmiVnitrni(const char* bajty, int32_t n) {
    // The bytes may be this text's own: copied aside before anything is released.
    char novy[kVnitrni + 1] = {};
    if (n > 0) std::memcpy(novy, bajty, size_t(n));
    Uvolni();
    std::memcpy(r_, novy, sizeof novy);
    // Byte 14 holds 13 - n. For n = 5 it is 8, and Delka gives back 13 - 8 = 5. novy was
    // zero-initialised, so every byte after the text up to byte 13 is zero.
    r_[14] = char(kVnitrni - n);
}

bool TNString::NastavDelku(int32_t n) {
    // The limit keeps n + 2, the zero tail included, within int32_t.
    if (n < 0 || n > INT32_MAX - 2) return false;
    const int32_t ponechat = std::min(n, Delka());
    if (n <= kVnitrni) {
        PrevezmiVnitrni(c_str(), ponechat);
        // The mark takes the requested n, not the kept length. For "ab" and n = 5, two bytes are
        // kept and the three zero bytes already in r_ become the grown part.
        r_[14] = char(kVnitrni - n);
        return true;
    }
    char* novy = new (std::nothrow) char[size_t(n) + 2];
    if (!novy) return false;
    if (ponechat > 0) std::memcpy(novy, c_str(), size_t(ponechat));
    // The grown bytes and both tail bytes are zeroed. The old bytes were copied before Prevezmi
    // frees the old block.
    std::memset(novy + ponechat, 0, size_t(n - ponechat) + 2);
    Prevezmi(novy, n);
    return true;
}

bool TNString::Nastav(const char* text) {
    if (!text) return false;
    return Nastav(std::string_view(text, std::strlen(text)));
}

bool TNString::Nastav(std::string_view bytes) {
    if (bytes.size() > size_t(INT32_MAX - 2)) return false;
    const auto n = int32_t(bytes.size());
    if (n <= kVnitrni) {
        PrevezmiVnitrni(bytes.data(), n);
        return true;
    }
    char* novy = new (std::nothrow) char[size_t(n) + 2];
    if (!novy) return false;
    std::memcpy(novy, bytes.data(), size_t(n));
    novy[n] = novy[n + 1] = '\0';
    Prevezmi(novy, n);
    return true;
}

static inline uint8_t MaleC(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c;
}

int32_t TNString::Najdi(std::string_view text, int32_t start, bool returnEnd, bool caseSensitive) {
    const int32_t n = int32_t(text.size());
    const int32_t len = Delka();
    // A start past the end makes len - start negative, so it fails here too. An empty needle never
    // matches.
    if (n == 0 || start < 0 || len - start < n) {
        Nalezeno = false;
        return 0;
    }
    const auto* h = reinterpret_cast<const uint8_t*>(c_str());
    const auto* t = reinterpret_cast<const uint8_t*>(text.data());
    // For "abcab", Najdi("ab", 1) stops at p = 3, and with returnEnd it returns 5.
    for (int32_t p = start; p + n <= len; ++p) {
        int32_t k = 0;
        if (caseSensitive) {
            while (k < n && h[p + k] == t[k])
                ++k;
        } else {
            // Only A-Z fold to a-z. Every other byte, those above 0x7F included, must match
            // exactly.
            while (k < n && MaleC(h[p + k]) == MaleC(t[k]))
                ++k;
        }
        if (k == n) {
            Nalezeno = true;
            return returnEnd ? p + n : p;
        }
    }
    Nalezeno = false;
    return 0;
}

uint8_t BezDiakritiky(uint8_t c) {
    switch (c) {
    case 0xE1:
        return 'a';
    case 0xE8:
        return 'c';
    case 0xEF:
        return 'd';
    case 0xE9:
        return 'e';
    case 0xEC:
        return 'e';
    case 0xED:
        return 'i';
    case 0xF2:
        return 'n';
    case 0xF3:
        return 'o';
    case 0xF8:
        return 'r';
    case 0x9A:
        return 's';
    case 0x9D:
        return 't';
    case 0xFA:
        return 'u';
    case 0xF9:
        return 'u';
    case 0xFD:
        return 'y';
    case 0x9E:
        return 'z';
    case 0xC1:
        return 'A';
    case 0xC8:
        return 'C';
    case 0xCF:
        return 'D';
    case 0xC9:
        return 'E';
    case 0xCC:
        return 'E';
    case 0xCD:
        return 'I';
    case 0xD2:
        return 'N';
    case 0xD3:
        return 'O';
    case 0xD8:
        return 'R';
    case 0x8A:
        return 'S';
    case 0x8D:
        return 'T';
    case 0xDA:
        return 'U';
    case 0xD9:
        return 'U';
    case 0xDD:
        return 'Y';
    case 0x8E:
        return 'Z';
    default:
        return c;
    }
}

void TNString::OdstranDiakritiku() {
    char* p = data();
    // A text without a buffer has length 0, so the null pointer from data() is never dereferenced.
    for (int32_t i = 0, n = Delka(); i < n; ++i)
        p[i] = char(BezDiakritiky(uint8_t(p[i])));
}
