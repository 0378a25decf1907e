/*
 * Tests TNCommon against a temporary program folder and an isolated home; SetUp hands the folder
 * to TNCommon before each test. The tests cover how NastavDatovouSlozku builds the Users and
 * per-user data folders, places them under the program folder in flash-disk mode, and consults the
 * NactiUzivatele and JmenoUzivatele hooks. They also cover file checks and lengths, copying,
 * nested folder creation from backslash paths, temporary file names and reading referent.dat.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/TNCommon.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

class TNCommonTest : public ::testing::Test {
  protected:
    IsolatedHome home;
    TempDir program;
    TNCommon c;
    void SetUp() override { c.NastavSlozkuProgramuProTesty(program.path()); }
};

TEST_F(TNCommonTest, DataFolderChainNormalAndFlashDisk) {
    // With true the call stops at the Users folder. Without it, the default account's folder
    // ktlx1_admin/ is appended. Both calls create the folder they return.
    const std::string users = c.NastavDatovouSlozku(true);
    EXPECT_EQ(users, home.dir().path() + "/home/.local/share/Velmora/Katalix 1/Users/");
    EXPECT_TRUE(fs::is_directory(users));
    const std::string user = c.NastavDatovouSlozku();
    EXPECT_EQ(user, users + "ktlx1_admin/");
    EXPECT_TRUE(fs::is_directory(user));

    c.RezimFlashDisku = true;
    EXPECT_EQ(c.NastavDatovouSlozku(), program.path() + "/Users/ktlx1_admin/");
    EXPECT_TRUE(fs::is_directory(program.path() + "/Users/ktlx1_admin"));
}

TEST_F(TNCommonTest, DataFolderAsksTheUsersHook) {
    std::string nactenoZ;
    c.NactiUzivatele = [&](const std::string& s) { nactenoZ = s; };
    c.JmenoUzivatele = [] { return std::string("petr"); };
    const std::string s = c.NastavDatovouSlozku();
    // NactiUzivatele receives the Users folder, and the name from JmenoUzivatele is appended after
    // a ktlx1_ prefix, with a trailing slash.
    EXPECT_EQ(nactenoZ + "ktlx1_petr/", s);
    c.JmenoUzivatele = [] { return std::string(); }; // no user: stays in "Users"
    EXPECT_EQ(c.NastavDatovouSlozku(), nactenoZ);
}

TEST_F(TNCommonTest, SouborExistujeMeansARegularReadableFile) {
    WriteFile(program / "a.dat", "12345");
    fs::create_directory(program / "slozka");
    EXPECT_TRUE(c.SouborExistuje(program / "a.dat"));
    EXPECT_EQ(c.VelikostPosledniho(), 5);
    EXPECT_EQ(c.DelkaSouboru(program / "a.dat"), 5);
    EXPECT_FALSE(c.SouborExistuje(program / "slozka"));
    EXPECT_FALSE(c.SouborExistuje(program / "none"));
    EXPECT_EQ(c.DelkaSouboru(program / "none"), 0);
}

TEST_F(TNCommonTest, KopirujSouborReportsWhatHappened) {
    // The embedded NUL byte shows that the copy is byte for byte.
    WriteFile(program / "a.dat", std::string("x\0y", 3));
    EXPECT_TRUE(c.KopirujSoubor(program / "a.dat", program / "b.dat"));
    EXPECT_EQ(ReadFile(program / "b.dat"), std::string("x\0y", 3));
    EXPECT_FALSE(c.KopirujSoubor(program / "none", program / "c.dat"));
    EXPECT_FALSE(fs::exists(program / "c.dat"));
    // The target's folder is a file: the copy cannot be created and says so.
    EXPECT_FALSE(c.KopirujSoubor(program / "a.dat", program / "a.dat/c.dat"));
}

TEST_F(TNCommonTest, VytvorSlozkyCreatesEachComponent) {
    EXPECT_TRUE(c.VytvorSlozky(program.path(), "Zalohy\\2024\\leden"));
    EXPECT_TRUE(fs::is_directory(program / "Zalohy/2024/leden"));
    // A component containing '?' is skipped, and '..' components cannot climb above the base
    // folder, yet both calls still return true.
    EXPECT_TRUE(c.VytvorSlozky(program.path(), "?anything"));
    EXPECT_FALSE(fs::exists(program / "?anything"));
    EXPECT_TRUE(c.VytvorSlozky(program.path(), "..\\..\\unik"));
    EXPECT_FALSE(fs::exists(fs::path(program.path()).parent_path().parent_path() / "unik"));
}

TEST_F(TNCommonTest, DocasnySouborIsInTheUsersTempFolder) {
    Recorder rec;
    const std::string t = c.DocasnySoubor("obal");
    const std::string temp = c.NastavDatovouSlozku() + "Temp/";
    EXPECT_EQ(t.substr(0, temp.size()), temp);
    EXPECT_TRUE(fs::is_directory(temp));
    EXPECT_TRUE(t.size() > temp.size() + 4 && t.substr(t.size() - 4) == ".tmp");
    EXPECT_EQ(t.substr(temp.size(), 5), "obal_");
    EXPECT_TRUE(rec.zpravy.empty());
}

TEST_F(TNCommonTest, ReferentKeepsOnlyDigitsOfTheFirst14Bytes) {
    c.NactiReferenta();
    EXPECT_EQ(c.Referent, "");
    // Non-digits are dropped, so "12-34x5" gives 12345. From a 19-digit file only the first 14
    // bytes are read, giving 12345678901234.
    WriteFile(program / "referent.dat", "12-34x5");
    c.NactiReferenta();
    EXPECT_EQ(c.Referent, "12345");
    WriteFile(program / "referent.dat", "1234567890123456789");
    c.NactiReferenta();
    EXPECT_EQ(c.Referent, "12345678901234");
}
