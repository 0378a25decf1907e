// The catalogue file: any bytes give a catalogue or a reported failure, never a crash, and a
// catalogue that was read saves to a file that reads again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/media/TNMediaList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Building a catalogue object costs a whole reset (default lists, column sets), and every
    // read resets it again: the objects live on, and each input leaves them reset as it found
    // them, so that what an input allocates and keeps still shows as a leak.
    static TNMediaList m, znovu;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (m.NactiData(bytes, "") != VysledekOtevreni::Ok) return 0;
    const std::string ulozeno = m.ZapisData(TNDatumCas());
    if (znovu.NactiData(ulozeno, "") != VysledekOtevreni::Ok) std::abort();
    m.Vycisti();
    znovu.Vycisti();
    return 0;
}
