#pragma once
// Per-user protection of remembered passwords: libsodium secret-key encryption with a 32-byte
// key kept in a file only the user can read. A protected value is text with a recognisable prefix.

#include <optional>
#include <string>
#include <string_view>

class TNOchrana {
public:
    static constexpr std::string_view kPrefix = "KTXP1:";

    // The key file; by default in the user's configuration folder. A key file that cannot be used
    // is kept beside as ".poskozeny" and replaced; the user is told once.
    void NastavKlicovySoubor(std::string cesta);
    const std::string& KlicovySoubor() const;

    static bool JeChraneny(std::string_view hodnota) { return hodnota.substr(0, kPrefix.size()) == kPrefix; }
    // Empty text stays empty; nullopt when no key could be had (the value must not be stored).
    std::optional<std::string> Zasifruj(std::string_view heslo);
    // nullopt when the value cannot be decrypted here (another computer, another key).
    std::optional<std::string> Desifruj(std::string_view chraneny);

    static TNOchrana& Globalni();

private:
    bool ZajistiKlic(bool vytvorit);
    std::string cesta_;
    bool oznameno_ = false; // the user was told that the key file could not be used
    std::string klic_;
};
