#include <gtest/gtest.h>

#include <filesystem>

#include "app/TNCommon.h"
#include "app/Uzivatele.h"
#include "core/users/TNUzivatele.h"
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
    u.Aktualni = 1;
    ASSERT_TRUE(UlozUzivatele(c, u));
    EXPECT_TRUE(fs::exists(users + "ktlx1.users.dat"));
    TNUzivatele dalsi;
    InstalujUzivatele(c, dalsi);
    EXPECT_EQ(c.NastavDatovouSlozku(), users + "ktlx1_petr/");
    EXPECT_EQ(dalsi.Pocet(), 2);
}
