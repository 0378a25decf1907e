/*
 * Connects the users file to TNCommon. InstalujUzivatele sets two hooks: the loader reads the file
 * into TNUzivatele once, warns when the file is damaged, and makes sure a default account exists.
 * Saving and deleting an account take their folder from NastavDatovouSlozku(true, false).
 */
#include "app/Uzivatele.h"

#include "app/Konstanty.h"
#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/seam/Seam.h"
#include "core/text/Cp1250.h"
#include "core/io/Soubor.h"
#include "core/users/TNUzivatele.h"
#include "platform/Registr.h"

static std::string JmenoSouboru() {
    return std::string(PrefixAplikace) + ".users.dat";
}

std::string SouborUzivatelu(TNCommon& c) {
    return c.NastavDatovouSlozku(true, false) + JmenoSouboru();
}

void InstalujUzivatele(TNCommon& c, TNUzivatele& u) {
    // The lambdas capture u by reference, so u must outlive the hooks in c. The file is read only
    // while u.Nacteno is false, but ZajistiVychoziUcet runs on every call.
    c.NactiUzivatele = [&u](const std::string& slozkaUsers) {
        if (!u.Nacteno) {
            const std::string soubor = slozkaUsers + JmenoSouboru();
            // The warning appears only when reading failed and u also reports damage. A failed
            // read without damage shows nothing.
            if (!u.NactiSoubor(soubor) && u.Poskozeny())
                seam::Okna().Zprava(
                    ZUtf8("Soubor uživatelů \"" + soubor +
                          "\" nelze přečíst: je poškozen nebo pochází z jiné verze programu.\nProgram nyní "
                          "použije výchozí účet Admin a původní soubor při ukládání ponechá pod jménem \"" +
                          soubor + ".poskozeny\"."),
                    ZUtf8("Uživatelé"), seam::Ikona::Varovani, seam::Tlacitka::Ok);
        }
        u.ZajistiVychoziUcet();
    };
    c.JmenoUzivatele = [&u] { return u.JmenoAktualniho(); };
}

bool UlozUzivatele(TNCommon& c, TNUzivatele& u) {
    return u.UlozSoubor(SouborUzivatelu(c));
}

bool SmazUcet(TNCommon& c, TNUzivatele& u, int32_t index, std::string* zbytek) {
    if (zbytek) zbytek->clear();
    // For an invalid index the registry is left alone: SmazUzivatele gets an empty folder and its
    // result is returned as is.
    if (!u.PlatnyIndex(index)) return u.SmazUzivatele(index, {}, PrefixAplikace);
    // The key may name a catalogue outside the folder: it goes first, and comes back when the
    // folder cannot be moved.
    const std::string klic = TNGlobal::KlicRegistruUzivatele(u[index].Nazev.View());
    const std::string souborKlice = platforma::Registr::SouborKlice(klic);
    std::string zaloha;
    // The key file's content is kept before the key is removed, so it can be written back when the
    // account's deletion returns false.
    const bool mela = NactiCelySoubor(souborKlice, zaloha) == VysledekCteni::Ok;
    if (!platforma::Registr::SmazKlic(klic)) return false;
    if (u.SmazUzivatele(index, c.NastavDatovouSlozku(true, false), PrefixAplikace, zbytek)) return true;
    // The key is restored only when its file could be read before removal.
    if (mela) ZapisAtomicky(souborKlice, zaloha);
    return false;
}
