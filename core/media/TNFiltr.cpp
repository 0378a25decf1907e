#include "core/media/TNFiltr.h"

#include "core/media/TNMediaItem.h"
#include "core/media/TNSloupce.h"
#include "core/seam/Seam.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"

void ZpravaFiltrNelzeNastavit() {
    seam::Chyba(ZUtf8("Seznam filtru se nepodařilo nastavit!\nProgram pravděpodobně nemá dostatek operační "
                      "paměti.\nUkončete některé běžící aplikace nebo restartujte počítač a akci opakujte."));
}

std::string KlicTextu(const TNString& t) { return TNKolace::Globalni().Klic(t.View()); }

bool SeradZaznamy(TNFiltr& f, const TNSeznam<TNMediaItem>& z, std::string_view klic, bool vzestupne) {
    auto zaz = [&](const TNJedenFiltr& e) -> const TNMediaItem& { return z[e.Index]; };
    auto cislo = [&](auto pole) {
        return f.SeradPodle([&](const TNJedenFiltr& e) { return int64_t(pole(zaz(e))); }, vzestupne);
    };
    auto datum = [&](auto pole) {
        return f.SeradPodle([&](const TNJedenFiltr& e) { return KlicData(pole(zaz(e))); }, vzestupne);
    };
    auto text = [&](auto pole) {
        return f.SeradPodle([&](const TNJedenFiltr& e) { return KlicTextu(pole(zaz(e))); }, vzestupne);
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

static inline uint8_t Sloz(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c; }

TNHledac::TNHledac(std::string_view jehla) {
    jehla_.resize(jehla.size());
    for (size_t i = 0; i < jehla.size(); ++i) jehla_[i] = char(Sloz(uint8_t(jehla[i])));
    const uint32_t m = uint32_t(jehla_.size());
    skok_.fill(m == 0 ? 1 : m);
    for (uint32_t i = 0; i + 1 < m; ++i) skok_[uint8_t(jehla_[i])] = m - 1 - i;
}

bool TNHledac::Najdi(std::string_view text) const {
    const size_t m = jehla_.size(), n = text.size();
    if (m == 0 || n < m) return false;
    const auto* h = reinterpret_cast<const uint8_t*>(text.data());
    const auto* j = reinterpret_cast<const uint8_t*>(jehla_.data());
    size_t p = 0;
    while (p + m <= n) {
        const uint8_t posledni = Sloz(h[p + m - 1]);
        if (posledni == j[m - 1]) {
            size_t k = 0;
            while (k + 1 < m && Sloz(h[p + k]) == j[k]) ++k;
            if (k + 1 == m) return true;
        }
        p += skok_[posledni];
    }
    return false;
}

bool ObsahujeText(const TNMediaItem& z, const TNHledac& hledac, int32_t selektor) {
    const TNString* pole[7] = {&z.Nazev, &z.PuvodniNazev, &z.Interpret, &z.Popis,
                               &z.Poznamka, &z.Jazyk, &z.ZemePuvodu};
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
