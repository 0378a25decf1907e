// The server's answer as the program's HTTP client splits it, and the lookups made on it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/web/webdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TNWebData w;
    const int n = w.Rozloz(std::string_view(reinterpret_cast<const char*>(data), size));
    if (n != w.Pocet()) std::abort();
    // Re-encoding the items must give them back exactly.
    std::string znovu;
    for (const auto& p : w.Polozky) {
        if (p.Nazev.find(':') != std::string::npos) continue;
        PridejPolozku(znovu, p.Nazev, p.Text);
        (void)w.Najdi(p.Nazev);
        (void)w.Prvni(p.Nazev);
    }
    // An answer of at most 4 bytes is empty by rule, even when it would hold "[:]".
    if (znovu.size() <= 4) return 0;
    TNWebData z;
    z.Rozloz(znovu);
    size_t j = 0;
    for (const auto& p : w.Polozky) {
        if (p.Nazev.find(':') != std::string::npos) continue;
        if (j >= z.Polozky.size() || z.Polozky[j].Nazev != p.Nazev || z.Polozky[j].Text != p.Text)
            std::abort();
        ++j;
    }
    return 0;
}
