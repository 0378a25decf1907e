/*
 * Tests of the program's global object `TNGlobal` without windows: version values and titles, tabs
 * and status texts, the information queue, the per-user registry key, and the portable flash-disk
 * mode. Each test gets an isolated home, a temporary program folder and a `Beh` built over them.
 * The tests call the program's methods, then read the `Recorder` to see which window calls,
 * messages, menu checks and dialogs the program produced. Answers and file names queued on the
 * `Recorder` beforehand are used, in order, whenever the program asks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "AplikaceSupport.h"
#include "app/Uzivatele.h"
#include "core/text/Cp1250.h"
#include "platform/Registr.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
class AplikaceTest : public ::testing::Test {
  protected:
    // The home and program folder are declared before `beh`, so both exist when `beh` reads
    // `program.path()`; reordering these members would hand `Beh` a folder that is not made yet.
    IsolatedHome home;
    TempDir program;
    Recorder rec;
    std::unique_ptr<Beh> beh = std::make_unique<Beh>(program.path());
    TNGlobal& g() { return beh->g; }
    // The trailing slash lets tests append a file name such as "ktlx1.users.dat" or a user folder
    // name directly.
    std::string Users() const { return home.dir().path() + "/home/.local/share/Velmora/Katalix 1/Users/"; }
};
} // namespace

TEST_F(AplikaceTest, VersionValuesAndCaptions) {
    // `Beh` passes version 1 and release 7 to `NastavVerzi`, which yields the number 107, the
    // dotted text "1.07" and the plain text "107".
    EXPECT_EQ(g().CisloVerze, 107);
    EXPECT_EQ(g().VerzeTecka, "1.07");
    EXPECT_EQ(g().VerzeCislo, "107");
    // With the first flag set the title gains the release (".07"); with the second it gains the
    // non-empty suffix, as the "beta" cases below show.
    EXPECT_EQ(g().TitulekProgramu(false, false).Str(), "Katalix 1");
    EXPECT_EQ(g().TitulekProgramu(true, true).Str(), "Katalix 1.07");
    g().NastavVerzi("Katalix", 1, "beta", 7);
    EXPECT_EQ(g().TitulekProgramu(true, true).Str(), "Katalix 1.07 beta");
    EXPECT_EQ(g().TitulekProgramu(false, true).Str(), "Katalix 1 beta");
    // The suffix is reset to empty so that the window-title checks below expect "Katalix 1.07"
    // without "beta".
    g().NastavVerzi("Katalix", 1, "", 7);
    // The user's name appears once the users file is loaded.
    EXPECT_EQ(g().TitulekOkna().Str().find('['), std::string::npos);
    beh->common.NastavDatovouSlozku();
    // `rfind` from position 0 only matches at the start, so this checks that the title begins with
    // the program name and the user in brackets and lets any text follow.
    EXPECT_EQ(g().TitulekOkna().Str().rfind("Katalix 1.07 [admin]", 0), 0u);
    g().NastavTitulky();
    // `NastavTitulky` pushes the full window title to the window side, while the heading gets only
    // the program name and version, without the user.
    EXPECT_EQ(rec.titulekOkna, g().TitulekOkna().Str());
    EXPECT_EQ(rec.nadpisOkna, "Katalix 1.07");
}

TEST_F(AplikaceTest, TabsAndStatusTexts) {
    // The returned value is the new tab's index, and the first tab added gets index 0 and id 0.
    EXPECT_EQ(g().PridejZalozku("Katalix", "KatalixDVD", "fastKatalixDVD"), 0);
    EXPECT_EQ(g().Zalozky[0].Id, 0);
    // No tab is active yet, so the text is kept for tab 0 but not shown; it appears only when the
    // tab is activated below.
    g().NastavStavovyText(0, ZUtf8("Připraven"));
    EXPECT_TRUE(rec.stavovyText.empty()); // no tab is current yet
    beh->setup.NastavCislo("PosledniSekce", 0, TypNum8);
    // With -1 the tab to activate comes from the "PosledniSekce" setting, set to 0 just above;
    // activating it shows the kept status text and its page once.
    g().AktivujZalozku(-1);
    EXPECT_EQ(g().AktivniZalozka, 0);
    EXPECT_TRUE(g().Zalozky[0].Aktivni);
    EXPECT_EQ(rec.stavovyText, ZUtf8("Připraven"));
    EXPECT_EQ(rec.Pocet("ZobrazStranku KatalixDVD"), 1u);
    // Once the tab is current, a new status text reaches the window side at once.
    g().NastavStavovyText(0, "123 záznamů");
    EXPECT_EQ(rec.stavovyText, "123 záznamů");
    // Index 5 has no tab, so no page is shown, but tab 0 is still deactivated and 5 is written to
    // "PosledniSekce".
    g().AktivujZalozku(5); // outside: no page, remembered anyway
    EXPECT_FALSE(g().Zalozky[0].Aktivni);
    EXPECT_EQ(beh->setup.Cislo("PosledniSekce"), 5);
}

TEST_F(AplikaceTest, InformationQueueKeepsUniqueKindsAndShowsTheNewest) {
    // The counter is static so the capture-less lambda below can read it; the test moves the clock
    // by assigning to it.
    static int64_t cas = 100;
    g().Informace.Hodiny = [] { return cas; };
    EXPECT_EQ(g().PridejInformaci("aktualizace", "h", true, 0, 0), 0);
    EXPECT_EQ(g().PridejInformaci("aktualizace znovu", "h", true, 0, 0), 0); // unique kind: the same entry
    cas = 200;
    // Entries that are not unique get new indexes, here 1 and 2, both stamped with time 200.
    EXPECT_EQ(g().PridejInformaci("Jan má dnes narozeniny.", "h", false, 7, 1), 1);
    EXPECT_EQ(g().PridejInformaci("Eva má dnes narozeniny.", "h", false, 8, 1), 2);
    // Jan's entry (1) and Eva's (2) share time 200, so the tie goes to the lower index.
    EXPECT_EQ(g().Informace.Nejnovejsi(), 1); // the first of equal times
    // A negative index asks for the newest entry, which is index 1.
    g().ZobrazInformaci(-2);
    EXPECT_EQ(rec.volani.back(), "ZobrazInformaci 1");
    g().ZobrazInformaci(9); // outside: nothing
    EXPECT_EQ(rec.volani.back(), "ZobrazInformaci 1");
    // Removing Jan's entry moves Eva's from index 2 down to 1; the window side first hides the
    // information and then shows index 1 again.
    g().VymazAktivniInformaci(1);
    ASSERT_EQ(g().Informace.Pocet(), 2);
    EXPECT_EQ(g().Informace[1].Parametr, 8);
    EXPECT_EQ(rec.volani[rec.volani.size() - 2], "SkryjInformace");
    EXPECT_EQ(rec.volani.back(), "ZobrazInformaci 1"); // Eva's, now at index 1
    g().VymazAktivniInformaci(1);
    // Once the queue is empty the last call only hides the information and shows nothing.
    g().VymazAktivniInformaci(0);
    EXPECT_EQ(g().Informace.Pocet(), 0);
    EXPECT_EQ(rec.volani.back(), "SkryjInformace");
}

TEST_F(AplikaceTest, RegistryRoundTripPerUserKey) {
    beh->common.NastavDatovouSlozku();
    // The key name ends with the current user's login in brackets, so each user has their own key.
    EXPECT_EQ(g().KlicRegistru(), "Software\\Velmora\\Katalix 1 [admin]");
    // No key yet: the default files in the user's folder, and the dialogs start there.
    g().NactiRegistr();
    const std::string uzivatel = Users() + "ktlx1_admin";
    EXPECT_EQ(g().CestaZNastaveni("SouborMediaList"), uzivatel + "/ktlx1.katalix.dtb");
    EXPECT_EQ(g().CestaZNastaveni("SouborKontakty"), uzivatel + "/ktlx1.kontakty.dat");
    EXPECT_EQ(g().CestaZNastaveni("OpenDir"), uzivatel);
    EXPECT_EQ(g().CestaZNastaveni("SaveDir"), uzivatel);

    // The setting for a catalogue file is taken only when the file exists, as the later removal of
    // "k.dtb" shows, so both files are created first.
    WriteFile(program / "k.dtb", "x");
    WriteFile(program / "kontakty ž.dat", "x");
    g().NastavCestu("SouborMediaList", program / "k.dtb");
    g().NastavCestu("SouborKontakty", program / "kontakty ž.dat");
    beh->common.RezimFlashDisku = true;
    g().UlozRegistr();
    // The key is kept as an ini file under the isolated configuration folder; each backslash in
    // the key name becomes a folder level.
    const std::string ini = home.dir().path() + "/home/.config/Software/Velmora/Katalix 1 [admin].ini";
    ASSERT_TRUE(fs::exists(ini));
    platforma::Registr r;
    ASSERT_TRUE(r.Otevri(g().KlicRegistru(), false));
    // The program folder is stored with a trailing slash; the data folder is stored as the program
    // folder plus "/users".
    EXPECT_EQ(r.CtiText("AppFolder").value_or(""), program.path() + "/");
    EXPECT_EQ(r.CtiText("DataFolder").value_or(""), program.path() + "/users");
    EXPECT_EQ(r.CtiText("AppFullName").value_or(""), "Katalix 1.07");
    EXPECT_EQ(r.CtiCislo("Version").value_or(0), 1);
    EXPECT_EQ(r.CtiCislo("VersionRelease").value_or(0), 7);
    // With flash-disk mode on the saving type is stored as 1, both in the key and in the
    // "TypUkladani" setting.
    EXPECT_EQ(r.CtiCislo("SavingType").value_or(0), 1);
    EXPECT_EQ(beh->setup.Cislo("TypUkladani"), 1);

    // A second `Beh` over the same home and program folder behaves as a fresh start that reads
    // back what the first one saved.
    auto druhy = std::make_unique<Beh>(program.path());
    druhy->common.NastavDatovouSlozku();
    druhy->g.NactiRegistr();
    EXPECT_EQ(druhy->g.CestaZNastaveni("SouborMediaList"), program / "k.dtb");
    EXPECT_EQ(druhy->g.CestaZNastaveni("SouborKontakty"), program / "kontakty ž.dat");
    EXPECT_EQ(druhy->setup.Cislo("TypUkladani"), 1);

    // A catalogue named by the key but deleted since: the default file in the user's folder.
    fs::remove(program / "k.dtb");
    druhy->g.NactiRegistr();
    EXPECT_EQ(druhy->g.CestaZNastaveni("SouborMediaList"), uzivatel + "/ktlx1.katalix.dtb");
    // Only the catalogue path whose file vanished falls back to the default; the contacts path
    // still names an existing file and is kept.
    EXPECT_EQ(druhy->g.CestaZNastaveni("SouborKontakty"), program / "kontakty ž.dat");
    // A key name cannot leave the configuration folder.
    EXPECT_EQ(platforma::Registr::SouborKlice("..\\..\\x"), home.dir().path() + "/home/.config/x.ini");
}

TEST_F(AplikaceTest, FlashDiskFileDecidesTheMode) {
    // Only a first byte of 1 turns the mode on; an empty file, a first byte of 2 or the digit
    // character '1' leave it off, and bytes after the first are not looked at.
    const std::pair<std::string, bool> pripady[] = {{"", false},
                                                    {std::string(1, '\x01'), true},
                                                    {std::string(1, '\x02'), false},
                                                    {std::string("\x01\x00", 2), true},
                                                    {"1", false}};
    for (const auto& [obsah, rezim] : pripady) {
        WriteFile(program / "flashdisk.dat", obsah);
        g().ZjistiFlashDisk();
        // On failure the first byte is printed, or -1 for an empty file, to tell the cases apart.
        EXPECT_EQ(g().RezimFlashDisku(), rezim) << int(obsah.empty() ? -1 : obsah[0]);
        // Each check also ticks or unticks the menu item so it matches the mode.
        EXPECT_EQ(rec.Zaskrtnuto("mnuFlashDisk"), rezim);
    }
    fs::remove(program / "flashdisk.dat");
    g().ZjistiFlashDisk();
    EXPECT_FALSE(g().RezimFlashDisku());
    // Even with the argument true, the file written here holds one zero byte, the same content
    // that switching the mode off writes.
    EXPECT_TRUE(g().UlozFlashDisk(true));
    EXPECT_EQ(ReadFile(program / "flashdisk.dat"), std::string(1, '\0'));
}

TEST_F(AplikaceTest, SwitchingFlashDiskOnMovesTheFileNamesIntoTheProgramFolder) {
    beh->common.NastavDatovouSlozku();
    // Loading the registry sets the file paths to the defaults in the user's local folder, which
    // the expectations after No compare against.
    g().NactiRegistr();
    // Answering No changes nothing in the files, but saves the users file and marks both modified.
    rec.setNextAnswer(seam::Odpoved::Ne);
    g().mnuFlashDiskClick();
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Podpora přenosných flash disků");
    // The question names the program folder with its trailing slash, followed by a line break and
    // the next sentence.
    EXPECT_NE(rec.zpravy[0].TextUtf8().find("která je: " + program.path() + "/\nDo této složky"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(program / "flashdisk.dat"));
    EXPECT_TRUE(fs::exists(Users() + "ktlx1.users.dat"));
    EXPECT_TRUE(beh->kontakty.Zmeneno);
    EXPECT_TRUE(beh->media.Upraveno);
    EXPECT_EQ(g().CestaZNastaveni("SouborMediaList"), Users() + "ktlx1_admin/ktlx1.katalix.dtb");

    rec.setNextAnswer(seam::Odpoved::Ano);
    // After Yes two more messages follow, the question again at index 1 and the result at index 2,
    // which is why three are expected.
    g().mnuFlashDiskClick();
    ASSERT_EQ(rec.zpravy.size(), 3u);
    EXPECT_EQ(rec.zpravy[2].TextUtf8(),
              "Nastavení podpory přenosných disků bylo úspěšně změněno.\nDoporučujeme "
              "ukončit a znovu spustit aplikaci Katalix.");
    EXPECT_EQ(rec.zpravy[2].titulek, "Hotovo");
    EXPECT_EQ(rec.zpravy[2].ikona, seam::Ikona::Varovani);
    EXPECT_EQ(ReadFile(program / "flashdisk.dat"), std::string(1, '\x01'));
    EXPECT_TRUE(rec.Zaskrtnuto("mnuFlashDisk"));
    // In portable mode the user's folder lives under "Users" in the program folder, and the
    // catalogue, contacts and save folder all move there.
    const std::string nova = program.path() + "/Users/ktlx1_admin";
    EXPECT_EQ(g().CestaZNastaveni("SouborMediaList"), nova + "/ktlx1.katalix.dtb");
    EXPECT_EQ(g().CestaZNastaveni("SouborKontakty"), nova + "/ktlx1.kontakty.dat");
    EXPECT_EQ(g().CestaZNastaveni("SaveDir"), nova);
    EXPECT_TRUE(fs::exists(program.path() + "/Users/ktlx1.users.dat")); // the users file follows the mode

    // The catalogue is saved there at exit (it has no file name yet: the user confirms the place).
    rec.setNextAnswer(seam::Odpoved::Ano);
    rec.setNextFileName(g().CestaZNastaveni("SouborMediaList"));
    rec.setNextAnswer(seam::Odpoved::Ano);
    rec.setNextFileName(g().CestaZNastaveni("SouborKontakty"));
    EXPECT_TRUE(g().FormCloseQuery());
    EXPECT_TRUE(fs::exists(nova + "/ktlx1.katalix.dtb"));
    EXPECT_TRUE(fs::exists(nova + "/ktlx1.kontakty.dat"));

    // Switching off again.
    g().mnuFlashDiskClick();
    EXPECT_EQ(rec.zpravy.back().TextUtf8(),
              "Podpora flash disku byla vypnuta a veškerá data aplikace se nyní budou ukládat do lokálních "
              "složek v "
              "tomto počítači.\nDoporučujeme ukončit a znovu spustit aplikaci Katalix.");
    EXPECT_EQ(ReadFile(program / "flashdisk.dat"), std::string(1, '\0'));
    EXPECT_FALSE(rec.Zaskrtnuto("mnuFlashDisk"));
    EXPECT_EQ(g().CestaZNastaveni("SouborMediaList"), Users() + "ktlx1_admin/ktlx1.katalix.dtb");
}

TEST_F(AplikaceTest, SwitchingFlashDiskOnInAReadOnlyProgramFolderFails) {
    ::chmod(program.path().c_str(), 0755);
    const int vysledek = JakoNobody([&] {
        // A `Recorder` made inside the child is the one read there; the fixture's `Recorder`
        // belongs to the parent's state.
        Recorder r;
        r.setNextAnswer(seam::Odpoved::Ano);
        beh->g.mnuFlashDiskClick();
        // Failed gtest checks inside the forked child would not reach the parent, so each check
        // returns its own exit code and the parent compares only that code.
        if (beh->g.RezimFlashDisku() || r.Zaskrtnuto("mnuFlashDisk")) return 1;
        // Two messages are expected: the question at index 0 and the write error at index 1.
        if (r.zpravy.size() != 2) return 2;
        if (r.zpravy[1].TextUtf8() !=
            "Do soubor \"flashdisk.dat\" se nepodařilo zapsat informaci o nastavení!\nBuď není tato "
            "instalace "
            "programu umístěna na flash disku nebo nemáte právo zapisovat instalační složky " +
                program.path() + "/ nebo je disk plný.")
            return 3;
        if (r.zpravy[1].titulek != "Chyba" || r.zpravy[1].ikona != seam::Ikona::Chyba) return 4;
        return 0;
    });
    EXPECT_EQ(vysledek, 0);
    // The failed write left no file behind, seen from the parent after the child ended.
    EXPECT_FALSE(fs::exists(program / "flashdisk.dat"));
}
