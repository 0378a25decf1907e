/*
 * Checks the media code lists (categories, keywords, video regions, audio tracks and subtitles)
 * and the fixed index-to-text lists. It covers their default contents and identifiers, their order
 * under the loaded collation, lookup and insertion by name, and the binary stored form, including
 * how bad versions, counts and truncated data are rejected. The tests that sort or compare names
 * first load the global collation, because that is the comparison they rely on.
 */
#include <gtest/gtest.h>

#include "core/media/Ciselniky.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "support/TestSupport.h"

namespace {
// Loads the shared collation table from the program directory. ASSERT_TRUE inside a void helper
// returns only from this helper, so a failed load is reported but the calling test keeps running.
void NactiKolaci() {
    ASSERT_TRUE(TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat"));
}
} // namespace

TEST(Ciselniky, DefaultCategoriesSortedWithTableIdentifiers) {
    NactiKolaci();
    TNMediaKategorie k;
    k.VychoziPolozky();
    // The list names 77 categories ("Sport" three times).
    ASSERT_EQ(k.Pocet(), 77);
    // Blues has identifier 1 and Počítače has 77, so identifiers follow the default list's own
    // order rather than the sorted order, and the next free identifier is one past the count.
    EXPECT_EQ(k.DalsiId, 78);
    int sport = 0;
    for (int32_t i = 0; i < k.Pocet(); ++i) {
        if (k[i].Nazev.View() == "Blues") {
            EXPECT_EQ(k[i].Id, 1);
        }
        if (k[i].Nazev == Cz("Počítače")) {
            EXPECT_EQ(k[i].Id, 77);
        }
        if (k[i].Nazev.View() == "Sport") ++sport;
        if (i > 0) {
            // Each neighbouring pair must compare at most 0, which checks that the whole list is
            // in collation order.
            EXPECT_LE(TNKolace::Globalni().Porovnej(k[i - 1].Nazev, k[i].Nazev), 0) << i;
        }
    }
    EXPECT_EQ(sport, 3);
    // Either name may come first, so the test does not fix how the collation orders these two.
    EXPECT_TRUE(k[0].Nazev == Cz("Akční") || k[0].Nazev == Cz("Animovaný"));
}

TEST(Ciselniky, OtherDefaults) {
    NactiKolaci();
    TNMediaKeyWords kw;
    kw.Pridej("x");
    // Restoring the defaults drops the added "x" and resets the next identifier to 1, because
    // keywords have no default entries.
    kw.VychoziPolozky();
    EXPECT_EQ(kw.Pocet(), 0);
    EXPECT_EQ(kw.DalsiId, 1);

    TNMediaVideoRegiony r;
    r.VychoziPolozky();
    ASSERT_EQ(r.Pocet(), 8);
    EXPECT_EQ(r[0].Nazev, Cz("0. Všechny"));
    EXPECT_EQ(r[7].Nazev, Cz("Bez regionů"));
    EXPECT_EQ(r[7].Id, 8);

    TNMediaVideoZvuky z;
    z.VychoziPolozky();
    ASSERT_EQ(z.Pocet(), 18);
    EXPECT_EQ(z[0].Nazev, Cz("DTS česky"));
    EXPECT_EQ(z[17].Nazev, Cz("2ch polsky"));

    TNMediaVideoTitulky t;
    t.VychoziPolozky();
    ASSERT_EQ(t.Pocet(), 8);
    EXPECT_EQ(t[0].Nazev, Cz("anglické")); // sorted
    EXPECT_EQ(t.IndexPodleId(1), t.IndexPodleId(1));
    // Identifier 1 belongs to "české", which sorting moved away from position 0, so IndexPodleId
    // must search by identifier instead of computing it from position.
    EXPECT_EQ(t[t.IndexPodleId(1)].Nazev, Cz("české"));
}

TEST(Ciselniky, PridejIdNajdiNeboPridej) {
    NactiKolaci();
    TNMediaKategorie k;
    k.VychoziPolozky();
    // With false as the second argument this is a lookup only, and a name that is not present
    // gives -1.
    const int32_t rock = k.NajdiNeboPridej("rock", false);
    ASSERT_GE(rock, 0);
    EXPECT_EQ(k[rock].Nazev.View(), "Rock");          // not "Rock&Roll", not "Hard rock"
    EXPECT_EQ(k.NajdiNeboPridej("Akcni", false), -1); // accents are not folded
    // Matching ignores ASCII case, so both spellings find the same entry.
    EXPECT_EQ(k.NajdiNeboPridej("ROCK&ROLL", false), k.NajdiNeboPridej("Rock&Roll", false));

    const int32_t n = k.Pocet();
    const int32_t i = k.NajdiNeboPridej("Techno", true);
    // With true, a missing name is appended at the end rather than placed in sorted position, and
    // it takes DalsiId, here 78.
    EXPECT_EQ(i, n);
    EXPECT_EQ(k.IdNaIndexu(i), 78);
    EXPECT_EQ(k.IndexPodleId(78), i);
    EXPECT_EQ(k.NajdiNeboPridej("techno", true), i); // found, not added again
    // An index out of range on either side gives -1.
    EXPECT_EQ(k.IdNaIndexu(-1), -1);
    EXPECT_EQ(k.IdNaIndexu(k.Pocet()), -1);
    EXPECT_EQ(k.IndexPodleId(12345), -1);
}

TEST(Ciselniky, StoredFormatRoundTripAndFailures) {
    TNMediaKeyWords k;
    k.Pridej("alfa");
    k.Pridej(Cz("žluťoučký"));
    // Deleting "alfa" (identifier 1) leaves "žluťoučký" with identifier 2, while the next free
    // identifier stays 3, so deletion never hands an identifier back.
    k.Smaz(0);
    ByteWriter w;
    k.Zapis(w);
    const std::string data = w.Data();
    // version 1, count 1, DalsiId 3, id 2, name
    ASSERT_GE(data.size(), 10u);
    EXPECT_EQ(data.substr(0, 10), std::string("\x01\x00\x01\x00\x00\x00\x03\x00\x00\x00", 10));

    TNMediaKeyWords b;
    ByteReader r(data);
    ASSERT_TRUE(b.Nacti(r));
    ASSERT_EQ(b.Pocet(), 1);
    EXPECT_EQ(b[0].Id, 2);
    EXPECT_EQ(b[0].Nazev, Cz("žluťoučký"));
    EXPECT_EQ(b.DalsiId, 3);
    // The reader must end exactly at the end of the data, which shows that Nacti consumes every
    // byte Zapis wrote.
    EXPECT_TRUE(r.NaKonci());

    // Each case changes one header field of the valid data: the first two bytes carry the version,
    // and the next four carry the count, which is made very large or negative.
    struct Case {
        const char* jak;
        std::string bytes;
    } cases[] = {
        {"version 2", std::string("\x02\x00", 2) + data.substr(2)},
        {"version 0", std::string("\x00\x00", 2) + data.substr(2)},
        {"huge count", data.substr(0, 2) + std::string("\xff\xff\xff\x7f", 4) + data.substr(6)},
        {"negative count", data.substr(0, 2) + std::string("\xff\xff\xff\xff", 4) + data.substr(6)},
    };
    for (const auto& c : cases) {
        TNMediaKeyWords x;
        ByteReader rr(c.bytes);
        EXPECT_FALSE(x.Nacti(rr)) << c.jak;
    }
    // Every proper prefix, including the empty one, must be rejected.
    for (size_t cut = 0; cut < data.size(); ++cut) {
        TNMediaKeyWords x;
        ByteReader rr(std::string_view(data).substr(0, cut));
        EXPECT_FALSE(x.Nacti(rr)) << cut;
    }
}

// Each function maps an index to its label and gives empty text outside its range. TypPostavy
// shows a separator at 7 where TypPostavyVSeznamu gives empty text.
TEST(HodnotoveSeznamy, IndexToText) {
    using namespace hodnoty;
    struct Case {
        TNString (*f)(int32_t);
        int32_t i;
        const char* text;
    } cases[] = {
        {TypMedia, 0, "VYBERTE"},
        {TypMedia, 1, "CD"},
        {TypMedia, 9, "Paměťová karta"},
        {TypMedia, 12, "Gramofonová deska"},
        {TypMedia, 13, ""},
        {TypMedia, -1, ""},
        {TypStopy, 1, "Stopa Video CD"},
        {TypStopy, 13, "Jiný typ"},
        {TypStopy, 14, ""},
        {TypPostavy, 5, "Kaskadér/Dublér"},
        {TypPostavy, 7, "-----"},
        {TypPostavy, 14, "Jiný typ"},
        {TypPostavyVSeznamu, 14, "Jiný typ postavy"},
        {TypPostavyVSeznamu, 7, ""},
        {TypPostavyVSeznamu, 8, "Režie"},
        {TypKnihy, 1, "Povídkova kniha"},
        {TypKnihy, 16, "Ostatní"},
        {TypKnihy, 17, ""},
        {Desky, 3, "Jiné"},
        {Vazba, 3, "Brožovaná"},
        {Papir, 3, "Křídový"},
        {Obrazky, 1, "NE"},
        {Obrazky, 8, "Jinde, černobílé"},
        {StavKnihy, 7, "Salátové vydání"},
        {StavKnihy, 10, "Jiný stav"},
        {Original, 2, "Kopie"},
        {Original, 3, ""},
        {NormaObrazu, 2, "SECAM"},
        {FormatObrazu, 3, "16:10"},
        {KvalitaObrazu, 10, "10%"},
        {KvalitaObrazu, 11, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.f(c.i), Cz(c.text)) << c.text << " " << c.i;
    // The counts include index 0, so TypMedia's last valid index is 12 and index 13 already gives
    // empty text.
    EXPECT_EQ(PocetTypuMedia(), 13);
    EXPECT_EQ(PocetTypuStopy(), 14);
    EXPECT_EQ(PocetTypuPostavy(), 15);
    EXPECT_EQ(PocetTypuKnihy(), 17);
}
