/*
 * Tests account handling across TNCommon and TNUzivatele. InstalujUzivatele creates the default
 * account and its data folder, and UlozUzivatele writes the account list so that a fresh
 * TNUzivatele reads it back and the data folder follows the current account. SmazUcet removes an
 * account's folder and registry key. The UcetJan fixture builds a second account with a catalogue,
 * a covers folder and registry keys for both accounts. JakoNobody runs deletions under another
 * identity after ownership of parts of the tree is changed, so that deletion either stops or
 * leaves a remainder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <sys/stat.h>

#include "AplikaceSupport.h"
#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "app/Uzivatele.h"
#include "core/users/TNUzivatele.h"
#include "platform/Registr.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(UzivateleApp, FirstDataFolderCreatesTheDefaultAccountAndItsFolder) {
    IsolatedHome home;
    TempDir program;
    TNCommon c;
    c.NastavSlozkuProgramuProTesty(program.path());
    TNUzivatele u;
    InstalujUzivatele(c, u);
    const std::string slozka = c.NastavDatovouSlozku();
    const std::string users = home.dir().path() + "/home/.local/share/Velmora/Katalix 1/Users/";
    EXPECT_EQ(slozka, users + "ktlx1_admin/");
    EXPECT_TRUE(fs::is_directory(slozka));
    ASSERT_EQ(u.Pocet(), 1);
    EXPECT_EQ(u.JmenoAktualniho(), "admin");
    EXPECT_TRUE(u.Nacteno);

    // A second user, written and read back by a fresh run: the data folder follows the user.
    ASSERT_EQ(u.PridejUzivatele("Petr", "Petr", "", "", false, true), 1);
    // The added account has index 1. Making it current before saving is what lets the second
    // InstalujUzivatele point the data folder at its folder, whose name holds the account name
    // lowercased.
    u.Aktualni = 1;
    ASSERT_TRUE(UlozUzivatele(c, u));
    EXPECT_TRUE(fs::exists(users + "ktlx1.users.dat"));
    TNUzivatele dalsi;
    InstalujUzivatele(c, dalsi);
    EXPECT_EQ(c.NastavDatovouSlozku(), users + "ktlx1_petr/");
    EXPECT_EQ(dalsi.Pocet(), 2);
}

namespace {
// An account "jan" with a catalogue in its folder and a registry key that names a catalogue
// outside it, beside the default account.
struct UcetJan {
    IsolatedHome home;
    TempDir program;
    TNCommon c;
    TNUzivatele u;
    std::string users, slozka, klic, klicAdmina;
    UcetJan() {
        c.NastavSlozkuProgramuProTesty(program.path());
        InstalujUzivatele(c, u);
        users = c.NastavDatovouSlozku(true);
        u.PridejUzivatele("jan", "Jan", "", "", false, true);
        slozka = users + "ktlx1_jan/";
        fs::create_directories(slozka + "obaly_ktlx1.katalix.dtb");
        WriteFile(slozka + "ktlx1.katalix.dtb", "catalogue");
        WriteFile(slozka + "obaly_ktlx1.katalix.dtb/1.jpg", "cover");
        // Both accounts get a key whose MediaListFile lies in the home, outside their folders, so
        // the deletion tests can check that the other account's key survives.
        for (const char* jmeno : {"jan", "admin"}) {
            platforma::Registr r;
            EXPECT_TRUE(r.Otevri(TNGlobal::KlicRegistruUzivatele(jmeno), true));
            r.ZapisText("MediaListFile", home.dir() / (std::string(jmeno) + ".dtb"));
        }
        klic = platforma::Registr::SouborKlice(TNGlobal::KlicRegistruUzivatele("jan"));
        klicAdmina = platforma::Registr::SouborKlice(TNGlobal::KlicRegistruUzivatele("admin"));
        EXPECT_TRUE(fs::exists(klic));
    }
};
} // namespace

TEST(UzivateleApp, DeletedAccountLosesItsFolderAndRegistryKey) {
    UcetJan t;
    std::string zbytek;
    ASSERT_TRUE(SmazUcet(t.c, t.u, t.u.IndexUzivatele("jan"), &zbytek));
    EXPECT_EQ(t.u.IndexUzivatele("jan"), -1);
    EXPECT_TRUE(zbytek.empty());
    EXPECT_FALSE(fs::exists(t.slozka));
    EXPECT_FALSE(fs::exists(t.klic));
    EXPECT_TRUE(fs::exists(t.klicAdmina)) << "another account's key stays";
    // The Users folder held only the deleted account's folder, so an empty Users folder means
    // nothing was moved aside.
    EXPECT_TRUE(fs::is_empty(t.users)) << "nothing left aside";
}

TEST(UzivateleApp, DeletionThatCannotCompleteKeepsTheAccountOrMovesTheRestAside) {
    UcetJan t;
    const std::string obsahKlice = ReadFile(t.klic);
    // Hands a whole tree, its root included, to uid and gid 65534. lchown changes links themselves
    // rather than their targets.
    auto predej = [](const std::string& cesta) {
        for (const auto& e : fs::recursive_directory_iterator(cesta))
            ::lchown(e.path().c_str(), 65534, 65534);
        ::lchown(cesta.c_str(), 65534, 65534);
    };
    ::chmod(t.home.dir().path().c_str(), 0755);
    predej(t.home.dir() / "home/.config");

    // The "Users" folder may not be written: nothing changes, the key comes back.
    int kod = JakoNobody([&] {
        std::string zbytek;
        // JakoNobody yields an int, so the lambda folds both conditions, a failed deletion and an
        // account still present, into 1.
        return !SmazUcet(t.c, t.u, t.u.IndexUzivatele("jan"), &zbytek) && t.u.IndexUzivatele("jan") >= 0 ? 1
                                                                                                         : 0;
    });
    EXPECT_EQ(kod, 1);
    EXPECT_EQ(ReadFile(t.klic), obsahKlice);
    EXPECT_EQ(ReadFile(t.slozka + "ktlx1.katalix.dtb"), "catalogue");

    // A covers folder of another owner cannot be emptied: the rest is moved aside and named.
    predej(t.users);
    ::lchown((t.slozka + "obaly_ktlx1.katalix.dtb").c_str(), 0, 0);
    ::lchown((t.slozka + "obaly_ktlx1.katalix.dtb/1.jpg").c_str(), 0, 0);
    // Users now belongs to the other identity, but the covers folder and its file belong to uid 0,
    // so they cannot be emptied. The deletion still succeeds and reports through zbytek the aside
    // folder, named by the account's folder plus kPriponaVymazaneho.
    const std::string stranou = t.users + "ktlx1_jan" + std::string(TNUzivatele::kPriponaVymazaneho);
    kod = JakoNobody([&] {
        std::string zbytek;
        return SmazUcet(t.c, t.u, t.u.IndexUzivatele("jan"), &zbytek) && zbytek == stranou ? 1 : 0;
    });
    EXPECT_EQ(kod, 1);
    EXPECT_FALSE(fs::exists(t.slozka)) << "a new account of this name starts empty";
    EXPECT_FALSE(fs::exists(t.klic));
    EXPECT_EQ(ReadFile(stranou + "/obaly_ktlx1.katalix.dtb/1.jpg"), "cover");
    EXPECT_FALSE(fs::exists(stranou + "/ktlx1.katalix.dtb")) << "what could go, went";
}
