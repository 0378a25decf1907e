// The cover thumbnailer: a picture file of any content is sized, decoded, reduced and encoded
// as the cover page does it, or refused.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/media/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int32_t w = 0, h = 0;
    if (!jpeg::Rozmery(bytes, w, h)) return 0;
    // A few bytes can claim a giant picture; decoding those only measures memory bandwidth. A
    // picture the decoder can reduce to 1/8 (both sides from 1,080) decodes small; one that it
    // cannot reduce as far decodes nearly whole, so those stop at a smaller size.
    const int64_t pixelu = int64_t(w) * h;
    if (pixelu > 1'500'000 || (pixelu > 500'000 && std::min(w, h) < 1080)) return 0;
    TNBitmapa b;
    if (!jpeg::Dekoduj(bytes, 135, 135, b)) return 0;
    int32_t sw = 0, sh = 0;
    jpeg::VelikostNahledu(b.Sirka, b.Vyska, 135, sw, sh);
    const TNBitmapa n = jpeg::Roztahni(b, sw, sh);
    std::string out;
    (void)jpeg::Koduj(n, 85, out);
    return 0;
}
