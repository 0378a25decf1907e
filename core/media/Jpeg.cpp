/*
 * Wraps TurboJPEG for cover thumbnails. It reads a JPEG header under a pixel-count limit and
 * decodes at the smallest library scaling factor that still covers a requested minimum size. It
 * also fits a picture into a square box, reduces a bitmap by area averaging and encodes RGB back
 * to JPEG. Each public function makes its own TurboJPEG handle inside a Handle, which destroys it
 * on every return path. Rozmery and Dekoduj share the header check in Hlavicka, so both refuse the
 * same inputs. Bitmaps are packed RGB, three bytes per pixel, rows with no padding (pitch 0).
 */
#include "core/media/Jpeg.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <new>

namespace jpeg {
namespace {

// Owns one tjhandle and destroys it when the scope ends, so the early returns in Rozmery, Dekoduj
// and Koduj never leak it. Copying is deleted so the handle is destroyed exactly once.
struct Handle {
    tjhandle h;
    explicit Handle(tjhandle x) : h(x) {}
    ~Handle() {
        if (h) tjDestroy(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// Refuses empty input and input longer than fits the 32-bit length passed on. It also refuses a
// header the library rejects, any side of 0 or less, and more than kMaxPixelu pixels. The product
// is taken in 64 bits, so 50000 x 50000 (2.5e9) cannot overflow int. Subsampling and colour space
// are read but not used.
bool Hlavicka(tjhandle h, std::string_view data, int& w, int& hgt) {
    if (data.empty() || data.size() > 0xFFFFFFFFu) return false;
    int subsamp = 0, cs = 0;
    if (tjDecompressHeader3(h, reinterpret_cast<const unsigned char*>(data.data()),
                            (unsigned long)data.size(), &w, &hgt, &subsamp, &cs) != 0)
        return false;
    return w > 0 && hgt > 0 && int64_t(w) * int64_t(hgt) <= kMaxPixelu;
}

} // namespace

bool Rozmery(std::string_view data, int32_t& sirka, int32_t& vyska) {
    Handle h(tjInitDecompress());
    if (!h.h) return false;
    int w = 0, v = 0;
    if (!Hlavicka(h.h, data, w, v)) return false;
    sirka = w;
    vyska = v;
    return true;
}

// Of the library's reducing factors, keeps the one giving the fewest pixels while both sides stay
// at least the minimum; a minimum below 1 counts as 1. Example: 4000 x 3000 with minimum 500 x
// 500. 1/4 gives 1000 x 750; 1/8 gives 500 x 375, too short, so 1/4 wins. With no fitting factor
// the full size stays, because a candidate must be strictly smaller.
bool Dekoduj(std::string_view data, int32_t minSirka, int32_t minVyska, TNBitmapa& out) {
    Handle h(tjInitDecompress());
    if (!h.h) return false;
    int w = 0, v = 0;
    if (!Hlavicka(h.h, data, w, v)) return false;
    int pocet = 0;
    const tjscalingfactor* f = tjGetScalingFactors(&pocet);
    int sw = w, sv = v;
    for (int i = 0; f && i < pocet; ++i) {
        if (f[i].num > f[i].denom) continue; // enlargements are of no use for thumbnails
        const int cw = TJSCALED(w, f[i]), cv = TJSCALED(v, f[i]);
        if (cw >= std::max(minSirka, 1) && cv >= std::max(minVyska, 1) &&
            int64_t(cw) * cv < int64_t(sw) * sv) {
            sw = cw;
            sv = cv;
        }
    }
    TNBitmapa b;
    try {
        // The buffer is sized for the chosen scaled size; an allocation failure returns false
        // instead of throwing.
        b.Rgb.resize(size_t(sw) * size_t(sv) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // TJFLAG_LIMITSCANS makes the library refuse progressive files with too many scans. A failure
    // the library classes as only a warning keeps the decoded pixels and succeeds.
    if (tjDecompress2(h.h, reinterpret_cast<const unsigned char*>(data.data()), (unsigned long)data.size(),
                      b.Rgb.data(), sw, 0, sv, TJPF_RGB, TJFLAG_LIMITSCANS) != 0 &&
        tjGetErrorCode(h.h) != TJERR_WARNING)
        return false;
    b.Sirka = sw;
    b.Vyska = sv;
    // out is replaced only on success; on any false it keeps its old value.
    out = std::move(b);
    return true;
}

// The longer side becomes box and the other is scaled by the aspect ratio and truncated. Example:
// 300 x 600 in a box of 160 gives vyska 160 and sirka 160 * 0.5 = 80. A square picture goes to the
// second branch and gets box x box.
void VelikostNahledu(int32_t w, int32_t h, int32_t box, int32_t& sirka, int32_t& vyska) {
    if (w < h) {
        vyska = box;
        sirka = int32_t(float(box) * (float(w) / float(h)));
        if (sirka > vyska) sirka = vyska;
    } else {
        sirka = box;
        vyska = int32_t(float(box) * (float(h) / float(w)));
        if (vyska > sirka) vyska = sirka;
    }
    // A very thin picture still gives a visible thumbnail.
    sirka = std::max(sirka, 1);
    vyska = std::max(vyska, 1);
}

// Each destination pixel is the rounded mean (adding n/2) of the source rectangle that maps onto
// it; 4 source columns onto 2 give spans 0-2 and 2-4. When enlarging, a span would be empty, so it
// widens to the single source pixel at its start. An empty source yields an all-black bitmap of
// the requested size.
TNBitmapa Roztahni(const TNBitmapa& src, int32_t sirka, int32_t vyska) {
    TNBitmapa d;
    d.Sirka = sirka;
    d.Vyska = vyska;
    d.Rgb.assign(size_t(sirka) * size_t(vyska) * 3, 0);
    if (src.Sirka <= 0 || src.Vyska <= 0) return d;
    for (int32_t y = 0; y < vyska; ++y) {
        int64_t y0 = int64_t(y) * src.Vyska / vyska, y1 = int64_t(y + 1) * src.Vyska / vyska;
        if (y1 <= y0) y1 = y0 + 1;
        for (int32_t x = 0; x < sirka; ++x) {
            int64_t x0 = int64_t(x) * src.Sirka / sirka, x1 = int64_t(x + 1) * src.Sirka / sirka;
            if (x1 <= x0) x1 = x0 + 1;
            uint64_t s[3] = {0, 0, 0};
            for (int64_t yy = y0; yy < y1; ++yy) {
                const uint8_t* p = src.Rgb.data() + (size_t(yy) * size_t(src.Sirka) + size_t(x0)) * 3;
                for (int64_t xx = x0; xx < x1; ++xx, p += 3) {
                    s[0] += p[0];
                    s[1] += p[1];
                    s[2] += p[2];
                }
            }
            // n is at least 1, because both spans were widened to at least one pixel.
            const uint64_t n = uint64_t((y1 - y0) * (x1 - x0));
            uint8_t* q = d.Rgb.data() + (size_t(y) * size_t(sirka) + size_t(x)) * 3;
            for (int c = 0; c < 3; ++c)
                q[c] = uint8_t((s[c] + n / 2) / n);
        }
    }
    return d;
}

// Refuses an empty bitmap or one whose buffer is shorter than its sides need. Encodes with 4:2:0
// chroma subsampling and accurate DCT at the given quality into a buffer the library allocates.
// drzak frees that buffer through tjFree on every path, including a failed compression.
bool Koduj(const TNBitmapa& b, int kvalita, std::string& out) {
    if (b.Sirka <= 0 || b.Vyska <= 0 || b.Rgb.size() < size_t(b.Sirka) * size_t(b.Vyska) * 3) return false;
    Handle h(tjInitCompress());
    if (!h.h) return false;
    unsigned char* buf = nullptr;
    unsigned long velikost = 0;
    const int rc = tjCompress2(h.h, b.Rgb.data(), b.Sirka, 0, b.Vyska, TJPF_RGB, &buf, &velikost, TJSAMP_420,
                               kvalita, TJFLAG_ACCURATEDCT);
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> drzak(buf, [](unsigned char* p) { tjFree(p); });
    if (rc != 0 || !buf) return false;
    try {
        // Copies the compressed bytes into out; an allocation failure returns false.
        out.assign(reinterpret_cast<const char*>(buf), velikost);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace jpeg
