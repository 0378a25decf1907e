#pragma once
// Common utilities: the program folder and the per-user data folder, small file helpers,
// temporary file names, the collation compare and opening web addresses. Paths are native
// (UTF-8) strings; folders end with '/'.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/types/Castka.h"
#include "core/types/TNString.h"

class TNCommon {
  public:
    // The folder of the executable; tests inject their own.
    const std::string& NastavSlozkuProgramu();
    void NastavSlozkuProgramuProTesty(std::string slozka);

    // Flash-disk mode keeps the data beside the program.
    bool RezimFlashDisku = false;

    // The users part: loads the users file from the "Users" folder when asked and answers the
    // current user's name. Installed by the users module; without it the default user serves.
    std::function<void(const std::string& slozkaUsers)> NactiUzivatele;
    std::function<std::string()> JmenoUzivatele;

    // The data folder ("Users" or the current user's own folder), creating what is missing.
    std::string NastavDatovouSlozku(bool jenUsers = false, bool nacistUzivatele = true);

    // A regular file that opens for reading; remembers its size. A folder is not a file.
    bool SouborExistuje(const std::string& soubor);
    int64_t VelikostPosledniho() const { return velikost_; }
    int64_t DelkaSouboru(const std::string& soubor);
    bool KopirujSoubor(const std::string& zdroj, const std::string& cil);
    // Creates each component of a backslash-separated relative path under the base folder;
    // a path starting with '?' stands for the base itself.
    bool VytvorSlozky(const std::string& zaklad, std::string_view cesta);
    std::string DocasnySoubor(std::string_view zaklad);
    // Adds the referral code when asked; opens only web addresses (http:, https:, or no scheme,
    // which is taken as http:).
    bool OtevriWebovouStranku(std::string adresa, bool referent);
    int PorovnejTexty(const TNString& a, const TNString& b) const;

    // The digits of "referent.dat" in the program folder (at most 14 bytes read).
    void NactiReferenta();
    std::string Referent;

    // Loads the collation table "znaky.dat" from the program folder. A missing or damaged table
    // (not 327 bytes, or a byte value 1-255 missing from its sort part) gives false, and every
    // text then sorts by its byte values: a total order, never the order of lengths.
    bool NactiKolaci();
    // The start's step: loads the table and tells the user once per program folder when it cannot.
    void NactiKolaciPriStartu();

    // Input checks of typed texts (windows-1250). Each shows its own message and asks the
    // windows to focus the offending control (named by its object name) when it fails.
    static bool ObsahujeNepovoleneZnaky(std::string_view text, std::string_view povolene);
    // 1 valid, 0 no text, -1 empty, -2 no "@", -3 more "@", -4 "@" first, -5 "@" last,
    // -6 a character outside the e-mail set, -7 no dot after the "@".
    static int ZkontrolujEmail(const TNString& text, bool zprava);
    static bool ZkontrolujEmailPole(const TNString& text, std::string_view ovladac);
    static bool ZkontrolujUzivatelskeJmeno(const TNString& text, std::string_view ovladac);
    static bool ZkontrolujHeslo(const TNString& text, std::string_view ovladac);
    static bool ZkontrolujNoveHeslo(const TNString& text, std::string_view ovladac, const TNString& opakovani,
                                    std::string_view ovladacOpakovani);
    static bool ZkontrolujHesloAOpakovani(const TNString& text, std::string_view ovladac,
                                          const TNString& opakovani, std::string_view ovladacOpakovani);

    static TNCommon& Globalni();

  private:
    std::string slozkaProgramu_;
    int64_t velikost_ = 0;
    bool kolaceOznamena_ = false;
};

int32_t inline CisloZTextu(const TNString& t) {
    return CisloZTextu(t.View());
}
