#include "core/media/TNFiltr.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/media/TNMediaItem.h"
#include "core/media/TNSloupce.h"
#include "core/seam/Seam.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"

void ZpravaFiltrNelzeNastavit() {
    seam::Chyba(ZUtf8("Seznam filtru se nepodařilo nastavit!\nProgram pravděpodobně nemá dostatek operační "
                      "paměti.\nUkončete některé běžící aplikace nebo restartujte počítač a akci opakujte."));
}

// Appends the collation key of the text (the bytes of TNKolace::Klic) to the buffer.
TNFiltr::TextovyKlic TNFiltr::PridejKlic(std::string& buf, const std::array<uint16_t, 256>& tabulka,
                                         const TNString& t, int32_t index) {
    const std::string_view v = t.View();
    const size_t od = buf.size(), delka = 2 * v.size() + 2;
    buf.resize(od + delka);
    auto* q = reinterpret_cast<uint8_t*>(buf.data() + od);
    for (char c : v) {
        const uint16_t p = tabulka[uint8_t(c)];
        *q++ = uint8_t(p >> 8);
        *q++ = uint8_t(p);
    }
    *q++ = uint8_t(tabulka[0] >> 8);
    *q = uint8_t(tabulka[0]);
    TextovyKlic k{0, uint32_t(od), uint32_t(delka), index};
    for (size_t i = 0; i < 8; ++i)
        k.predpona = (k.predpona << 8) | (i < delka ? uint8_t(buf[od + i]) : 0);
    return k;
}

std::array<uint16_t, 256> TNFiltr::TabulkaKlicu() {
    // The values of TNKolace::Klic: table position + 2 for every byte (the terminator uses byte 0).
    std::array<uint16_t, 256> t{};
    const TNKolace& kol = TNKolace::Globalni();
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] = uint16_t(kol.Pozice(uint8_t(c)) + 2);
    return t;
}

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

static inline uint8_t Sloz(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c;
}

TNHledac::TNHledac(std::string_view jehla) {
    jehla_.resize(jehla.size());
    for (size_t i = 0; i < jehla.size(); ++i)
        jehla_[i] = char(Sloz(uint8_t(jehla[i])));
}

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
    const __m128i maska = _mm_set1_epi8(0x20), cil = _mm_set1_epi8(char(prvni));
    for (; p + 16 <= posledniStart + 1; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + p));
        auto bity = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, maska), cil)));
        for (; bity; bity &= bity - 1)
            if (zbytek(p + size_t(__builtin_ctz(bity)))) return true;
    }
#endif
    for (; p <= posledniStart; ++p)
        if ((h[p] | 0x20) == prvni && zbytek(p)) return true;
    return false;
}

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

bool ObsahujeText(const TNMediaItem& z, const TNString& text, int32_t selektor) {
    return ObsahujeText(z, TNHledac(text.View()), selektor);
}

int32_t OznacNalezene(TNSeznam<TNMediaItem>& z, const TNHledac& hledac, int32_t selektor, int32_t od,
                      int32_t doIndexu) {
    constexpr int32_t kZaznamDopredu = 8, kTextyDopredu = 4;
    doIndexu = std::min(doIndexu, z.Pocet());
    int32_t nalezeno = 0;
    for (int32_t i = std::max(od, 0); i < doIndexu; ++i) {
        if (i + kZaznamDopredu < doIndexu) {
            const auto* r = reinterpret_cast<const char*>(&z[i + kZaznamDopredu]);
            for (size_t o = 0; o < sizeof(TNMediaItem); o += 64)
                __builtin_prefetch(r + o);
        }
        if (i + kTextyDopredu < doIndexu) {
            const TNMediaItem& r = z[i + kTextyDopredu];
            for (const TNString* t :
                 {&r.Nazev, &r.PuvodniNazev, &r.Interpret, &r.Popis, &r.Poznamka, &r.Jazyk, &r.ZemePuvodu})
                if (t->data()) __builtin_prefetch(t->data());
        }
        const bool n = ObsahujeText(z[i], hledac, selektor);
        z[i].Nalezeno.store(n, std::memory_order_relaxed);
        nalezeno += n;
    }
    return nalezeno;
}
