#pragma once
// Local user accounts and the users file.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"

struct TNUzivatel {
    TNString Nazev;       // user name, lower case; names the user's data folder
    TNString Jmeno;       // full name
    TNString Heslo;       // password verifier ("$..."), an old clear value, or empty = no password
    TNString NavodnyText; // password hint
    bool PamatovatHeslo = false;
    bool Autologin = true;
};

class TNUzivatele : public TNSeznam<TNUzivatel> {
  public:
    static constexpr std::string_view kMagic = "Tarq_UsersFile";
    static constexpr uint16_t kVerze = 1;
    static constexpr int32_t kMaxDelkaJmena = 128;
    static constexpr std::string_view kZnakyJmena =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";

    int32_t Aktualni = -1;
    bool Nacteno = false;
    int32_t CisloInstalace = -1;

    // Reads the users file. A missing file leaves the object as it is. A file that is there but
    // does not read completely (another kind or version, cut, a current user outside the list, a
    // name outside the allowed characters) is damaged: nothing of it is taken, and the next
    // UlozSoubor to that path keeps it beside as ".poskozeny" first.
    bool NactiSoubor(const std::string& cesta);
    // Writes the file (clear passwords of older files are replaced by verifiers first); silently
    // false when it cannot be written.
    bool UlozSoubor(const std::string& cesta);
    bool Poskozeny() const { return poskozeny_; }

    // The default account "admin" when nothing was loaded or the list is empty.
    void ZajistiVychoziUcet();

    // Index of the new account, -1 when the list cannot grow or the password cannot be hashed
    // (memory), -2 when the name exists.
    int32_t PridejUzivatele(std::string_view jmeno, std::string_view celeJmeno, std::string_view heslo,
                            std::string_view navod, bool pamatovat, bool autologin);
    int32_t IndexUzivatele(std::string_view jmeno) const;
    bool OverHesloUzivatele(int32_t index, std::string_view heslo) const;
    // Removes the account and everything in its own data folder, so that a new account of the same
    // name starts empty. The folder is first moved aside under a name no account can have; when
    // something in it cannot be removed, it stays there and `zbytek` names that folder. False, with
    // the account and its folder unchanged, when the folder cannot be moved.
    bool SmazUzivatele(int32_t index, const std::string& slozkaUsers, std::string_view prefix,
                       std::string* zbytek = nullptr);
    // The folder name of a deleted account's leftovers: "~" is no character of a user name.
    static constexpr std::string_view kPriponaVymazaneho = "~vymazano";

    // The current user's name, empty when nobody is logged in.
    std::string JmenoAktualniho() const;

    static std::string MalymiPismeny(std::string_view jmeno);
    static bool PlatneJmeno(std::string_view jmeno);

    static TNUzivatele& Globalni();

  private:
    bool poskozeny_ = false;
    std::string poskozenaCesta_;
};
