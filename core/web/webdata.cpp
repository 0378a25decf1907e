/*
 * Reads and writes two formats. Answers are made of "[name:value:]" items, where a backslash
 * escapes the next byte. Queries are key=value pairs joined by "&", with percent encoding.
 * TNWebData::Rozloz fills Polozky with each item's unescaped text and, when the value is made only
 * of digits, its number; Najdi and Prvni look items up by name. PridejPolozku and Polozka write
 * items that Rozloz reads back, while KodujUrl, DekodujUrl, TNDotaz and SestavDotaz handle queries
 * with CtiCislo32 as the strict integer reader.
 */
#include "core/web/webdata.h"

#include <limits>

namespace {

bool JeCislice(char c) {
    return c >= '0' && c <= '9';
}

int HexHodnota(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

int TNWebData::Rozloz(std::string_view s) {
    Polozky.clear();
    const size_t n = s.size();
    if (n <= 4) return 0;
    size_t p = 0;
    while (p < n) {
        if (s[p] != '[') {
            ++p;
            continue;
        }
        // A later "[" would find the same ":" or none, and its value could only end at the same
        // closing pair or none: when this one fails, nothing after it can succeed. Stopping here keeps
        // the parse linear on any answer.
        const size_t dvojtecka = s.find(':', p + 1);
        if (dvojtecka == std::string_view::npos) break;
        const size_t v = dvojtecka + 1;
        bool lomitko = false;
        bool ciselna = true;
        size_t konec = std::string_view::npos;
        for (size_t q = v; q < n; ++q) {
            const char c = s[q];
            // The value ends at the first "]" right after a ":". A written "]" becomes "\]", so it
            // never closes a value. For q == v the byte before is the separator itself, which is
            // how "[x:]" closes at once.
            if (c == ']' && s[q - 1] == ':') {
                konec = q;
                break;
            }
            if (c == '\\') lomitko = true;
            // The ":" of the closing pair is not part of the value, so it does not spoil a number.
            if (!JeCislice(c) && !(c == ':' && q + 1 < n && s[q + 1] == ']')) ciselna = false;
        }
        if (konec == std::string_view::npos) break;
        TNWebDataItem polozka;
        // "[id:42:]" gives Nazev "id", Text "42" and Cislo 42. The name runs from "[" to the first
        // ":" and is never unescaped.
        polozka.Nazev = std::string(s.substr(p + 1, dvojtecka - p - 1));
        // "[x:]": the separator doubles as the closing ":", the value is empty.
        const std::string_view hodnota = konec > v ? s.substr(v, konec - 1 - v) : std::string_view();
        if (ciselna && !hodnota.empty()) {
            uint64_t cislo = 0;
            for (char c : hodnota) {
                cislo = cislo * 10 + static_cast<uint64_t>(c - '0');
                // The test runs after every digit, so the uint64_t cannot overflow: at most one
                // digit past 2147483647 is added.
                if (cislo > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                    cislo = 0; // does not fit: not a number
                    break;
                }
            }
            polozka.Cislo = static_cast<int32_t>(cislo);
        }
        // A backslash is dropped and the next byte is kept as it is. "a\]b" gives "a]b", and a
        // lone backslash at the end is dropped.
        if (lomitko) {
            polozka.Text.reserve(hodnota.size());
            for (size_t i = 0; i < hodnota.size(); ++i) {
                if (hodnota[i] == '\\') {
                    if (++i >= hodnota.size()) break;
                }
                polozka.Text.push_back(hodnota[i]);
            }
        } else {
            polozka.Text = std::string(hodnota);
        }
        Polozky.push_back(std::move(polozka));
        p = konec + 1;
    }
    return Pocet();
}

int TNWebData::Najdi(std::string_view nazev, int od) const {
    if (od < 0) od = 0;
    // Starting at od lets a caller reach later items of the same name by passing the last index +
    // 1.
    for (int i = od; i < Pocet(); ++i)
        if (Polozky[static_cast<size_t>(i)].Nazev == nazev) return i;
    return -1;
}

const TNWebDataItem* TNWebData::Prvni(std::string_view nazev) const {
    const int i = Najdi(nazev);
    return i < 0 ? nullptr : &Polozky[static_cast<size_t>(i)];
}

void PridejPolozku(std::string& odpoved, std::string_view nazev, std::string_view hodnota) {
    odpoved.reserve(odpoved.size() + nazev.size() + hodnota.size() + 4);
    odpoved.push_back('[');
    odpoved.append(nazev);
    odpoved.push_back(':');
    for (char c : hodnota) {
        // Escaping "]" keeps a value that ends in ":" from forming a false closing pair. The name
        // is written unescaped, so a name holding ":" would be read back cut at it.
        if (c == '\\' || c == ']') odpoved.push_back('\\');
        odpoved.push_back(c);
    }
    odpoved.append(":]");
}

void PridejPolozku(std::string& odpoved, std::string_view nazev, int64_t cislo) {
    PridejPolozku(odpoved, nazev, std::to_string(cislo));
}

std::string Polozka(std::string_view nazev, std::string_view hodnota) {
    std::string s;
    PridejPolozku(s, nazev, hodnota);
    return s;
}

std::string KodujUrl(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(text.size() * 3);
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Only ASCII letters and digits pass through, and a space becomes "+". Every other byte,
        // each byte of a multibyte character included, becomes %XX in upper-case hex: "a b/" gives
        // "a+b%2F".
        if (c == ' ') {
            s.push_back('+');
        } else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
            s.push_back(c);
        } else {
            s.push_back('%');
            s.push_back(hex[b >> 4]);
            s.push_back(hex[b & 15]);
        }
    }
    return s;
}

bool DekodujUrl(std::string_view text, std::string& vysledek) {
    vysledek.clear();
    vysledek.reserve(text.size());
    bool platne = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            vysledek.push_back(' ');
        } else if (c == '%') {
            // A "%" needs two bytes after it. For "%41" (size 3, i = 0), 2 < 3 holds and gives
            // "A". A bad or cut sequence keeps the "%" as it is, marks the result invalid and goes
            // on.
            const int h = i + 2 < text.size() ? HexHodnota(text[i + 1]) : -1;
            const int l = i + 2 < text.size() ? HexHodnota(text[i + 2]) : -1;
            if (h < 0 || l < 0) {
                platne = false;
                vysledek.push_back('%');
            } else {
                vysledek.push_back(static_cast<char>(h * 16 + l));
                i += 2;
            }
        } else {
            vysledek.push_back(c);
        }
    }
    return platne;
}

bool TNDotaz::Rozloz(std::string_view dotaz) {
    Dvojice.clear();
    bool platne = true;
    size_t p = 0;
    // Using <= lets the piece after the last "&" be read, and p = konec + 1 then steps past the
    // end. Empty pieces, as in "a=1&&b=2", after a trailing "&" or in an empty query, add nothing.
    while (p <= dotaz.size()) {
        size_t konec = dotaz.find('&', p);
        if (konec == std::string_view::npos) konec = dotaz.size();
        const std::string_view cast = dotaz.substr(p, konec - p);
        if (!cast.empty()) {
            const size_t rovno = cast.find('=');
            std::string klic, hodnota;
            platne &= DekodujUrl(cast.substr(0, rovno), klic);
            // A piece without "=" gives its key with an empty value. Repeated keys are all kept,
            // and Hodnota returns the first.
            if (rovno != std::string_view::npos) platne &= DekodujUrl(cast.substr(rovno + 1), hodnota);
            Dvojice.emplace_back(std::move(klic), std::move(hodnota));
        }
        p = konec + 1;
    }
    return platne;
}

const std::string* TNDotaz::Hodnota(std::string_view klic) const {
    for (const auto& [k, v] : Dvojice)
        if (k == klic) return &v;
    return nullptr;
}

std::string TNDotaz::Text(std::string_view klic) const {
    const std::string* h = Hodnota(klic);
    return h ? *h : std::string();
}

int64_t TNDotaz::Cislo(std::string_view klic, int64_t nahradni) const {
    const std::string* h = Hodnota(klic);
    if (!h) return nahradni;
    // nahradni is returned both for a missing key and for a value that is not a strict 32-bit
    // integer.
    const auto c = CtiCislo32(*h);
    return c ? *c : nahradni;
}

std::string SestavDotaz(const std::vector<std::pair<std::string, std::string>>& dvojice) {
    std::string s;
    for (const auto& [k, v] : dvojice) {
        if (!s.empty()) s.push_back('&');
        s += KodujUrl(k);
        s.push_back('=');
        s += KodujUrl(v);
    }
    return s;
}

std::optional<int32_t> CtiCislo32(std::string_view text) {
    bool zaporne = false;
    size_t i = 0;
    if (!text.empty() && text[0] == '-') {
        zaporne = true;
        i = 1;
    }
    // Only an optional "-" and 1 to 10 digits are accepted, with no "+" or spaces. Ten digits stay
    // below 10^10, so int64_t cannot overflow before the range test: "-2147483648" passes,
    // "2147483648" fails.
    if (i >= text.size() || text.size() - i > 10) return std::nullopt;
    int64_t cislo = 0;
    for (; i < text.size(); ++i) {
        if (!JeCislice(text[i])) return std::nullopt;
        cislo = cislo * 10 + (text[i] - '0');
    }
    if (zaporne) cislo = -cislo;
    if (cislo < std::numeric_limits<int32_t>::min() || cislo > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(cislo);
}
