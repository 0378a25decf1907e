// The update state "update.dat" of the program folder.
#include <cstdint>

#include "Docasny.h"
#include "online/TNUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TNUpdate u(fuzz::Slozka(), 107);
    fuzz::Zapis("update.dat", data, size);
    (void)u.NactiStav();
    return 0;
}
