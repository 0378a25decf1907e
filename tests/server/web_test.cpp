/*
 * Unit tests for the web helpers. They cover TNWebData parsing of bracketed name:value items,
 * writing items with PridejPolozku and reading them back, KodujUrl and DekodujUrl percent
 * encoding, and TNDotaz query parsing with strict 32-bit numbers. Each test checks exact results
 * on fixed or seeded random inputs, so a helper change that alters any byte fails here.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/web/webdata.h"

namespace {

// Each case lists the items Rozloz must return, in order: name, text and number. The number is 0
// unless the text is accepted as a number: "-5" and "99999999999" give 0, while "2147483647" is
// kept.
TEST(Rozloz, ItemsTheProgramReliesOn) {
    struct Pripad {
        const char* odpoved;
        std::vector<std::tuple<std::string, std::string, int32_t>> polozky;
    };
    const Pripad pripady[] = {
        {"[Login:1:][IDInstalace:123456:]", {{"Login", "1", 1}, {"IDInstalace", "123456", 123456}}},
        {"[x:a\\:b:]", {{"x", "a:b", 0}}},
        {"[x:-5:]", {{"x", "-5", 0}}},
        {"[x::]", {{"x", "", 0}}},
        {"[ab]", {}}, // four characters or fewer: nothing
        {"text before [a:1:] between [b:22:] after", {{"a", "1", 1}, {"b", "22", 22}}},
        {"[a:unclosed", {}},
        {"[a:x\\:]y:]", {{"a", "x", 0}}}, // ":]" ends the value even after a backslash
        {"[big:99999999999:]", {{"big", "99999999999", 0}}},
        {"[n:2147483647:]", {{"n", "2147483647", 2147483647}}},
        {"[:v:]", {{"", "v", 0}}},
    };
    for (const auto& p : pripady) {
        TNWebData d;
        // The return value is the item count. ASSERT ends the test on a wrong count, so Polozka is
        // never indexed past the items.
        ASSERT_EQ(d.Rozloz(p.odpoved), static_cast<int>(p.polozky.size())) << p.odpoved;
        for (size_t i = 0; i < p.polozky.size(); ++i) {
            EXPECT_EQ(d.Polozka(static_cast<int>(i)).Nazev, std::get<0>(p.polozky[i])) << p.odpoved;
            EXPECT_EQ(d.Polozka(static_cast<int>(i)).Text, std::get<1>(p.polozky[i])) << p.odpoved;
            EXPECT_EQ(d.Polozka(static_cast<int>(i)).Cislo, std::get<2>(p.polozky[i])) << p.odpoved;
        }
    }
}

// Najdi is case-sensitive and starts at the given index. With Verze, a, Verze, a start of 1 finds
// index 2, and a start of 3 or beyond the end gives -1.
TEST(Rozloz, NajdiMatchesExactlyAndFromTheStartIndex) {
    TNWebData d;
    d.Rozloz("[Verze:108:][a:1:][Verze:109:]");
    EXPECT_EQ(d.Najdi("verze"), -1);
    EXPECT_EQ(d.Najdi("Verze"), 0);
    EXPECT_EQ(d.Najdi("Verze", 1), 2);
    EXPECT_EQ(d.Najdi("Verze", 3), -1);
    EXPECT_EQ(d.Najdi("Verze", 99), -1);
    TNWebData kopie;
    kopie.Kopiruj(d);
    ASSERT_EQ(kopie.Pocet(), 3);
    EXPECT_EQ(kopie.Polozka(2).Cislo, 109);
}

// Round trip: every byte string, including NUL, high bytes, backslashes and closing pairs, must
// parse back unchanged after PridejPolozku.
TEST(Zapis, EscapingGivesBackEveryByteString) {
    std::vector<std::string> hodnoty = {
        "",       ":",   "]",         ":]",     "\\",     "\\\\",
        "a:",     "\\:", ":\\]",      "]]]:::", "x:]y:]", std::string("\0:]\0", 4),
        "[a:b:]", "12",  "endswith\\"};
    // A fixed seed makes a failure reproducible. Half the characters come from the format's
    // special bytes, so escaping cases come up far more often than with uniform bytes.
    std::mt19937 gen(1250);
    const char abeceda[] = {':', ']', '[', '\\', '\0', 'a', '1', '\xff', '\x9e', '\r', '\n'};
    for (int i = 0; i < 3000; ++i) {
        std::string s(gen() % 40, '\0');
        for (auto& c : s)
            c = (gen() % 2) ? abeceda[gen() % sizeof abeceda] : static_cast<char>(gen() % 256);
        hodnoty.push_back(s);
    }
    for (const auto& h : hodnoty) {
        // The leading "junk" checks that text before the first item is skipped.
        std::string odpoved = "junk";
        PridejPolozku(odpoved, "Data", h);
        PridejPolozku(odpoved, "Next", int64_t{7});
        // The value never holds ":]" once written.
        EXPECT_EQ(odpoved.find(":]"), odpoved.rfind("[Next") - 2) << "the escaped value holds a closing pair";
        TNWebData d;
        ASSERT_EQ(d.Rozloz(odpoved), 2);
        EXPECT_EQ(d.Polozka(0).Text, h);
        EXPECT_EQ(d.Polozka(1).Cislo, 7);
    }
}

// Letters and digits stay as they are, space becomes '+', and every other byte, even '-', '_', '.'
// and '~', becomes %XX in upper-case hex. All 256 bytes must then survive a round trip.
TEST(Url, EncodesLikeTheProgram) {
    const std::pair<std::string, std::string> pripady[] = {
        {"abc XYZ 019", "abc+XYZ+019"},
        {"a-b_c.d~e", "a%2Db%5Fc%2Ed%7Ee"},
        {"\x9e\xe1", "%9E%E1"}, // windows-1250 letters with diacritics
        {"-1", "%2D1"},
        {std::string("\0", 1), "%00"},
        {"a+b&c=d%", "a%2Bb%26c%3Dd%25"},
    };
    for (const auto& [text, kod] : pripady) {
        EXPECT_EQ(KodujUrl(text), kod);
        std::string zpet;
        EXPECT_TRUE(DekodujUrl(kod, zpet));
        EXPECT_EQ(zpet, text);
    }
    std::string vsechny;
    for (int b = 0; b < 256; ++b)
        vsechny.push_back(static_cast<char>(b));
    std::string zpet;
    ASSERT_TRUE(DekodujUrl(KodujUrl(vsechny), zpet));
    EXPECT_EQ(zpet, vsechny);
}

// DekodujUrl returns false on a malformed escape but still fills its output. It keeps the bad
// sequence as literal text and decodes later valid escapes, so "%%41" gives "%A".
TEST(Url, InvalidPercentEncodingIsKeptLiterally) {
    const std::pair<const char*, const char*> pripady[] = {
        {"%", "%"}, {"%4", "%4"}, {"%G1", "%G1"}, {"a%zz%41", "a%zzA"}, {"%%41", "%A"}};
    for (const auto& [kod, text] : pripady) {
        std::string s;
        EXPECT_FALSE(DekodujUrl(kod, s)) << kod;
        EXPECT_EQ(s, text) << kod;
    }
    std::string s;
    EXPECT_TRUE(DekodujUrl("%e1+%C3", s)); // lower-case hex is accepted
    EXPECT_EQ(s, "\xe1 \xc3");
}

// With a repeated name the first pair counts (idinst is 5, not 6). A name without '=' is present
// with empty text. Cislo gives the default for text that is not a strict int32, such as
// 99999999999 or "a b".
TEST(Dotaz, FirstPairOfANameWinsAndNumbersAreStrict) {
    TNDotaz d;
    EXPECT_TRUE(d.Rozloz("idinst=5&x=&&y&idinst=6&n=%2D12&big=99999999999&t=a+b"));
    EXPECT_EQ(d.Cislo("idinst", 0), 5);
    EXPECT_TRUE(d.Obsahuje("x"));
    EXPECT_TRUE(d.Obsahuje("y"));
    EXPECT_EQ(d.Text("y"), "");
    EXPECT_FALSE(d.Obsahuje("z"));
    EXPECT_EQ(d.Cislo("n", 0), -12);
    EXPECT_EQ(d.Cislo("big", -1), -1);
    EXPECT_EQ(d.Cislo("t", -1), -1);
    EXPECT_EQ(d.Text("t"), "a b");
    EXPECT_EQ(SestavDotaz({{"a", "x y"}, {"b", "-"}}), "a=x+y&b=%2D");
    // Rejected: empty text, a lone sign, a fraction, surrounding spaces, one past INT32_MAX, a
    // doubled sign and a plus sign. INT32_MIN itself is accepted.
    for (const char* spatne : {"", "-", "1.5", " 1", "1 ", "2147483648", "--1", "+1"})
        EXPECT_FALSE(CtiCislo32(spatne).has_value()) << spatne;
    EXPECT_EQ(CtiCislo32("-2147483648").value(), INT32_MIN);
}

} // namespace
