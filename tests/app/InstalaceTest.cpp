// An installed program folder, and a catalogue named on the command line or handed over.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "AplikaceSupport.h"
#include "app/Instalace.h"
#include "core/text/Cp1250.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

// Each path in the table is checked as the current user. The folder is then set to mode 0755 and
// checked again inside JakoNobody, whose int result is expected to be 0 when the test runs with
// effective uid 0 and 1 otherwise.
TEST(Instalace, ProgramFolderIsWritableOnlyOutsideUsrWhenThisUserMayWrite) {
    TempDir program;
    WriteFile(program / "soubor", "x");
    // Covers a trailing slash, a missing subfolder, a regular file, the empty string and three
    // paths under /usr, one of them spelled with a '..' component. Only the existing temporary
    // folder counts as writable.
    const struct {
        std::string slozka;
        bool zapisovatelna;
    } pripady[] = {
        {program.path(), true},
        {program.path() + "/", true},
        {program.path() + "/chybi", false},
        {program / "soubor", false},
        {"", false},
        {"/usr", false},
        {"/usr/lib/", false},
        {"/usr/../usr/lib/katalix/", false},
    };
    for (const auto& p : pripady)
        EXPECT_EQ(SlozkaProgramuZapisovatelna(p.slozka), p.zapisovatelna) << p.slozka;

    // A folder of another user.
    ::chmod(program.path().c_str(), 0755);
    const int nobody = JakoNobody([&] { return SlozkaProgramuZapisovatelna(program.path()) ? 1 : 0; });
    EXPECT_EQ(nobody, ::geteuid() == 0 ? 0 : 1);
}

// Root may write anywhere, yet a program folder under /usr is the package manager's.
TEST(Instalace, PortableModeIsRefusedInAnInstalledProgramFolder) {
    IsolatedHome home;
    // The process id in the name keeps the folder per process. create_directory takes an
    // error_code, so a run that may not write /usr/lib does not throw, and the check after the
    // block also accepts a folder that was never created.
    const fs::path program = "/usr/lib/katalix-test-" + std::to_string(::getpid());
    std::error_code ec;
    fs::create_directory(program, ec);
    {
        Recorder rec;
        Beh b(program.string());
        // The answer is queued before the menu click. Two recorded messages are expected; the
        // second is the error, whose text ends with the program folder followed by a slash.
        rec.setNextAnswer(seam::Odpoved::Ano);
        b.g.mnuFlashDiskClick();
        EXPECT_FALSE(b.g.RezimFlashDisku());
        EXPECT_FALSE(rec.Zaskrtnuto("mnuFlashDisk"));
        ASSERT_EQ(rec.zpravy.size(), 2u);
        EXPECT_EQ(
            rec.zpravy[1].TextUtf8(),
            "Do soubor \"flashdisk.dat\" se nepodařilo zapsat informaci o nastavení!\nBuď není tato "
            "instalace programu umístěna na flash disku nebo nemáte právo zapisovat instalační složky " +
                program.string() + "/ nebo je disk plný.");
        EXPECT_EQ(rec.zpravy[1].titulek, "Chyba");
    }
    EXPECT_TRUE(fs::is_empty(program, ec) || !fs::exists(program)) << "nothing was written into " << program;
    fs::remove_all(program, ec);
}

TEST(Instalace, UpdateByThePackageManagerIsOneInformationEntry) {
    IsolatedHome home;
    TempDir program;
    Recorder rec;
    Beh b(program.path());
    // The first call queues one entry at index 0, and a second call returns the same index without
    // adding one. The recorder still counts a display of entry 0 for each call, hence two.
    const int32_t i = OznamAktualizaciSpravcemBalicku(b.g);
    ASSERT_EQ(i, 0);
    EXPECT_EQ(OznamAktualizaciSpravcemBalicku(b.g), i) << "queued once per run";
    ASSERT_EQ(b.g.Informace.Pocet(), 1);
    EXPECT_EQ(b.g.Informace[0].Druh, DruhAktualizaceSpravcemBalicku);
    EXPECT_EQ(DoUtf8(b.g.Informace[0].Text.View()),
              "Automatická aktualizace je vypnuta: program je nainstalován ve složce, do které nelze "
              "zapisovat. Novou verzi nainstaluje správce balíčků.");
    EXPECT_FALSE(b.g.Informace[0].Napoveda.Prazdny());
    EXPECT_EQ(rec.Pocet("ZobrazInformaci 0"), 2u);
}

namespace {
// Each test gets its own home, program and data folders and a message recorder, so catalogues
// written by one test never reach another.
class PredanySouborTest : public ::testing::Test {
  protected:
    IsolatedHome home;
    TempDir program;
    TempDir data;
    Recorder rec;

    // A catalogue file with one record titled `nazev`.
    std::string Katalog(const std::string& jmeno, const std::string& nazev) {
        TNMediaList k;
        const int32_t i = k.Pridej(TypKniha);
        k.Zaznamy[i].Nazev.Nastav(nazev);
        // A failed save counts as a test failure, but the path is still returned so the caller's
        // steps still run.
        EXPECT_TRUE(k.UlozSoubor(data / jmeno));
        return data / jmeno;
    }
    // Returns the empty string when the catalogue has no records, instead of indexing an empty
    // list.
    static std::string Prvni(const Beh& b) {
        return b.media.Zaznamy.Pocet() ? std::string(b.media.Zaznamy[0].Nazev.View()) : std::string();
    }
};
} // namespace

TEST_F(PredanySouborTest, TheCommandLineCatalogueTakesThePlaceOfTheLastOneOnce) {
    const std::string posledni = Katalog("posledni.dtb", "Posledni");
    const std::string zPrikazu = Katalog("z prikazu.dtb", "Z prikazu");
    {
        // The first run opens posledni and closes through FormClose before the second run starts.
        Beh b(program.path());
        b.g.SpustProgram();
        b.setup.NastavCislo("PocetSpusteni", 3, TypNum32);
        ASSERT_TRUE(b.g.OtevriDatabazi(posledni, true));
        b.g.FormClose(HodnotyOkna{});
    }
    Beh b(program.path());
    // This is set before SpustProgram so the start opens the argument in place of posledni.
    // Afterwards that catalogue is unmodified, holds its single record and is the SouborMediaList
    // setting. The argument itself is cleared, so NactiVse reopens posledni.
    b.g.SouborZPrikazoveRadky = zPrikazu;
    b.g.SpustProgram();
    EXPECT_EQ(b.media.Soubor, zPrikazu);
    EXPECT_EQ(Prvni(b), "Z prikazu");
    EXPECT_EQ(b.media.Zaznamy.Pocet(), 1) << "no sample records";
    EXPECT_FALSE(b.media.Upraveno);
    EXPECT_EQ(b.g.CestaZNastaveni("SouborMediaList"), zPrikazu);
    EXPECT_TRUE(b.g.SouborZPrikazoveRadky.empty());
    // A later reload (a user switch) opens the remembered catalogue, not the argument anew.
    ASSERT_TRUE(b.g.NactiVse());
    EXPECT_EQ(b.media.Soubor, posledni);
}

TEST_F(PredanySouborTest, HandedOverCatalogueAsksTheUsualSaveQuestionFirst) {
    const std::string puvodni = Katalog("puvodni.dtb", "Puvodni");
    const std::string predany = Katalog("predany.dtb", "Predany");
    Beh b(program.path());
    b.common.NastavDatovouSlozku();
    b.setup.NastavCislo("PocetSpusteni", 3, TypNum32);
    ASSERT_TRUE(b.g.OtevriDatabazi(puvodni, true));

    // Unmodified: opened without a question.
    EXPECT_TRUE(b.g.OtevriPredanouDatabazi(predany));
    EXPECT_TRUE(rec.zpravy.empty());
    EXPECT_EQ(b.media.Soubor, predany);
    EXPECT_EQ(Prvni(b), "Predany");

    // Modified: Cancel keeps the current catalogue and its changes.
    ASSERT_TRUE(b.g.OtevriDatabazi(puvodni, true));
    // Forcing the modified flag makes OtevriPredanouDatabazi ask the save question. Zrusit makes
    // it return false and leaves the catalogue and its flag untouched.
    b.media.Upraveno = true;
    rec.setNextAnswer(seam::Odpoved::Zrusit);
    EXPECT_FALSE(b.g.OtevriPredanouDatabazi(predany));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Databáze byla změněna.\nPřejete si soubor uložit?");
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Uložení databáze");
    EXPECT_EQ(b.media.Soubor, puvodni);
    EXPECT_TRUE(b.media.Upraveno);

    // Yes saves the current catalogue into its file, then opens the handed-over one.
    b.media.Zaznamy[0].Nazev.Nastav("Puvodni upraveno");
    rec.setNextAnswer(seam::Odpoved::Ano);
    EXPECT_TRUE(b.g.OtevriPredanouDatabazi(predany));
    EXPECT_EQ(b.media.Soubor, predany);
    TNMediaList ulozeny;
    ASSERT_EQ(ulozeny.NactiSoubor(puvodni, ""), VysledekOtevreni::Ok);
    EXPECT_EQ(std::string(ulozeny.Zaznamy[0].Nazev.View()), "Puvodni upraveno");
}
