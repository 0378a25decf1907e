/*
 * Checks the column sets a catalogue list keeps for each of its views. It covers the defaults each
 * view starts with, how a set fills a header control, and how it gives spare list width to one
 * column. It also checks how a set takes widths back from the header, and how it is stored and
 * read in two format versions. TestHlavicka stands in for the header control: it records each
 * section's title, width, clickability and width limits, so a test can inspect what NaplnHlavicku
 * sent. It also counts ZacatekUprav/KonecUprav calls, so PridejSekci can check that sections are
 * added only inside one open update.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/media/TNMediaList.h"
#include "core/media/TNSloupce.h"
#include "core/text/Cp1250.h"
#include "support/TestSupport.h"

namespace {

// A header control that keeps what it was told.
class TestHlavicka : public IHlavicka {
  public:
    // One recorded header section; min and max stay -1 while NastavMezeSirky has not been called
    // for it, which the tests read as "no limits set".
    struct Sekce {
        std::string titulek;
        int32_t sirka = 0;
        bool klikaci = false;
        int32_t min = -1, max = -1;
    };
    // A section's position here equals the index PridejSekci returned for it, so the setters index
    // it directly without a bounds check.
    std::vector<Sekce> sekce;
    // Rises with each ZacatekUprav and falls with each KonecUprav; a value of 0 after
    // NaplnHlavicku shows every opened update was closed.
    int uprav = 0;
    void ZacatekUprav() override { ++uprav; }
    void KonecUprav() override { --uprav; }
    void VymazSekce() override { sekce.clear(); }
    int32_t PridejSekci(const TNString& t) override {
        // Sections must be added while exactly one update is open; a missing or nested
        // ZacatekUprav fails here.
        EXPECT_EQ(uprav, 1);
        sekce.push_back({DoUtf8(t.View())});
        // Returns the new section's index: the first section added gets 0, the second 1.
        return int32_t(sekce.size()) - 1;
    }
    void NastavSirku(int32_t i, int32_t w) override { sekce[size_t(i)].sirka = w; }
    void NastavKlikaci(int32_t i, bool k) override { sekce[size_t(i)].klikaci = k; }
    void NastavMezeSirky(int32_t i, int32_t a, int32_t b) override {
        sekce[size_t(i)].min = a;
        sekce[size_t(i)].max = b;
    }
    // PocetSekci and Sirka let PrevezmiSirky read back widths a test changed in sekce.
    int32_t PocetSekci() const override { return int32_t(sekce.size()); }
    int32_t Sirka(int32_t i) const override { return sekce[size_t(i)].sirka; }
};

// Flattens the recorded sections to their UTF-8 titles so a whole header can be compared with one
// vector literal.
std::vector<std::string> Titulky(const TestHlavicka& h) {
    std::vector<std::string> v;
    for (const auto& s : h.sekce)
        v.push_back(s.titulek);
    return v;
}

} // namespace

TEST(Sloupce, DefaultSetsOfTheViews) {
    TNMediaList k;
    EXPECT_TRUE(k.Sloupce[0] == k.Sloupce[3]);
    EXPECT_EQ(k.Sloupce[4].Pocet(), 0);
    // View 0 has 27 columns with ids 1 to 27, so 28 is the next id a set hands out.
    EXPECT_EQ(k.Sloupce[0].Pocet(), 27);
    for (int v = 0; v < 4; ++v) {
        const TNSloupce& s = k.Sloupce[size_t(v)];
        EXPECT_EQ(s.DalsiId, 28);
        EXPECT_EQ(s[0].Id, 1);
        EXPECT_EQ(s[26].Id, 27);
        // Each of views 0 to 3 sorts by slNazev, ascending.
        const int32_t n = s.IndexKlice("slNazev");
        EXPECT_EQ(s.IndexRazeni(), n);
        EXPECT_TRUE(s[n].Vzestupne);
    }
    TestHlavicka h;
    // Only 8 sections come out of 27 columns, so columns that are not visible get no section.
    k.Sloupce[0].NaplnHlavicku(h);
    EXPECT_EQ(Titulky(h), (std::vector<std::string>{"", "Náhled", "Název/Původní+", "Interpret", "Rok",
                                                    "Orig.", "Hodnocení", "Půjčeno"}));
    EXPECT_EQ(h.uprav, 0);
    // The type icon and thumbnail are fixed; "Náhled" is not clickable.
    EXPECT_EQ(h.sekce[0].min, 22);
    EXPECT_EQ(h.sekce[0].max, 22);
    EXPECT_EQ(h.sekce[1].min, 44);
    EXPECT_FALSE(h.sekce[1].klikaci);
    EXPECT_TRUE(h.sekce[2].klikaci);
    EXPECT_EQ(h.sekce[2].min, -1);
    EXPECT_EQ(h.sekce[2].sirka, 160);
    EXPECT_FALSE(h.sekce[7].klikaci); // "slPujceno" is not sortable

    // View 1 keeps the two title columns on different row counts and hides slNazev2.
    const TNSloupce& v1 = k.Sloupce[1];
    const TNSloupec& nazev = v1[v1.IndexKlice("slNazev")];
    EXPECT_EQ(nazev.Titulek, Cz("Název"));
    EXPECT_EQ(nazev.Radku, 1);
    EXPECT_EQ(v1[v1.IndexKlice("slNazev2")].Radku, 2);
    EXPECT_FALSE(v1[v1.IndexKlice("slNazev2")].Viditelny);
    EXPECT_EQ(v1[v1.IndexKlice("slPujceno")].Napoveda, Cz("Půjčeno od"));
    EXPECT_EQ(v1[v1.IndexKlice("slPujceno2")].Napoveda, Cz("Půjčeno od - do"));
    EXPECT_TRUE(v1[v1.IndexKlice("slNahled")].Viditelny);

    const TNSloupce& v2 = k.Sloupce[2];
    // View 2 hides the original and rating columns and shows the loan columns and the thumbnail.
    for (auto [klic, vid] : {std::pair{"slOriginal", false},
                             {"slHodnoceni", false},
                             {"slPujcovne", true},
                             {"slPujcujici", true},
                             {"slNahled", true}})
        EXPECT_EQ(v2[v2.IndexKlice(klic)].Viditelny, vid) << klic;

    // VychoziSloupcePujcek fills a separate set of 26 columns, in which slNazev (index 3) is the
    // sort column.
    TNSloupce b;
    VychoziSloupcePujcek(b);
    ASSERT_EQ(b.Pocet(), 26);
    EXPECT_EQ(b[3].Klic.View(), "slNazev");
    EXPECT_EQ(b[3].Sirka, 185);
    EXPECT_TRUE(b[3].RaditPodle);
    EXPECT_EQ(b[16].Titulek, Cz("PSČ"));
    EXPECT_EQ(b[16].Sirka, 28);
}

TEST(Sloupce, DescendingCaptionAndPrizpusobSirku) {
    TNMediaList k;
    TNSloupce& s = k.Sloupce[0];
    // Turning the sort column to descending changes its caption suffix from "+" to "-".
    s[s.IndexKlice("slNazev")].Vzestupne = false;
    TestHlavicka h;
    s.NaplnHlavicku(h);
    EXPECT_EQ(h.sekce[2].titulek, "Název/Původní-");

    EXPECT_EQ(s.PrizpusobSirku(600), 197); // 600 - 17 - (22 + 44 + 100 + 40 + 50 + 70 + 60)
    EXPECT_EQ(s[s.IndexKlice("slNazev")].Sirka, 197);
    // Too narrow a list gives a width of 0 or less; the header shows its minimum.
    EXPECT_LE(s.PrizpusobSirku(300), 0);

    TNSloupce jenPevne;
    // A set whose only column is fixed has nothing to stretch: PrizpusobSirku returns -1 and
    // leaves the width at 22.
    jenPevne.Pridej("slTyp", "", true, 1, 22, true, false, true, 22, "");
    EXPECT_EQ(jenPevne.PrizpusobSirku(600), -1);
    EXPECT_EQ(jenPevne[0].Sirka, 22);

    // Equal widths: the first one wins.
    TNSloupce dva;
    dva.Pridej("a", "A", true, 1, 0, true, true, true, 100, "");
    dva.Pridej("b", "B", true, 1, 0, true, true, true, 100, "");
    // 317 - 17 - 100 (column b) = 200, which goes to column a.
    EXPECT_EQ(dva.PrizpusobSirku(317), 200);
    EXPECT_EQ(dva[0].Sirka, 200);
    EXPECT_EQ(dva[1].Sirka, 100);
}

TEST(Sloupce, PrevezmiSirkyGoesByVisibleColumns) {
    TNMediaList k;
    TNSloupce& s = k.Sloupce[0];
    TestHlavicka h;
    s.NaplnHlavicku(h);
    // Sections 2 and 3 are the third and fourth visible columns, slNazev and slInterpret.
    h.sekce[2].sirka = 222;
    h.sekce[3].sirka = 111;
    s.PrevezmiSirky(h);
    EXPECT_EQ(s[s.IndexKlice("slNazev")].Sirka, 222);
    EXPECT_EQ(s[s.IndexKlice("slInterpret")].Sirka, 111);
    EXPECT_EQ(s[s.IndexKlice("slNazev2")].Sirka, 160); // hidden: untouched
}

TEST(Sloupce, StoredFormatVersions) {
    TNMediaList k;
    TNSloupce& s = k.Sloupce[2];
    s[5].Sirka = 70000; // clamped to num16 in the file
    ByteWriter w;
    s.Zapis(w);
    TNSloupce b;
    ByteReader r(w.Data());
    ASSERT_TRUE(b.Nacti(r));
    // NaKonci shows Nacti consumed exactly the bytes Zapis produced.
    EXPECT_TRUE(r.NaKonci());
    // The stored 65535 comes back as the width, so the source is set to it before the sets are
    // compared.
    s[5].Sirka = 65535;
    EXPECT_TRUE(b == s);

    // Version 1: the older column layout, the added members keep their defaults.
    ByteWriter v1;
    // Header in this order: version 1, column count 2, then DalsiId 9.
    v1.Num16(1), v1.Num32(2), v1.Num32(9);
    // Each version 1 column: id, key, title, a third text, a num16 width and three flags.
    v1.Num32(7), v1.Text8(TNString("slNazev")), v1.Text8(TNString(Cz("Název"))), v1.Text8(TNString("")),
        v1.Num16(99);
    // The first flag is read as Viditelny and the second as MenitelnaSirka, per the checks below.
    v1.Flag(true), v1.Flag(false), v1.Flag(false);
    v1.Num32(8), v1.Text8(TNString("slRokVydani")), v1.Text8(TNString("Rok")), v1.Text8(TNString("h")),
        v1.Num16(40);
    v1.Flag(false), v1.Flag(true), v1.Flag(true);
    TNSloupce c;
    ByteReader r1(v1.Data());
    ASSERT_TRUE(c.Nacti(r1));
    EXPECT_TRUE(r1.NaKonci());
    ASSERT_EQ(c.Pocet(), 2);
    EXPECT_EQ(c.DalsiId, 9);
    EXPECT_EQ(c[0].Id, 7);
    EXPECT_EQ(c[0].Sirka, 99);
    EXPECT_TRUE(c[0].Viditelny);
    EXPECT_FALSE(c[0].MenitelnaSirka);
    // Members the version 1 layout lacks take their defaults in every column.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(c[i].Raditelny);
        EXPECT_EQ(c[i].Radku, 0);
        EXPECT_EQ(c[i].MinVyskaRadku, 0);
        EXPECT_FALSE(c[i].RaditPodle);
        EXPECT_TRUE(c[i].Vzestupne);
    }

    // Another version fails before anything changes.
    std::string v3 = w.Data();
    // An unsupported value in the leading version field.
    v3[0] = 3;
    ByteReader r3(v3);
    // A copy of s, so equality after the failed Nacti proves the set was left unchanged.
    TNSloupce d = s;
    EXPECT_FALSE(d.Nacti(r3));
    EXPECT_TRUE(d == s);
    // Cut anywhere: fails.
    for (size_t cut = 0; cut < w.Data().size(); cut += 7) {
        TNSloupce x;
        ByteReader rc(std::string_view(w.Data()).substr(0, cut));
        EXPECT_FALSE(x.Nacti(rc)) << cut;
    }
}
