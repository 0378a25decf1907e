// The server's query parser: the query string of a request, and the number and text lookups
// the scripts make on it.
#include <cstdint>
#include <string_view>

#include "core/web/webdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TNDotaz d;
    (void)d.Rozloz(text);
    for (const auto& [klic, hodnota] : d.Dvojice) {
        (void)d.Cislo(klic, -1);
        (void)d.Text(klic);
        (void)CtiCislo32(hodnota);
    }
    std::string dekodovano;
    (void)DekodujUrl(text, dekodovano);
    return 0;
}
