// The catalogue's properties, its password and the prompt that opens a protected catalogue.
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <filesystem>

#include "StrankySupport.h"
#include "core/setup/Heslo.h"

using namespace stranky;
namespace fs = std::filesystem;

namespace {

// Every test starts with two records, the modified flag cleared and the main window open.
class DatabazeStranky : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        Pridej(TypVideo, "Pelíšky");
        Pridej(TypKniha, "Saturnin");
        // Cleared after the records are added, so a test can tell whether a page itself marked the
        // catalogue modified.
        Databaze().Upraveno = false;
        Otevri();
    }
    // Each helper returns the last recorded message text, message title or focused control name,
    // or an empty string when nothing was recorded.
    std::string Posledni() const { return rec.zpravy.empty() ? "" : rec.zpravy.back().TextUtf8(); }
    std::string PosledniTitulek() const { return rec.zpravy.empty() ? "" : rec.zpravy.back().TitulekUtf8(); }
    std::string PosledniFokus() const { return rec.fokus.empty() ? "" : rec.fokus.back(); }
};

} // namespace

TEST_F(DatabazeStranky, ProtectedCatalogueIsSetSavedAndReopenedThroughThePrompt) {
    // The outer step runs in the properties page. The inner Potom is queued before the button
    // click, so it runs in the password page that the click opens.
    Potom([&] {
        Napis("edit9Nazev", "Moje filmy");
        Klik("check9ChranitHeslem");
        EXPECT_TRUE(Ovl("btn9NastavitHeslo")->isEnabled());
        Potom([&] {
            Napis("edit11NoveHeslo", "Tajne42");
            Napis("edit11NoveHesloZnovu", "Tajne42");
            Klik("btn11ZmenitHeslo");
        });
        // Opens the nested password page and returns once that page has saved.
        Klik("btn9NastavitHeslo");
        // Back on the properties page: what was typed before is still there.
        EXPECT_EQ(Ovl<QLineEdit>("edit9Nazev")->text(), "Moje filmy");
        EXPECT_TRUE(Ovl<QCheckBox>("check9ChranitHeslem")->isChecked());
        Ulozit();
    });
    okno->findChild<QAction*>("mnuDBVlastnosti")->trigger();
    // Exactly one message is expected: the confirmation of the new password.
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(
        rec.zpravy[0].TextUtf8(),
        "Nové heslo bylo úspěšně nastaveno.\nPři načítání databáze budete nyní dotazováni na toto heslo.");
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Nastavení hesla");
    EXPECT_TRUE(Databaze().ChranitHeslem);
    // The stored value must be a verifier as JeOverovac recognises it, not the typed text.
    EXPECT_TRUE(heslo::JeOverovac(Databaze().Heslo.View())) << "never the password itself";
    EXPECT_EQ(Q(Databaze().Nazev), "Moje filmy");
    EXPECT_TRUE(Databaze().Upraveno);

    const std::string soubor = Databaze().Soubor;
    // After saving, the plain password must appear nowhere in the file's bytes.
    ASSERT_TRUE(G().UlozDatabazi(soubor, true, true));
    EXPECT_EQ(ReadFile(soubor).find("Tajne42"), std::string::npos);
    // Empties the catalogue in memory, so the record count after reopening shows whether the file
    // really loaded.
    Databaze().Vycisti();

    // Reopening stops at the password and starts the prompt's timer.
    rec.zpravy.clear();
    // Opening reports success but loads no records yet; the prompt is left to timerHeslo.
    EXPECT_TRUE(G().OtevriDatabazi(soubor, true));
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 0);
    EXPECT_TRUE(okno->timerHeslo->isActive());

    OtevritSkutecnouStranku(rec);
    bool otevrenoPoChybe = false;
    QString titulek;
    Potom([&] {
        titulek = Horni()->windowTitle();
        // The first attempt differs only in letter case, so it must be refused and the page must
        // stay open.
        Napis("edit12Heslo", "tajne42"); // letter case matters
        Ulozit();
        otevrenoPoChybe = Otevreno();
        Napis("edit12Heslo", "Tajne42");
        Ulozit();
    });
    // Calls the timer's handler directly to open the prompt the timer would open; the queued step
    // runs inside it.
    G().timerHesloTimer();
    EXPECT_EQ(titulek, "Databáze je chráněna heslem");
    EXPECT_TRUE(otevrenoPoChybe);
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Zadali jste nesprávné heslo!");
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Chybné heslo");
    EXPECT_EQ(PosledniFokus(), "edit12Heslo");
    // After the right password the records, file name and catalogue name are back, and the dialog
    // stack has unwound to depth 0.
    EXPECT_TRUE(G().HesloPrijato);
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 2);
    EXPECT_EQ(Databaze().Soubor, soubor);
    EXPECT_EQ(Q(Databaze().Nazev), "Moje filmy");
    EXPECT_EQ(TZasobnikDialogu::Globalni().Hloubka, 0);
}

TEST_F(DatabazeStranky, PromptRemembersThePasswordAndEscapeAsksBeforeANewCatalogue) {
    // Sets a password, turns protection on and saves, so every open below meets the prompt.
    ASSERT_TRUE(Databaze().NastavHeslo("abc"));
    Databaze().ChranitHeslem = true;
    const std::string soubor = Databaze().Soubor;
    ASSERT_TRUE(G().UlozDatabazi(soubor, true, true));

    // A wrong password still stores the "Pamatovat heslo" choice; the right one is remembered.
    ASSERT_TRUE(G().OtevriDatabazi(soubor, true));
    OtevritSkutecnouStranku(rec);
    bool zapamatovanoPoChybe = false;
    Potom([&] {
        // The remember choice is ticked before a wrong password is typed.
        Klik("check12PamatovatHeslo");
        Napis("edit12Heslo", "xyz");
        Ulozit();
        // The setting is already stored after the refused attempt.
        zapamatovanoPoChybe = Nastaveni().JeNastaveno("PamatovatHesloDB");
        Napis("edit12Heslo", "abc");
        Ulozit();
    });
    G().timerHesloTimer();
    EXPECT_TRUE(zapamatovanoPoChybe);
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 2);
    // The remembered password opens the file without a prompt.
    rec.stranky.clear();
    EXPECT_TRUE(G().OtevriDatabazi(soubor, true));
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 2);
    EXPECT_TRUE(rec.stranky.empty());
    EXPECT_FALSE(okno->timerHeslo->isActive());

    // Without it: Escape asks; "Ne" keeps the prompt with the focus in the box, "Ano" gives up.
    Nastaveni().NastavCislo("PamatovatHesloDB", 0, TypFlag);
    ASSERT_TRUE(G().OtevriDatabazi(soubor, true));
    OtevritSkutecnouStranku(rec);
    rec.zpravy.clear();
    // The answers are used in order: the first Escape's question gets Ne, the second gets Ano.
    rec.setNextAnswer(seam::Odpoved::Ne);
    rec.setNextAnswer(seam::Odpoved::Ano);
    bool otevrenoPoNe = false;
    Potom([&] {
        QTest::keyClick(Horni(), Qt::Key_Escape);
        otevrenoPoNe = Otevreno();
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    G().timerHesloTimer();
    EXPECT_TRUE(otevrenoPoNe);
    ASSERT_GE(rec.zpravy.size(), 2u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Heslo nezadáno");
    EXPECT_EQ(rec.fokus.back(), "edit12Heslo");
    EXPECT_FALSE(G().HesloPrijato);
    // Giving up leaves a new, empty catalogue in memory and does not touch the protected file.
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 0) << "a new, empty catalogue";
    EXPECT_TRUE(fs::exists(soubor)) << "the protected file stays as it was";
}

TEST_F(DatabazeStranky, PasswordPageChecksInTheirOrder) {
    // Each case holds the old, new and repeated password, the expected message prefix and the
    // control that must get focus.
    struct Pripad {
        const char* stare;
        const char* nove;
        const char* znovu;
        const char* zprava;
        const char* fokus;
    };
    // Each row fails one check, and the rows follow the page's order of checks. A wrong old
    // password wins even with valid new ones. "a_" is caught by the minimum length of 3 before its
    // character is judged. "abč", "a b" and "a_b" have the length but a disallowed character. The
    // last pair differs only in case.
    const Pripad pripady[] = {
        {"neco", "abc", "abc", "Zadali jste špatné Staré heslo!", "edit11StareHeslo"},
        {"", "a_", "a_", "Délka nového hesla musí být nejméně 3 znaky!", "edit11NoveHeslo"},
        {"", "abč", "abč", "Nové heslo obsahuje nepovolené znaky!", "edit11NoveHeslo"},
        {"", "a b", "a b", "Nové heslo obsahuje nepovolené znaky!", "edit11NoveHeslo"},
        {"", "a_b", "a_b", "Nové heslo obsahuje nepovolené znaky!", "edit11NoveHeslo"},
        {"", "Heslo1", "heslo1", "Nové heslo a Nové heslo (znovu) nejsou stejná!", "edit11NoveHesloZnovu"},
    };
    Potom([&] {
        for (const Pripad& p : pripady) {
            Napis("edit11StareHeslo", p.stare);
            Napis("edit11NoveHeslo", p.nove);
            Napis("edit11NoveHesloZnovu", p.znovu);
            Klik("btn11ZmenitHeslo");
            // Only the message's start is compared, so text that follows it does not matter.
            EXPECT_EQ(Posledni().substr(0, std::string(p.zprava).size()), p.zprava) << p.nove;
            EXPECT_EQ(PosledniFokus(), p.fokus) << p.nove;
            EXPECT_TRUE(Otevreno());
        }
        // Clearing: a wrong old password is refused, the empty one passes while none is set.
        Napis("edit11StareHeslo", "x");
        Klik("btn11VymazatHeslo");
        EXPECT_EQ(Posledni(), "Zadali jste špatné Staré heslo!");
        EXPECT_EQ(PosledniTitulek(), "Špatné heslo");
        Napis("edit11StareHeslo", "");
        Klik("btn11VymazatHeslo");
        EXPECT_EQ(PosledniTitulek(), "Vymazání hesla");
        EXPECT_TRUE(Otevreno()) << "clearing keeps the page open";
        Zavrit();
    });
    okno->UniDialog("NastavitHesloDatabaze", 0, 0);
    // After the page, no password is stored.
    EXPECT_TRUE(Databaze().Heslo.Prazdny());

    // With a password set, clearing asks for it, also while the protection box is off.
    ASSERT_TRUE(Databaze().NastavHeslo("Stare1"));
    // Protection is off while a password exists; clearing must still demand the old password.
    Databaze().ChranitHeslem = false;
    Potom([&] {
        Klik("btn11VymazatHeslo");
        EXPECT_EQ(Posledni(), "Zadali jste špatné Staré heslo!");
        Napis("edit11StareHeslo", "Stare1");
        Klik("btn11VymazatHeslo");
        Zavrit();
    });
    okno->UniDialog("NastavitHesloDatabaze", 0, 0);
    EXPECT_EQ(PosledniTitulek(), "Vymazání hesla");
    EXPECT_TRUE(Databaze().Heslo.Prazdny());
}

TEST_F(DatabazeStranky, PropertiesShowTheFactsAndSaveOnlyOnSave) {
    TNMediaList& m = Databaze();
    m.Vytvoreno.Den = 5;
    m.Vytvoreno.Mesic = 3;
    m.Vytvoreno.Rok = 2024;
    m.Vytvoreno.Hodina = 9;
    m.Vytvoreno.Minuta = 7;
    m.Vytvoreno.Sekunda = 3;
    m.Aplikace.Nastav("Katalix 1.07");
    m.Nazev.Nastav(Cz("Sbírka"));
    // The deleted record still counts, so the page must show 2.
    m.Zaznamy[1].Smazano = true; // deleted records count too
    const bool upraveno = m.Upraveno;
    QString vytvoreno, pocet, cesta, aplikace;
    bool povolenoBezOchrany = true;
    Potom([&] {
        vytvoreno = Ovl<QLabel>("label9Vytvoreno")->text();
        pocet = Ovl<QLabel>("label9PocetZaznamu")->text();
        cesta = Ovl<QLineEdit>("edit9CestaSouboru")->text();
        aplikace = Ovl<QLabel>("label9Aplikace")->text();
        // With protection off, both the remember box and the set-password button must be disabled.
        povolenoBezOchrany =
            Ovl("check9PamatovatHeslo")->isEnabled() || Ovl("btn9NastavitHeslo")->isEnabled();
        Napis("edit9Nazev", "Jiná");
        Zavrit();
    });
    okno->UniDialog("VlastnostiDatabaze", 0, 0);
    // The creation time shows as d.m.yyyy with a zero-padded time, so 5 March 2024 9:07:03 gives
    // 5.3.2024 09:07:03.
    EXPECT_EQ(vytvoreno, "5.3.2024 09:07:03");
    EXPECT_EQ(pocet, "2");
    EXPECT_EQ(cesta, QString::fromStdString(m.Soubor));
    EXPECT_EQ(aplikace, "Katalix 1.07");
    EXPECT_FALSE(povolenoBezOchrany);
    // Closing with Zavřít neither stores the typed name nor marks the catalogue modified.
    EXPECT_EQ(Q(m.Nazev), "Sbírka") << "Zavřít keeps the stored name";
    EXPECT_EQ(m.Upraveno, upraveno);

    Potom([&] {
        Napis("edit9Jmeno", "Jan");
        Klik("check9ChranitHeslem");
        // Space ticks remember while protection is on. The second space turns protection off, and
        // that must disable remember again.
        QTest::keyClick(Ovl("check9PamatovatHeslo"), Qt::Key_Space);
        Ovl<QPlainTextEdit>("memo9Poznamka")->setPlainText(QString(1100, QLatin1Char('x')));
        // The space bar on the protection box updates the enabling too.
        QTest::keyClick(Ovl("check9ChranitHeslem"), Qt::Key_Space);
        EXPECT_FALSE(Ovl("check9PamatovatHeslo")->isEnabled());
        Ulozit();
    });
    okno->UniDialog("VlastnostiDatabaze", 0, 0);
    EXPECT_EQ(Q(m.Jmeno), "Jan");
    EXPECT_FALSE(m.ChranitHeslem);
    EXPECT_TRUE(Nastaveni().JeNastaveno("PamatovatHesloDB")) << "stored although disabled";
    // A note of 1100 characters is cut to 1024 when saved.
    EXPECT_EQ(m.Poznamka.Delka(), 1024);
    EXPECT_TRUE(m.Upraveno);
}
