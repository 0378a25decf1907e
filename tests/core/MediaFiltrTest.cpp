/*
 * Tests the catalogue's filtered tab lists and its background text search. Random catalogues check
 * that sorting a filter by each column key, in both directions, gives exactly the order of an
 * adjacent-swap sort built on the reference comparison. Fixed catalogues check which records each
 * tab lists, the type and loan-state flags, the busy cursor, and which fields ObsahujeText
 * searches. The THledani tests drive the search thread through its callbacks: Pozadej queues a
 * request, progress and results come back through Dispecer and the clock handler ObsluzHodiny,
 * matching records get Nalezeno, and list commands such as Pridej wait while a search runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/media/THledani.h"
#include "core/media/TNFiltr.h"
#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace {

void NactiKolaci() {
    ASSERT_TRUE(TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat"));
}

// The column keys tried in every round. The last three fall through to 0 in the reference
// comparison, so sorting by them must leave the list as built.
const char* const kKlice[] = {"slID",          "slTyp",           "slKod",
                              "slNazev",       "slNazev2",        "slPuvodniNazev",
                              "slInterpret",   "slDatumPorizeni", "slPorizovaciCena",
                              "slDatumVydani", "slRokVydani",     "slJazyk",
                              "slZeme",        "slOriginal",      "slHodnoceni",
                              "slPujcovne",    "slHomepage",      "slFanClubHomepage",
                              "slEAN",         "slMamShlednuto",  "slUmisteni",
                              "slVytvoreno",   "slZmeneno",       "slNahled",
                              "slPujceno",     "neznamy"};

// The documented comparison of two records by a column key (sign only); 0 for keys not listed.
int RefPorovnej(const TNMediaItem& a, const TNMediaItem& b, const std::string& k) {
    // Text keys go through the global collation, dates through Porovnej and numbers through a
    // plain three-way comparison. Both title keys compare Nazev, and slRokVydani compares only the
    // release year.
    const TNKolace& c = TNKolace::Globalni();
    auto num = [](int64_t x, int64_t y) { return x < y ? -1 : x > y ? 1 : 0; };
    if (k == "slID") return num(a.Id, b.Id);
    if (k == "slTyp") return num(a.Typ, b.Typ);
    if (k == "slKod") return c.Porovnej(a.Kod, b.Kod);
    if (k == "slNazev" || k == "slNazev2") return c.Porovnej(a.Nazev, b.Nazev);
    if (k == "slPuvodniNazev") return c.Porovnej(a.PuvodniNazev, b.PuvodniNazev);
    if (k == "slInterpret") return c.Porovnej(a.Interpret, b.Interpret);
    if (k == "slDatumPorizeni") return Porovnej(a.DatumPorizeni, b.DatumPorizeni);
    if (k == "slPorizovaciCena") return num(a.PorizovaciCena, b.PorizovaciCena);
    if (k == "slDatumVydani") return Porovnej(a.DatumVydani, b.DatumVydani);
    if (k == "slRokVydani") return num(a.DatumVydani.Rok, b.DatumVydani.Rok);
    if (k == "slJazyk") return c.Porovnej(a.Jazyk, b.Jazyk);
    if (k == "slZeme") return c.Porovnej(a.ZemePuvodu, b.ZemePuvodu);
    if (k == "slOriginal") return num(a.Original, b.Original);
    if (k == "slHodnoceni") return num(a.Hodnoceni, b.Hodnoceni);
    if (k == "slPujcovne") return num(a.Pujcovne, b.Pujcovne);
    if (k == "slHomepage") return c.Porovnej(a.Homepage, b.Homepage);
    if (k == "slFanClubHomepage") return c.Porovnej(a.FanClubHomepage, b.FanClubHomepage);
    if (k == "slEAN") return c.Porovnej(a.EAN, b.EAN);
    if (k == "slMamShlednuto") return num(a.MamShlednuto, b.MamShlednuto);
    if (k == "slUmisteni") return c.Porovnej(a.Umisteni, b.Umisteni);
    if (k == "slVytvoreno") return Porovnej(a.Vytvoreno, b.Vytvoreno);
    if (k == "slZmeneno") return Porovnej(a.Zmeneno, b.Zmeneno);
    return 0;
}

// The documented sort, literally: adjacent-swap passes, at most count + 1 of them.
std::vector<int32_t> RefBublina(std::vector<int32_t> idx, const TNSeznam<TNMediaItem>& z,
                                const std::string& k, bool vzestupne) {
    const size_t n = idx.size();
    // n + 1 passes is only an upper bound, because a pass with no swap ends the loop. Swapping
    // only on a strict difference keeps equal keys in their starting order, and the real sort must
    // match that tie order.
    for (size_t pruchod = 0; pruchod < n + 1; ++pruchod) {
        bool prohozeno = false;
        for (size_t i = 0; i + 1 < n; ++i) {
            const int c = RefPorovnej(z[idx[i]], z[idx[i + 1]], k);
            if (vzestupne ? c > 0 : c < 0) {
                std::swap(idx[i], idx[i + 1]);
                prohozeno = true;
            }
        }
        if (!prohozeno) break;
    }
    return idx;
}

std::string NahodnyText(std::mt19937& g, bool uzkaAbeceda) {
    std::uniform_int_distribution<int> delka(0, 6);
    std::uniform_int_distribution<int> bajt(1, 255);
    std::uniform_int_distribution<int> uzky(0, 5);
    // A small alphabet of a letter in both cases, two bytes above 127, another letter and a space,
    // so that case, accents and spaces decide many comparisons.
    const char abeceda[] = {'a', 'A', char(0xE1), char(0xC1), 'b', ' '};
    std::string s;
    // Texts that agree beyond their first eight letters, where the sort's short prefix cannot decide.
    if (uzkaAbeceda && uzky(g) < 2)
        for (int i = 0; i < 9; ++i)
            s.push_back(abeceda[size_t(i * 7 % 6)]);
    const int n = delka(g);
    for (int i = 0; i < n; ++i)
        s.push_back(uzkaAbeceda ? abeceda[uzky(g)] : char(bajt(g)));
    return s;
}

// `spolecne`: a beginning every text shares (as codes and EANs often do).
void NahodnyKatalog(TNMediaList& k, std::mt19937& g, int n, const std::string& spolecne = "") {
    std::uniform_int_distribution<int> male(0, 4);
    std::uniform_int_distribution<int> typ(0, 4);
    std::bernoulli_distribution uzka(0.6);
    for (int i = 0; i < n; ++i) {
        const int32_t j = k.Pridej(typ(g));
        TNMediaItem& z = k.Zaznamy[j];
        z.Id = male(g) * 3; // equal identifiers too
        for (TNString* t : {&z.Kod, &z.Nazev, &z.PuvodniNazev, &z.Interpret, &z.Jazyk, &z.ZemePuvodu,
                            &z.Homepage, &z.FanClubHomepage, &z.EAN, &z.Umisteni})
            t->Nastav(spolecne + NahodnyText(g, uzka(g)));
        for (TNDatumCas* d : {&z.DatumPorizeni, &z.DatumVydani, &z.Vytvoreno, &z.Zmeneno}) {
            // All draws come from 0 to 4, so dates often tie. The third argument is 0 when its
            // draw is 0, a one-in-five chance, and 2000 to 2004 otherwise.
            d->Nastav(1 + male(g), 1 + male(g) % 2, male(g) == 0 ? 0 : 2000 + male(g), male(g), male(g),
                      male(g));
            d->Milisekunda = uint16_t(male(g)); // not compared
        }
        z.PorizovaciCena = male(g) * 100;
        z.Original = male(g) % 3;
        z.Hodnoceni = male(g) * 10;
        z.Pujcovne = male(g);
        z.MamShlednuto = male(g) % 2;
    }
}

// Lists the record indices of the filter's entries in list order, which is the form the sort and
// tab checks compare.
std::vector<int32_t> Indexy(const TNFiltr& f) {
    std::vector<int32_t> v;
    for (const auto& e : f)
        v.push_back(e->Index);
    return v;
}

} // namespace

TEST(SeradFiltr, EqualsTheDocumentedBubbleSortForEveryKeyAndDirection) {
    NactiKolaci();
    std::mt19937 g(20261216);
    const struct {
        int velikost;
        std::string spolecne;
    } kola[] = {{1, ""}, {2, ""}, {17, ""}, {64, ""}, {150, ""}, {150, "8590000"}, {40, "Aa\xe1 "}};
    for (int kolo = 0; kolo < int(std::size(kola)); ++kolo) {
        TNMediaList k;
        NahodnyKatalog(k, g, kola[kolo].velikost, kola[kolo].spolecne);
        std::vector<int32_t> vse;
        for (int32_t i = 0; i < k.Zaznamy.Pocet(); ++i)
            vse.push_back(i);
        // Start from a shuffled entry list so that "keeps the order as built" is visible.
        std::shuffle(vse.begin(), vse.end(), g);
        for (const char* klic : kKlice) {
            for (bool vzestupne : {true, false}) {
                TNFiltr f;
                // Every position passes the filter and carries its record's identifier. The Index
                // fields are then overwritten so that entry i points at record vse[i], in shuffled
                // order.
                f.Postav(
                    int32_t(vse.size()), [](int32_t) { return true; },
                    [&](int32_t j) { return k.Zaznamy[vse[size_t(j)]].Id; });
                for (int32_t i = 0; i < f.Pocet(); ++i)
                    f[i].Index = vse[size_t(i)];
                // The result must equal the reference run from the same shuffled start, which also
                // pins down the order of ties.
                ASSERT_TRUE(SeradZaznamy(f, k.Zaznamy, klic, vzestupne));
                EXPECT_EQ(Indexy(f), RefBublina(vse, k.Zaznamy, klic, vzestupne))
                    << klic << (vzestupne ? " asc" : " desc") << " round " << kolo;
            }
        }
    }
}

TEST(SeradFiltr, SortColumnOfTheViewAndDefaults) {
    NactiKolaci();
    TNMediaList k;
    for (const char* n : {"Beta", "alfa", "Gama", "alfa"})
        k.Zaznamy[k.Pridej(TypAudio)].Nazev.Nastav(n);
    k.Zaznamy[1].DatumVydani.Rok = 1999;
    k.Zaznamy[2].DatumVydani.Rok = 2001;
    TNSloupce& s = k.Sloupce[0];
    for (auto& c : s)
        c->RaditPodle = false;
    ASSERT_TRUE(k.PrestavFiltr());
    // No sort column: "slNazev" ascending becomes the sort column.
    EXPECT_EQ(Indexy(k.Filtry[0]), (std::vector<int32_t>{1, 3, 0, 2}));
    EXPECT_EQ(s.IndexRazeni(), s.IndexKlice("slNazev"));
    EXPECT_TRUE(s[s.IndexKlice("slNazev")].Vzestupne);

    // Two equal titles keep catalogue order in both directions.
    s[s.IndexKlice("slNazev")].Vzestupne = false;
    ASSERT_TRUE(k.SeradFiltr());
    // Descending reverses the titles, yet records 1 and 3 stay in that order.
    EXPECT_EQ(Indexy(k.Filtry[0]), (std::vector<int32_t>{2, 0, 1, 3}));

    // The last flagged column wins; year 0 (no release date) sorts first.
    s[s.IndexKlice("slRokVydani")].RaditPodle = true;
    s[s.IndexKlice("slRokVydani")].Vzestupne = true;
    ASSERT_TRUE(k.SeradFiltr());
    // Records 0 and 3 have year 0 and come first, followed by 1999 (record 1) and 2001 (record 2).
    EXPECT_EQ(Indexy(k.Filtry[0]), (std::vector<int32_t>{0, 3, 1, 2}));

    // The view chooses the set. Sorting the list again keeps equal keys in the list's present
    // order (as the adjacent-swap passes do); a rebuild starts again from record order.
    k.TypZobrazeniSloupcu = 1;
    ASSERT_TRUE(k.SeradFiltr());
    // The expected order matches a title sort of the previous list {0, 3, 1, 2}: the two alfa
    // records come out as 3, 1 because that was their present order.
    EXPECT_EQ(Indexy(k.Filtry[0]), (std::vector<int32_t>{3, 1, 0, 2}));
    k.Filtry[0].Prestavit = true;
    ASSERT_TRUE(k.PrestavFiltr());
    // The rebuild starts again from record order, so they return to 1, 3.
    EXPECT_EQ(Indexy(k.Filtry[0]), (std::vector<int32_t>{1, 3, 0, 2}));
}

TEST(PrestavFiltr, TabsTypesAndLoanState) {
    TNMediaList k;
    struct R {
        int typ;
        bool prani, smazano, nalezeno, pujceno;
    } rs[] = {
        {TypAudio, false, false, false, false}, {TypVideo, false, false, true, true},
        {TypKniha, true, false, true, false},   {TypVideo, true, true, true, false},
        {0, false, false, true, false},         {TypAudio, false, true, false, true},
    };
    for (const auto& r : rs) {
        TNMediaItem& z = k.Zaznamy[k.Pridej(r.typ)];
        z.NaSeznamuPrani = r.prani;
        z.Smazano = r.smazano;
        z.Nalezeno = r.nalezeno;
        z.Pujceno = r.pujceno;
    }
    // Switches to tab t, forces its rebuild and checks that the flag is cleared. The indices are
    // sorted, so only membership is compared, not order.
    auto tab = [&](int t) {
        k.AktualniZalozka = t;
        k.Filtry[size_t(t)].Prestavit = true;
        EXPECT_TRUE(k.PrestavFiltr());
        EXPECT_FALSE(k.Filtry[size_t(t)].Prestavit);
        std::vector<int32_t> v = Indexy(k.Filtry[size_t(t)]);
        std::sort(v.begin(), v.end());
        return v;
    };
    // Tab 0 leaves out record 4, whose type 0 is none of the media types, as well as the wish-list
    // and deleted records.
    EXPECT_EQ(tab(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(tab(1), (std::vector<int32_t>{2}));
    EXPECT_EQ(tab(2), (std::vector<int32_t>{3, 5})); // wish list and deleted: only in " Smazané "
    EXPECT_EQ(tab(3), (std::vector<int32_t>{}));     // no search result yet
    k.HledaniAktivni = true;
    // With the search active, tab 3 lists found records except record 3, which is deleted, and
    // record 4, which has type 0.
    EXPECT_EQ(tab(3), (std::vector<int32_t>{1, 2}));

    k.Filtry[0].Video = false;
    EXPECT_EQ(tab(0), (std::vector<int32_t>{0}));
    EXPECT_EQ(tab(3), (std::vector<int32_t>{1, 2})); // other tabs keep their own flags
    k.Filtry[0].Video = true;
    k.Filtry[0].StavPujceni = 2;
    // StavPujceni 2 keeps only loaned records and 1 keeps only records not on loan; 7 keeps both.
    EXPECT_EQ(tab(0), (std::vector<int32_t>{1}));
    k.Filtry[0].StavPujceni = 1;
    EXPECT_EQ(tab(0), (std::vector<int32_t>{0}));
    k.Filtry[0].StavPujceni = 7;
    EXPECT_EQ(tab(0), (std::vector<int32_t>{0, 1}));
    // Each entry copies the identifier of the record it points to.
    EXPECT_EQ(k.Filtry[0][0].Id, k.Zaznamy[k.Filtry[0][0].Index].Id);

    // Nothing happens without the rebuild flag or outside the tabs.
    k.Zaznamy[0].Smazano = true;
    k.AktualniZalozka = 0;
    // Prestavit was cleared by the last rebuild, so the newly deleted record 0 is still listed and
    // the count stays 2.
    EXPECT_TRUE(k.PrestavFiltr());
    EXPECT_EQ(k.Filtry[0].Pocet(), 2);
    k.AktualniZalozka = 4;
    // Tab 4 has no filter of its own, yet the call still reports success.
    EXPECT_TRUE(k.PrestavFiltr());
    // With these arguments OznacZmenu flags every filter for rebuild while leaving Upraveno false.
    k.OznacZmenu(true, false);
    for (const auto& f : k.Filtry)
        EXPECT_TRUE(f.Prestavit);
    EXPECT_FALSE(k.Upraveno);
}

TEST(PrestavFiltr, BusyCursorOnlyForLargeCatalogues) {
    TNMediaList k;
    for (int i = 0; i < 5000; ++i)
        k.Pridej(TypAudio);
    Recorder rec;
    k.PrestavFiltr();
    EXPECT_EQ(rec.maxKurzor, 0);
    k.Pridej(TypAudio);
    k.Filtry[0].Prestavit = true;
    k.PrestavFiltr();
    // 5000 records left maxKurzor at 0, but 5001 raise it to 1 and end with kurzor back at 0, so
    // the busy cursor appears only above 5000 records and is restored afterwards.
    EXPECT_EQ(rec.maxKurzor, 1);
    EXPECT_EQ(rec.kurzor, 0);
    EXPECT_EQ(k.Filtry[0].Pocet(), 5001);
}

TEST(ObsahujeText, FindsWhatNajdiFindsAndNothingElse) {
    std::mt19937 g(7);
    std::uniform_int_distribution<int> bajt(1, 255), abc(0, 7), delka(0, 70), jd(1, 4), sel(0, 8);
    const char abeceda[] = {'a', 'A', 'b', 'B', char(0xE8), char(0xC8), 'z', 'Z'};
    for (int kolo = 0; kolo < 3000; ++kolo) {
        // Three rounds in four use a narrow alphabet of case pairs, two of them bytes above 127,
        // so matches are frequent; the rest use any non-zero byte.
        const bool uzka = kolo % 4 != 0;
        auto text = [&](int n) {
            std::string s;
            for (int i = 0; i < n; ++i)
                s.push_back(uzka ? abeceda[abc(g)] : char(bajt(g)));
            return s;
        };
        TNMediaItem z;
        // The seven searched fields in selector order: selector f picks pole[f - 1], and selector
        // 0 picks them all.
        TNString* pole[7] = {&z.Nazev,    &z.PuvodniNazev, &z.Interpret, &z.Popis,
                             &z.Poznamka, &z.Jazyk,        &z.ZemePuvodu};
        for (TNString* p : pole)
            p->Nastav(text(delka(g)));
        z.Kod.Nastav(text(10)); // not searched
        z.EAN.Nastav(text(10));
        const TNString jehla(text(jd(g)));
        const int s = sel(g);
        bool ocekavano = false;
        for (int f = 1; f <= 7; ++f) {
            if (s != 0 && s != f) continue;
            TNString kopie = *pole[f - 1];
            // The expected answer comes from Najdi on a copy, starting at 0 with both flags false,
            // so ObsahujeText is held to exactly Najdi's matching rules.
            kopie.Najdi(jehla.View(), 0, false, false);
            ocekavano = ocekavano || kopie.Nalezeno;
        }
        EXPECT_EQ(ObsahujeText(z, jehla, s), ocekavano) << kolo;
    }
}

TEST(ObsahujeText, DocumentedCases) {
    TNMediaItem z;
    z.Nazev.Nastav("Rock&Roll");
    z.Popis.Nastav("Hard rock");
    z.Jazyk.Nastav(Cz("Česky"));
    EXPECT_TRUE(ObsahujeText(z, TNString("rock"), 0));
    // Selector 1 is Nazev, 4 is Popis and 6 is Jazyk, following the field order of the randomised
    // test. "Rock&Roll" matches "rock" because ASCII case is ignored.
    EXPECT_TRUE(ObsahujeText(z, TNString("rock"), 1));
    EXPECT_FALSE(ObsahujeText(z, TNString("&Roll"), 4)); // only Popis
    EXPECT_TRUE(ObsahujeText(z, TNString("HARD"), 4));
    EXPECT_FALSE(ObsahujeText(z, TNString("Cesky"), 0));
    EXPECT_FALSE(ObsahujeText(z, TNString(Cz("česky")), 6)); // accented capitals are not folded
    EXPECT_TRUE(ObsahujeText(z, TNString(Cz("ČESKY")), 6));
    // An empty needle matches nothing, even with every field selected.
    EXPECT_FALSE(ObsahujeText(z, TNString(""), 0));
}

namespace {

// Waits (main thread) until the search has ended and its hand-over has run.
bool CekejNaKonec(THledani& h, TNMediaList& k, int ocekavanychKoncu, std::atomic<int>& koncu) {
    // Polls up to 500 times at 10 ms intervals, about five seconds, calling the clock handler on
    // each pass so that queued work gets to run.
    for (int i = 0; i < 500; ++i) {
        h.ObsluzHodiny();
        if (koncu >= ocekavanychKoncu && h.StavHledani == THledani::Necinny) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    (void)k;
    return false;
}

} // namespace

TEST(THledani, SearchMarksRecordsAndShowsTabThree) {
    TNMediaList k;
    for (const char* n : {"Hard rock", "Pop", "Rock&Roll", "Jazz"})
        k.Zaznamy[k.Pridej(TypAudio)].Nazev.Nastav(n);
    k.Zaznamy[3].Poznamka.Nastav("rock");
    k.Zaznamy[2].Smazano = true;

    THledani h(k);
    std::atomic<int> koncu{0};
    std::vector<int32_t> prubeh;
    // Display values are stored as -1000 - m so they stay distinct from the NastavPrubeh positions
    // in the same vector.
    h.ZobrazPrubeh = [&](int32_t m) { prubeh.push_back(-1000 - m); };
    h.NastavPrubeh = [&](int32_t p) { prubeh.push_back(p); };
    h.PoHledani = [&] { ++koncu; };
    h.Spust();

    Recorder rec;
    // A one-letter text is refused with a message and starts no search.
    EXPECT_FALSE(k.ZacniHledani(TNString("r")));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Pro hledání zadejte nejméně dva znaky!");

    ASSERT_TRUE(k.ZacniHledani(TNString("rock")));
    // Selector 1 searches only Nazev.
    h.Pozadej(TNString("rock"), 1);
    ASSERT_TRUE(CekejNaKonec(h, k, 1, koncu));
    EXPECT_TRUE(k.HledaniAktivni);
    EXPECT_EQ(k.AktualniZalozka, 3);
    EXPECT_EQ(Indexy(k.Filtry[3]),
              (std::vector<int32_t>{0})); // "Rock&Roll" is deleted; Poznamka not searched
    EXPECT_TRUE(k.Zaznamy[2].Nalezeno);
    EXPECT_FALSE(k.Zaznamy[3].Nalezeno);
    ASSERT_FALSE(prubeh.empty());
    // -1004 means the display was first called with the record count, 4, and -999 means it was
    // last called with -1.
    EXPECT_EQ(prubeh.front(), -1004);
    EXPECT_EQ(prubeh.back(), -999); // hidden at the end
    h.Ukonci();
}

// The walk on two threads must visit every record once, whichever thread takes which run.
TEST(THledani, BothCoresMarkWhatOneWalkMarks) {
    TNMediaList k;
    constexpr int32_t kPocet = 10007; // several runs and a short last one
    for (int32_t i = 0; i < kPocet; ++i) {
        TNMediaItem& z = k.Zaznamy[k.Pridej(TypAudio)];
        z.Nazev.Nastav("Zaznam " + std::to_string(i));
        if (i % 7 == 0) z.Popis.Nastav("hard ROCK");
        if (i % 11 == 0) z.Jazyk.Nastav("rock");
    }
    for (int32_t selektor : {0, 4, 6}) {
        const TNHledac h("rock");
        std::vector<bool> ocekavane;
        int32_t ocekavanych = 0;
        for (int32_t i = 0; i < kPocet; ++i) {
            ocekavane.push_back(ObsahujeText(k.Zaznamy[i], h, selektor));
            ocekavanych += ocekavane.back();
            k.Zaznamy[i].Nalezeno = !ocekavane.back(); // a record left out keeps the wrong mark
        }
        std::vector<int32_t> prubeh;
        // OznacVse walks all records on the calling thread's request and returns how many it
        // marked.
        const int32_t nalezeno =
            THledani::OznacVse(k.Zaznamy, h, selektor, [&](int32_t p) { prubeh.push_back(p); });
        EXPECT_EQ(nalezeno, ocekavanych) << "selector " << selektor;
        for (int32_t i = 0; i < kPocet; ++i)
            ASSERT_EQ(k.Zaznamy[i].Nalezeno.load(), ocekavane[size_t(i)])
                << "record " << i << ", selector " << selektor;
        ASSERT_FALSE(prubeh.empty());
        // Progress from both threads arrives in non-decreasing order and ends at the total count.
        EXPECT_TRUE(std::is_sorted(prubeh.begin(), prubeh.end()));
        EXPECT_EQ(prubeh.back(), kPocet);
    }
}

TEST(THledani, RequestDuringSearchIsTakenAfterwardsAndCommandsWait) {
    TNMediaList k;
    for (int i = 0; i < 2000; ++i)
        k.Zaznamy[k.Pridej(TypVideo)].Nazev.Nastav(i % 2 ? "alfa" : "beta");
    THledani h(k);
    std::atomic<int> koncu{0};
    h.PoHledani = [&] { ++koncu; };
    std::atomic<int> pozice{0};
    std::atomic<bool> pustit{false};
    // The progress hand-over blocks the search until the test lets it go on.
    h.Dispecer = [&](std::function<void()> f) {
        if (!pustit.load()) {
            // pozice counts the hand-overs held back, which tells the test that the search is
            // running and currently stopped.
            ++pozice;
            while (!pustit.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        f();
        return true;
    };
    h.NastavPrubeh = [](int32_t) {};
    h.PoHledani = [&] { ++koncu; };
    h.Spust();
    TNString text("alfa");
    h.Pozadej(text, 0);
    while (pozice.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(h.StavHledani.load(), THledani::Bezi);
    // A second request while it runs: its own copy of the text, taken after the first ends.
    h.Pozadej(text, 0);
    // Changing the text after the request must not change what the queued search looks for.
    text.Nastav("beta");
    EXPECT_EQ(h.StavHledani.load(), THledani::Bezi);

    std::atomic<bool> pridano{false};
    std::thread prikaz([&] {
        k.Pridej(TypAudio); // waits for the search
        pridano = true;
    });
    // 50 ms gives Pridej time to return if it were not waiting for the search.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(pridano.load());
    // Releasing the held hand-over lets the searches continue, after which Pridej can return.
    pustit = true;
    prikaz.join();
    EXPECT_TRUE(pridano.load());
    // Two ends are expected, one for each request.
    for (int i = 0; i < 500 && (koncu < 2 || h.StavHledani != THledani::Necinny); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(koncu, 2);
    EXPECT_TRUE(k.Zaznamy[1].Nalezeno);
    EXPECT_FALSE(k.Zaznamy[0].Nalezeno); // "alfa" both times, not "beta"
    h.Ukonci();
}

TEST(THledani, AnUnexpectedErrorEndsTheThreadAndTheClockRestartsIt) {
    TNMediaList k;
    for (const char* n : {"alfa", "beta"})
        k.Zaznamy[k.Pridej(TypKniha)].Nazev.Nastav(n);
    THledani h(k);
    bool chyba = true;
    std::atomic<int> koncu{0};
    h.Dispecer = [&](std::function<void()> f) {
        f();
        return true;
    };
    // The first progress display throws, ending the search thread with an error.
    h.ZobrazPrubeh = [&](int32_t) {
        if (chyba) throw std::runtime_error("window gone");
    };
    h.PoHledani = [&] { ++koncu; };
    h.Spust();
    h.Pozadej(TNString("alfa"), 0);
    for (int i = 0; i < 500 && !h.PozadavekRestartu.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The thread signals a restart request instead of letting the error escape.
    ASSERT_TRUE(h.PozadavekRestartu.load());
    for (int i = 0; i < 500 && h.VlaknoBezi(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(h.VlaknoBezi());
    EXPECT_EQ(h.StavHledani.load(), THledani::Necinny);
    k.Pridej(TypAudio); // the record lock was released

    chyba = false;
    // The clock handler sees the restart request, clears it and starts a new thread.
    h.ObsluzHodiny();
    EXPECT_FALSE(h.PozadavekRestartu.load());
    EXPECT_TRUE(h.VlaknoBezi());
    h.Pozadej(TNString("beta"), 0);
    for (int i = 0; i < 500 && koncu == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(koncu, 1);
    // Record 1 is "beta", so the restarted thread searches normally.
    EXPECT_TRUE(k.Zaznamy[1].Nalezeno);
    h.Ukonci();
}
