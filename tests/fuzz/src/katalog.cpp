// The catalogue file: any bytes give a catalogue or a reported failure, never a crash, and a
// catalogue that was read saves to a file that reads again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/media/TNMediaList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TNMediaList m;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (m.NactiData(bytes, "") != VysledekOtevreni::Ok) return 0;
    const std::string ulozeno = m.ZapisData(TNDatumCas());
    TNMediaList znovu;
    if (znovu.NactiData(ulozeno, "") != VysledekOtevreni::Ok) std::abort();
    return 0;
}
