// The contacts file: any bytes give an address book or a reported failure, and what was read
// saves to bytes that read again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/contacts/TNKontakty.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TNKontakty k;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (k.NactiZDat(bytes) != TNKontakty::Cteni::Ok) return 0;
    const std::string ulozeno = k.ZapisDoDat();
    TNKontakty znovu;
    if (znovu.NactiZDat(ulozeno) != TNKontakty::Cteni::Ok) std::abort();
    return 0;
}
