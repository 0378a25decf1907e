#pragma once
// The server's answer format "[" name ":" value ":]" and the query encoding of the requests.
// Texts are windows-1250 byte strings; values may hold any bytes (download chunks).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TNWebDataItem {
    std::string Nazev;
    std::string Text;
    int32_t Cislo = 0; // the decimal value when the text is digits only, else 0
};

class TNWebData {
  public:
    // Replaces the items by those of the answer; returns their count.
    int Rozloz(std::string_view odpoved);
    // Index of the first item at or after `od` named exactly `nazev`, or -1.
    int Najdi(std::string_view nazev, int od = 0) const;
    int Pocet() const { return static_cast<int>(Polozky.size()); }
    const TNWebDataItem& Polozka(int i) const { return Polozky.at(static_cast<size_t>(i)); }
    // The first item of that name, or nullptr.
    const TNWebDataItem* Prvni(std::string_view nazev) const;
    void Kopiruj(const TNWebData& zdroj) { Polozky = zdroj.Polozky; }

    std::vector<TNWebDataItem> Polozky;
};

// Appends one item. The value is escaped ("\" -> "\\", "]" -> "\]") so that ":]" never appears inside
// it and `Rozloz` gives back the exact bytes. The name must not contain ":".
void PridejPolozku(std::string& odpoved, std::string_view nazev, std::string_view hodnota);
void PridejPolozku(std::string& odpoved, std::string_view nazev, int64_t cislo);
std::string Polozka(std::string_view nazev, std::string_view hodnota);

// Query encoding of the program: "+" for a space, A-Z a-z 0-9 kept, every other byte "%XX".
std::string KodujUrl(std::string_view text);
// Decodes "+" and "%XX"; a "%" not followed by two hex digits is kept as it is and makes the result
// false (the text is still usable).
bool DekodujUrl(std::string_view text, std::string& vysledek);

// A decoded query string ("a=1&b=x+y"). Lookups take the first pair of a name.
class TNDotaz {
  public:
    // Returns false when some part was not valid percent-encoding (what could be decoded is kept).
    bool Rozloz(std::string_view dotaz);
    const std::string* Hodnota(std::string_view klic) const;
    std::string Text(std::string_view klic) const;
    // The value as a 32-bit decimal number ("-5" allowed); `nahradni` when missing or not a number.
    int64_t Cislo(std::string_view klic, int64_t nahradni) const;
    bool Obsahuje(std::string_view klic) const { return Hodnota(klic) != nullptr; }

    std::vector<std::pair<std::string, std::string>> Dvojice;
};

// Builds "k1=v1&k2=v2" with the values encoded by `KodujUrl`.
std::string SestavDotaz(const std::vector<std::pair<std::string, std::string>>& dvojice);

// Parses a whole decimal 32-bit number with an optional leading "-".
std::optional<int32_t> CtiCislo32(std::string_view text);
