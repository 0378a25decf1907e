/*
 * Tests TNUzivatele, the local account list. It covers reading and writing its file, the fallback
 * admin account, name rules, salted password verifiers, damaged or foreign files, interrupted
 * writes and deleting an account with its folder. SouborUzivatelu builds account files byte by
 * byte with ByteWriter, so damaged variants are made by cutting or patching that buffer. Most
 * tests load with NactiSoubor, call ZajistiVychoziUcet when nothing usable was read, and check
 * what UlozSoubor leaves in a TempDir. Test hooks force hashing to fail or a write to fail after a
 * given number of bytes, and a Recorder captures the messages shown to the user.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/io/Kodovani.h"
#include "core/io/Soubor.h"
#include "core/setup/Heslo.h"
#include "core/users/TNUzivatele.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
// One account as written to the file. The two flags become PamatovatHeslo and Autologin, and
// automatic login is on unless a case turns it off.
struct Ucet {
    std::string nazev, jmeno, heslo, navod;
    bool pamatovat = false, autologin = true;
};

// Layout: a header with the kind name and version 1, the current account index, the account count,
// four texts and two flags per account, then the installation number, which is 77 unless given.
std::string SouborUzivatelu(int32_t aktualni, const std::vector<Ucet>& ucty, int32_t instalace = 77) {
    ByteWriter w;
    w.Hlavicka("Tarq_UsersFile", 1);
    w.Num32(aktualni);
    w.Num32(int64_t(ucty.size()));
    for (const auto& u : ucty) {
        w.Text(u.nazev, 1);
        w.Text(u.jmeno, 1);
        w.Text(u.heslo, 1);
        w.Text(u.navod, 1);
        w.Flag(u.pamatovat);
        w.Flag(u.autologin);
    }
    w.Num32(instalace);
    return w.Vezmi();
}
} // namespace

TEST(Uzivatele, ReadsTheFileAndIgnoresTrailingBytes) {
    TempDir d;
    // The trailing "xyz" after a complete file must not make the load fail.
    WriteFile(d / "u.dat", SouborUzivatelu(1, {{"admin", "Admin", "", "", true, true},
                                               {"petr", Cz("Petr Novák"), "", "nápověda", false, false}}) +
                               "xyz");
    TNUzivatele u;
    ASSERT_TRUE(u.NactiSoubor(d / "u.dat"));
    EXPECT_TRUE(u.Nacteno);
    ASSERT_EQ(u.Pocet(), 2);
    EXPECT_EQ(u.Aktualni, 1);
    EXPECT_EQ(u.CisloInstalace, 77);
    EXPECT_EQ(u[1].Jmeno.Str(), Cz("Petr Novák"));
    EXPECT_FALSE(u[1].Autologin);
    EXPECT_EQ(u.JmenoAktualniho(), "petr");
    // Looking up a name ignores case.
    EXPECT_EQ(u.IndexUzivatele("PETR"), 1);
    EXPECT_EQ(u.IndexUzivatele("pavel"), -1);
}

TEST(Uzivatele, DefaultAccountWhenNothingWasLoaded) {
    TempDir d;
    TNUzivatele u;
    // A missing file fails the load but does not count as damage.
    EXPECT_FALSE(u.NactiSoubor(d / "none.dat"));
    EXPECT_FALSE(u.Poskozeny());
    // The default account is admin with an empty password, and only the empty password verifies.
    u.ZajistiVychoziUcet();
    ASSERT_EQ(u.Pocet(), 1);
    EXPECT_EQ(u[0].Nazev.Str(), "admin");
    EXPECT_EQ(u[0].Jmeno.Str(), "Admin");
    EXPECT_TRUE(u[0].Heslo.Prazdny());
    EXPECT_TRUE(u[0].PamatovatHeslo);
    EXPECT_TRUE(u[0].Autologin);
    EXPECT_EQ(u.Aktualni, 0);
    EXPECT_TRUE(u.OverHesloUzivatele(0, ""));
    EXPECT_FALSE(u.OverHesloUzivatele(0, "x"));

    // A loaded file without accounts gets the default account too.
    WriteFile(d / "prazdny.dat", SouborUzivatelu(-1, {}));
    TNUzivatele v;
    ASSERT_TRUE(v.NactiSoubor(d / "prazdny.dat"));
    v.ZajistiVychoziUcet();
    ASSERT_EQ(v.Pocet(), 1);
    EXPECT_EQ(v.JmenoAktualniho(), "admin");
}

TEST(Uzivatele, NamesAreLowerCaseAndUniqueWhateverTheCase) {
    TNUzivatele u;
    EXPECT_EQ(u.PridejUzivatele("Jana_K", "Jana", "", "", false, true), 0);
    EXPECT_EQ(u[0].Nazev.Str(), "jana_k");
    // Names are stored in lower case, so a name that differs only in case is refused with -2 and
    // nothing is added.
    EXPECT_EQ(u.PridejUzivatele("JANA_K", "Jana 2", "", "", false, true), -2);
    EXPECT_EQ(u.Pocet(), 1);
    EXPECT_EQ(u.IndexUzivatele("jAnA_k"), 0);
}

TEST(Uzivatele, PasswordIsKeptAsSaltedVerifier) {
    TNUzivatele u;
    ASSERT_EQ(u.PridejUzivatele("eva", "Eva", "Tajne123", "", false, true), 0);
    const std::string v = u[0].Heslo.Str();
    // The verifier is '$' followed by two characters per byte of salt and hash, and the clear
    // password never appears in it.
    ASSERT_EQ(v.size(), 1 + 2 * (heslo::kDelkaSoli + heslo::kDelkaHashe));
    EXPECT_EQ(v[0], '$');
    EXPECT_EQ(v.find("Tajne123"), std::string::npos);
    EXPECT_TRUE(u.OverHesloUzivatele(0, "Tajne123"));
    EXPECT_FALSE(u.OverHesloUzivatele(0, "tajne123")); // case-sensitive
    EXPECT_FALSE(u.OverHesloUzivatele(0, ""));
    // Index 5 is out of range, so the check just fails.
    EXPECT_FALSE(u.OverHesloUzivatele(5, "Tajne123"));
    // A damaged verifier never matches.
    EXPECT_FALSE(heslo::Over("$abc", "abc"));
}

TEST(Uzivatele, OldClearPasswordWorksAndIsReplacedAtTheNextWrite) {
    TempDir d;
    // The file holds a clear password. It verifies case-sensitively, and the next save writes a
    // verifier in its place.
    WriteFile(d / "u.dat", SouborUzivatelu(0, {{"admin", "Admin", "heslo99", "", false, true}}));
    TNUzivatele u;
    ASSERT_TRUE(u.NactiSoubor(d / "u.dat"));
    EXPECT_TRUE(u.OverHesloUzivatele(0, "heslo99"));
    EXPECT_FALSE(u.OverHesloUzivatele(0, "Heslo99"));
    ASSERT_TRUE(u.UlozSoubor(d / "u.dat"));
    EXPECT_EQ(ReadFile(d / "u.dat").find("heslo99"), std::string::npos);

    TNUzivatele znovu;
    ASSERT_TRUE(znovu.NactiSoubor(d / "u.dat"));
    EXPECT_EQ(znovu[0].Heslo[0], '$');
    EXPECT_TRUE(znovu.OverHesloUzivatele(0, "heslo99"));
}

TEST(Uzivatele, DamagedFileGivesTheDefaultAccountAndIsKeptBeside) {
    const std::string dobry =
        SouborUzivatelu(0, {{"admin", "Admin", "", "", true, true}, {"ota", "Ota", "", ""}});
    std::vector<std::pair<std::string, std::string>> pripady;
    // Cut anywhere after the header: the file fails part-way.
    const size_t hlavicka = 2 + 14 + 2;
    // Every cut from the end of the header up to one byte short of the full file must be reported
    // as damage.
    for (size_t n = hlavicka; n < dobry.size(); ++n)
        pripady.push_back({"cut " + std::to_string(n), dobry.substr(0, n)});
    pripady.push_back({"current user out of range",
                       SouborUzivatelu(2, {{"admin", "Admin", "", ""}, {"ota", "Ota", "", ""}})});
    pripady.push_back({"current user below -1", SouborUzivatelu(-2, {{"admin", "Admin", "", ""}})});
    pripady.push_back({"name with a slash", SouborUzivatelu(0, {{"../x", "X", "", ""}})});
    pripady.push_back({"name with a space", SouborUzivatelu(0, {{"a b", "X", "", ""}})});
    pripady.push_back({"empty name", SouborUzivatelu(0, {{"", "X", "", ""}})});
    // Keeps the header and the current index, then puts the four bytes shown where the count goes,
    // with no accounts after it.
    pripady.push_back({"huge count", dobry.substr(0, hlavicka + 4) + std::string("\xff\xff\xff\x7f", 4)});

    for (const auto& [nazev, obsah] : pripady) {
        SCOPED_TRACE(nazev);
        TempDir d;
        WriteFile(d / "u.dat", obsah);
        TNUzivatele u;
        // Each case fails the load, marks the file as damaged and leaves Nacteno false.
        EXPECT_FALSE(u.NactiSoubor(d / "u.dat"));
        EXPECT_TRUE(u.Poskozeny());
        EXPECT_FALSE(u.Nacteno);
        u.ZajistiVychoziUcet();
        ASSERT_EQ(u.Pocet(), 1);
        EXPECT_EQ(u.JmenoAktualniho(), "admin");
        // Saving over a damaged file first keeps the damaged bytes unchanged as u.dat.poskozeny.
        ASSERT_TRUE(u.UlozSoubor(d / "u.dat"));
        EXPECT_EQ(ReadFile(d / "u.dat.poskozeny"), obsah);
        TNUzivatele znovu;
        EXPECT_TRUE(znovu.NactiSoubor(d / "u.dat"));
        // The next write keeps nothing more beside: the damaged file was kept once.
        WriteFile(d / "u.dat.poskozeny", "puvodni");
        ASSERT_TRUE(znovu.UlozSoubor(d / "u.dat"));
        EXPECT_EQ(ReadFile(d / "u.dat.poskozeny"), "puvodni");
    }
}

TEST(Uzivatele, FileOfAnotherKindOrVersionIsNeverWrittenOver) {
    std::string novejsi = SouborUzivatelu(0, {{"admin", "Admin", "", ""}, {"ota", "Ota", "", ""}});
    // Byte 16, just after the 14-character kind name, holds the version.
    novejsi[2 + 14] = 2; // version 2
    const std::pair<const char*, std::string> pripady[] = {
        {"newer version", novejsi},
        {"header cut", novejsi.substr(0, 9)},
        {"empty", ""},
        {"another kind", "TarqContacts and more"},
    };
    for (const auto& [nazev, obsah] : pripady) {
        SCOPED_TRACE(nazev);
        TempDir d;
        WriteFile(d / "u.dat", obsah);
        TNUzivatele u;
        // A newer version, a cut header, an empty file and another kind of file all count as
        // damage. The default account may then be saved, but the old bytes must end up unchanged
        // in u.dat.poskozeny.
        EXPECT_FALSE(u.NactiSoubor(d / "u.dat"));
        EXPECT_TRUE(u.Poskozeny());
        u.ZajistiVychoziUcet();
        ASSERT_TRUE(u.UlozSoubor(d / "u.dat"));
        EXPECT_EQ(ReadFile(d / "u.dat.poskozeny"), obsah);
        TNUzivatele znovu;
        EXPECT_TRUE(znovu.NactiSoubor(d / "u.dat"));
        EXPECT_EQ(znovu.JmenoAktualniho(), "admin");
    }
    // A missing file is no damage.
    TempDir d;
    TNUzivatele u;
    EXPECT_FALSE(u.NactiSoubor(d / "neni.dat"));
    EXPECT_FALSE(u.Poskozeny());
}

TEST(Uzivatele, PasswordThatCannotBeHashedIsNeverStoredEmpty) {
    TNUzivatele u;
    u.ZajistiVychoziUcet();
    heslo::testhook::SelhatHashovani(true);
    // With hashing forced to fail, an account with a password is refused with -1 and nothing is
    // added.
    EXPECT_EQ(u.PridejUzivatele("karel", "Karel", "tajne", "", false, true), -1);
    EXPECT_EQ(u.Pocet(), 1);
    EXPECT_EQ(u.PridejUzivatele("bez", "Bez hesla", "", "", false, true), 1); // no password needs no hash

    // An old clear password is kept as it is until it can be replaced by a verifier.
    TempDir d;
    WriteFile(d / "u.dat", SouborUzivatelu(0, {{"admin", "Admin", "stare", ""}}));
    TNUzivatele s;
    ASSERT_TRUE(s.NactiSoubor(d / "u.dat"));
    const std::string puvodni = ReadFile(d / "u.dat");
    // The clear password cannot be turned into a verifier, so the save fails and leaves the file
    // byte for byte as it was.
    EXPECT_FALSE(s.UlozSoubor(d / "u.dat"));
    EXPECT_EQ(ReadFile(d / "u.dat"), puvodni);
    heslo::testhook::SelhatHashovani(false);
    EXPECT_TRUE(s.OverHesloUzivatele(0, "stare"));
    // Once hashing works again, the save replaces the clear password with a verifier that still
    // accepts it.
    ASSERT_TRUE(s.UlozSoubor(d / "u.dat"));
    TNUzivatele t;
    ASSERT_TRUE(t.NactiSoubor(d / "u.dat"));
    EXPECT_TRUE(heslo::JeOverovac(t[0].Heslo.View()));
    EXPECT_TRUE(t.OverHesloUzivatele(0, "stare"));
    EXPECT_FALSE(t.OverHesloUzivatele(0, ""));
}

TEST(Uzivatele, InterruptedWriteLeavesThePreviousFile) {
    TempDir d;
    TNUzivatele u;
    u.ZajistiVychoziUcet();
    u.PridejUzivatele("karel", "Karel", "", "", false, true);
    ASSERT_TRUE(u.UlozSoubor(d / "u.dat"));
    const std::string puvodni = ReadFile(d / "u.dat");
    u[1].Jmeno.Nastav("Karel IV.");
    // n runs 4 past the file's length, so the failure also comes after all bytes are written.
    // Every time, the previous file must stay whole.
    for (uint64_t n = 0; n < puvodni.size() + 4; ++n) {
        testhook::SelhatPoBajtech(n);
        EXPECT_FALSE(u.UlozSoubor(d / "u.dat")) << n;
        EXPECT_EQ(ReadFile(d / "u.dat"), puvodni) << n;
    }
    testhook::SelhatPoBajtech(std::nullopt);
    EXPECT_TRUE(u.UlozSoubor(d / "u.dat"));
    EXPECT_NE(ReadFile(d / "u.dat"), puvodni);
    // Only u.dat remains in the folder, so no partial or temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1);
}

TEST(Uzivatele, SmazUzivateleRemovesEverythingInTheAccountsFolderAndNothingElse) {
    TempDir d;
    TempDir venku;
    Recorder rec;
    TNUzivatele u;
    u.ZajistiVychoziUcet();
    u.PridejUzivatele("petr", "Petr", "", "", false, true);
    u.PridejUzivatele("jana", "Jana", "", "", false, true);
    // Jana's folder as the program leaves it: settings, contacts, a catalogue with its covers, and
    // a file of her own; a link inside points at a file outside the folder.
    fs::create_directories(d / "ktlx1_jana/obaly_ktlx1.katalix.dtb");
    for (const char* f : {"ktlx1.setup.dat", "ktlx1.kontakty.dat", "ktlx1.katalix.dtb",
                          "obaly_ktlx1.katalix.dtb/1.jpg", "moje poznamky.txt"})
        WriteFile(d / ("ktlx1_jana/" + std::string(f)), "x");
    WriteFile(venku / "cizi.dtb", "not hers");
    fs::create_symlink(venku / "cizi.dtb", d / "ktlx1_jana/odkaz.dtb");
    fs::create_directories(d / "ktlx1_petr");
    WriteFile(d / "ktlx1_petr/ktlx1.setup.dat", "x");

    std::string zbytek = "x";
    // zbytek is preset to "x", so the test sees the call clear it.
    EXPECT_TRUE(u.SmazUzivatele(u.IndexUzivatele("jana"), d.path(), "ktlx1", &zbytek));
    EXPECT_EQ(u.IndexUzivatele("jana"), -1);
    EXPECT_TRUE(zbytek.empty());
    EXPECT_FALSE(fs::exists(d / "ktlx1_jana"));
    EXPECT_EQ(ReadFile(venku / "cizi.dtb"), "not hers") << "a link is removed, not what it names";
    EXPECT_TRUE(fs::exists(d / "ktlx1_petr/ktlx1.setup.dat")) << "another account is untouched";
    // Nothing left aside either.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1);

    // An account without a folder is deleted too.
    fs::remove_all(d / "ktlx1_petr");
    // Deleting an account whose folder is missing still succeeds and shows no message.
    EXPECT_TRUE(u.SmazUzivatele(u.IndexUzivatele("petr"), d.path(), "ktlx1"));
    EXPECT_EQ(u.IndexUzivatele("petr"), -1);
    EXPECT_TRUE(rec.zpravy.empty());

    // Index 7 does not exist. The call fails, shows one error saying the account ID was not found,
    // and leaves the remaining account in place.
    EXPECT_FALSE(u.SmazUzivatele(7, d.path(), "ktlx1"));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Lokální uživatelský účet nemohl být vymazán, protože ID účtu nebylo nalezeno!\n");
    EXPECT_EQ(rec.zpravy[0].titulek, "Chyba");
    EXPECT_EQ(rec.zpravy[0].ikona, seam::Ikona::Chyba);
    EXPECT_EQ(u.Pocet(), 1);
}
