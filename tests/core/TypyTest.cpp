/*
 * Unit tests for the core value types: TNString's buffer, search and accent helpers; TNDatumCas
 * validation, comparison and day-count conversion; the crowns-and-haléře amount helpers; and
 * TNSeznam, an identifier-keeping list. Each test builds its objects locally and checks them
 * against literal values or values recomputed in the test. Where several inputs share one check,
 * the test runs them as a table of cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/types/Castka.h"
#include "core/types/TNDatumCas.h"
#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"
#include "support/TestSupport.h"

TEST(TNString, LengthAlwaysFollowedByTwoZeros) {
    TNString s;
    EXPECT_FALSE(s.MaBuffer());
    // NastavDelku(0) on a bufferless string allocates a buffer, and even a length of zero is
    // followed by two zero bytes.
    ASSERT_TRUE(s.NastavDelku(0));
    EXPECT_TRUE(s.MaBuffer());
    EXPECT_EQ(s.Delka(), 0);
    EXPECT_EQ(s.data()[0], 0);
    EXPECT_EQ(s.data()[1], 0);

    ASSERT_TRUE(s.Nastav("Rock"));
    ASSERT_TRUE(s.NastavDelku(2)); // keeps the first bytes, terminates again
    EXPECT_EQ(s.View(), "Ro");
    EXPECT_EQ(s.data()[2], 0);
    EXPECT_EQ(s.data()[3], 0);
    // A negative length is refused and leaves the text as it was; a null pointer is refused by
    // Nastav too.
    EXPECT_FALSE(s.NastavDelku(-1));
    EXPECT_EQ(s.View(), "Ro");
    EXPECT_FALSE(s.Nastav(static_cast<const char*>(nullptr)));
}

// Short texts are kept inside the object, longer ones outside: every change of length across that
// border keeps the bytes, the terminating zeros, and copes with a text made from its own bytes.
TEST(TNString, KeepsBytesAcrossEveryLengthChange) {
    // Every pair of these lengths is tried, in both directions and including a change to the same
    // length.
    const int32_t delky[] = {0, 1, 12, 13, 14, 15, 40};
    auto text = [](int32_t n) {
        std::string t;
        for (int32_t i = 0; i < n; ++i)
            t.push_back(char('A' + i % 26));
        return t;
    };
    auto ukonceny = [](const TNString& s) {
        return s.c_str()[s.Delka()] == 0 && s.c_str()[s.Delka() + 1] == 0;
    };
    for (int32_t a : delky) {
        for (int32_t b : delky) {
            TNString s(text(a));
            ASSERT_TRUE(s.NastavDelku(b));
            // Shrinking keeps the first b bytes, and growing must pad with zero bytes. For a = 1
            // and b = 13 the result is "A" followed by twelve zero bytes.
            std::string ocekavano = text(a).substr(0, size_t(std::min(a, b)));
            ocekavano.resize(size_t(b), '\0');
            EXPECT_EQ(s.Str(), ocekavano) << a << " -> " << b;
            EXPECT_TRUE(ukonceny(s)) << a << " -> " << b;

            TNString t(text(a));
            // Nastav receives a view into t's own buffer, so the bytes must still be right after t
            // resizes or replaces that buffer.
            ASSERT_TRUE(t.Nastav(t.View().substr(0, size_t(std::min(a, b)))));
            EXPECT_EQ(t.Str(), text(std::min(a, b))) << a << " own bytes " << b;
            EXPECT_TRUE(ukonceny(t));
            if (b > 0) {
                t.data()[0] = 'x'; // written through data() as the readers do
                EXPECT_EQ(t[0], 'x');
            }
        }
        TNString zdroj(text(a));
        zdroj.Nalezeno = true;
        // A copy keeps the Nalezeno flag as well as the bytes; a move leaves the source with no
        // buffer and length zero.
        TNString kopie(zdroj), presunuty(std::move(zdroj));
        EXPECT_EQ(kopie.Str(), text(a));
        EXPECT_TRUE(kopie.Nalezeno);
        EXPECT_EQ(presunuty.Str(), text(a));
        EXPECT_TRUE(ukonceny(presunuty));
        EXPECT_FALSE(zdroj.MaBuffer());
        EXPECT_EQ(zdroj.Delka(), 0);
        kopie = presunuty; // the longer side replaced by the shorter and back
        // a and 40 - a lie on opposite sides of the length list: a = 12 assigns 28 bytes, and a =
        // 40 assigns an empty text.
        kopie = TNString(text(40 - a));
        EXPECT_EQ(kopie.Str(), text(40 - a));
        const TNString& sama = kopie;
        // Self-assignment through a reference must leave the text intact.
        kopie = sama;
        EXPECT_EQ(kopie.Str(), text(40 - a));
    }
}

TEST(TNString, Najdi) {
    struct Case {
        const char* hay;
        std::string needle;
        int start;
        bool end, cs;
        bool found;
        int pos;
    } cases[] = {
        {"Rock and Roll", "Rock", 0, false, true, true, 0},  // match at 0 is a real match
        {"Rock and Roll", "roll", 0, false, false, true, 9}, // case-insensitive A-Z
        {"Rock and Roll", "roll", 0, false, true, false, 0},
        {"Rock and Roll", "and", 0, true, true, true, 8},     // returns the end
        {"Rock and Roll", "Roll", 10, false, true, false, 0}, // start beyond length - n
        {"abc", "", 0, false, true, false, 0},
        {"ab", "abc", 0, false, true, false, 0},
    };
    for (const auto& c : cases) {
        TNString s(c.hay);
        // Nalezeno is preset to the opposite of the expected value, so each case proves that Najdi
        // writes the flag.
        s.Nalezeno = !c.found;
        // With start 10 in a 13-byte text, "Roll" would have to begin at 9 or earlier, so it is
        // not found. With the end flag set, "and" at 5 returns 5 + 3 = 8.
        const int p = s.Najdi(c.needle, c.start, c.end, c.cs);
        EXPECT_EQ(s.Nalezeno, c.found) << c.hay << " / " << c.needle;
        EXPECT_EQ(p, c.pos) << c.hay << " / " << c.needle;
    }
    // Accented capitals are not folded: "Č" and "č" differ even without case sensitivity.
    TNString cz(Cz("ČEŠTINA"));
    cz.Najdi(Cz("č"), 0, false, false);
    EXPECT_FALSE(cz.Nalezeno);
}

TEST(TNString, OdstranDiakritiku) {
    TNString s(Cz("Příliš žluťoučký kůň úpěl ďábelské ódy ĚŠČŘŽÝÁÍÉÚŮŤĎŇÓ"));
    s.OdstranDiakritiku();
    // Each accented Czech letter, small or capital, becomes its plain ASCII letter, while spaces
    // and order are kept.
    EXPECT_EQ(s.View(), "Prilis zlutoucky kun upel dabelske ody ESCRZYAIEUUTDNO");
}

TEST(TNDatumCas, ZkontrolujDatumACas) {
    struct Case {
        int d, m, r, ed, em, er;
    } cases[] = {{31, 2, 2009, 1, 2, 2009},  {29, 2, 2008, 29, 2, 2008}, {29, 2, 1900, 1, 2, 1900},
                 {29, 2, 2000, 29, 2, 2000}, {5, 13, 2010, 5, 1, 2010},  {5, 5, 0, 5, 5, 1980},
                 {0, 4, 2001, 1, 4, 2001},   {31, 4, 2001, 1, 4, 2001}};
    // Invalid parts fall back instead of being clamped. A bad day becomes 1 (31 April, or 29
    // February 1900 because 1900 is no leap year), month 13 becomes 1 and year 0 becomes 1980. 29
    // February stays in 2008 and 2000.
    for (const auto& c : cases) {
        TNDatumCas d;
        d.Nastav(c.d, c.m, c.r);
        d.ZkontrolujDatum();
        EXPECT_EQ(d.Den, c.ed) << c.d << "." << c.m << "." << c.r;
        EXPECT_EQ(d.Mesic, c.em);
        EXPECT_EQ(d.Rok, c.er);
    }
    TNDatumCas t;
    t.Nastav(1, 1, 2000, 24, 60, 61);
    // An out-of-range time resets: hour 24 becomes 12, and minute 60 and second 61 both become 0.
    t.ZkontrolujCas();
    EXPECT_EQ(t.Hodina, 12);
    EXPECT_EQ(t.Minuta, 0);
    EXPECT_EQ(t.Sekunda, 0);
}

TEST(TNDatumCas, PorovnejIgnoresMilliseconds) {
    TNDatumCas a, b;
    a.Nastav(1, 1, 2008, 10, 0);
    b.Nastav(1, 1, 2008, 9, 59);
    // The sign gives the order, and the size differs by field: a difference in the hour gives 4
    // here, while a year difference below gives 1.
    EXPECT_EQ(Porovnej(a, b), 4);
    EXPECT_EQ(Porovnej(b, a), -4);
    b = a;
    b.Milisekunda = 500;
    EXPECT_EQ(Porovnej(a, b), 0);
    b.Rok = 2009;
    EXPECT_EQ(Porovnej(a, b), -1);
}

TEST(TNDatumCas, DateValueRoundTrips) {
    // The last day of every month survives Datum followed by NastavDatum, in the non-leap years
    // 1900 and 2100 and the leap years 2000 and 2024.
    for (int rok : {1900, 1980, 2000, 2024, 2100}) {
        for (int mesic = 1; mesic <= 12; ++mesic) {
            TNDatumCas a;
            a.Nastav(TNDatumCas::DnuVMesici(mesic, rok), mesic, rok);
            TNDatumCas b;
            b.NastavDatum(a.Datum());
            EXPECT_EQ(Porovnej(a, b), 0) << rok << "-" << mesic;
        }
    }
    TNDatumCas d;
    d.Nastav(1, 1, 1900);
    EXPECT_EQ(d.Datum(), 2.0); // the platform's day count starts 30. 12. 1899
    TNDatumCas c;
    // The fraction .75 of a day is 18 hours, and the whole part 2 is 1 January 1900, as the
    // assertion above shows.
    c.NastavDatumCas(2.75);
    EXPECT_EQ(c.Hodina, 18);
    EXPECT_EQ(c.Den, 1);
}

TEST(Castka, HelpersFollowTheCrownsAndHalereBoxes) {
    // A one-digit haléř value counts as tens, so 5 and 50 both give 1250, while 15 gives 1215.
    EXPECT_EQ(CastkaZKorun(12, 5), 1250);
    EXPECT_EQ(CastkaZKorun(12, 50), 1250);
    EXPECT_EQ(CastkaZKorun(12, 15), 1215);
    EXPECT_EQ(CastkaZKorun(0, 0), 0);
    int32_t k, h;
    RozdelCastku(1205, k, h);
    EXPECT_EQ(k, 12);
    EXPECT_EQ(h, 5);
    // CisloZTextu joins all digits in their order and skips every other character, giving 0 when
    // there are none.
    EXPECT_EQ(CisloZTextu("a1b2"), 12);
    EXPECT_EQ(CisloZTextu("no digits"), 0);
    EXPECT_EQ(CisloZTextu(" 1 000 Kč"), 1000);
}

namespace {
// A minimal element carrying what these tests need: an identifier, the removal mark used by
// Zkompaktuj and a text for the deep-copy check.
struct Polozka {
    int32_t Id = 0;
    bool KOdstraneni = false;
    TNString Nazev;
};
using Seznam = TNSeznam<Polozka>;

std::vector<int32_t> Ids(const Seznam& s) {
    std::vector<int32_t> v;
    for (const auto& p : s)
        v.push_back(p->Id);
    return v;
}
} // namespace

TEST(TNSeznam, IdentifiersAreNeverReused) {
    Seznam s;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.Pridej(), i);
    EXPECT_EQ(Ids(s), (std::vector<int32_t>{1, 2, 3}));
    s.Smaz(0);
    EXPECT_EQ(Ids(s), (std::vector<int32_t>{2, 3}));
    // Removing identifier 3 and then adding gives identifier 4, so a freed identifier is not
    // handed out again.
    s.Smaz(1);
    s.Pridej();
    EXPECT_EQ(Ids(s), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(s.IndexPodleId(4), 1);
    EXPECT_EQ(s.IndexPodleId(3), -1);
    EXPECT_FALSE(s.Zmen(-1));

    Seznam kopie;
    kopie.Prevezmi(s);
    EXPECT_EQ(Ids(kopie), Ids(s));
    // Prevezmi also takes over the next identifier, so the copy would continue at 5 as well.
    EXPECT_EQ(kopie.DalsiId, 5);
    kopie[0].Nazev = "x"; // a deep copy
    EXPECT_TRUE(s[0].Nazev.Prazdny());
}

TEST(TNSeznam, ZkompaktujRemovesExactlyTheMarked) {
    // All 64 subsets of six elements are marked in turn. The survivors are sorted because the test
    // checks only which identifiers remain, not their order.
    for (unsigned maska = 0; maska < (1u << 6); ++maska) {
        Seznam s;
        for (int i = 0; i < 6; ++i) {
            s.Pridej();
            s[i].KOdstraneni = (maska >> i) & 1;
        }
        s.Zkompaktuj();
        std::vector<int32_t> ids = Ids(s), ocekavane;
        for (int i = 0; i < 6; ++i)
            if (!((maska >> i) & 1)) ocekavane.push_back(i + 1);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, ocekavane) << maska;
        for (const auto& p : s)
            EXPECT_FALSE(p->KOdstraneni);
    }
}
