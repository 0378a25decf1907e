/*
 * Reads, writes, compares, filters and sorts the catalogue's loans. A TNMediaPujcka reads the
 * field layout of the section version it is given (1 to 3) and always writes the newest layout.
 * The TNMediaPujcky section holds a version, the count, the next identifier, a column set (from
 * version 2 on) and then the loans. Removal and reading mark the list for rebuilding, and
 * PrestavPujcky then rebuilds the filtered list by return state and sorts it by the sort column of
 * the column set.
 */
#include "core/media/TNMediaPujcky.h"

#include <string>

// The three dates are reset and then set to today, so a blank loan is lent, due and returned on
// the current day.
void TNMediaPujcka::Vycisti() {
    Id = -1;
    KOdstraneni = false;
    Typ = 0;
    for (TNString* t : {&Kod, &Nazev, &PuvodniNazev, &Interpret, &CeleJmeno, &Ulice, &PSC, &Obec, &Okres,
                        &Kraj, &Stat, &PevnaLinka, &CisloPrukazu, &Telefon, &Email, &Poznamka})
        t->Vymaz();
    RokVydani.Reset();
    for (TNDatumCas* d : {&PujcenoDne, &MaVratitDne, &VracenoDne}) {
        d->Reset();
        d->NastavDnes();
    }
    Vraceno = false;
    Pujcovne = Splaceno = 0;
}

// Copies every field from o; without withIdentity the own Id taken before the copy is put back, so
// only the data is taken over.
void TNMediaPujcka::Prevezmi(const TNMediaPujcka& o, bool withIdentity) {
    const int32_t id = Id;
    *this = o;
    if (!withIdentity) Id = id;
}

// Vycisti runs first so fields an older version lacks keep their blank values: Kod exists from
// version 2, version 1 stores the two names as Text16, and Vraceno is stored only from version 3
// (false before).
bool TNMediaPujcka::Nacti(ByteReader& r, int verze) {
    Vycisti();
    r.Num32(Id), r.Num16(Typ);
    if (verze >= 2) r.Text8(Kod);
    if (verze == 1)
        r.Text16(Nazev), r.Text16(PuvodniNazev);
    else
        r.Text8(Nazev), r.Text8(PuvodniNazev);
    r.Text8(Interpret), r.DatumCas(RokVydani), r.DatumCas(PujcenoDne), r.DatumCas(MaVratitDne);
    if (verze >= 3) r.Flag(Vraceno);
    r.DatumCas(VracenoDne), r.Num16(Pujcovne), r.Num16(Splaceno), r.Text16(CeleJmeno);
    for (TNString* t :
         {&Ulice, &PSC, &Obec, &Okres, &Kraj, &Stat, &PevnaLinka, &CisloPrukazu, &Telefon, &Email, &Poznamka})
        r.Text8(*t);
    // The individual reads are not checked; the reader's own state reports whether any of them
    // failed.
    return r.Ok();
}

void TNMediaPujcka::Zapis(ByteWriter& w) const {
    w.Num32(Id), w.Num16(Typ), w.Text8(Kod), w.Text8(Nazev), w.Text8(PuvodniNazev);
    w.Text8(Interpret), w.DatumCas(RokVydani), w.DatumCas(PujcenoDne), w.DatumCas(MaVratitDne);
    w.Flag(Vraceno);
    w.DatumCas(VracenoDne), w.Num16(Pujcovne), w.Num16(Splaceno), w.Text16(CeleJmeno);
    for (const TNString* t :
         {&Ulice, &PSC, &Obec, &Okres, &Kraj, &Stat, &PevnaLinka, &CisloPrukazu, &Telefon, &Email, &Poznamka})
        w.Text8(*t);
}

// Compares the written bytes, so any field that Zapis writes, Id included, makes two loans differ.
bool TNMediaPujcka::StejnaData(const TNMediaPujcka& o) const {
    ByteWriter a, b;
    Zapis(a);
    o.Zapis(b);
    return a.Data() == b.Data();
}

void TNMediaPujcky::Reset() {
    Vymaz();
    DalsiId = 1;
    VerzeSekce = kVerze;
    Prestavit = false;
    AktivniPujcka.Vycisti();
    VychoziSloupcePujcek(Sloupce);
    AktualniFiltr = 0;
    Filtr = TNFiltr();
}

int32_t TNMediaPujcky::IndexPujcky(int32_t id) const {
    return IndexPodleId(id);
}

// All marks are cleared first so only the listed indexes are removed; invalid indexes are skipped
// and repeated ones mark the same loan.
void TNMediaPujcky::SmazPujcky(const std::vector<int32_t>& indexy) {
    for (auto& p : *this)
        p->KOdstraneni = false;
    for (int32_t i : indexy)
        if (PlatnyIndex(i)) (*this)[i].KOdstraneni = true;
    Zkompaktuj();
    OznacProPrestaveni();
}

bool TNMediaPujcky::PrestavPujcky() {
    // Nothing is rebuilt unless the filter or the list asked for it.
    if (!Filtr.Prestavit && !Prestavit) return true;
    if (!Filtr.Postav(
            Pocet(), [&](int32_t j) { return Filtr.PropoustiStav((*this)[j].Vraceno); },
            [&](int32_t j) { return (*this)[j].Id; }))
        return false;
    // The flags are cleared only after both building and sorting succeed, so a failed attempt is
    // repeated on the next call.
    if (!SeradPujcky()) return false;
    Filtr.Prestavit = false;
    Prestavit = false;
    return true;
}

bool TNMediaPujcky::SeradPujcky() {
    std::string klic;
    bool vzestupne = true;
    SloupecRazeni(Sloupce, klic, vzestupne);
    return SeradPujckyPodle(Filtr, *this, klic, vzestupne);
}

bool SeradPujckyPodle(TNFiltr& f, const TNMediaPujcky& p, std::string_view klic, bool vzestupne) {
    auto pu = [&](const TNJedenFiltr& e) -> const TNMediaPujcka& { return p[e.Index]; };
    auto text = [&](auto pole) {
        return f.SeradPodleTextu([&](const TNJedenFiltr& e) -> const TNString& { return pole(pu(e)); },
                                 vzestupne);
    };
    auto datum = [&](auto pole) {
        return f.SeradPodle([&](const TNJedenFiltr& e) { return KlicData(pole(pu(e))); }, vzestupne);
    };
    using P = const TNMediaPujcka&;
    // The key is the column chosen for sorting; a key not listed here leaves the built order as it
    // is and still returns true.
    if (klic == "slTyp")
        return f.SeradPodle([&](const TNJedenFiltr& e) { return int64_t(pu(e).Typ); }, vzestupne);
    if (klic == "slNazev" || klic == "slNazev2") return text([](P x) -> const TNString& { return x.Nazev; });
    if (klic == "slPujcenoDne") return datum([](P x) -> const TNDatumCas& { return x.PujcenoDne; });
    if (klic == "slMaVratitDne") return datum([](P x) -> const TNDatumCas& { return x.MaVratitDne; });
    if (klic == "slVracenoDne") return datum([](P x) -> const TNDatumCas& { return x.VracenoDne; });
    if (klic == "slCenaPujcky")
        return f.SeradPodle([&](const TNJedenFiltr& e) { return int64_t(pu(e).Pujcovne); }, vzestupne);
    if (klic == "slCeleJmeno") return text([](P x) -> const TNString& { return x.CeleJmeno; });
    if (klic == "slCisloPrukazu") return text([](P x) -> const TNString& { return x.CisloPrukazu; });
    return true;
}

bool TNMediaPujcky::Nacti(ByteReader& r) {
    uint16_t verze = 0;
    if (!r.Num16(verze)) return false;
    // Any version outside 1 to 3 fails the reader, so callers see one failure state.
    if (verze < 1 || verze > 3) {
        r.Selhani();
        return false;
    }
    int32_t n = 0, dalsi = 0;
    // The count is read through Pocet together with the smallest size a loan takes in the file.
    if (!r.Pocet(n, TNMediaPujcka::kMinVelikost) || !r.Num32(dalsi)) return false;
    if (verze >= 2 && !Sloupce.Nacti(r)) return false;
    // Older sections carry no column set, or one that the current columns replace.
    if (verze < 3) VychoziSloupcePujcek(Sloupce);
    Vymaz();
    if (!Zmen(n)) {
        r.Selhani();
        return false;
    }
    for (auto& p : *this)
        if (!p->Nacti(r, verze)) return false;
    // DalsiId and VerzeSekce change only after every loan was read.
    DalsiId = dalsi;
    VerzeSekce = verze;
    OznacProPrestaveni();
    return true;
}

void TNMediaPujcky::Zapis(ByteWriter& w) const {
    // Always writes kVerze with a column set, in the layout that Nacti reads for version 3.
    w.Num16(kVerze);
    w.Num32(Pocet());
    w.Num32(DalsiId);
    Sloupce.Zapis(w);
    for (const auto& p : *this)
        p->Zapis(w);
}
