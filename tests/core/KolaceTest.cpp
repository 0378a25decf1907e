/*
 * Tests TNKolace, the collation loaded from the program's znaky.dat table. The table gives each
 * byte a position, Porovnej compares texts by those positions, and Klic builds a key whose plain
 * string order matches Porovnej.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "support/TestSupport.h"

// Each test loads the table file from the program folder into a fresh TNKolace before it runs.
class KolaceTest : public ::testing::Test {
  protected:
    TNKolace k;
    std::string tabulka = ReadFile(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
    void SetUp() override { k.NastavTabulku(tabulka); }
};

// Every byte from 1 to 255 must have a position inside the used part of the table, and byte 0 has
// none (-1).
TEST_F(KolaceTest, TableHoldsEveryByteInItsOrderedPart) {
    ASSERT_EQ(tabulka.size(), size_t(TNKolace::kVelikostSouboru));
    for (int b = 1; b < 256; ++b) {
        EXPECT_GE(k.Pozice(uint8_t(b)), 0) << b;
        EXPECT_LT(k.Pozice(uint8_t(b)), TNKolace::kPouzitych);
    }
    EXPECT_EQ(k.Pozice(0), -1);
}

TEST_F(KolaceTest, CzechWordsSortAsACzechReaderExpects) {
    const std::vector<std::string> ocekavane = {
        "",      " Mezera", "(Závorka)", "007",   "2001",  "Abeceda", "Ahoj",  "Álbum", "Cesta",
        "Chata", "Cyklus",  "Čaj",       "Čas",   "Dům",   "Ďas",     "Hrad",  "Ruka",  "Řeka",
        "Sova",  "Šašek",   "Tanec",     "Ťapka", "Zebra", "Žába",    "žížala"};
    // One character at a time: "Ch" sorts as C + h, and a capital letter before its small one.
    std::vector<std::string> slova;
    for (const auto& s : ocekavane)
        slova.push_back(Cz(s));
    // Shuffles with a fixed seed so failures repeat, then stable-sorts with Porovnej. The result
    // must give back the expected order, in which "Ch" falls between "Cesta" and "Cyklus".
    std::vector<std::string> zamichana = slova;
    std::mt19937 rng(7);
    std::shuffle(zamichana.begin(), zamichana.end(), rng);
    std::stable_sort(zamichana.begin(), zamichana.end(),
                     [&](const std::string& a, const std::string& b) { return k.Porovnej(a, b) < 0; });
    std::vector<std::string> utf;
    for (const auto& s : zamichana)
        utf.push_back(DoUtf8(s));
    EXPECT_EQ(utf, ocekavane);
}

// A shorter text that is a prefix of a longer one sorts first, because its end counts as a
// character.
TEST_F(KolaceTest, CompareCountsTheTerminator) {
    EXPECT_EQ(k.Porovnej(std::string_view("abc"), std::string_view("abc")), 0);
    EXPECT_LT(k.Porovnej(std::string_view("ab"), std::string_view("abc")), 0);
    EXPECT_GT(k.Porovnej(std::string_view("abc"), std::string_view("ab")), 0);
    // Without a table nothing is found and every text compares equal.
    TNKolace prazdna;
    EXPECT_EQ(prazdna.Porovnej(std::string_view("a"), std::string_view("b")), 0);
}

// Compares 20000 random pairs: the sign of Klic(a).compare(Klic(b)) must match Porovnej for
// less-than and for equality.
TEST_F(KolaceTest, KeysOrderLikeTheComparison) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> bajt(1, 255), delka(0, 6);
    auto nahodny = [&] {
        std::string s(size_t(delka(rng)), 'a');
        for (auto& c : s)
            c = char(bajt(rng) % 4 == 0 ? 'a' + bajt(rng) % 3 : bajt(rng));
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string a = nahodny(), b = nahodny();
        const int p = k.Porovnej(a, b);
        const int q = k.Klic(a).compare(k.Klic(b));
        EXPECT_EQ(p < 0, q < 0) << i;
        EXPECT_EQ(p == 0, q == 0) << i;
    }
}
