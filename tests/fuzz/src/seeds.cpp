// Writes one seed per reader with the program's own writers: `fuzz_seeds <tests/fuzz>`.
// The fuzzer starts from files as the program really makes them.
#include <cstdio>
#include <fstream>
#include <string>

#include "core/contacts/TNKontakty.h"
#include "core/media/Jpeg.h"
#include "core/media/TNMediaList.h"
#include "core/setup/Ochrana.h"
#include "core/setup/TNSetup.h"
#include "Docasny.h"
#include "core/text/Cp1250.h"
#include "core/users/TNUzivatele.h"
#include "core/web/webdata.h"
#include "online/TNUpdate.h"

// The corpus subfolders must already exist under the given folder, since opening a path in a
// missing folder writes nothing.
static void Uloz(const std::string& cesta, const std::string& data) {
    std::ofstream(cesta, std::ios::binary) << data;
}

static std::string Precti(const std::string& cesta) {
    std::ifstream f(cesta, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder of the corpora>\n");
        return 2;
    }
    const std::string d = std::string(argv[1]) + "/";
    // Never the user's own key for remembered passwords.
    TNOchrana::Globalni().NastavKlicovySoubor(fuzz::KlicOchrany());

    TNMediaList m;
    m.VlozUkazkoveZaznamy();
    Uloz(d + "katalog/writer-ukazka.dtb", m.ZapisData(TNDatumCas()));

    TNKontakty k;
    k.Pridej(ZUtf8("Jana Nováková"));
    k.Pridej("Petr");
    Uloz(d + "kontakty/writer-dva.dat", k.ZapisDoDat());

    TNSetup s;
    s.NastavText("SouborKontakty", "C:\\data\\kontakty.dat", TypText16);
    // Saved before the password is set, so this seed holds no protected value and the next one
    // holds one.
    s.UlozSoubor(d + "nastaveni/writer-vychozi.dat");
    // A remembered password, protected with the fuzz targets' own key.
    s.NastavText("Proxy_Pass", "tajne", TypText8);
    s.UlozSoubor(d + "nastaveni/writer-chranene-heslo.dat");

    TNUzivatele u;
    u.ZajistiVychoziUcet();
    u.PridejUzivatele("jana", ZUtf8("Jana Nováková"), "tajne", "kočka", true, false);
    u.UlozSoubor(d + "uzivatele/writer-dva.dat");

    // UlozStav writes the state into the folder given here, so it is read back from
    // /tmp/update.dat and the file is removed afterwards.
    TNUpdate a("/tmp/", 107);
    a.NovaVerze = 108;
    a.Zahajeno = true;
    a.ZakladniAdresa = "http://127.0.0.1:8107/katalix/update/";
    a.SeznamSouboru = "katalix108|katalix.cfg";
    a.SeznamSlozek = "?|data";
    a.Soubory = {{true, false, "katalix108", "?", 1200, 1200}, {false, false, "katalix.cfg", "data", 40, 12}};
    a.UlozStav();
    Uloz(d + "aktualizace/writer-rozstazeno.dat", Precti("/tmp/update.dat"));
    std::remove("/tmp/update.dat");

    std::string o;
    PridejPolozku(o, "Vysledek", 1);
    PridejPolozku(o, "Nazev", ZUtf8("Pelíšky ]:] \\"));
    // The explicit length of 6 keeps the leading NUL byte. Together with the title above, the seed
    // mixes ']', ':' and a backslash with NUL and control bytes inside names and values.
    PridejPolozku(o, "Data", std::string("\0\x01]\\:]", 6));
    Uloz(d + "odpoved/writer-tri.txt", o);

    Uloz(d + "dotaz/writer-zaznam.txt",
         SestavDotaz({{"akce", "uloz"}, {"id", "-42"}, {"nazev", ZUtf8("Žluťoučký kůň & spol.")}}));

    TNBitmapa b;
    b.Sirka = 20;
    b.Vyska = 14;
    // Three bytes per pixel: 20 x 14 x 3 = 840 bytes, filled with i*7 wrapping at 256 so the
    // picture is not flat.
    b.Rgb.resize(size_t(b.Sirka) * b.Vyska * 3);
    for (size_t i = 0; i < b.Rgb.size(); ++i)
        b.Rgb[i] = uint8_t(i * 7);
    std::string j;
    jpeg::Koduj(b, 85, j);
    Uloz(d + "obal/writer-20x14.jpg", j);
    return 0;
}
