/*
 * Checks TNSetup, a typed key/value settings store, and its file. It covers defaults without a
 * file, file entries replacing value and type, unknown keys and types surviving a save, and every
 * value type round-tripping byte for byte. It also checks that damaged files are set aside.
 * Password keys are protected through TNOchrana with a key file; because TNOchrana::Globalni is
 * shared by the whole process, the fixture points it at a key in an isolated home before each test
 * and clears it after. ZapisRucne builds a file from a header, an entry count and caller-written
 * entries, so tests can feed layouts TNSetup would not write itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "core/io/Kodovani.h"
#include "core/setup/Ochrana.h"
#include "core/setup/TNSetup.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

class SetupTest : public ::testing::Test {
protected:
    // Each test gets its own home directory, so settings and key files never leak between tests.
    IsolatedHome home;
    std::string soubor = home.dir() / "ktlx1.setup.dat";
    void SetUp() override { TNOchrana::Globalni().NastavKlicovySoubor(home.dir() / "config/ktlx1.key"); }
    // Resets the process-wide key file so later tests do not use this home's key.
    void TearDown() override { TNOchrana::Globalni().NastavKlicovySoubor({}); }

    // A settings file made of the given entries, written by hand.
    void ZapisRucne(const std::function<void(ByteWriter&)>& polozky, int32_t pocet) {
        ByteWriter w;
        // Magic plus version 1; version 2 is rejected in DamagedFileLeavesDefaultsAndIsKeptBeside.
        w.Hlavicka(TNSetup::kMagic, 1);
        // The count is written as given and may disagree with the entries written, which is how a
        // damaged file is made.
        w.Num32(pocet);
        polozky(w);
        WriteFile(soubor, w.Data());
    }
};

TEST_F(SetupTest, DefaultsWithoutAFile) {
    TNSetup s;
    EXPECT_FALSE(s.NactiSoubor(soubor));
    EXPECT_FALSE(s.Poskozeny());
    // Defaults exist without any file; unknown keys read as 0, empty text and zero length.
    EXPECT_EQ(s.Cislo("SirkaOkna"), 790);
    EXPECT_EQ(s.Cislo("OknoX"), -1);
    EXPECT_TRUE(s.JeNastaveno("ZobrazitNahled"));
    EXPECT_FALSE(s.JeNastaveno("Maximalizovano"));
    EXPECT_EQ(s.Cislo("Nic"), 0);
    EXPECT_TRUE(s.Text("Nic").Prazdny());
    EXPECT_EQ(s.DelkaTextu("Nic"), 0);
    EXPECT_GT(s.DelkaTextu("TextDoporuceni"), 0);
    // The defaults come in the documented order.
    EXPECT_EQ(s[0].Nazev.View(), "PocetSpusteni");
    EXPECT_EQ(s[s.Pocet() - 1].Nazev.View(), "PovolitAutomatickouAktualizaci");
    EXPECT_EQ(s[s.IndexKlice("SirkaSidebaru")].Typ, TypNum16);
}

TEST_F(SetupTest, FileEntriesOverrideValueAndType) {
    ZapisRucne(
        [](ByteWriter& w) {
            // Each entry is a type byte, a text8 name and then a value encoded for that type.
            w.Num8(TypNum16), w.Text8(TNString("SirkaOkna")), w.Num16(800);
            w.Num8(TypText8), w.Text8(TNString("NeznamyKlic")), w.Text8(TNString("hodnota"));
            w.Num8(200), w.Text8(TNString("BezHodnoty")); // unknown type: no value follows
            // An array is a num32 count followed by its elements; 65535 checks that the top num16
            // value comes back unsigned.
            w.Num8(TypPoleNum16), w.Text8(TNString("Pole")), w.Num32(2), w.Num16(7), w.Num16(65535);
        },
        4);
    TNSetup s;
    ASSERT_TRUE(s.NactiSoubor(soubor));
    EXPECT_EQ(s.Cislo("SirkaOkna"), 800);
    EXPECT_EQ(s[s.IndexKlice("SirkaOkna")].Typ, TypNum16);
    EXPECT_EQ(s.Text("NeznamyKlic").View(), "hodnota");
    EXPECT_GE(s.IndexKlice("BezHodnoty"), 0);
    EXPECT_EQ(s[s.IndexKlice("Pole")].PoleCisel, (std::vector<int32_t>{7, 65535}));

    // Written again: the type sticks and the unknown key survives.
    ASSERT_TRUE(s.UlozSoubor(soubor));
    TNSetup t;
    ASSERT_TRUE(t.NactiSoubor(soubor));
    EXPECT_EQ(t[t.IndexKlice("SirkaOkna")].Typ, TypNum16);
    EXPECT_EQ(t.Cislo("SirkaOkna"), 800);
    EXPECT_EQ(t.Text("NeznamyKlic").View(), "hodnota");
    EXPECT_EQ(t[t.IndexKlice("Pole")].PoleCisel, (std::vector<int32_t>{7, 65535}));
}

TEST_F(SetupTest, TextArrayOfNewKey) {
    TNSetup s;
    // For an array type, the number sets the element count: 3 gives three empty texts.
    s.NastavCislo("Seznam", 3, TypPoleText8);
    const auto& e = s[s.IndexKlice("Seznam")];
    EXPECT_EQ(e.PoleTextu.size(), 3u);
    EXPECT_EQ(e.Cislo, 3);
    ASSERT_TRUE(s.UlozSoubor(soubor));
    const std::string d = ReadFile(soubor);
    // type 111, name, count 3, three empty text8 values at the very end
    EXPECT_EQ(d.substr(d.size() - 7), std::string("\x03\x00\x00\x00\x00\x00\x00", 7));
    TNSetup t;
    ASSERT_TRUE(t.NactiSoubor(soubor));
    EXPECT_EQ(t[t.IndexKlice("Seznam")].PoleTextu.size(), 3u);
}

TEST_F(SetupTest, EveryTypeRoundTrips) {
    TNSetup s;
    s.NastavCislo("n8", 255, TypNum8);
    s.NastavCislo("n32", -123456, TypNum32);
    s.NastavCislo("f", 1, TypFlag);
    s.NastavText("t16", std::string(300, 'a'), TypText16);
    s.NastavText("t32", std::string(70000, 'b'), TypText32);
    // ZajistiKlic returns the index of the key, creating it with the given type.
    const int32_t d = s.ZajistiKlic("dc", TypDatumCas);
    s[d].DatumCas.Nastav(3, 4, 2005, 6, 7, 8);
    s.NastavCislo("p8", 2, TypPoleNum8);
    s[s.IndexKlice("p8")].PoleCisel = {1, 200};
    s.NastavCislo("pt16", 1, TypPoleText16);
    s[s.IndexKlice("pt16")].PoleTextu[0] = "x";
    ASSERT_TRUE(s.UlozSoubor(soubor));
    const std::string prvni = ReadFile(soubor);
    TNSetup t;
    ASSERT_TRUE(t.NactiSoubor(soubor));
    EXPECT_EQ(t.Cislo("n8"), 255);
    EXPECT_EQ(t.Cislo("n32"), -123456);
    EXPECT_EQ(t.DelkaTextu("t32"), 70000);
    EXPECT_EQ(Porovnej(t[t.IndexKlice("dc")].DatumCas, s[d].DatumCas), 0);
    ASSERT_TRUE(t.UlozSoubor(soubor));
    // Saving what was read gives identical bytes, so reading changes no type or value.
    EXPECT_EQ(ReadFile(soubor), prvni);
}

TEST_F(SetupTest, PasswordsAreNeverStoredInClear) {
    TNSetup s;
    s.NastavText("Proxy_Pass", "tajne-heslo", TypText8);
    s.NastavText("ZapamatovaneHesloDB", std::string(250, 'h'), TypText8); // protected form exceeds text8
    ASSERT_TRUE(s.UlozSoubor(soubor));
    const std::string d = ReadFile(soubor);
    for (const char* clear : {"tajne-heslo", "hhhhhhhhhh"}) {
        ByteWriter masked;
        // Also looks for the password in its serialized Text form, not only its raw bytes.
        masked.Text(std::string_view(clear), 0);
        EXPECT_EQ(d.find(masked.Data()), std::string::npos) << clear;
        EXPECT_EQ(d.find(clear), std::string::npos) << clear;
    }
    struct stat st{};
    ASSERT_EQ(::stat((home.dir() / "config/ktlx1.key").c_str(), &st), 0);
    // The key file is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    TNSetup t;
    ASSERT_TRUE(t.NactiSoubor(soubor));
    EXPECT_EQ(t.Text("Proxy_Pass").View(), "tajne-heslo");
    EXPECT_EQ(t.Text("ZapamatovaneHesloDB").View(), std::string(250, 'h'));

    // Another computer (another key): the value reads as empty, never as a password.
    TNOchrana::Globalni().NastavKlicovySoubor(home.dir() / "jiny/ktlx1.key");
    TNOchrana::Globalni().Zasifruj("x"); // makes the other key
    TNSetup u;
    ASSERT_TRUE(u.NactiSoubor(soubor));
    // Read with another key, the protected value comes back empty.
    EXPECT_TRUE(u.Text("Proxy_Pass").Prazdny());
}

TEST_F(SetupTest, UnusableKeyFileIsKeptAsideReplacedAndReportedOnce) {
    const std::string klic = home.dir() / "config/ktlx1.key";
    const struct {
        const char* nazev;
        std::string obsah; // empty with slozka: a folder of that name
        mode_t mod;
        bool slozka;
    } pripady[] = {
        {"cut short by a crash", std::string(11, 'k'), 0600, false},
        {"empty", "", 0600, false},
        {"longer than a key", std::string(33, 'k'), 0600, false},
        {"readable by others", std::string(32, 'k'), 0644, false},
        {"a folder", "", 0700, true},
    };
    // Each case leaves a key file that cannot be used: 11, 0 or 33 bytes instead of 32, readable
    // by others, or a folder.
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // Clears what the previous case left.
        fs::remove_all(klic);
        fs::remove_all(klic + ".poskozeny");
        fs::create_directories(home.dir() / "config");
        if (p.slozka) {
            fs::create_directory(klic);
        } else {
            WriteFile(klic, p.obsah);
            ::chmod(klic.c_str(), p.mod);
        }
        TNOchrana::Globalni().NastavKlicovySoubor(klic);
        // Collects the messages shown to the user during this case.
        Recorder rec;
        TNSetup s;
        s.NastavText("Proxy_Pass", "tajne-heslo", TypText8);
        ASSERT_TRUE(s.UlozSoubor(soubor));
        // The second save must not report the key again (checked below).
        ASSERT_TRUE(s.UlozSoubor(soubor));
        // The remembered password is kept under a new key, never written empty.
        TNSetup t;
        ASSERT_TRUE(t.NactiSoubor(soubor));
        EXPECT_EQ(t.Text("Proxy_Pass").View(), "tajne-heslo");
        struct stat st{};
        ASSERT_EQ(::stat(klic.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // A usable key is a regular 32-byte file with mode 0600.
        EXPECT_EQ(st.st_size, 32);
        if (p.slozka)
            EXPECT_TRUE(fs::is_directory(klic + ".poskozeny"));
        else
            EXPECT_EQ(ReadFile(klic + ".poskozeny"), p.obsah);
        ASSERT_EQ(rec.zpravy.size(), 1u); // once, though two saves needed the key
        EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Soubor s klíčem k zapamatovaným heslům \"" + klic +
                                                "\" nelze použít.\nByl ponechán pod jménem \"" + klic +
                                                ".poskozeny\" a nahrazen novým.\nZapamatovaná hesla (databáze, "
                                                "proxy, e-mail) je nutné zadat znovu.");
        EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Zapamatovaná hesla");
        EXPECT_EQ(rec.zpravy[0].ikona, seam::Ikona::Varovani);
        // Nothing temporary is left beside the key.
        EXPECT_EQ(std::distance(fs::directory_iterator(home.dir() / "config"), fs::directory_iterator()), 2);
    }
}

TEST_F(SetupTest, OldPlainPasswordIsAcceptedThenProtected) {
    // An older file that holds a password as plain text8.
    ZapisRucne([](ByteWriter& w) { w.Num8(TypText8), w.Text8(TNString("EmailovyUcet_Pass")), w.Text8(TNString("stare")); },
               1);
    TNSetup s;
    ASSERT_TRUE(s.NactiSoubor(soubor));
    EXPECT_EQ(s.Text("EmailovyUcet_Pass").View(), "stare");
    ASSERT_TRUE(s.UlozSoubor(soubor));
    // After one save the old plain form is gone from the file, yet it still reads back.
    EXPECT_EQ(ReadFile(soubor).find(Cz("stare")), std::string::npos);
    TNSetup t;
    ASSERT_TRUE(t.NactiSoubor(soubor));
    EXPECT_EQ(t.Text("EmailovyUcet_Pass").View(), "stare");
}

TEST_F(SetupTest, DamagedFileLeavesDefaultsAndIsKeptBeside) {
    // The count claims 2 entries, but only one follows, so the read runs out and the file is
    // treated as damaged.
    ZapisRucne([](ByteWriter& w) { w.Num8(TypNum32), w.Text8(TNString("SirkaOkna")), w.Num32(1234); }, 2);
    const std::string poskozeny = ReadFile(soubor);
    TNSetup s;
    EXPECT_FALSE(s.NactiSoubor(soubor));
    EXPECT_TRUE(s.Poskozeny());
    EXPECT_EQ(s.Cislo("SirkaOkna"), 790); // nothing of a damaged file is taken
    ASSERT_TRUE(s.UlozSoubor(soubor));
    // The save keeps the damaged file beside the new one as .poskozeny before replacing it.
    EXPECT_EQ(ReadFile(soubor + ".poskozeny"), poskozeny);
    TNSetup t;
    EXPECT_TRUE(t.NactiSoubor(soubor));

    // Wrong version or magic: defaults, kept beside as well.
    ByteWriter w;
    w.Hlavicka(TNSetup::kMagic, 2);
    w.Num32(0);
    WriteFile(soubor, w.Data());
    TNSetup u;
    EXPECT_FALSE(u.NactiSoubor(soubor));
    EXPECT_TRUE(u.Poskozeny());
}

TEST_F(SetupTest, HugeArrayCountFailsWithoutAllocating) {
    // A count of 0x7fffffff with no elements after it must fail the read instead of reserving room
    // for that many.
    ZapisRucne([](ByteWriter& w) { w.Num8(TypPoleNum32), w.Text8(TNString("Pole")), w.Num32(0x7fffffff); }, 1);
    TNSetup s;
    EXPECT_FALSE(s.NactiSoubor(soubor));
    // A failed read adds no key from the file.
    EXPECT_LT(s.IndexKlice("Pole"), 0);
}
