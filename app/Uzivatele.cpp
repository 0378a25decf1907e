#include "app/Uzivatele.h"

#include "app/Konstanty.h"
#include "app/TNCommon.h"
#include "core/users/TNUzivatele.h"

static std::string JmenoSouboru() {
    return std::string(PrefixAplikace) + ".users.dat";
}

std::string SouborUzivatelu(TNCommon& c) {
    return c.NastavDatovouSlozku(true, false) + JmenoSouboru();
}

void InstalujUzivatele(TNCommon& c, TNUzivatele& u) {
    c.NactiUzivatele = [&u](const std::string& slozkaUsers) {
        if (!u.Nacteno) u.NactiSoubor(slozkaUsers + JmenoSouboru());
        u.ZajistiVychoziUcet();
    };
    c.JmenoUzivatele = [&u] { return u.JmenoAktualniho(); };
}

bool UlozUzivatele(TNCommon& c, TNUzivatele& u) {
    return u.UlozSoubor(SouborUzivatelu(c));
}
