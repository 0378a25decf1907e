/*
 * Sorts the filter list and searches record texts. SeradTexty turns each text into a byte key
 * whose plain byte order follows TNKolace's order. It sorts on a packed 8-byte prefix and compares
 * the full keys only when prefixes tie. SeradZaznamy chooses the field and the kind of key from a
 * column key, and SloupecRazeni picks that column. TNHledac does a substring search that ignores
 * ASCII case, which ObsahujeText and OznacNalezene apply to a record's text fields before storing
 * the found flag.
 */
#include "core/media/TNFiltr.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/media/TNMediaItem.h"
#include "core/media/TNSloupce.h"
#include "core/seam/Seam.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"

// Shown by SeradTexty before it returns false on an allocation failure.
void ZpravaFiltrNelzeNastavit() {
    seam::Chyba(ZUtf8("Seznam filtru se nepodařilo nastavit!\nProgram pravděpodobně nemá dostatek operační "
                      "paměti.\nUkončete některé běžící aplikace nebo restartujte počítač a akci opakujte."));
}

namespace {

// One key as a slice [od, od + delka) of the shared buffer, with its packed leading bytes for
// quick comparison.
struct TextovyKlic {
    uint64_t predpona; // the first 8 key bytes, big-endian
    uint32_t od, delka;
    int32_t second; // entry index
};

// The values of TNKolace::Klic (table position + 2 for every byte; the terminator uses byte 0)
// take at most 256 distinct values: each byte gets the rank of its value among them, so one byte
// per character keeps the order of Klic's two.
std::array<uint8_t, 256> TabulkaKlicu() {
    // The values are sorted and made unique, and each byte's rank is found by lower_bound. Bytes
    // with the same collation position thus get the same rank and compare equal.
    const TNKolace& kol = TNKolace::Globalni();
    std::array<int, 256> hodnota{};
    for (int c = 0; c < 256; ++c)
        hodnota[size_t(c)] = kol.Pozice(uint8_t(c)) + 2;
    std::array<int, 256> serazene = hodnota;
    std::sort(serazene.begin(), serazene.end());
    const auto konec = std::unique(serazene.begin(), serazene.end());
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] =
            uint8_t(std::lower_bound(serazene.begin(), konec, hodnota[size_t(c)]) - serazene.begin());
    return t;
}

// Appends the collation key of the text (the ranks of its bytes, then the terminator's) to buf.
TextovyKlic PridejKlic(char* buf, size_t od, const std::array<uint8_t, 256>& tabulka, std::string_view v,
                       int32_t index) {
    // Writes v.size() + 1 bytes from od; the caller must have room for them. The prefix packs the
    // first eight key bytes, the first most significant, padded with zeros. A 3-byte key r0 r1 r2
    // thus packs as r0 r1 r2 0 0 0 0 0, and comparing prefixes as integers agrees with comparing
    // those bytes.
    const size_t delka = v.size() + 1;
    auto* const z = reinterpret_cast<uint8_t*>(buf + od);
    for (size_t i = 0; i < v.size(); ++i)
        z[i] = tabulka[uint8_t(v[i])];
    z[v.size()] = tabulka[0];
    TextovyKlic k{0, uint32_t(od), uint32_t(delka), index};
    for (size_t i = 0; i < 8; ++i)
        k.predpona = (k.predpona << 8) | (i < delka ? z[i] : 0);
    return k;
}

} // namespace

// All keys lie back to back in one buffer sized as the sum of text lengths plus one each. Any
// bad_alloc shows the message and returns false. Preusporadej runs last, so a failure before it
// leaves the order untouched.
bool TNFiltr::SeradTexty(const std::vector<const TNString*>& texty, bool vzestupne) {
    try {
        std::vector<TextovyKlic> klice;
        klice.reserve(texty.size());
        size_t celkem = 0;
        for (const TNString* t : texty)
            celkem += size_t(t->Delka()) + 1;
        std::unique_ptr<char[]> buf(new char[celkem]);
        const std::array<uint8_t, 256> tabulka = TabulkaKlicu();
        // Bound by memory: the texts of a few entries ahead are fetched early.
        constexpr size_t kDopredu = 6;
        size_t od = 0;
        for (size_t i = 0; i < texty.size(); ++i) {
            if (i + kDopredu < texty.size())
                if (const char* d = texty[i + kDopredu]->data()) __builtin_prefetch(d);
            klice.push_back(PridejKlic(buf.get(), od, tabulka, texty[i]->View(), int32_t(i)));
            od += klice.back().delka;
        }
        // Bytes that every key begins with decide nothing (codes and EANs often share their first
        // digits): the short prefix starts after them.
        const auto* const z = reinterpret_cast<const uint8_t*>(buf.get());
        // Compares every key with the first to find how many leading bytes all share. Two EANs
        // 8594001 and 8594123 share four, which are then skipped. If all keys are equal, the whole
        // length is shared and every key becomes empty.
        size_t spolecne = klice.empty() ? 0 : klice[0].delka;
        for (const TextovyKlic& k : klice) {
            size_t i = 0;
            const size_t mez = std::min<size_t>(spolecne, k.delka);
            while (i < mez && z[k.od + i] == z[klice[0].od + i])
                ++i;
            spolecne = i;
        }
        if (spolecne > 0)
            for (TextovyKlic& k : klice) {
                // The prefix is repacked from the new start.
                k.od += uint32_t(spolecne);
                k.delka -= uint32_t(spolecne);
                k.predpona = 0;
                for (size_t i = 0; i < 8; ++i)
                    k.predpona = (k.predpona << 8) | (i < k.delka ? z[k.od + i] : 0);
            }
        // Merge sort: titles repeat often, and equal keys cost a full comparison each.
        const char* const b = buf.get();
        // Prefixes decide most pairs. On a tie the remaining keys are compared as string_view,
        // whose char comparison works on unsigned bytes like the prefix.
        auto mensi = [b](const TextovyKlic& x, const TextovyKlic& y) {
            if (x.predpona != y.predpona) return x.predpona < y.predpona;
            return std::string_view(b + x.od, x.delka) < std::string_view(b + y.od, y.delka);
        };
        // Stable, so equal texts keep their prior order. Descending swaps the arguments rather
        // than negating the result, so ties still keep that order.
        if (vzestupne)
            std::stable_sort(klice.begin(), klice.end(), mensi);
        else
            std::stable_sort(klice.begin(), klice.end(),
                             [&](const TextovyKlic& x, const TextovyKlic& y) { return mensi(y, x); });
        Preusporadej(klice);
    } catch (const std::bad_alloc&) {
        ZpravaFiltrNelzeNastavit();
        return false;
    }
    return true;
}

// Numbers are widened to int64, dates go through KlicData, and texts through SeradPodleTextu.
// slNazev and slNazev2 both sort by Nazev. The result is that of the chosen sort, and an unknown
// key leaves the order unchanged and returns true.
bool SeradZaznamy(TNFiltr& f, const TNSeznam<TNMediaItem>& z, std::string_view klic, bool vzestupne) {
    auto zaz = [&](const TNJedenFiltr& e) -> const TNMediaItem& { return z[e.Index]; };
    auto cislo = [&](auto pole) {
        return f.SeradPodle([&](const TNJedenFiltr& e) { return int64_t(pole(zaz(e))); }, vzestupne);
    };
    auto datum = [&](auto pole) {
        return f.SeradPodle([&](const TNJedenFiltr& e) { return KlicData(pole(zaz(e))); }, vzestupne);
    };
    auto text = [&](auto pole) {
        return f.SeradPodleTextu([&](const TNJedenFiltr& e) -> const TNString& { return pole(zaz(e)); },
                                 vzestupne);
    };
    using Z = const TNMediaItem&;
    if (klic == "slID") return cislo([](Z r) { return r.Id; });
    if (klic == "slTyp") return cislo([](Z r) { return r.Typ; });
    if (klic == "slKod") return text([](Z r) -> const TNString& { return r.Kod; });
    if (klic == "slNazev" || klic == "slNazev2") return text([](Z r) -> const TNString& { return r.Nazev; });
    if (klic == "slPuvodniNazev") return text([](Z r) -> const TNString& { return r.PuvodniNazev; });
    if (klic == "slInterpret") return text([](Z r) -> const TNString& { return r.Interpret; });
    if (klic == "slDatumPorizeni") return datum([](Z r) -> const TNDatumCas& { return r.DatumPorizeni; });
    if (klic == "slPorizovaciCena") return cislo([](Z r) { return r.PorizovaciCena; });
    if (klic == "slDatumVydani") return datum([](Z r) -> const TNDatumCas& { return r.DatumVydani; });
    if (klic == "slRokVydani") return cislo([](Z r) { return r.DatumVydani.Rok; });
    if (klic == "slJazyk") return text([](Z r) -> const TNString& { return r.Jazyk; });
    if (klic == "slZeme") return text([](Z r) -> const TNString& { return r.ZemePuvodu; });
    if (klic == "slOriginal") return cislo([](Z r) { return r.Original; });
    if (klic == "slHodnoceni") return cislo([](Z r) { return r.Hodnoceni; });
    if (klic == "slPujcovne") return cislo([](Z r) { return r.Pujcovne; });
    if (klic == "slHomepage") return text([](Z r) -> const TNString& { return r.Homepage; });
    if (klic == "slFanClubHomepage") return text([](Z r) -> const TNString& { return r.FanClubHomepage; });
    if (klic == "slEAN") return text([](Z r) -> const TNString& { return r.EAN; });
    if (klic == "slMamShlednuto") return cislo([](Z r) { return r.MamShlednuto; });
    if (klic == "slUmisteni") return text([](Z r) -> const TNString& { return r.Umisteni; });
    if (klic == "slVytvoreno") return datum([](Z r) -> const TNDatumCas& { return r.Vytvoreno; });
    if (klic == "slZmeneno") return datum([](Z r) -> const TNDatumCas& { return r.Zmeneno; });
    return true;
}

// Uses the column marked for sorting. With none, it marks the slNazev column as ascending. With no
// slNazev column either, it reports slNazev ascending and returns false with nothing marked.
bool SloupecRazeni(TNSloupce& s, std::string& klic, bool& vzestupne) {
    int32_t i = s.IndexRazeni();
    if (i < 0) {
        i = s.IndexKlice("slNazev");
        if (i < 0) {
            klic = "slNazev";
            vzestupne = true;
            return false;
        }
        s[i].RaditPodle = true;
        s[i].Vzestupne = true;
    }
    klic = s[i].Klic.Str();
    vzestupne = s[i].Vzestupne;
    return true;
}

// Only A-Z are folded; every other byte, including all above 127, stays as it is, so the case of
// those still matters.
static inline uint8_t Sloz(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c;
}

TNHledac::TNHledac(std::string_view jehla) {
    jehla_.resize(jehla.size());
    for (size_t i = 0; i < jehla.size(); ++i)
        jehla_[i] = char(Sloz(uint8_t(jehla[i])));
}

// An empty needle, or a text shorter than it, finds nothing. Candidates for the first byte are
// located fast, and zbytek checks the other m - 1 bytes after folding them. posledniStart is the
// last start where the needle still fits.
bool TNHledac::Najdi(std::string_view text) const {
    const size_t m = jehla_.size(), n = text.size();
    if (m == 0 || n < m) return false;
    const auto* h = reinterpret_cast<const uint8_t*>(text.data());
    const auto* j = reinterpret_cast<const uint8_t*>(jehla_.data());
    const uint8_t prvni = j[0];
    const size_t posledniStart = n - m;
    auto zbytek = [&](size_t p) {
        size_t k = 1;
        while (k < m && Sloz(h[p + k]) == j[k])
            ++k;
        return k == m;
    };
    // The memchr length covers the bytes from p up to posledniStart inclusive, so no match can
    // start too late.
    if (prvni < 'a' || prvni > 'z') {
        // Not a letter: its only form is found by memchr.
        for (const uint8_t* p = h;
             (p = static_cast<const uint8_t*>(std::memchr(p, prvni, posledniStart - size_t(p - h) + 1))); ++p)
            if (zbytek(size_t(p - h))) return true;
        return false;
    }
    // A letter a-z: OR-ing 0x20 maps exactly its capital onto it and nothing else onto it.
    size_t p = 0;
#if defined(__SSE2__)
    // Tests sixteen starts at once: OR with 0x20, compare with the first needle byte, and movemask
    // sets one bit per hit, tried lowest first. The loop needs p + 15 <= posledniStart < n, so
    // each load stays inside the text.
    const __m128i maska = _mm_set1_epi8(0x20), cil = _mm_set1_epi8(char(prvni));
    for (; p + 16 <= posledniStart + 1; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + p));
        auto bity = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, maska), cil)));
        for (; bity; bity &= bity - 1)
            if (zbytek(p + size_t(__builtin_ctz(bity)))) return true;
    }
#endif
    // Checks the starts left over after the 16-byte steps, or all of them without SSE2.
    for (; p <= posledniStart; ++p)
        if ((h[p] | 0x20) == prvni && zbytek(p)) return true;
    return false;
}

// Selector 0 searches all seven fields. 1-7 pick one field in the order of pole, and any other
// value finds nothing.
bool ObsahujeText(const TNMediaItem& z, const TNHledac& hledac, int32_t selektor) {
    const TNString* pole[7] = {&z.Nazev,    &z.PuvodniNazev, &z.Interpret, &z.Popis,
                               &z.Poznamka, &z.Jazyk,        &z.ZemePuvodu};
    if (selektor == 0) {
        for (const TNString* p : pole)
            if (hledac.Najdi(p->View())) return true;
        return false;
    }
    if (selektor < 1 || selektor > 7) return false;
    return hledac.Najdi(pole[selektor - 1]->View());
}

// Builds and folds a new TNHledac on each call.
bool ObsahujeText(const TNMediaItem& z, const TNString& text, int32_t selektor) {
    return ObsahujeText(z, TNHledac(text.View()), selektor);
}

// Marks the records in [od, doIndexu), clamped to the list, and returns how many matched. Record
// fields are prefetched eight ahead and text bytes four ahead. Each record's string objects are
// thus already loaded when their data pointers are read.
int32_t OznacNalezene(TNSeznam<TNMediaItem>& z, const TNHledac& hledac, int32_t selektor, int32_t od,
                      int32_t doIndexu) {
    constexpr int32_t kZaznamDopredu = 8, kTextyDopredu = 4;
    doIndexu = std::min(doIndexu, z.Pocet());
    int32_t nalezeno = 0;
    for (int32_t i = std::max(od, 0); i < doIndexu; ++i) {
        if (i + kZaznamDopredu < doIndexu) {
            // Only the lines that hold the searched texts and the mark, not the whole record.
            const TNMediaItem& r = z[i + kZaznamDopredu];
            for (const void* p : {static_cast<const void*>(&r.Nalezeno), static_cast<const void*>(&r.Nazev),
                                  static_cast<const void*>(&r.Interpret), static_cast<const void*>(&r.Jazyk),
                                  static_cast<const void*>(&r.Poznamka), static_cast<const void*>(&r.Popis)})
                __builtin_prefetch(p);
        }
        if (i + kTextyDopredu < doIndexu) {
            const TNMediaItem& r = z[i + kTextyDopredu];
            for (const TNString* t :
                 {&r.Nazev, &r.PuvodniNazev, &r.Interpret, &r.Popis, &r.Poznamka, &r.Jazyk, &r.ZemePuvodu})
                if (t->data()) __builtin_prefetch(t->data());
        }
        const bool n = ObsahujeText(z[i], hledac, selektor);
        // Relaxed store: in OznacVse each run goes to one thread, so each flag has only one
        // writer.
        z[i].Nalezeno.store(n, std::memory_order_relaxed);
        nalezeno += n;
    }
    return nalezeno;
}
