#pragma once
// JPEG pictures in memory for cover thumbnails (TurboJPEG): decoding with a size limit,
// the thumbnail size rule, stretching and encoding.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TNBitmapa {
    int32_t Sirka = 0, Vyska = 0;
    std::vector<uint8_t> Rgb; // Sirka * Vyska * 3 bytes, rows top to bottom
};

namespace jpeg {

// Pictures larger than this are refused as unsupported rather than decoded.
inline constexpr int64_t kMaxPixelu = 100'000'000;

// The picture's size from its header; false when it is no JPEG or beyond kMaxPixelu.
bool Rozmery(std::string_view data, int32_t& sirka, int32_t& vyska);
// Decodes, reduced by the largest TurboJPEG factor that still leaves at least minSirka x minVyska.
bool Dekoduj(std::string_view data, int32_t minSirka, int32_t minVyska, TNBitmapa& out);
// The thumbnail size of a w x h picture fitted into a box (single-precision ratio, truncated);
// each side at least 1 pixel.
void VelikostNahledu(int32_t w, int32_t h, int32_t box, int32_t& sirka, int32_t& vyska);
// Stretches the picture over a sirka x vyska bitmap (area average when reducing).
TNBitmapa Roztahni(const TNBitmapa& src, int32_t sirka, int32_t vyska);
bool Koduj(const TNBitmapa& b, int kvalita, std::string& out);

} // namespace jpeg
