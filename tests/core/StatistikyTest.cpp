/*
 * Checks SpoctiStatistiky and ZaznamyGrafu against a catalogue that ks::Napln fills for one fixed
 * day, dnes. Wherever it can, each expectation is recomputed from the catalogue itself through the
 * Vlastni filter, so the tests follow the fixture's data instead of hard-coded lists. Each test
 * computes one TNStatistiky and then probes its overview, the bar lists in Grafy (one list per
 * DruhGrafu) and the overdue list Pozde. Sloupec finds a bar by its label, and ZaznamyGrafu turns
 * a bar back into record identifiers. The last test builds its own catalogue to cover the empty
 * case and a short span of years.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/media/Statistiky.h"
#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "support/KatalogStatistik.h"

namespace ks = katalog_statistik;

namespace {

// Builds a date from day, month and year through Nastav, so the test dates read in day-month-year
// order.
TNDatumCas Den(int d, int m, int r) {
    TNDatumCas x;
    x.Nastav(d, m, r);
    return x;
}

// Converts a TNString to UTF-8 so that bar labels and names can be compared with literal UTF-8
// text such as "ostatní".
std::string U8(const TNString& t) {
    return DoUtf8(t.View());
}

class Statistiky : public ::testing::Test {
  protected:
    // Napln gets the same day the statistics are later computed for, and the loan ages named in
    // the tests are counted back from that day.
    void SetUp() override { ks::Napln(k, dnes); }

    // The owned records (tab " Databáze ") as the test sees them.
    template <class F> std::vector<int32_t> Vlastni(F podminka) const {
        // Owned means neither deleted nor on the wish list. Identifiers come out in catalogue
        // order, which the vector comparisons with ZaznamyGrafu rely on.
        std::vector<int32_t> v;
        for (int32_t i = 0; i < k.Zaznamy.Pocet(); ++i) {
            const TNMediaItem& z = k.Zaznamy[i];
            if (!z.Smazano && !z.NaSeznamuPrani && podminka(z)) v.push_back(z.Id);
        }
        return v;
    }
    // Takes i as a position in Zaznamy, not as an identifier.
    int32_t IdVlastniho(int i) const { return k.Zaznamy[i].Id; }
    const TNSloupecGrafu& Sloupec(const TNStatistiky& s, DruhGrafu d, const std::string& popis) const {
        for (const auto& b : s.Grafy[int(d)])
            if (U8(b.Popis) == popis) return b;
        // A missing bar records a failure but returns a static empty bar, so the caller keeps
        // running and reports its own mismatches.
        ADD_FAILURE() << "no bar " << popis;
        static TNSloupecGrafu nic;
        return nic;
    }

    TNDatumCas dnes = Den(15, 3, 2026);
    TNMediaList k;
};

TEST_F(Statistiky, OverviewCountsRecordsLoansMoneyAndYears) {
    const TNStatistiky s = SpoctiStatistiky(k, dnes);
    const TNPrehledStatistik& p = s.Prehled;
    EXPECT_EQ(p.Zaznamu, ks::kVlastnich);
    // Each of types 1 to 3 is compared with a count taken through the same owned-record filter.
    for (int typ = 1; typ <= 3; ++typ)
        EXPECT_EQ(p.PodleTypu[typ], int(Vlastni([typ](const TNMediaItem& z) { return z.Typ == typ; }).size()))
            << typ;
    // A record both wished and deleted counts as deleted only.
    EXPECT_EQ(p.SeznamPrani, 3);
    EXPECT_EQ(p.Smazane, 2);
    // The expected purchase total assumes that owned record i costs 100*i+50; three records would
    // give 50+150+250 = 450.
    int64_t cena = 0;
    for (int i = 0; i < ks::kVlastnich; ++i)
        cena += 100 * i + 50;
    EXPECT_EQ(p.PorizovaciCena, cena);
    int64_t splaceno = 0;
    // The received rental money must equal the sum of the amounts repaid across all fixture loans.
    for (const auto& l : ks::kPujcky)
        splaceno += l.splaceno;
    EXPECT_EQ(p.PrijatePujcovne, splaceno);
    EXPECT_EQ(p.PujcenoNyni, 4);
    EXPECT_EQ(p.PoTerminu, 2); // the loan due today is not late yet
    // Integer division: 1960+1*3/2 = 1961, and 1960+39*3/2 = 1960+117/2 = 2018.
    EXPECT_EQ(p.NejstarsiRok, 1960 + 1 * 3 / 2);
    EXPECT_EQ(p.NejnovejsiRok, 1960 + 39 * 3 / 2);
}

TEST_F(Statistiky, CategoriesShowTheFifteenLargestAndTheRestAsOstatni) {
    const TNStatistiky s = SpoctiStatistiky(k, dnes);
    const auto& g = s.Grafy[int(DruhGrafu::Kategorie)];
    // The chart holds kNejvetsichKategorii named bars plus one trailing bar for all the remaining
    // categories.
    ASSERT_EQ(g.size(), size_t(kNejvetsichKategorii + 1));
    EXPECT_EQ(U8(g[0].Popis), "Kategorie 01");
    // The first bar's count is recomputed as the number of owned records whose category list
    // contains the identifier of "Kategorie 01".
    EXPECT_EQ(g[0].Pocet, int64_t(Vlastni([&](const TNMediaItem& z) {
                                      return std::count(z.Kategorie.begin(), z.Kategorie.end(),
                                                        k.Kategorie.IdNaIndexu(k.Kategorie.NajdiNeboPridej(
                                                            "Kategorie 01", false))) > 0;
                                  }).size()));
    // Descending order is checked only among the named bars. The loop stops before the last bar,
    // so the rest bar may be larger than its neighbour.
    for (size_t i = 1; i < g.size() - 1; ++i)
        EXPECT_GE(g[i - 1].Pocet, g[i].Pocet) << i;
    EXPECT_EQ(U8(g.back().Popis), "ostatní");
    int64_t clenstvi = 0, zobrazeno = 0;
    for (int i = 0; i < k.Zaznamy.Pocet(); ++i)
        if (!k.Zaznamy[i].Smazano && !k.Zaznamy[i].NaSeznamuPrani)
            clenstvi += int64_t(k.Zaznamy[i].Kategorie.size());
    for (const auto& b : g)
        zobrazeno += b.Pocet;
    // Bars count category memberships, not records. A record in two categories adds to two bars,
    // so the total equals the summed sizes of all owned records' category lists.
    EXPECT_EQ(zobrazeno, clenstvi);
    // The rest holds the three smallest categories, and its click shows their records.
    ASSERT_EQ(g.back().Klice.size(), 3u);
    // Clicking the rest bar must give each owned record that belongs to any of its categories,
    // once, in catalogue order.
    const std::set<int32_t> zbytek(g.back().Klice.begin(), g.back().Klice.end());
    EXPECT_EQ(ZaznamyGrafu(k, DruhGrafu::Kategorie, g.back()), Vlastni([&](const TNMediaItem& z) {
                  return std::any_of(z.Kategorie.begin(), z.Kategorie.end(),
                                     [&](int32_t c) { return zbytek.count(c) > 0; });
              }));
}

TEST_F(Statistiky, EachBarShowsTheRecordsBehindIt) {
    const TNStatistiky s = SpoctiStatistiky(k, dnes);
    // The fixture's years span more than fifteen, so release years are grouped into decades with
    // labels like "1970–1979".
    ASSERT_TRUE(s.VydaniPoDekadach);
    const auto sedmdesata =
        Vlastni([](const TNMediaItem& z) { return z.DatumVydani.Rok >= 1970 && z.DatumVydani.Rok <= 1979; });
    struct Pripad {
        DruhGrafu druh;
        const char* popis;
        std::vector<int32_t> cekano;
    };
    // Each case pairs a chart and a bar label with the records expected behind that bar.
    const Pripad pripady[] = {
        {DruhGrafu::Vydani, "1970–1979", sedmdesata},
        {DruhGrafu::Hodnoceni, "bez hodnocení",
         Vlastni([](const TNMediaItem& z) { return z.Hodnoceni == 0; })},
        {DruhGrafu::Hodnoceni, "61–80 %",
         Vlastni([](const TNMediaItem& z) { return z.Hodnoceni >= 61 && z.Hodnoceni <= 80; })},
        {DruhGrafu::Nakupy, "2021",
         Vlastni([](const TNMediaItem& z) { return z.DatumPorizeni.Rok == 2021; })},
        // The loans of 40 and 20 days ago began in February; they lent records 1 and 2.
        {DruhGrafu::Pujcky, "02/2026", {IdVlastniho(1), IdVlastniho(2)}},
        // Jana's returned loan finds its record by the label the loan keeps.
        {DruhGrafu::Vypujcovatele, "Jana Nováková", {IdVlastniho(1), IdVlastniho(3), IdVlastniho(5)}},
        {DruhGrafu::Vypujcovatele, "Šárka Malá", {IdVlastniho(4)}},
    };
    for (const Pripad& p : pripady) {
        const TNSloupecGrafu& b = Sloupec(s, p.druh, p.popis);
        EXPECT_EQ(ZaznamyGrafu(k, p.druh, b), p.cekano) << p.popis;
        // For loan and borrower bars, Pocet counts loans; LoansPerMonthAndBorrowers checks those
        // counts, so only their record lists are compared here.
        if (p.druh != DruhGrafu::Vypujcovatele && p.druh != DruhGrafu::Pujcky) {
            EXPECT_EQ(b.Pocet, int64_t(p.cekano.size())) << p.popis;
        }
    }
    int64_t utraceno2021 = 0;
    // The test takes the purchase year as 2020 + i % 4, so records with i = 1, 5, 9 and so on fall
    // in 2021. Their prices 150, 550, 950 and so on make up that bar's Castka.
    for (int i = 0; i < ks::kVlastnich; ++i)
        if (2020 + i % 4 == 2021) utraceno2021 += 100 * i + 50;
    EXPECT_EQ(Sloupec(s, DruhGrafu::Nakupy, "2021").Castka, utraceno2021);
    // Ratings: every owned record in exactly one bar.
    int64_t hodnoceno = 0;
    for (const auto& b : s.Grafy[int(DruhGrafu::Hodnoceni)])
        hodnoceno += b.Pocet;
    EXPECT_EQ(hodnoceno, ks::kVlastnich);
}

TEST_F(Statistiky, LoansPerMonthAndBorrowers) {
    const TNStatistiky s = SpoctiStatistiky(k, dnes);
    const auto& mesice = s.Grafy[int(DruhGrafu::Pujcky)];
    // The monthly bars end with the current month. From 04/2024 to 03/2026 gives kMesicuPujcek
    // bars.
    ASSERT_EQ(mesice.size(), size_t(kMesicuPujcek));
    EXPECT_EQ(U8(mesice.front().Popis), "04/2024");
    EXPECT_EQ(U8(mesice.back().Popis), "03/2026");
    std::map<std::string, int64_t> pocty;
    for (const auto& b : mesice)
        pocty[U8(b.Popis)] = b.Pocet;
    // 40 and 20 days: February; 5 and 2 days: March; 400 days: February 2025; 800 days: too old.
    EXPECT_EQ(pocty["02/2026"], 2);
    EXPECT_EQ(pocty["03/2026"], 2);
    EXPECT_EQ(pocty["02/2025"], 1);
    int64_t celkem = 0;
    for (const auto& [m, n] : pocty)
        celkem += n;
    // Five of the six loans fall inside the window; the loan from 800 days ago is dropped.
    EXPECT_EQ(celkem, 5);
    const auto& lide = s.Grafy[int(DruhGrafu::Vypujcovatele)];
    // Borrowers are ordered by loan count, largest first: Jana 3, Petr 2, then Šárka.
    ASSERT_EQ(lide.size(), 3u);
    EXPECT_EQ(U8(lide[0].Popis), "Jana Nováková");
    EXPECT_EQ(lide[0].Pocet, 3);
    EXPECT_EQ(U8(lide[1].Popis), "Petr Svoboda");
    EXPECT_EQ(lide[1].Pocet, 2);
    EXPECT_EQ(U8(lide[2].Popis), "Šárka Malá");
}

TEST_F(Statistiky, OverdueLoansLatestFirstWithWhatIsOwed) {
    const TNStatistiky s = SpoctiStatistiky(k, dnes);
    // Only loans past their due date are listed, with the most days late first, so 10 comes before
    // 3.
    ASSERT_EQ(s.Pozde.size(), 2u);
    EXPECT_EQ(U8(s.Pozde[0].Jmeno), "Jana Nováková");
    EXPECT_EQ(s.Pozde[0].DnuPozde, 10);
    EXPECT_EQ(s.Pozde[0].Dluh, 4000);
    EXPECT_EQ(U8(s.Pozde[0].Email), "jana@example.cz");
    EXPECT_EQ(U8(s.Pozde[1].Jmeno), "Petr Svoboda");
    EXPECT_EQ(s.Pozde[1].DnuPozde, 3);
    EXPECT_EQ(s.Pozde[1].Dluh, 0);
    // Across a year's end and a leap day.
    EXPECT_EQ(DnuMezi(Den(28, 2, 2024), Den(1, 3, 2024)), 2);
    EXPECT_EQ(DnuMezi(Den(31, 12, 2025), Den(1, 1, 2026)), 1);
    EXPECT_EQ(DnuMezi(Den(2, 1, 2026), Den(1, 1, 2026)), -1);
}

TEST(StatistikyOkraje, EmptyCatalogueAndShortSpanOfYears) {
    TNMediaList k;
    // An empty catalogue yields zeros and empty bar lists. The monthly loan chart is the exception
    // and still holds its kMesicuPujcek months.
    TNStatistiky s = SpoctiStatistiky(k, Den(1, 1, 2026));
    EXPECT_EQ(s.Prehled.Zaznamu, 0);
    EXPECT_EQ(s.Prehled.NejstarsiRok, 0);
    EXPECT_TRUE(s.Grafy[int(DruhGrafu::Kategorie)].empty());
    EXPECT_TRUE(s.Grafy[int(DruhGrafu::Vydani)].empty());
    EXPECT_TRUE(s.Grafy[int(DruhGrafu::Vypujcovatele)].empty());
    EXPECT_EQ(s.Grafy[int(DruhGrafu::Pujcky)].size(), size_t(kMesicuPujcek));
    EXPECT_TRUE(s.Pozde.empty());

    // Years within fifteen of each other are shown one by one; a record without a year is left out.
    for (int rok : {2001, 2003, 2003, 0}) {
        TNMediaItem& z = k.Zaznamy[k.Pridej(TypKniha)];
        z.DatumVydani.Rok = uint16_t(rok);
    }
    // The years span 2001 to 2003, within fifteen, so there is one bar per year: 2001 with one
    // record and 2003 with two. Year 0 gets no bar.
    s = SpoctiStatistiky(k, Den(1, 1, 2026));
    EXPECT_FALSE(s.VydaniPoDekadach);
    const auto& v = s.Grafy[int(DruhGrafu::Vydani)];
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(U8(v[0].Popis), "2001");
    EXPECT_EQ(v[1].Pocet, 2);
    EXPECT_EQ(ZaznamyGrafu(k, DruhGrafu::Vydani, v[1]).size(), 2u);
}

} // namespace
