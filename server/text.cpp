/*
 * Converts text between UTF-8 and windows-1250, folds windows-1250 text into search keys, checks
 * e-mail addresses and builds their Czech error messages, and converts bytes to and from hex.
 * DoCp1250 is the conversion that does not throw. Cp1250 wraps it and throws, so it suits fixed
 * texts such as the messages of TextChybyEmailu. ZkontrolujEmail returns a code that
 * TextChybyEmailu turns into a windows-1250 message.
 */
#include "server/text.h"

#include "core/text/Cp1250.h"

#include <array>
#include <cerrno>
#include <stdexcept>

namespace {

// windows-1250 byte -> search letter (space for anything that is not a letter or digit).
constexpr std::array<unsigned char, 256> kSkladani = {
    32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,
    32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,
    32,  32,  32,  32,  32,  32,  32,  32,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  32,  32,
    32,  32,  32,  32,  32,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 32,  32,  32,  32,  32,  32,  97,  98,  99,
    100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
    120, 121, 122, 32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  115, 32,
    115, 116, 122, 122, 32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  115, 32,  115, 116, 122, 122,
    32,  32,  32,  108, 32,  97,  32,  32,  32,  32,  115, 32,  32,  32,  32,  122, 32,  32,  32,  108,
    32,  32,  32,  32,  32,  97,  115, 32,  108, 32,  108, 122, 114, 97,  97,  97,  97,  108, 99,  99,
    99,  101, 101, 101, 101, 105, 105, 100, 100, 110, 110, 111, 111, 111, 111, 32,  114, 117, 117, 117,
    117, 121, 116, 115, 114, 97,  97,  97,  97,  108, 99,  99,  99,  101, 101, 101, 101, 105, 105, 100,
    100, 110, 110, 111, 111, 111, 111, 32,  114, 117, 117, 117, 117, 121, 116, 32,
};

} // namespace

// ZUtf8 sets presne to false when the conversion was not exact, so nullopt means the text has
// characters with no windows-1250 form.
std::optional<std::string> DoCp1250(std::string_view utf8) {
    bool presne = false;
    std::string s = ZUtf8(utf8, &presne);
    if (!presne) return std::nullopt;
    return s;
}

// A failure here throws std::logic_error, so this is meant for text known to convert, not for
// input from clients.
std::string Cp1250(std::string_view utf8) {
    auto s = DoCp1250(utf8);
    if (!s) throw std::logic_error("text without a windows-1250 form");
    return *s;
}

std::string ZCp1250(std::string_view cp1250) {
    return DoUtf8(cp1250);
}

// Each byte goes through kSkladani, and bytes that the table maps to a space act only as word
// separators.
std::string KlicHledani(std::string_view cp1250) {
    std::string klic;
    klic.reserve(cp1250.size());
    for (char c : cp1250) {
        const char z = static_cast<char>(kSkladani[static_cast<unsigned char>(c)]);
        // A separator is added only after a letter, so leading separators are dropped and runs
        // collapse: bytes mapped to "a", " ", " ", "b" give "a b".
        if (z == ' ') {
            if (!klic.empty() && klic.back() != ' ') klic.push_back(' ');
        } else {
            klic.push_back(z);
        }
    }
    // Drops the one possible trailing separator, so a key never starts or ends with a space and
    // input made only of separators gives an empty key.
    if (!klic.empty() && klic.back() == ' ') klic.pop_back();
    return klic;
}

// The checks run in order and the first failure decides the code: 0 for a null pointer, -1 to -7
// for faults, 1 for a valid address. For example, "a@b" passes the checks up to -6 and returns -7.
int ZkontrolujEmail(const std::string* email) {
    if (!email) return 0;
    const std::string& e = *email;
    if (e.empty()) return -1;
    const size_t zavinac = e.find('@');
    if (zavinac == std::string::npos) return -2;
    if (e.find('@', zavinac + 1) != std::string::npos) return -3;
    if (zavinac == 0) return -4;
    if (zavinac == e.size() - 1) return -5;
    static constexpr std::string_view povolene =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.@-";
    if (e.find_first_not_of(povolene) != std::string::npos) return -6;
    if (e.find('.', zavinac + 1) == std::string::npos) return -7;
    return 1;
}

// Codes 0 and -1 share one message, and the example address is appended to every message. Any code
// without a case, including 1, gives an empty string.
std::string TextChybyEmailu(int kod) {
    const char* vzor = "\nVzor e-mailové adresy: jan.novak@example.cz";
    std::string t;
    switch (kod) {
    case 0:
    case -1:
        t = "E-mailová adresa není zadána!";
        break;
    case -2:
        t = "E-mailová adresa neobsahuje žádný zavináč (znak \"@\").\nKaždá e-mailová adresa musí obsahovat "
            "právě jeden zavináč.";
        break;
    case -3:
        t = "E-mailová adresa obsahuje příliš mnoho zavináčů (znak \"@\").\nKaždá e-mailová adresa musí "
            "obsahovat právě jeden zavináč.";
        break;
    case -4:
        t = "Zavináč (znak \"@\") nesmí být na začátku e-mailové adresy!";
        break;
    case -5:
        t = "Zavináč (znak \"@\") nesmí být na konci e-mailové adresy!";
        break;
    case -6:
        t = "E-mailová adresa obsahuje nepovolené znaky!\n\nPovolené znaky "
            "jsou:\nabcdefghijklmnopqrstuvwxyz\n"
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n0123456789\n@ _ . -\n";
        break;
    case -7:
        t = "Za zavináčem (znak \"@\") není žádná tečka!\nKaždá e-mailová adresa musí za zavináčem obsahovat "
            "alespoň jednu tečku.";
        break;
    default:
        return std::string();
    }
    return Cp1250(t + vzor);
}

// Writes lowercase digits, two per byte, high nibble first, so the byte 0xA5 gives "a5".
std::string Hex(const unsigned char* data, size_t delka) {
    static const char h[] = "0123456789abcdef";
    std::string s;
    s.reserve(delka * 2);
    for (size_t i = 0; i < delka; ++i) {
        s.push_back(h[data[i] >> 4]);
        s.push_back(h[data[i] & 15]);
    }
    return s;
}

// Accepts digits of either case. A wrong length returns false before anything is written, but a
// bad digit returns false after the earlier bytes are already in data.
bool ZHex(std::string_view hex, unsigned char* data, size_t delka) {
    if (hex.size() != delka * 2) return false;
    auto hod = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < delka; ++i) {
        const int a = hod(hex[2 * i]), b = hod(hex[2 * i + 1]);
        if (a < 0 || b < 0) return false;
        data[i] = static_cast<unsigned char>(a * 16 + b);
    }
    return true;
}
