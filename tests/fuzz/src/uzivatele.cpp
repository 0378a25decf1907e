// The users file: read through the program's own path-based reader.
#include <cstdint>

#include "Docasny.h"
#include "core/users/TNUzivatele.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TNUzivatele u;
    const std::string cesta = fuzz::Zapis("users.dat", data, size);
    if (u.NactiSoubor(cesta)) (void)u.JmenoAktualniho();
    return 0;
}
