// The settings file: read through the program's own path-based reader.
#include <cstdint>

#include "Docasny.h"
#include "core/setup/Ochrana.h"
#include "core/setup/TNSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool klic = (TNOchrana::Globalni().NastavKlicovySoubor(fuzz::KlicOchrany()), true);
    (void)klic;
    TNSetup s;
    const std::string cesta = fuzz::Zapis("setup.dat", data, size);
    if (s.NactiSoubor(cesta)) {
        // Every key read must answer its lookups.
        for (int32_t i = 0; i < s.Pocet(); ++i) {
            const auto nazev = s[i].Nazev.View();
            (void)s.Cislo(nazev);
            (void)s.Text(nazev);
            (void)s.DelkaTextu(nazev);
        }
    }
    return 0;
}
