/*
 * Tests of the catalogue and contacts commands on `TNGlobal`: opening, the password prompt,
 * damaged or foreign-version files, saving with failures, automatic and one-off backups, restores,
 * covers that follow Save As, and closing. The `StartAKonec` tests run whole program starts with
 * `SpustProgram`, then close with `FormCloseQuery` and `FormClose`, as well as a user switch and
 * the portable mode in both directions. Catalogue files are made with a separate `TNMediaList` in
 * a temporary data folder. Answers and file names queued on the `Recorder` beforehand are used, in
 * order, whenever the program asks, and its messages, dialogs, pages and timers are then checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "AplikaceSupport.h"
#include "core/users/TNUzivatele.h"
#include "core/io/Soubor.h"
#include "core/text/Cp1250.h"
#include "platform/Registr.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
class DatabazeTest : public ::testing::Test {
  protected:
    IsolatedHome home;
    TempDir program;
    TempDir data;
    Recorder rec;
    // Declared after `program`, so the folder exists when `Beh` reads its path.
    std::unique_ptr<Beh> beh = std::make_unique<Beh>(program.path());
    TNGlobal& g() { return beh->g; }
    TNMediaList& m() { return beh->media; }
    TNSetup& s() { return beh->setup; }

    void SetUp() override {
        beh->common.NastavDatovouSlozku();
        // A run count of 3 makes an opening that fails give an empty catalogue, whereas a count of
        // 0 gives the three sample records, as the first test shows.
        s().NastavCislo("PocetSpusteni", 3, TypNum32); // not the first run: no samples
    }
    // A catalogue file with one record titled `nazev`, optionally protected.
    std::string Katalog(const std::string& jmeno, const std::string& nazev, const std::string& heslo = "") {
        TNMediaList k;
        const int32_t i = k.Pridej(TypKniha);
        k.Zaznamy[i].Nazev.Nastav(nazev);
        if (!heslo.empty()) {
            k.ChranitHeslem = true;
            k.NastavHeslo(heslo);
        }
        EXPECT_TRUE(k.UlozSoubor(data / jmeno));
        return data / jmeno;
    }
    // Names come back sorted, so the last backup name is the latest one when names start with
    // their time stamp.
    static std::vector<std::string> Soubory(const std::string& slozka) {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(slozka))
            v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
};
} // namespace

TEST_F(DatabazeTest, FirstRunGetsTheThreeSampleRecordsSilently) {
    s().NastavCislo("PocetSpusteni", 0, TypNum32);
    // With a run count of 0 the missing file still yields false, but the catalogue gets the three
    // samples, stays unnamed and modified, and no message is shown.
    EXPECT_FALSE(g().OtevriDatabazi(data / "ktlx1.katalix.dtb", true));
    EXPECT_TRUE(rec.zpravy.empty());
    ASSERT_EQ(m().Zaznamy.Pocet(), 3);
    EXPECT_EQ(m().Zaznamy[0].Typ, TypAudio);
    EXPECT_EQ(m().Zaznamy[1].Typ, TypVideo);
    EXPECT_EQ(m().Zaznamy[2].Typ, TypKniha);
    EXPECT_TRUE(m().Upraveno);
    EXPECT_TRUE(m().Soubor.empty());
    EXPECT_GE(rec.Pocet("ObnovSeznam"), 1u);

    // Once some catalogue was opened, a missing file is reported and no samples come.
    s().NastavCislo("PocetSpusteni", 1, TypNum32);
    s().NastavCislo("PrvniSouborMediaListUspesneOtevren", 1, TypFlag);
    // Once a catalogue has been opened successfully, a missing file is reported by its name as
    // given, and an empty catalogue replaces the samples.
    EXPECT_FALSE(g().OtevriDatabazi("abc", true));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Soubor abc se nepodařilo otevřít!\nPříkazem menu Soubor - Otevřít... otevřete "
              "jiný soubor.\nNyní bude vytvořena nová databáze.");
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Databázi nelze otevřít");
    EXPECT_EQ(m().Zaznamy.Pocet(), 0);
}

TEST_F(DatabazeTest, OpeningMakesTheFileCurrentOrReadsACopy) {
    const std::string f = Katalog("a.dtb", "Kniha A");
    // A successful open names the catalogue after the file, stores the path in the setting, leaves
    // the catalogue unmodified and notes that a first catalogue opened.
    ASSERT_TRUE(g().OtevriDatabazi(f, true));
    EXPECT_EQ(m().Soubor, f);
    EXPECT_EQ(g().CestaZNastaveni("SouborMediaList"), f);
    EXPECT_FALSE(m().Upraveno);
    EXPECT_TRUE(s().JeNastaveno("PrvniSouborMediaListUspesneOtevren"));
    EXPECT_TRUE(rec.zpravy.empty());

    // Restoring a backup: no file name, modified, and the first Save asks for a name.
    rec.setNextFileName(f);
    // The restore reads the chosen file through an open dialog (not a save dialog), but the
    // catalogue keeps no file name and is marked modified, so its source file is never written
    // over by mistake.
    g().ObnovDatabaziPrikaz();
    ASSERT_EQ(rec.dialogy.size(), 1u);
    EXPECT_EQ(rec.dialogy[0].titulek, ZUtf8("Obnovit databázi Katalix..."));
    EXPECT_EQ(rec.dialogy[0].filtr, ZUtf8("Katalix|*.dtb|Všechny soubory|*.*"));
    EXPECT_FALSE(rec.dialogy[0].ulozit);
    EXPECT_TRUE(m().Soubor.empty());
    EXPECT_TRUE(s().Text("SouborMediaList").Prazdny());
    EXPECT_TRUE(m().Upraveno);
    EXPECT_TRUE(m().PrenosnaCesta);
    const std::string pred = ReadFile(f);
    // A cancelled save dialog makes the save return false and leaves the restored-from file byte
    // for byte.
    rec.setNextFileName(std::nullopt);
    EXPECT_FALSE(g().UlozDatabaziPrikaz());
    ASSERT_EQ(rec.dialogy.size(), 2u);
    EXPECT_EQ(rec.dialogy[1].titulek, ZUtf8("Uložit databázi jako..."));
    EXPECT_TRUE(rec.dialogy[1].ulozit);
    EXPECT_EQ(ReadFile(f), pred);
    // Closing asks, because the restored catalogue has no file name; Cancel keeps the program open.
    rec.setNextAnswer(seam::Odpoved::Zrusit);
    // Cancel at the close question keeps the program open; the question offers Yes, No and Cancel.
    EXPECT_FALSE(g().FormCloseQuery());
    EXPECT_EQ(rec.zpravy.back().TextUtf8(), "Databáze není uložena.\nPřejete si ji uložit do souboru?");
    EXPECT_EQ(rec.zpravy.back().TitulekUtf8(), "Neuloženo");
    EXPECT_EQ(rec.zpravy.back().tlacitka, seam::Tlacitka::AnoNeZrusit);
}

TEST_F(DatabazeTest, PasswordPromptAcceptsTheRightPasswordOnly) {
    const std::string f = Katalog("h.dtb", "Tajne", "heslo123");
    // Opening a protected file returns true but loads nothing yet; it only starts `timerHeslo`,
    // and the prompt comes when the timer fires.
    EXPECT_TRUE(g().OtevriDatabazi(f, true));
    EXPECT_TRUE(rec.casovace["timerHeslo"]);
    EXPECT_EQ(m().Zaznamy.Pocet(), 0);

    // The queued callback runs when the program shows a page and its return value is the page's
    // result, so both password tries happen inside one prompt.
    rec.setNextPage([&](const ZaznamStranky& p) {
        EXPECT_EQ(p.stranka, "ZadatHesloDatabaze");
        // A wrong password, differing here only in case, is refused with an error message, and the
        // focus goes back to the password field while the prompt stays open.
        EXPECT_FALSE(g().PotvrdHesloDatabaze("Heslo123", false)); // case-sensitive
        EXPECT_EQ(rec.zpravy.back().TextUtf8(), "Zadali jste nesprávné heslo!");
        EXPECT_EQ(rec.zpravy.back().TitulekUtf8(), "Chybné heslo");
        EXPECT_EQ(rec.zpravy.back().ikona, seam::Ikona::Chyba);
        EXPECT_EQ(rec.fokus.back(), "edit12Heslo");
        // The second argument asks to remember the password; the accepted password stops the timer
        // and loads the file under its own name.
        return g().PotvrdHesloDatabaze("heslo123", true);
    });
    g().timerHesloTimer();
    EXPECT_FALSE(rec.casovace["timerHeslo"]);
    EXPECT_TRUE(g().HesloPrijato);
    ASSERT_EQ(m().Zaznamy.Pocet(), 1);
    EXPECT_EQ(m().Zaznamy[0].Nazev.Str(), "Tajne");
    EXPECT_EQ(m().Soubor, f);
    // The only message is the one from the wrong try.
    EXPECT_EQ(rec.zpravy.size(), 1u);
    EXPECT_TRUE(s().JeNastaveno("PamatovatHesloDB"));
    EXPECT_EQ(s().Text("ZapamatovaneHesloDB").Str(), "heslo123");
    // The typed password is cleared after use, while the remembered copy stays.
    EXPECT_TRUE(s().Text("VlozeneHesloDB").Prazdny()); // used once

    // Remembered: the next opening needs no prompt.
    rec.casovace.clear();
    ASSERT_TRUE(g().OtevriDatabazi(f, true));
    EXPECT_FALSE(rec.casovace["timerHeslo"]);
    EXPECT_EQ(m().Zaznamy.Pocet(), 1);
    // A wrong remembered password brings the prompt back.
    s().NastavText("ZapamatovaneHesloDB", "jine", TypText8);
    // A remembered password that no longer matches does not open the file silently; the timer
    // starts again for a new prompt.
    ASSERT_TRUE(g().OtevriDatabazi(f, true));
    EXPECT_TRUE(rec.casovace["timerHeslo"]);
}

TEST_F(DatabazeTest, PromptReopensTheFileThatAskedWithItsFlag) {
    const std::string f = Katalog("h.dtb", "Zaloha", "abc");
    // The setting names another file, so the prompt must reopen the file that asked, not the one
    // in the setting.
    g().NastavCestu("SouborMediaList", data / "jiny.dtb");
    // A backup being restored asks for its password: the accepted password restores that backup.
    ASSERT_TRUE(g().OtevriDatabazi(f, false));
    rec.setNextPage([&](const ZaznamStranky&) { return g().PotvrdHesloDatabaze("abc", false); });
    g().timerHesloTimer();
    ASSERT_EQ(m().Zaznamy.Pocet(), 1);
    EXPECT_TRUE(m().Soubor.empty());
    EXPECT_TRUE(m().Upraveno);
    // The password was not asked to be remembered, so neither the flag nor the text is stored.
    EXPECT_FALSE(s().JeNastaveno("PamatovatHesloDB"));
    EXPECT_TRUE(s().Text("ZapamatovaneHesloDB").Prazdny());
}

TEST_F(DatabazeTest, PromptClosedWithoutPasswordStartsANewCatalogue) {
    const std::string f = Katalog("h.dtb", "Tajne", "abc");
    ASSERT_TRUE(g().OtevriDatabazi(f, true));
    // Pages are answered in order: the password prompt is closed (`nullptr`), then the properties
    // page of the new catalogue is shown and returns false.
    rec.setNextPage(nullptr); // closed
    rec.setNextPage([](const ZaznamStranky& p) {
        EXPECT_EQ(p.stranka, "VlastnostiDatabaze");
        return false;
    });
    g().timerHesloTimer();
    EXPECT_FALSE(g().HesloPrijato);
    ASSERT_EQ(rec.stranky.size(), 2u);
    EXPECT_EQ(rec.stranky[1].stranka, "VlastnostiDatabaze");
    // Giving up the password also clears the catalogue setting, so the next start does not ask for
    // it again.
    EXPECT_TRUE(s().Text("SouborMediaList").Prazdny());
    EXPECT_EQ(m().Zaznamy.Pocet(), 0);
    EXPECT_TRUE(m().Soubor.empty());
}

TEST_F(DatabazeTest, WrongVersionAndDamagedFilesAreReported) {
    const std::string dobry = ReadFile(Katalog("a.dtb", "A"));
    std::string v3 = dobry;
    // Only this one header byte of an otherwise good file changes, and the opening reports it as a
    // wrong version, as the message below shows.
    v3[2 + 13] = 3;
    WriteFile(data / "v3.dtb", v3);
    g().NastavCestu("SouborMediaList", data / "v3.dtb");
    EXPECT_FALSE(g().OtevriDatabazi(data / "v3.dtb", true));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Soubor " + (data / "v3.dtb") +
                  " je chybné verze.\nSoubor nelze otevřít v této verzi programu.\nSoubor "
                  "může být poškozen nebo používáte zastaralou verzi aplikace.");
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Soubor nelze otevřít");
    // The failure is kept in `OtevreniSelhalo`, and the catalogue is left empty and unnamed.
    EXPECT_TRUE(m().OtevreniSelhalo);
    EXPECT_EQ(m().Zaznamy.Pocet(), 0);
    EXPECT_TRUE(m().Soubor.empty());

    // Cut anywhere after the header, the head and the loans head included: the damaged message.
    for (size_t n : {size_t(19), size_t(30), dobry.size() / 3, dobry.size() / 2, dobry.size() - 1}) {
        SCOPED_TRACE(n);
        // A fresh `Recorder` for each length, so `r.zpravy` holds only this case's messages.
        Recorder r;
        WriteFile(data / "cut.dtb", dobry.substr(0, n));
        g().NastavCestu("SouborMediaList", data / "cut.dtb");
        EXPECT_FALSE(g().OtevriDatabazi(data / "cut.dtb", true));
        ASSERT_EQ(r.zpravy.size(), 1u);
        EXPECT_EQ(r.zpravy[0].TextUtf8(), "Soubor " + (data / "cut.dtb") +
                                              " se nepodařilo otevřít.\nSoubor je pravděpodobně poškozen.");
        EXPECT_EQ(m().Zaznamy.Pocet(), 0);
        // The catalogue no longer names the damaged file: Save asks, and a cancelled dialog writes
        // nothing. The setting still names it, so that the next start reports it again.
        EXPECT_TRUE(m().Soubor.empty());
        EXPECT_EQ(g().CestaZNastaveni("SouborMediaList"), data / "cut.dtb");
        m().Upraveno = true;
        r.setNextFileName(std::nullopt);
        // The cancelled dialog makes Save fail, and the close question answered Yes with a
        // cancelled dialog keeps the program open; neither touches the cut file.
        EXPECT_FALSE(g().UlozDatabaziPrikaz());
        r.setNextAnswer(seam::Odpoved::Ano);
        r.setNextFileName(std::nullopt);
        EXPECT_FALSE(g().FormCloseQuery());
        EXPECT_EQ(ReadFile(data / "cut.dtb"), dobry.substr(0, n));
    }
}

TEST_F(DatabazeTest, SaveToAnUnwritablePlaceShowsOneMessageAndMakesNoBackup) {
    fs::create_directory(data / "zalohy");
    s().NastavCislo("PovolitZalohovaniMediaListu", 1, TypFlag);
    g().NastavCestu("SlozkaZalohovaniMediaListu", data / "zalohy");
    WriteFile(data / "soubor", "x");
    // A regular file stands where a folder is expected, so opening the target for writing fails
    // for any user, root included.
    const std::string cil = data / "soubor/k.dtb"; // a file where a folder is expected
    EXPECT_FALSE(g().UlozDatabazi(cil, true, true));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Soubor \"" + cil +
                  "\" nelze otevřít pro zápis!\nDisk může být plný, chráněn proti zápisu "
                  "nebo nemáte právo zápisu do dané složky.\n\nDoporučujeme uložit databázi "
                  "do jiného souboru položkou menu Soubor - Uložit jako...");
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Soubor nelze uložit");
    // The failed save makes no automatic backup, so the backup folder stays empty.
    EXPECT_TRUE(fs::is_empty(data / "zalohy"));

    // The same as an unprivileged user in a folder it may not write.
    ::chmod(data.path().c_str(), 0755);
    const int kod = JakoNobody([&] {
        Recorder r;
        if (beh->g.UlozDatabazi(data / "k.dtb", true, true)) return 1;
        if (r.zpravy.size() != 1 || r.zpravy[0].TitulekUtf8() != "Soubor nelze uložit") return 2;
        return 0;
    });
    EXPECT_EQ(kod, 0);
    EXPECT_FALSE(fs::exists(data / "k.dtb"));
    EXPECT_TRUE(fs::is_empty(data / "zalohy"));
}

TEST_F(DatabazeTest, InterruptedSaveLeavesThePreviousFile) {
    const std::string f = Katalog("a.dtb", "Puvodni");
    ASSERT_TRUE(g().OtevriDatabazi(f, true));
    const std::string puvodni = ReadFile(f);
    m().Zaznamy[0].Nazev.Nastav("Zmeneny");
    m().Upraveno = true;
    TNDatumCas t;
    // `ZapisData` gives the bytes a save would write, so the loop makes the save fail after every
    // possible number of written bytes.
    const size_t velikost = m().ZapisData(t).size();
    for (uint64_t n = 0; n < velikost; ++n) {
        testhook::SelhatPoBajtech(n);
        Recorder r;
        EXPECT_FALSE(g().UlozDatabazi(f, true, true));
        EXPECT_EQ(r.zpravy.size(), 1u);
        // After every interrupted save the file on disk still holds exactly the previous content.
        ASSERT_EQ(ReadFile(f), puvodni) << n;
    }
    // `std::nullopt` clears the failure hook, so the last save below runs normally.
    testhook::SelhatPoBajtech(std::nullopt);
    EXPECT_TRUE(m().Upraveno);
    // The failed attempts leave no temporary or partial file beside "a.dtb".
    EXPECT_EQ(Soubory(data.path()), (std::vector<std::string>{"a.dtb"}));
    EXPECT_TRUE(g().UlozDatabazi(f, true, true));
    EXPECT_FALSE(m().Upraveno);
}

TEST_F(DatabazeTest, AutomaticBackupsAreNamedByMinuteAndSwitchOffWhenTheFolderIsGone) {
    const std::string f = Katalog("a.dtb", "A");
    ASSERT_TRUE(g().OtevriDatabazi(f, true));
    fs::create_directory(data / "zalohy");
    s().NastavCislo("PovolitZalohovaniMediaListu", 1, TypFlag);
    g().NastavCestu("SlozkaZalohovaniMediaListu", data / "zalohy");
    // Each save makes a backup named by the minute; two saves within the same minute share one
    // name, so there may be one backup or two.
    ASSERT_TRUE(g().UlozDatabazi(f, true, true));
    m().Zaznamy[0].Nazev.Nastav("B");
    ASSERT_TRUE(g().UlozDatabazi(f, true, true));
    std::vector<std::string> zalohy;
    for (const auto& j : Soubory(data / "zalohy"))
        if (j.find("obaly_") != 0) zalohy.push_back(j);
    ASSERT_GE(zalohy.size(), 1u); // two only when the minute turned over between the saves
    const std::string nejnovejsi = zalohy.back();
    // A name of 19 characters: a digit group up to index 7, an underscore at 8, a digit group from
    // 9 to 12, then "_" and the catalogue's file name, here "_a.dtb".
    ASSERT_EQ(nejnovejsi.size(), 14 + 5u);
    for (size_t i : {size_t(0), size_t(7), size_t(9), size_t(12)})
        EXPECT_TRUE(isdigit(nejnovejsi[i])) << nejnovejsi;
    EXPECT_EQ(nejnovejsi[8], '_');
    EXPECT_EQ(nejnovejsi.substr(13), "_a.dtb");
    // The latest backup matches the file as it is now on disk.
    EXPECT_EQ(ReadFile(data / ("zalohy/" + nejnovejsi)), ReadFile(f));
    EXPECT_TRUE(rec.zpravy.empty());

    fs::remove_all(data / "zalohy");
    // The menu item starts ticked, so that unticking it after the failure can be seen.
    rec.menu["mnuPovolitZalohovaniDB"] = true;
    // The save itself still succeeds when the backup folder is gone; the only signs are one
    // message, the setting switched off and the menu item unticked.
    EXPECT_TRUE(g().UlozDatabazi(f, true, true));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Složka pro automatické zálohování databáze Katalix neexistuje!\nAutomatické "
              "zálohování bude nyní vypnuto.");
    EXPECT_EQ(rec.zpravy[0].titulek, "Chyba");
    EXPECT_FALSE(s().JeNastaveno("PovolitZalohovaniMediaListu"));
    EXPECT_FALSE(rec.Zaskrtnuto("mnuPovolitZalohovaniDB"));
}

TEST_F(DatabazeTest, OneOffBackupWritesACopyAndBacksUpTheCurrentFile) {
    const std::string f = Katalog("a.dtb", "A");
    ASSERT_TRUE(g().OtevriDatabazi(f, true));
    m().Zaznamy[0].Nazev.Nastav("Neulozena zmena");
    m().Upraveno = true;
    fs::create_directory(data / "zalohy");
    s().NastavCislo("PovolitZalohovaniMediaListu", 1, TypFlag);
    g().NastavCestu("SlozkaZalohovaniMediaListu", data / "zalohy");
    fs::create_directory(data / "jednorazove");
    rec.setNextFileName(data / "jednorazove/kopie.dtb");
    // The dialog proposes "Záloha ", the current date as year-month-day with zero padding, a space
    // and the catalogue's file name; the test builds the same date with the same format.
    g().ZalohujDatabaziPrikaz();
    ASSERT_EQ(rec.dialogy.size(), 1u);
    EXPECT_EQ(rec.dialogy[0].titulek, ZUtf8("Zálohovat databázi Katalix..."));
    TNDatumCas dnes;
    dnes.NastavTed();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", unsigned(dnes.Rok), unsigned(dnes.Mesic),
                  unsigned(dnes.Den));
    EXPECT_EQ(rec.dialogy[0].navrh, "Záloha " + std::string(buf) + " a.dtb");
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Databáze aplikace Katalix byla úspěšně zálohována do souboru kopie.dtb");
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Zálohováno");
    // The copy holds the change; the current file, its name and the modified flag stay.
    TNMediaList kopie;
    // The copy holds the unsaved change, because the catalogue in memory is written to it, not the
    // file on disk.
    ASSERT_EQ(kopie.NactiSoubor(data / "jednorazove/kopie.dtb", ""), VysledekOtevreni::Ok);
    EXPECT_EQ(kopie.Zaznamy[0].Nazev.Str(), "Neulozena zmena");
    EXPECT_EQ(m().Soubor, f);
    EXPECT_TRUE(m().Upraveno);
    // Only the folder for backups remembers where the copy went; the ordinary save folder stays
    // empty.
    EXPECT_EQ(g().CestaZNastaveni("SaveZalohyDir"), data / "jednorazove");
    EXPECT_EQ(g().CestaZNastaveni("SaveDir"), "");
    // The automatic backup copied the current file as it is on disk.
    std::vector<std::string> zalohy;
    for (const auto& j : Soubory(data / "zalohy"))
        if (j.find("obaly_") != 0) zalohy.push_back(j);
    ASSERT_FALSE(zalohy.empty());
    // The automatic backup was made from the current file as it is on disk, without the unsaved
    // change.
    EXPECT_EQ(ReadFile(data / ("zalohy/" + zalohy.back())), ReadFile(f));

    // Without a file name there is no current file to back up: only the copy is written.
    fs::remove_all(data / "zalohy");
    fs::create_directory(data / "zalohy");
    // Answering No to the unsaved-changes question starts a new, unnamed catalogue without saving.
    rec.setNextAnswer(seam::Odpoved::Ne);
    g().NovaDatabazePrikaz();
    EXPECT_TRUE(m().Soubor.empty());
    rec.setNextFileName(data / "jednorazove/kopie2.dtb");
    g().ZalohujDatabaziPrikaz();
    EXPECT_TRUE(fs::exists(data / "jednorazove/kopie2.dtb"));
    // With no current file there is nothing for the automatic backup to copy, so only the one-off
    // copy is written.
    EXPECT_TRUE(fs::is_empty(data / "zalohy"));
}

TEST_F(DatabazeTest, SaveAsTakesTheCoversAlong) {
    // A catalogue without a name keeps its covers beside the default catalogue of the user.
    g().NovaDatabazePrikaz();
    const int32_t i = m().Pridej(TypVideo);
    const int32_t o = m().Zaznamy[i].Obaly.Pridej();
    m().Zaznamy[i].Obaly[o].Soubor.Nastav("obal1.jpg");
    // An unnamed catalogue keeps its covers in "obaly_" followed by the default catalogue name,
    // inside the user's data folder.
    const std::string vychozi = g().SlozkaObalu();
    EXPECT_EQ(vychozi, beh->common.NastavDatovouSlozku() + "obaly_ktlx1.katalix.dtb/");
    WriteFile(vychozi + "obal1.jpg", "JPEG1");
    rec.setNextFileName(data / "prvni.dtb");
    // Save As copies the covers into "obaly_" followed by the new file name, beside the new file;
    // a second Save As copies them on from there.
    ASSERT_TRUE(g().UlozDatabaziJakoPrikaz());
    EXPECT_EQ(ReadFile(data / "obaly_prvni.dtb/obal1.jpg"), "JPEG1");
    rec.setNextFileName(data / "druhy.dtb");
    ASSERT_TRUE(g().UlozDatabaziJakoPrikaz());
    EXPECT_EQ(ReadFile(data / "obaly_druhy.dtb/obal1.jpg"), "JPEG1");
    EXPECT_EQ(m().Soubor, data / "druhy.dtb");
    // A one-off copy in another folder shares a covers folder named after the current catalogue.
    fs::create_directory(data / "kopie");
    // With false as the last argument the catalogue keeps its name "druhy.dtb", so the copy's
    // covers folder beside "x.dtb" is named after "druhy.dtb".
    ASSERT_TRUE(g().UlozDatabazi(data / "kopie/x.dtb", true, false));
    EXPECT_EQ(ReadFile(data / "kopie/obaly_druhy.dtb/obal1.jpg"), "JPEG1");

    // Restoring that copy and saving it under a new name fetches the covers from beside the copy.
    fs::remove_all(data / "obaly_druhy.dtb");
    rec.setNextFileName(data / "kopie/x.dtb");
    g().ObnovDatabaziPrikaz();
    rec.setNextFileName(data / "druhy.dtb");
    ASSERT_TRUE(g().UlozDatabaziPrikaz());
    EXPECT_EQ(ReadFile(data / "obaly_druhy.dtb/obal1.jpg"), "JPEG1");
    // Once saved under a name, the catalogue no longer has `PrenosnaCesta` set.
    EXPECT_FALSE(m().PrenosnaCesta);
}

TEST_F(DatabazeTest, CloseQuerySavesANamedCatalogueWithoutAsking) {
    const std::string f = Katalog("a.dtb", "A");
    ASSERT_TRUE(g().OtevriDatabazi(f, true));
    m().Zaznamy[0].Nazev.Nastav("Zmena");
    m().Upraveno = true;
    // A named, modified catalogue is saved at close without a question or any message.
    EXPECT_TRUE(g().FormCloseQuery());
    EXPECT_TRUE(rec.zpravy.empty());
    TNMediaList znovu;
    ASSERT_EQ(znovu.NactiSoubor(f, ""), VysledekOtevreni::Ok);
    EXPECT_EQ(znovu.Zaznamy[0].Nazev.Str(), "Zmena");
    // Never saved: answering No closes without saving anything.
    g().NovaDatabazePrikaz();
    m().Upraveno = true;
    // No to the question about the never-saved catalogue lets the program close without writing
    // anything.
    rec.setNextAnswer(seam::Odpoved::Ne);
    EXPECT_TRUE(g().FormCloseQuery());
}

TEST_F(DatabazeTest, ContactsCommands) {
    // Save of a never-saved address book asks for a name; the path message shows the setting.
    beh->kontakty.Pridej("Jan");
    beh->kontakty.Zmeneno = true;
    // The never-saved address book opens a save dialog with its own title, filter and extension; a
    // successful save clears `Zmeneno`.
    rec.setNextFileName(data / "k.dat");
    ASSERT_TRUE(g().UlozKontaktyPrikaz());
    EXPECT_EQ(rec.dialogy[0].titulek, ZUtf8("Uložit kontakty jako..."));
    EXPECT_EQ(rec.dialogy[0].filtr, "Kontakty|*.dat");
    EXPECT_EQ(rec.dialogy[0].pripona, "dat");
    EXPECT_FALSE(beh->kontakty.Zmeneno);
    g().CestaKontaktuPrikaz();
    // The path message shows the path from the setting after a line break.
    EXPECT_EQ(rec.zpravy.back().TextUtf8(), "Aktuální soubor kontaktů: \n" + (data / "k.dat"));
    EXPECT_EQ(rec.zpravy.back().TitulekUtf8(), "Cesta souboru kontaktů");

    // One-off backup, then a restore: no file name, modified.
    rec.setNextFileName(data / "zaloha.dat");
    g().ZalohujKontaktyPrikaz();
    EXPECT_EQ(rec.zpravy.back().TextUtf8(),
              "Databáze kontaktů byla úspěšně zálohována do souboru zaloha.dat");
    // A one-off backup writes only the copy; the contacts setting keeps naming "k.dat".
    EXPECT_EQ(g().CestaZNastaveni("SouborKontakty"), data / "k.dat");
    beh->kontakty.Pridej("Eva");
    beh->kontakty.Zmeneno = true;
    rec.setNextAnswer(seam::Odpoved::Zrusit);
    // The address book is modified, so the restore asks first, and Cancel stops it before any
    // dialog; both contacts stay.
    g().ObnovKontaktyPrikaz(); // cancelled at the question
    EXPECT_EQ(beh->kontakty.Pocet(), 2);
    EXPECT_EQ(rec.zpravy.back().TextUtf8(), "Kontakty byly změněny.\nPřejete si soubor uložit?");
    EXPECT_EQ(rec.zpravy.back().TitulekUtf8(), "Uložení kontaktů");
    rec.setNextAnswer(seam::Odpoved::Ne);
    rec.setNextFileName(data / "zaloha.dat");
    // No skips saving, and the backup's single contact replaces the two; the result is unnamed and
    // modified, and the setting is cleared.
    g().ObnovKontaktyPrikaz();
    EXPECT_EQ(beh->kontakty.Pocet(), 1);
    EXPECT_TRUE(beh->kontakty.Zmeneno);
    EXPECT_TRUE(s().Text("SouborKontakty").Prazdny());

    // Opening a file of another kind says so and changes nothing.
    WriteFile(data / "cizi.dat", "nothing of ours");
    rec.setNextAnswer(seam::Odpoved::Ne);
    rec.setNextFileName(data / "cizi.dat");
    // Opening a file that is not a contacts file shows "Kontakty nelze otevřít" and leaves the
    // address book as it was.
    EXPECT_FALSE(g().OtevriKontaktyPrikaz());
    EXPECT_EQ(rec.zpravy.back().TitulekUtf8(), "Kontakty nelze otevřít");
    EXPECT_EQ(beh->kontakty.Pocet(), 1);

    // Switching the automatic backup on opens its settings page; off does not.
    g().PrepniZalohovaniKontaktu();
    EXPECT_TRUE(rec.Zaskrtnuto("mnuPovolitZalohovaniKontaktu"));
    ASSERT_EQ(rec.stranky.size(), 1u);
    EXPECT_EQ(rec.stranky[0].stranka, "AutomatickeZalohovani");
    EXPECT_EQ(rec.stranky[0].index, 1);
    g().PrepniZalohovaniKontaktu();
    EXPECT_EQ(rec.stranky.size(), 1u);
    g().PrepniZalohovaniDatabaze();
    EXPECT_EQ(rec.stranky.back().index, 0);
}

// Each inner block is one program run, and the `Beh` destructor at the block's end ends it, so the
// second block sees only what the first wrote to disk.
TEST(StartAKonec, FirstStartCreatesTheDefaultsAndTheSecondOpensTheSavedCatalogue) {
    IsolatedHome home;
    TempDir program;
    Recorder rec;
    const std::string velmora = home.dir().path() + "/home/.local/share/Velmora";
    const std::string users = velmora + "/Katalix 1/Users/";
    const std::string uzivatel = users + "ktlx1_admin/";
    {
        Beh b(program.path());
        // A first start creates the users folder and admin's folder, one user named "admin", the
        // default paths, three samples and a run count of 1, all without a message.
        b.g.SpustProgram();
        EXPECT_TRUE(fs::is_directory(users));
        EXPECT_TRUE(fs::is_directory(uzivatel));
        ASSERT_EQ(b.uzivatele.Pocet(), 1);
        EXPECT_EQ(b.uzivatele.JmenoAktualniho(), "admin");
        EXPECT_EQ(b.g.CestaZNastaveni("SouborMediaList"), uzivatel + "ktlx1.katalix.dtb");
        EXPECT_EQ(b.g.CestaZNastaveni("SouborKontakty"), uzivatel + "ktlx1.kontakty.dat");
        EXPECT_EQ(b.media.Zaznamy.Pocet(), 3);
        EXPECT_EQ(b.setup.Cislo("PocetSpusteni"), 1);
        EXPECT_TRUE(rec.zpravy.empty());
        // Finishing the start applies the settings once and starts the start-up and clock timers.
        b.g.DokonciInicializaciProgramu();
        EXPECT_EQ(rec.Pocet("AktivujNastaveni"), 1u);
        EXPECT_TRUE(rec.casovace["timerStart"]);
        EXPECT_TRUE(rec.casovace["timerHodiny"]);

        // Closing asks where to save the never-saved catalogue, proposing the default name.
        rec.setNextAnswer(seam::Odpoved::Ano);
        rec.setNextFileName(uzivatel + "ktlx1.katalix.dtb");
        // Only the catalogue is asked about; the dialog proposes its default name in admin's
        // folder, given without the trailing slash.
        ASSERT_TRUE(b.g.FormCloseQuery());
        // The contacts have their default file name: saved without a question.
        ASSERT_EQ(rec.dialogy.size(), 1u);
        ASSERT_EQ(rec.zpravy.size(), 1u);
        EXPECT_EQ(rec.dialogy[0].navrh, "ktlx1.katalix.dtb");
        EXPECT_EQ(rec.dialogy[0].slozka, uzivatel.substr(0, uzivatel.size() - 1));
        HodnotyOkna okno;
        okno.x = 10;
        okno.y = 20;
        okno.sirka = 800;
        // The window values passed here are stored, since the second start reads back `OknoX` 10
        // and `SirkaOkna` 800.
        b.g.FormClose(okno);
        EXPECT_TRUE(b.g.Zavira);
    }
    EXPECT_TRUE(fs::exists(users + "ktlx1.users.dat"));
    EXPECT_TRUE(fs::exists(uzivatel + "ktlx1.setup.dat"));
    EXPECT_TRUE(fs::exists(uzivatel + "ktlx1.katalix.dtb"));
    EXPECT_TRUE(fs::exists(uzivatel + "ktlx1.kontakty.dat"));
    EXPECT_TRUE(fs::exists(home.dir().path() + "/home/.config/Software/Velmora/Katalix 1 [admin].ini"));
    const size_t zprav = rec.zpravy.size();
    {
        Beh b(program.path());
        b.g.SpustProgram();
        // The second start counts 2 runs and opens the saved catalogue by name, with the three
        // saved samples, unmodified.
        EXPECT_EQ(b.setup.Cislo("PocetSpusteni"), 2);
        EXPECT_EQ(b.setup.Cislo("OknoX"), 10);
        EXPECT_EQ(b.setup.Cislo("SirkaOkna"), 800);
        EXPECT_EQ(b.media.Soubor, uzivatel + "ktlx1.katalix.dtb");
        EXPECT_EQ(b.media.Zaznamy.Pocet(), 3); // the saved samples, no new ones
        EXPECT_FALSE(b.media.Upraveno);
        EXPECT_FALSE(b.kontakty.Zmeneno);
        // Nothing was changed, so closing asks nothing and adds no message.
        EXPECT_TRUE(b.g.FormCloseQuery()); // nothing modified: no question
        EXPECT_EQ(rec.zpravy.size(), zprav);
    }
}

TEST(StartAKonec, UserSwitchSavesEverythingAndLoadsTheOtherUsersFiles) {
    IsolatedHome home;
    TempDir program;
    Recorder rec;
    Beh b(program.path());
    b.g.SpustProgram();
    const std::string admin = b.common.NastavDatovouSlozku();
    b.kontakty.Pridej("Jan");
    b.kontakty.Zmeneno = true;
    rec.setNextFileName(admin + "muj.dtb"); // the never-saved catalogue asks for its name
    HodnotyOkna okno;
    okno.maximalizovano = true;
    // `UlozVse` saves the catalogue (asking for its name), the contacts and the settings, and
    // finally hides the information.
    EXPECT_TRUE(b.g.UlozVse(okno));
    EXPECT_TRUE(fs::exists(admin + "muj.dtb"));
    EXPECT_TRUE(fs::exists(admin + "ktlx1.kontakty.dat"));
    EXPECT_TRUE(fs::exists(admin + "ktlx1.setup.dat"));
    EXPECT_EQ(rec.volani.back(), "SkryjInformace");

    // Another user logs in: their own folder, settings, registry key and files.
    const int32_t eva = b.uzivatele.PridejUzivatele("eva", "Eva", "", "", false, true);
    // Making Eva current and calling `NactiVse` gives her own data folder, key, default paths,
    // empty contacts and default settings, and recalculates the layout once.
    b.uzivatele.Aktualni = eva;
    EXPECT_TRUE(b.g.NactiVse());
    const std::string slozkaEvy = b.common.NastavDatovouSlozku();
    EXPECT_NE(slozkaEvy.find("/ktlx1_eva/"), std::string::npos);
    EXPECT_EQ(b.g.KlicRegistru(), "Software\\Velmora\\Katalix 1 [eva]");
    EXPECT_EQ(b.g.CestaZNastaveni("SouborMediaList"), slozkaEvy + "ktlx1.katalix.dtb");
    EXPECT_EQ(b.kontakty.Pocet(), 0);
    EXPECT_FALSE(b.setup.JeNastaveno("Maximalizovano")); // Eva's own (default) settings
    EXPECT_EQ(rec.Pocet("PrepocitejRozlozeni"), 1u);

    // And back: admin's settings and files return.
    b.uzivatele.Aktualni = b.uzivatele.IndexUzivatele("admin");
    // Switching back reloads admin's files, including the maximized window that `UlozVse` stored
    // and the catalogue saved as "muj.dtb".
    EXPECT_TRUE(b.g.NactiVse());
    EXPECT_TRUE(b.setup.JeNastaveno("Maximalizovano"));
    EXPECT_EQ(b.kontakty.Pocet(), 1);
    EXPECT_EQ(b.media.Soubor, admin + "muj.dtb");
}

TEST_F(DatabazeTest, RecordsRenumberedOnOpeningLeaveTheCatalogueModified) {
    TNMediaList k;
    // The ids 5, 0 and -3 are saved as they are; only the opening renumbers them, which marks the
    // catalogue modified.
    for (int32_t id : {5, 0, -3}) {
        const int32_t i = k.Pridej(TypKniha);
        k.Zaznamy[i].Id = id;
    }
    ASSERT_TRUE(k.UlozSoubor(data / "id.dtb"));
    ASSERT_TRUE(g().OtevriDatabazi(data / "id.dtb", true));
    EXPECT_TRUE(m().Upraveno);
    // Closing saves the new identifiers into the named file without a question.
    EXPECT_TRUE(g().FormCloseQuery());
    EXPECT_TRUE(rec.zpravy.empty());
    TNMediaList znovu;
    ASSERT_EQ(znovu.NactiSoubor(data / "id.dtb", ""), VysledekOtevreni::Ok);
    for (const auto& z : znovu.Zaznamy)
        EXPECT_GT(z->Id, 0);
}

TEST_F(DatabazeTest, FailedContactsRestoreLeavesTheAddressBookAndItsFileAsTheyWere) {
    TNKontakty& k = beh->kontakty;
    k.Pridej("Jan");
    ASSERT_TRUE(k.UlozKontakty(data / "k.dat", true));
    const std::string puvodni = ReadFile(data / "k.dat");
    std::string jinaVerze = puvodni;
    // The byte at index 14 is changed; the opening reports it as a wrong version, as the second
    // case's message shows.
    jinaVerze[14] = 2;
    // Each case restores a bad backup and must give its own message under the same title, with the
    // open address book, its flag and its path unchanged.
    const struct {
        const char* nazev;
        std::string obsah;
        std::string zprava;
    } pripady[] = {
        {"cut short", puvodni.substr(0, puvodni.size() - 9),
         "Soubor kontaktů \"" + (data / "zaloha.dat") +
             "\" se nepodařilo otevřít!\nSoubor je pravděpodobně poškozen.\nOtevřené kontakty zůstávají beze "
             "změny."},
        {"another version", jinaVerze,
         "Soubor kontaktů \"" + (data / "zaloha.dat") +
             "\" je chybné verze.\nSoubor nelze otevřít v této verzi programu."},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        WriteFile(data / "zaloha.dat", p.obsah);
        rec.setNextFileName(data / "zaloha.dat");
        const size_t zprav = rec.zpravy.size();
        g().ObnovKontaktyPrikaz();
        ASSERT_EQ(rec.zpravy.size(), zprav + 1);
        EXPECT_EQ(rec.zpravy.back().TextUtf8(), p.zprava);
        EXPECT_EQ(rec.zpravy.back().TitulekUtf8(), "Kontakty nelze otevřít");
        ASSERT_EQ(k.Pocet(), 1);
        EXPECT_EQ(k[0].CeleJmeno.Str(), "Jan");
        EXPECT_FALSE(k.Zmeneno);
        EXPECT_EQ(g().CestaZNastaveni("SouborKontakty"), data / "k.dat");
    }
    // Closing asks nothing and leaves the real file byte for byte.
    const size_t zprav = rec.zpravy.size();
    // Nothing was changed by the failed restores, so closing neither asks nor writes "k.dat".
    EXPECT_TRUE(g().FormCloseQuery());
    g().FormClose(HodnotyOkna{});
    EXPECT_EQ(rec.zpravy.size(), zprav);
    EXPECT_EQ(ReadFile(data / "k.dat"), puvodni);
}

TEST_F(DatabazeTest, OneOffContactsBackupProposesTheNameConvertedOnce) {
    // The paths contain non-ASCII letters; both dialogs are cancelled, and only their proposed
    // names are checked.
    g().NastavCestu("SouborKontakty", data / "kontakty_Jiří.dat");
    g().NastavCestu("SouborMediaList", data / "katalog_Jiří.dtb");
    rec.setNextFileName(std::nullopt);
    g().ZalohujKontaktyPrikaz();
    rec.setNextFileName(std::nullopt);
    g().ZalohujDatabaziPrikaz();
    ASSERT_EQ(rec.dialogy.size(), 2u);
    TNDatumCas dnes;
    dnes.NastavTed();
    char datum[32];
    std::snprintf(datum, sizeof datum, "%04u-%02u-%02u", unsigned(dnes.Rok), unsigned(dnes.Mesic),
                  unsigned(dnes.Den));
    // Each proposal carries the file name as the same UTF-8 text that was set, with the date
    // between "Záloha" and the name.
    EXPECT_EQ(rec.dialogy[0].navrh, "Záloha " + std::string(datum) + " kontakty_Jiří.dat");
    EXPECT_EQ(rec.dialogy[1].navrh, "Záloha " + std::string(datum) + " katalog_Jiří.dtb");
}

// A contacts or users file of another version is never written over at close.
TEST(StartAKonec, FilesOfAnotherVersionAreKeptAndReportedOnce) {
    IsolatedHome home;
    TempDir program;
    Recorder rec;
    const std::string users = home.dir().path() + "/home/.local/share/Velmora/Katalix 1/Users/";
    const std::string uzivatel = users + "ktlx1_admin/";
    fs::create_directories(uzivatel);
    std::string kontakty = TNKontakty().ZapisDoDat();
    // The contacts file is written with its own writer, and then the byte at index 14 is changed.
    kontakty[14] = 2; // a newer version
    WriteFile(uzivatel + "ktlx1.kontakty.dat", kontakty);
    // A users file is built by hand so the program cannot read it.
    const std::string uzivatele = std::string("\x0e\x00Tarq_UsersFile\x02\x00", 18) + "newer contents";
    WriteFile(users + "ktlx1.users.dat", uzivatele);
    {
        Beh b(program.path());
        b.g.SpustProgram();
        // The start reports the unreadable users file first, then the contacts file of another
        // version, clearing the contacts path so the file is never saved over.
        ASSERT_EQ(rec.zpravy.size(), 2u);
        EXPECT_EQ(
            rec.zpravy[0].TextUtf8(),
            "Soubor uživatelů \"" + users +
                "ktlx1.users.dat\" nelze přečíst: je poškozen nebo pochází z jiné verze programu.\nProgram "
                "nyní použije výchozí účet Admin a původní soubor při ukládání ponechá pod jménem \"" +
                users + "ktlx1.users.dat.poskozeny\".");
        EXPECT_EQ(rec.zpravy[1].TextUtf8(),
                  "Soubor kontaktů \"" + uzivatel +
                      "ktlx1.kontakty.dat\" je chybné verze.\nSoubor nelze otevřít v "
                      "této verzi programu.\nNyní bude vytvořena nová databáze kontaktů.");
        EXPECT_EQ(rec.zpravy[1].TitulekUtf8(), "Kontakty nelze otevřít");
        EXPECT_TRUE(b.g.CestaZNastaveni("SouborKontakty").empty());
        b.kontakty.Pridej("Nový");
        b.kontakty.Zmeneno = true;
        // The never-saved catalogue and the unnamed address book: both asked, both answered No.
        rec.setNextAnswer(seam::Odpoved::Ne);
        rec.setNextAnswer(seam::Odpoved::Ne);
        ASSERT_TRUE(b.g.FormCloseQuery());
        EXPECT_EQ(rec.zpravy.back().TextUtf8(), "Kontakty nejsou uloženy.\nPřejete si soubor uložit?");
        b.g.FormClose(HodnotyOkna{});
    }
    // The contacts file stays byte for byte; the users file is moved aside under ".poskozeny", and
    // a new, readable one with admin takes its place.
    EXPECT_EQ(ReadFile(uzivatel + "ktlx1.kontakty.dat"), kontakty);
    EXPECT_EQ(ReadFile(users + "ktlx1.users.dat.poskozeny"), uzivatele);
    TNUzivatele znovu;
    ASSERT_TRUE(znovu.NactiSoubor(users + "ktlx1.users.dat"));
    EXPECT_EQ(znovu.JmenoAktualniho(), "admin");

    // The next start reads the new users file silently and reports the contacts file again.
    const size_t zprav = rec.zpravy.size();
    Beh b(program.path());
    b.g.SpustProgram();
    // The new users file loads silently, but the contacts file is reported again because it was
    // left untouched.
    ASSERT_EQ(rec.zpravy.size(), zprav + 1);
    EXPECT_EQ(rec.zpravy.back().TitulekUtf8(), "Kontakty nelze otevřít");
}

// Portable mode on, a restart, off, close: every file follows the mode, also the catalogue.
TEST(StartAKonec, PortableSwitchMovesTheCatalogueInBothDirections) {
    IsolatedHome home;
    TempDir program;
    Recorder rec;
    const std::string mistni = home.dir().path() + "/home/.local/share/Velmora/Katalix 1/Users/ktlx1_admin/";
    const std::string prenosna = program.path() + "/Users/ktlx1_admin/";
    const std::string jmeno = "ktlx1.katalix.dtb";
    {
        Beh b(program.path());
        b.g.SpustProgram();
        // A cover is added to the first sample record and the catalogue saved under its default
        // local name; the cover image is then written into the covers folder beside it.
        b.media.Zaznamy[0].Obaly.Pridej();
        b.media.Zaznamy[0].Obaly[0].Soubor.Nastav("predni.jpg");
        rec.setNextFileName(mistni + jmeno);
        ASSERT_TRUE(b.g.UlozDatabaziPrikaz());
        WriteFile(mistni + "obaly_" + jmeno + "/predni.jpg", "JPEG");
        rec.setNextAnswer(seam::Odpoved::Ano);
        // Switching portable mode on moves the catalogue name into the program folder, and closing
        // saves the catalogue and its covers there.
        b.g.mnuFlashDiskClick();
        ASSERT_TRUE(b.g.RezimFlashDisku());
        EXPECT_EQ(b.media.Soubor, prenosna + jmeno);
        ASSERT_TRUE(b.g.FormCloseQuery());
        b.g.FormClose(HodnotyOkna{});
    }
    ASSERT_TRUE(fs::exists(prenosna + jmeno));
    EXPECT_EQ(ReadFile(prenosna + "obaly_" + jmeno + "/predni.jpg"), "JPEG");
    // Admin's local folder is removed so the second start can only find the catalogue in the
    // program folder.
    fs::remove_all(mistni);
    {
        Beh b(program.path());
        b.g.SpustProgram();
        ASSERT_TRUE(b.g.RezimFlashDisku());
        EXPECT_EQ(b.media.Soubor, prenosna + jmeno);
        ASSERT_EQ(b.media.Zaznamy.Pocet(), 3);
        const std::string naDisku = ReadFile(prenosna + jmeno);
        // Switching off points both the setting and the catalogue back to the local folder;
        // closing saves there without a question and leaves the flash disk's copy alone.
        b.g.mnuFlashDiskClick();
        EXPECT_FALSE(b.g.RezimFlashDisku());
        EXPECT_EQ(b.g.CestaZNastaveni("SouborMediaList"), mistni + jmeno);
        EXPECT_EQ(b.media.Soubor, mistni + jmeno);
        const size_t zprav = rec.zpravy.size();
        ASSERT_TRUE(b.g.FormCloseQuery());
        EXPECT_EQ(rec.zpravy.size(), zprav); // both have file names: saved without a question
        b.g.FormClose(HodnotyOkna{});
        EXPECT_EQ(ReadFile(prenosna + jmeno), naDisku); // the flash disk's copy is left alone
    }
    // The catalogue, contacts and cover all come back to the local folder.
    EXPECT_TRUE(fs::exists(mistni + jmeno));
    EXPECT_TRUE(fs::exists(mistni + "ktlx1.kontakty.dat"));
    EXPECT_EQ(ReadFile(mistni + "obaly_" + jmeno + "/predni.jpg"), "JPEG");
    platforma::Registr r;
    ASSERT_TRUE(r.Otevri("Software\\Velmora\\Katalix 1 [admin]", false));
    // The key names the local catalogue; `Zavri` releases the key before the next start opens it.
    EXPECT_EQ(r.CtiText("MediaListFile").value_or(""), mistni + jmeno);
    r.Zavri();
    // With the flash disk gone, the next start opens the local catalogue without a message.
    fs::remove_all(program.path() + "/Users");
    const size_t zprav = rec.zpravy.size();
    Beh b(program.path());
    b.g.SpustProgram();
    EXPECT_EQ(b.media.Soubor, mistni + jmeno);
    EXPECT_EQ(b.media.Zaznamy.Pocet(), 3);
    EXPECT_EQ(rec.zpravy.size(), zprav);
}
