/*
 * Builds, compares, stores and applies the column sets of the lists. Each set is a list of
 * TNSloupec entries plus DalsiId, and is built either from the default tables here, through Postav
 * and PostavZobrazeni, or from a stored section through Nacti. NaplnHlavicku pushes the visible
 * columns into a header control, and PrevezmiSirky reads the user's widths back in the same
 * visible order, so both depend on that shared order. Vychozi builds the five default sets once,
 * and the public functions copy one of them into the caller's set.
 */
#include "core/media/TNSloupce.h"

#include <algorithm>
#include <array>
#include <climits>

#include "core/text/Cp1250.h"

// Cislo and KOdstraneni take no part in the comparison, so two columns that differ only in those
// runtime fields count as equal.
bool TNSloupec::operator==(const TNSloupec& o) const {
    return Id == o.Id && Klic == o.Klic && Titulek == o.Titulek && Napoveda == o.Napoveda &&
           Sirka == o.Sirka && Viditelny == o.Viditelny && MenitelnaSirka == o.MenitelnaSirka &&
           VlevoZarovnany == o.VlevoZarovnany && MinVyskaRadku == o.MinVyskaRadku && Radku == o.Radku &&
           Raditelny == o.Raditelny && RaditPodle == o.RaditPodle && Vzestupne == o.Vzestupne;
}

// DalsiId is compared as well, so two sets with identical columns but a different next identifier
// differ.
bool TNSloupce::operator==(const TNSloupce& o) const {
    if (Pocet() != o.Pocet() || DalsiId != o.DalsiId) return false;
    for (int32_t i = 0; i < Pocet(); ++i)
        if (!((*this)[i] == o[i])) return false;
    return true;
}

int32_t TNSloupce::Pridej(std::string_view klic, std::string_view titulek, bool raditelny, int32_t radku,
                          int32_t minVyska, bool vlevo, bool menitelna, bool viditelny, int32_t sirka,
                          std::string_view napoveda) {
    // A negative index from the base list means no entry was added; the caller gets -1 and the set
    // is unchanged.
    const int32_t i = TNSeznam::Pridej();
    if (i < 0) return -1;
    TNSloupec& s = (*this)[i];
    s.Klic.Nastav(klic);
    s.Titulek.Nastav(titulek);
    s.Napoveda.Nastav(napoveda);
    s.Raditelny = raditelny;
    s.Radku = radku;
    s.MinVyskaRadku = minVyska;
    s.VlevoZarovnany = vlevo;
    s.MenitelnaSirka = menitelna;
    s.Viditelny = viditelny;
    s.Sirka = sirka;
    return i;
}

bool TNSloupce::Nacti(ByteReader& r) {
    uint16_t verze = 0;
    if (!r.Num16(verze)) return false;
    // This check runs before Vymaz, so a bad version leaves the current columns as they were.
    if (verze != 1 && verze != 2) {
        r.Selhani();
        return false;
    }
    int32_t n = 0, dalsi = 0;
    // The count is checked against the minimum size of a version-1 column before any entry is
    // created.
    if (!r.Pocet(n, TNSloupec::kMinVelikost) || !r.Num32(dalsi)) return false;
    Vymaz();
    if (!Zmen(n)) {
        r.Selhani();
        return false;
    }
    for (auto& p : *this) {
        TNSloupec& s = *p;
        // The reads are chained without checks; a failure is looked for once per column, through
        // r.Ok() after its last read.
        r.Num32(s.Id), r.Text8(s.Klic), r.Text8(s.Titulek), r.Text8(s.Napoveda), r.Num16(s.Sirka);
        r.Flag(s.Viditelny), r.Flag(s.MenitelnaSirka), r.Flag(s.VlevoZarovnany);
        // Version 1 carries none of these five fields, so they keep whatever Zmen gave the new
        // entries.
        if (verze == 2) {
            r.Num16(s.MinVyskaRadku), r.Num8(s.Radku), r.Flag(s.Raditelny), r.Flag(s.RaditPodle);
            r.Flag(s.Vzestupne);
        }
        if (!r.Ok()) {
            Vymaz();
            return false;
        }
    }
    // DalsiId changes only after every column has been read.
    DalsiId = dalsi;
    return true;
}

void TNSloupce::Zapis(ByteWriter& w) const {
    // The set is always written as version 2 with every field, whatever version it was read from.
    w.Num16(kVerze);
    w.Num32(Pocet());
    w.Num32(DalsiId);
    for (const auto& p : *this) {
        const TNSloupec& s = *p;
        w.Num32(s.Id), w.Text8(s.Klic), w.Text8(s.Titulek), w.Text8(s.Napoveda), w.Num16(s.Sirka);
        w.Flag(s.Viditelny), w.Flag(s.MenitelnaSirka), w.Flag(s.VlevoZarovnany);
        w.Num16(s.MinVyskaRadku), w.Num8(s.Radku), w.Flag(s.Raditelny), w.Flag(s.RaditPodle),
            w.Flag(s.Vzestupne);
    }
}

// The first column whose key matches wins; -1 when no column has the key.
int32_t TNSloupce::IndexKlice(std::string_view klic) const {
    for (int32_t i = 0; i < Pocet(); ++i)
        if ((*this)[i].Klic == klic) return i;
    return -1;
}

// The search runs from the end, so when several columns carry RaditPodle, the last one counts.
int32_t TNSloupce::IndexRazeni() const {
    for (int32_t i = Pocet() - 1; i >= 0; --i)
        if ((*this)[i].RaditPodle) return i;
    return -1;
}

void TNSloupce::NaplnHlavicku(IHlavicka& h) const {
    h.ZacatekUprav();
    h.VymazSekce();
    for (const auto& p : *this) {
        const TNSloupec& s = *p;
        // Hidden columns get no section, so a section index is the column's position among the
        // visible columns only.
        if (!s.Viditelny) continue;
        std::string titulek = s.Titulek.Str();
        // The sort direction is appended to the caption: an ascending sort on "Název" shows
        // "Název+", a descending one "Název-".
        if (s.Raditelny && s.RaditPodle) titulek += s.Vzestupne ? '+' : '-';
        const int32_t k = h.PridejSekci(TNString(titulek));
        h.NastavSirku(k, s.Sirka);
        h.NastavKlikaci(k, s.Raditelny);
        // Setting the minimum and maximum to the current width pins a column that must not be
        // resized.
        if (!s.MenitelnaSirka) h.NastavMezeSirky(k, s.Sirka, s.Sirka);
    }
    h.KonecUprav();
}

int32_t TNSloupce::PrizpusobSirku(int32_t celkovaSirka) {
    int32_t vybrany = -1;
    for (int32_t i = 0; i < Pocet(); ++i) {
        const TNSloupec& s = (*this)[i];
        // The comparison is strict, so among visible resizable columns of equal width the first
        // one is chosen.
        if (s.Viditelny && s.MenitelnaSirka && (vybrany < 0 || s.Sirka > (*this)[vybrany].Sirka)) vybrany = i;
    }
    if (vybrany < 0) return -1;
    int64_t soucet = 0;
    for (int32_t i = 0; i < Pocet(); ++i)
        if (i != vybrany && (*this)[i].Viditelny) soucet += (*this)[i].Sirka;
    // Example: a total of 800 with the other visible columns summing to 500 gives 800 - 17 - 500 =
    // 283. The result can be zero or negative when the others are already wider, and it is only
    // clamped to the int32 range.
    const int64_t nova = int64_t(celkovaSirka) - 17 - soucet;
    (*this)[vybrany].Sirka = int32_t(std::clamp<int64_t>(nova, INT32_MIN, INT32_MAX));
    return (*this)[vybrany].Sirka;
}

// The sections are expected to be in NaplnHlavicku's order; the k-th visible column takes the
// width of section k.
void TNSloupce::PrevezmiSirky(const IHlavicka& h) {
    int32_t k = 0;
    for (auto& p : *this) {
        if (!p->Viditelny) continue;
        // When the header has fewer sections than there are visible columns, the remaining columns
        // keep their widths.
        if (k >= h.PocetSekci()) break;
        p->Sirka = h.Sirka(k++);
    }
}

namespace {

// One row of a default table; the fields are in the same order as the parameters of
// TNSloupce::Pridej.
struct Radek {
    const char* klic;
    const char* titulek;
    bool raditelny;
    int32_t radku, minVyska;
    bool vlevo, menitelna, viditelny;
    int32_t sirka;
    const char* napoveda;
};

// Table A: the default columns of the catalogue list.
const Radek kTabulkaA[] = {
    {"slID", "ID", true, 1, 0, false, true, false, 60, "ID záznamu v databázi"},
    {"slTyp", "", true, 1, 22, true, false, true, 22, "Typ záznamu"},
    {"slNahled", "Náhled", false, 0, 44, true, false, true, 44, "Náhled obalu nebo fotografie"},
    {"slKod", "Kód", true, 1, 0, true, true, false, 50, "Označení záznamu"},
    {"slNazev", "Název/Původní", true, 2, 0, true, true, true, 160, ""},
    {"slNazev2", "Název", true, 1, 0, true, true, false, 160, ""},
    {"slPuvodniNazev", "Originální název", true, 1, 0, true, true, false, 160, ""},
    {"slInterpret", "Interpret", true, 1, 0, true, true, true, 100, ""},
    {"slDatumPorizeni", "Pořízeno", true, 1, 0, false, true, false, 60, "Datum pořízení předmětu záznamu"},
    {"slPorizovaciCena", "Cena", true, 1, 0, false, true, false, 60, "Pořizovací cena"},
    {"slDatumVydani", "Vydáno dne", true, 1, 0, false, true, false, 60, "Datum vydání"},
    {"slRokVydani", "Rok", true, 1, 0, false, true, true, 40, "Rok vydání"},
    {"slJazyk", "Jazyk", true, 1, 0, true, true, false, 80, ""},
    {"slZeme", "Země", true, 1, 0, true, true, false, 80, "Země původu"},
    {"slOriginal", "Orig.", true, 1, 0, true, true, true, 50, "Originální médium nebo kopie"},
    {"slHodnoceni", "Hodnocení", true, 1, 0, false, true, true, 70, ""},
    {"slPujceno", "Půjčeno", false, 2, 0, false, true, true, 60, "Půjčeno od - do"},
    {"slPujceno2", "Půjčeno", false, 1, 0, false, true, false, 60, "Půjčeno od"},
    {"slPujcovne", "Půjčovné", true, 1, 0, false, true, false, 60, ""},
    {"slPujcujici", "Půjčující", false, 1, 0, true, true, false, 120,
     "Jméno osoby, která má půjčeno dané médium"},
    {"slHomepage", "Www", true, 1, 0, true, true, false, 120, "Domovská www stránka"},
    {"slFanClubHomepage", "Fanklub", true, 1, 0, true, true, false, 120, "Domovská www stránka fanklubu"},
    {"slEAN", "EAN", true, 1, 0, false, true, false, 80, "Čárový kód EAN"},
    {"slMamShlednuto", "Shlédnuto", true, 1, 0, false, true, false, 50,
     "Informace, zda máte médium poslechnuté, shlédnuté nebo přečtené"},
    {"slUmisteni", "Umístění", true, 1, 0, false, true, false, 80, "Místo, kde je médium fyzicky umístěno"},
    {"slVytvoreno", "Přidáno", true, 1, 0, false, true, false, 60, "Datum přidání záznamu do databáze"},
    {"slZmeneno", "Změněno", true, 1, 0, false, true, false, 60, "Datum poslední změny záznamu"},
};

// Table B: the default columns of the loans list.
const Radek kTabulkaB[] = {
    {"slID", "ID", true, 1, 0, false, true, false, 60, "ID záznamu v databázi"},
    {"slTyp", "", true, 1, 22, true, false, true, 22, "Typ média"},
    {"slKod", "Kód", true, 1, 0, true, true, false, 50, "Označení záznamu"},
    {"slNazev", "Název", true, 1, 0, true, true, true, 185, ""},
    {"slPuvodniNazev", "Originální název", true, 1, 0, true, true, false, 160, ""},
    {"slInterpret", "Interpret", true, 1, 0, true, true, false, 100, ""},
    {"slDatumVydani", "Vydáno dne", true, 1, 0, false, true, false, 60, "Datum vydání"},
    {"slRokVydani", "Rok", true, 1, 0, false, true, false, 40, "Rok vydání"},
    {"slPujcenoDne", "Půjčeno dne", true, 1, 0, false, true, true, 75, ""},
    {"slMaVratitDne", "Má vrátit", true, 1, 0, false, true, true, 75, ""},
    {"slVracenoDne", "Vráceno dne", true, 1, 0, false, true, true, 75, ""},
    {"slCenaPujcky", "Půjčovné", true, 1, 0, false, true, true, 60, ""},
    {"slCenaPujckyZaplacena", "Splaceno", true, 1, 0, false, true, false, 60, "Splacená částka z půjčovného"},
    {"slCeleJmeno", "Celé jméno", true, 1, 0, true, true, true, 145, ""},
    {"slCisloPrukazu", "Průkaz č.", true, 1, 0, false, true, true, 80, "Číslo průkazu"},
    {"slUlice", "Ulice", true, 1, 0, true, true, false, 70, ""},
    {"slPSC", "PSČ", true, 1, 0, true, true, false, 28, ""},
    {"slObec", "Obec", true, 1, 0, false, true, false, 70, ""},
    {"slOkres", "Okres", false, 2, 0, false, true, false, 70, ""},
    {"slKraj", "Kraj", false, 2, 0, false, true, false, 70, ""},
    {"slStat", "Stát", false, 2, 0, false, true, false, 70, ""},
    {"slTelefon", "Telefon", false, 2, 0, false, true, false, 70, ""},
    {"slPevnaLinka", "Pevná linka", false, 2, 0, false, true, false, 70, ""},
    {"slEmail", "E-mail", false, 2, 0, false, true, false, 70, ""},
    {"slVytvoreno", "Přidáno", true, 1, 0, false, true, false, 60, "Datum přidání záznamu do databáze"},
    {"slZmeneno", "Změněno", true, 1, 0, false, true, false, 60, "Datum poslední změny záznamu"},
};

// Rebuilds the set from scratch: DalsiId starts at 1, the columns are added in table order, and
// the caption and hint are converted with ZUtf8.
template <size_t N> void Postav(TNSloupce& s, const Radek (&tabulka)[N]) {
    s.Vymaz();
    s.DalsiId = 1;
    for (const Radek& r : tabulka)
        s.Pridej(r.klic, ZUtf8(r.titulek), r.raditelny, r.radku, r.minVyska, r.vlevo, r.menitelna,
                 r.viditelny, r.sirka, ZUtf8(r.napoveda));
    // Every default set sorts ascending by slNazev when the table has that key.
    const int32_t n = s.IndexKlice("slNazev");
    if (n >= 0) {
        s[n].RaditPodle = true;
        s[n].Vzestupne = true;
    }
}

} // namespace

namespace {

// Views 0 and 3 are table A unchanged. The lookup helper expects each key to exist in table A.
void PostavZobrazeni(TNSloupce& s, int32_t zobrazeni) {
    Postav(s, kTabulkaA);
    auto sl = [&](std::string_view klic) -> TNSloupec& { return s[s.IndexKlice(klic)]; };
    // View 1 swaps the one-line and two-line variants of the title and loan columns. slNazev keeps
    // the sort flag from Postav.
    if (zobrazeni == 1) {
        sl("slNazev").Titulek.Nastav(ZUtf8("Název"));
        sl("slNazev").Radku = 1;
        sl("slNazev2").Titulek.Nastav(ZUtf8("Název/Původní"));
        sl("slNazev2").Radku = 2;
        sl("slPujceno").Radku = 1;
        sl("slPujceno").Napoveda.Nastav(ZUtf8("Půjčeno od"));
        sl("slPujceno2").Radku = 2;
        sl("slPujceno2").Napoveda.Nastav(ZUtf8("Půjčeno od - do"));
    } else if (zobrazeni == 2) {
        sl("slOriginal").Viditelny = false;
        sl("slHodnoceni").Viditelny = false;
        sl("slPujcovne").Viditelny = true;
        sl("slPujcujici").Viditelny = true;
    }
}

// Built once: every new or reset catalogue copies them.
const std::array<TNSloupce, 5>& Vychozi() {
    // A function-local static is initialised once, on the first call. Slots 0-3 are the catalogue
    // views and slot 4 is the loans set.
    static const std::array<TNSloupce, 5> sady = [] {
        std::array<TNSloupce, 5> a;
        for (int32_t v = 0; v < 4; ++v)
            PostavZobrazeni(a[size_t(v)], v);
        Postav(a[4], kTabulkaB);
        return a;
    }();
    return sady;
}

} // namespace

// Views outside 0-3 get an empty set with DalsiId 1, so slot 4 is reached only through
// VychoziSloupcePujcek.
void VychoziSloupceZobrazeni(TNSloupce& s, int32_t zobrazeni) {
    if (zobrazeni < 0 || zobrazeni > 3) {
        s.Vymaz();
        s.DalsiId = 1;
        return;
    }
    s.Prevezmi(Vychozi()[size_t(zobrazeni)]);
}

void VychoziSloupcePujcek(TNSloupce& s) {
    s.Prevezmi(Vychozi()[4]);
}
