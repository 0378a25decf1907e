#pragma once
// The collation of every alphabetical sort: a table of windows-1250 characters in sort order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/types/TNString.h"

class TNKolace {
  public:
    static constexpr int kVelikostSouboru = 327;
    static constexpr int kPouzitych = 268;

    // Reads the table file; a missing file leaves the table empty (nothing is found in it).
    bool Nacti(const std::string& cesta);
    void NastavTabulku(std::string_view tabulka);

    // Collation compare: 0 equal, negative when a sorts first.
    int Porovnej(std::string_view a, std::string_view b) const;
    int Porovnej(const TNString& a, const TNString& b) const { return Porovnej(a.View(), b.View()); }

    // The table position of a byte (its first occurrence), -1 when it is not in the table.
    int Pozice(uint8_t c) const { return pozice_[c]; }

    // Maps a text to a key whose plain byte order equals the collation order.
    std::string Klic(std::string_view text) const;

    static TNKolace& Globalni();

  private:
    std::array<int16_t, 256> pozice_ = Prazdne();
    static std::array<int16_t, 256> Prazdne() {
        std::array<int16_t, 256> a{};
        a.fill(-1);
        return a;
    }
};
