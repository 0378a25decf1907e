// Local accounts: logging in, new accounts, changing and deleting them, and switching the whole
// program's data from one account to another.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <ctime>
#include <filesystem>

#include "OnlineSupport.h"
#include "StrankySupport.h"
#include "UctySupport.h"
#include "app/Uzivatele.h"
#include "core/users/TNUzivatele.h"
#include "online/TNWeb.h"
#include "online/TZvuk.h"
#include "platform/Registr.h"
#include "ui/dialog/uzivatele/StrankyUzivatelu.h"

using namespace stranky;
namespace fs = std::filesystem;

namespace {

// Fixture for the account pages: it starts from the first-run state of PrvniSpusteni and drives
// the login, new-account and account-settings pages. Each step is queued with Potom before the
// call that opens a page, so it runs inside that page's own event loop. The results are checked
// after the opening call returns.
class UzivateleStranky : public PrvniSpusteni {
  protected:
    void SetUp() override {
        PrvniSpusteni::SetUp();
        TNCommon::Globalni().NastavDatovouSlozku(true);
    }
    // An account made the way the page makes it.
    int Ucet(const char* jmeno, const char* heslo, bool pamatovat = false, bool autologin = true) {
        // The login name also serves as the full name. The returned index is what the tests pass
        // as the index of the NastaveniUzivatele page and use with Ucty()[...].
        return Ucty().PridejUzivatele(jmeno, jmeno, heslo, "", pamatovat, autologin);
    }
    // On an empty record these give "" rather than calling back() on an empty vector, so a missing
    // message fails the comparison instead of crashing.
    std::string Posledni() const { return rec.zpravy.empty() ? "" : rec.zpravy.back().TextUtf8(); }
    std::string PosledniTitulek() const { return rec.zpravy.empty() ? "" : rec.zpravy.back().TitulekUtf8(); }
    std::string PosledniFokus() const { return rec.fokus.empty() ? "" : rec.fokus.back(); }
    // QComboBox::findText matches exactly and case-sensitively by default, and the page lists
    // accounts by their lower-case login names, so callers pass lower-case names. An unknown name
    // gives -1, which clears the selection.
    static void Vyber(const char* jmeno) {
        auto* c = Ovl<QComboBox>("combo27Uzivatel");
        c->setCurrentIndex(c->findText(QString::fromLatin1(jmeno)));
    }
    // The catalogue's record titles.
    static std::vector<std::string> Zaznamy() {
        // Walks every record of the catalogue, whatever the filter of the current tab, unlike
        // Nazvy, which lists only the current tab.
        std::vector<std::string> v;
        for (int i = 0; i < Databaze().Zaznamy.Pocet(); ++i)
            v.push_back(DoUtf8(Databaze().Zaznamy[i].Nazev.View()));
        return v;
    }
    // Exact match on the UTF-8 title, so a record is found only if its whole title equals `nazev`.
    static bool MaZaznam(const char* nazev) {
        const auto v = Zaznamy();
        return std::find(v.begin(), v.end(), nazev) != v.end();
    }
    // F9 and the login page: a new account made there first when `novy`, then logged in as it.
    // The catalogue of a first run has no file yet: the switch saves it under its default name.
    void Prihlasit(const char* jmeno, const char* heslo = "", bool novy = false) {
        // A file name of at most three bytes counts as no file yet. Only then is the recorder
        // given the default path from the settings as the answer to the save dialog, so a
        // catalogue that already has a file leaves no unused answer queued.
        if (Databaze().Soubor.size() <= 3) rec.setNextFileName(G().CestaZNastaveni("SouborMediaList"));
        // The outer step runs in the login page's loop. For a new account, the inner step is
        // queued before the click on the link, so it runs in the loop of the new-account page that
        // the click opens. Once that page is saved, the outer step goes on to type the password on
        // the login page and save it.
        Potom([=, this] {
            if (novy) {
                Potom([=] {
                    Napis("edit28UzivatelskeJmeno", jmeno);
                    Napis("edit28Jmeno", jmeno);
                    Napis("edit28Heslo", heslo);
                    Napis("edit28HesloZnovu", heslo);
                    Ulozit();
                });
                QTest::mouseClick(Ovl("label27PridatUzivatele"), Qt::LeftButton);
            } else {
                Vyber(jmeno);
            }
            Napis("edit27Heslo", heslo);
            Ulozit();
        });
        // The tests check the account right after this call, so the login page and the switch it
        // starts have both finished by the time trigger returns.
        okno->findChild<QAction*>("mnuLogin")->trigger();
    }
    // A contact whose birthday is today and who is to be reminded of.
    static void Oslavenec(const char* jmeno) {
        // localtime_r fills in today's local date. tm_mon counts from zero, so on 5 March tm_mon
        // is 2 and Mesic becomes 3. The year of birth is left unset, so only the day and the month
        // matter for the reminder.
        std::time_t t = std::time(nullptr);
        std::tm dnes{};
        localtime_r(&t, &dnes);
        TNKontakty& k = *G().Data().kontakty;
        const int32_t i = k.Pridej(Cz(jmeno));
        k[i].CeleJmeno.Nastav(Cz(jmeno));
        k[i].Upozornovat = true;
        k[i].DatumNarozeni.Den = uint16_t(dnes.tm_mday);
        k[i].DatumNarozeni.Mesic = uint16_t(dnes.tm_mon + 1);
        // The contacts are marked changed, as the tests do after each added contact that a later
        // switch must keep.
        k.Zmeneno = true;
    }
    // Polls every 50 ms, which also lets queued events and signals from other threads be
    // delivered. With the default 15000 ms that is at most 300 waits. The final check counts a
    // condition that turned true during the last wait.
    static bool Ceka(const std::function<bool()>& podminka, int ms = 15000) {
        for (int i = 0; i < ms / 50 && !podminka(); ++i)
            QTest::qWait(50);
        return podminka();
    }
};

} // namespace

TEST_F(UzivateleStranky, FullAccountSwitchKeepsEachAccountsCatalogueAndContacts) {
    // TfrmMain(true) goes through the program's start, unlike Otevri, which builds the window with
    // false. At this point the only account is the default one.
    okno = std::make_unique<TfrmMain>(true); // the program's own start: the default account
    okno->show();
    ASSERT_EQ(Ucty().JmenoAktualniho(), "admin");
    // The first run's catalogue has no file yet: the switch asks for its name.
    const std::string katalogAdmina = G().CestaZNastaveni("SouborMediaList");
    // The switch saves the admin's unsaved catalogue and asks for a file name, because the
    // catalogue has none yet. The recorder answers with the path from the settings.
    rec.setNextFileName(katalogAdmina);
    Pridej(TypKniha, "Adminova kniha");
    G().Data().kontakty->Pridej(Cz("Alena Adminová"));
    G().Data().kontakty->Zmeneno = true;

    // F9: a new account from the login page, then logged in as it.
    Potom([&] {
        // Queued before the click at the end of the outer step, so it fills in the new-account
        // page that the click opens.
        Potom([&] {
            Napis("edit28UzivatelskeJmeno", "Petr");
            Napis("edit28Heslo", "Heslo1");
            Napis("edit28HesloZnovu", "Heslo1");
            Napis("edit28Jmeno", "Petr Novák");
            Ulozit();
        });
        QTest::mouseClick(Ovl("label27PridatUzivatele"), Qt::LeftButton);
        // Typed as "Petr", the account is listed and selected under the lower-cased login name
        // "petr".
        EXPECT_EQ(Ovl<QComboBox>("combo27Uzivatel")->currentText(), "petr") << "the new account is selected";
        Napis("edit27Heslo", "Heslo1");
        Ulozit();
    });
    okno->findChild<QAction*>("mnuLogin")->trigger();
    ASSERT_GE(rec.zpravy.size(), 1u);
    // The account-creation message is the first one recorded. A successful login adds no message
    // of its own.
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Nový lokální uživatelský účet Petr byl úspěšně vytvořen.\nNyní se můžete "
              "přihlásit.");
    EXPECT_EQ(Ucty().JmenoAktualniho(), "petr");
    EXPECT_TRUE(fs::exists(katalogAdmina)) << "the admin's catalogue was saved before the switch";
    // After the switch the admin's record and contact are gone from memory, and Petr starts with
    // an empty catalogue and address book.
    EXPECT_FALSE(MaZaznam("Adminova kniha"));
    EXPECT_EQ(G().Data().kontakty->Pocet(), 0);
    EXPECT_NE(okno->windowTitle().indexOf("petr"), -1) << okno->windowTitle().toStdString();

    Pridej(TypVideo, "Petrův film");
    // Petr's catalogue path lies in his own account folder. It is queued as the file name in case
    // the next switch asks where to save it.
    const std::string katalogPetra = G().CestaZNastaveni("SouborMediaList");
    EXPECT_NE(katalogPetra.find("ktlx1_petr/"), std::string::npos);
    rec.setNextFileName(katalogPetra);
    G().Data().kontakty->Pridej(Cz("Pavel Petrův"));
    G().Data().kontakty->Zmeneno = true;

    // Back to the admin (no password): his own catalogue and contacts.
    Potom([&] {
        // The admin has no password. The box is either empty, or it holds the placeholder of a
        // remembered password, so saving logs in without typing.
        Vyber("admin");
        EXPECT_TRUE(Ovl<QLineEdit>("edit27Heslo")->text().isEmpty() ||
                    Ucty()[Ucty().IndexUzivatele("admin")].PamatovatHeslo);
        Ulozit();
    });
    okno->findChild<QAction*>("mnuLogin")->trigger();
    EXPECT_EQ(Ucty().JmenoAktualniho(), "admin");
    EXPECT_EQ(Databaze().Soubor, katalogAdmina);
    EXPECT_TRUE(MaZaznam("Adminova kniha"));
    EXPECT_FALSE(MaZaznam("Petrův film"));
    ASSERT_EQ(G().Data().kontakty->Pocet(), 1);
    EXPECT_EQ(DoUtf8((*G().Data().kontakty)[0].CeleJmeno.View()), "Alena Adminová");

    // And to Petr again: a wrong password first.
    rec.zpravy.clear();
    Potom([&] {
        Vyber("petr");
        // The password differs only in the case of its first letter and is refused, so the check
        // is case-sensitive. The page stays open for the second try.
        Napis("edit27Heslo", "heslo1");
        Ulozit();
        EXPECT_TRUE(Otevreno());
        Napis("edit27Heslo", "Heslo1");
        Ulozit();
    });
    okno->findChild<QAction*>("mnuLogin")->trigger();
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Zadali jste špatné heslo!");
    // After a refused password the focus goes back to the password box.
    EXPECT_EQ(rec.fokus.back(), "edit27Heslo");
    EXPECT_EQ(Ucty().JmenoAktualniho(), "petr");
    EXPECT_TRUE(MaZaznam("Petrův film"));
    EXPECT_FALSE(MaZaznam("Adminova kniha"));
    ASSERT_EQ(G().Data().kontakty->Pocet(), 1);
    EXPECT_EQ(DoUtf8((*G().Data().kontakty)[0].CeleJmeno.View()), "Pavel Petrův");

    // The accounts file keeps both accounts, the password only as a verifier.
    TNUzivatele nactene;
    // A separate TNUzivatele read from the accounts file shows what was saved, not what is in
    // memory. The raw file bytes must not contain the plain password.
    ASSERT_TRUE(nactene.NactiSoubor(SouborUzivatelu(TNCommon::Globalni())));
    EXPECT_EQ(nactene.Pocet(), 2);
    EXPECT_EQ(nactene.JmenoAktualniho(), "petr");
    EXPECT_EQ(ReadFile(SouborUzivatelu(TNCommon::Globalni())).find("Heslo1"), std::string::npos);
    // No dialog is left on the dialog stack after all three logins.
    EXPECT_EQ(TZasobnikDialogu::Globalni().Hloubka, 0);
}

TEST_F(UzivateleStranky, RememberedPasswordShowsAPlaceholderAndLogsInWithoutTyping) {
    Ucet("jana", "Tajne1");
    Otevri();
    Potom([&] {
        Vyber("jana");
        Napis("edit27Heslo", "Tajne1");
        // Checks "remember password" before the first login, so the account keeps it from then on.
        Klik("check27PamatovatHeslo");
        Ulozit();
    });
    // UniDialog returns true here because the queued step ended with a successful save.
    EXPECT_TRUE(okno->UniDialog("Login", 0, 0));
    EXPECT_TRUE(Ucty()[Ucty().Aktualni].PamatovatHeslo);

    QString zastupce;
    Potom([&] {
        // The box is read when the page opens, before anything is typed, to catch the placeholder
        // shown for a remembered password.
        zastupce = Ovl<QLineEdit>("edit27Heslo")->text();
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("Login", 0, 0));
    EXPECT_FALSE(zastupce.isEmpty());
    EXPECT_NE(zastupce, "Tajne1");
    // Logging in through the placeholder raises no message, in particular no wrong-password box.
    EXPECT_TRUE(rec.zpravy.empty());

    // Typing over the placeholder means the typed text counts; unchecking empties the box next time.
    Potom([&] {
        // Text typed over the placeholder is what gets checked, so a wrong password is refused
        // even though one is remembered.
        Napis("edit27Heslo", "spatne");
        Ulozit();
        EXPECT_EQ(Posledni(), "Zadali jste špatné heslo!");
        Napis("edit27Heslo", "Tajne1");
        // Unchecking "remember password" on this login is what empties the box the next time the
        // page opens.
        Klik("check27PamatovatHeslo");
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("Login", 0, 0));
    // Starts as non-empty, so the check fails if the step never ran.
    QString prazdne = QStringLiteral("x");
    Potom([&] {
        prazdne = Ovl<QLineEdit>("edit27Heslo")->text();
        // Clears both change flags, so that "Ukončit program" leaves no unsaved catalogue or
        // contacts behind.
        Databaze().Upraveno = false;
        G().Data().kontakty->Zmeneno = false;
        Zavrit();
    });
    okno->UniDialog("Login", 0, 0);
    EXPECT_TRUE(prazdne.isEmpty());
    // Lets the events queued by the close run before the window's visibility is checked.
    QTest::qWait(0);
    EXPECT_FALSE(okno->isVisible()) << "\"Ukončit program\" ends the program";
}

TEST_F(UzivateleStranky, NewAccountChecksItsInputs) {
    struct Pripad {
        const char* jmeno;
        const char* heslo;
        const char* znovu;
        const char* zprava;
        const char* fokus;
    };
    // All cases run in one session of the page, in this order. Each leaves a message beginning
    // with `zprava` and moves the focus to `fokus`. The ADMIN case shows that names clash
    // regardless of case. Only prefixes are compared, since a message may go on past the text
    // shown.
    const Pripad pripady[] = {
        {"ab", "", "", "Uživatelské jméno je příliš krátké!", "edit28UzivatelskeJmeno"},
        {"jan novak", "", "", "Uživatelské jméno obsahuje nepovolené znaky!", "edit28UzivatelskeJmeno"},
        {"jan", "abc", "", "Heslo a Heslo (znovu) nejsou stejná!", "edit28HesloZnovu"},
        {"jan", "", "abc", "Heslo je příliš krátké!", "edit28Heslo"},
        {"jan", "ab c", "ab c", "Heslo obsahuje nepovolené znaky!", "edit28Heslo"},
        {"ADMIN", "", "", "Uživatelské jméno ADMIN již existuje!", "edit28UzivatelskeJmeno"},
    };
    Otevri();
    Potom([&] {
        for (const Pripad& p : pripady) {
            Napis("edit28UzivatelskeJmeno", p.jmeno);
            Napis("edit28Heslo", p.heslo);
            Napis("edit28HesloZnovu", p.znovu);
            Ulozit();
            EXPECT_EQ(Posledni().substr(0, std::string(p.zprava).size()), p.zprava) << p.jmeno;
            EXPECT_EQ(PosledniFokus(), p.fokus) << p.jmeno;
            EXPECT_TRUE(Otevreno());
        }
        // The title comes from the last case, the name that already exists.
        EXPECT_EQ(PosledniTitulek(), "Uživatel již existuje");
        // Without any password the account is made.
        Napis("edit28UzivatelskeJmeno", "Jan.Novak-2");
        Napis("edit28Heslo", "");
        Napis("edit28HesloZnovu", "");
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("NovyUzivatel", 0, 0));
    EXPECT_EQ(PosledniTitulek(), "Dokončeno");
    const int i = Ucty().IndexUzivatele("jan.novak-2");
    ASSERT_GE(i, 0);
    EXPECT_TRUE(Ucty()[i].Heslo.Prazdny());
    // The new account becomes the preselected one. The count of two is the default admin plus this
    // one.
    EXPECT_EQ(PredvybranyUzivatel(), i);
    EXPECT_EQ(Ucty().Pocet(), 2);
}

TEST_F(UzivateleStranky, AccountSettingsChangeOnlyWithTheRightPassword) {
    const int jana = Ucet("jana", "Stare1");
    Otevri();
    // Tabs of the settings page as used here: 0 password, 1 hint text, 2 name, 3 delete account.
    auto Zalozka = [](int i) { Ovl<QTabWidget>("pc29Nastaveni")->setCurrentIndex(i); };
    Potom([&] {
        Napis("edit29PuvodniHeslo", "Spatne1");
        Ulozit();
        EXPECT_EQ(Posledni(), "Zadali jste špatné Původní heslo!");
        EXPECT_EQ(PosledniFokus(), "edit29PuvodniHeslo");
        Napis("edit29PuvodniHeslo", "Stare1");
        Napis("edit29NoveHeslo", "Nove12");
        // A new password with an empty repetition is refused, and the focus goes to the repetition
        // box.
        Ulozit(); // the repetition left empty
        EXPECT_EQ(PosledniFokus(), "edit29NoveHesloZnovu");
        EXPECT_TRUE(Otevreno());
        // Saving with the correct old password and an empty new password removes the password,
        // after which an empty password verifies.
        Napis("edit29NoveHeslo", "");
        Ulozit(); // no new password: the password goes
    });
    EXPECT_TRUE(okno->UniDialog("NastaveniUzivatele", jana, 0));
    EXPECT_EQ(Posledni(), "Heslo bylo úspěšně změněno.");
    EXPECT_TRUE(Ucty()[jana].Heslo.Prazdny());
    EXPECT_TRUE(Ucty().OverHesloUzivatele(jana, ""));

    Potom([&] {
        // The page opens on the password tab again.
        EXPECT_EQ(Ovl<QTabWidget>("pc29Nastaveni")->currentIndex(), 0);
        Zalozka(1);
        Napis("edit29NavodnyText", "kocka");
        // A non-empty hint password is refused now that Jana has no password. Emptied, the hint is
        // saved.
        Napis("edit29HesloNavod", "x");
        Ulozit();
        EXPECT_EQ(PosledniFokus(), "edit29HesloNavod");
        Napis("edit29HesloNavod", "");
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("NastaveniUzivatele", jana, 0));
    EXPECT_EQ(Posledni(), "Návodný text byl úspěšně změněn.");
    EXPECT_EQ(Ucty()[jana].NavodnyText.Str(), "kocka");

    Potom([&] {
        EXPECT_EQ(Ovl<QLineEdit>("edit29NavodnyText")->text(), "kocka");
        Zalozka(2);
        Napis("edit29Jmeno", "Jana Nová");
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("NastaveniUzivatele", jana, 0));
    EXPECT_EQ(Posledni(), "Jméno bylo úspěšně změněno.");
    EXPECT_EQ(Q(Ucty()[jana].Jmeno), "Jana Nová");
    // Changing the name also leaves the catalogue marked as changed.
    EXPECT_TRUE(Databaze().Upraveno);
}

TEST_F(UzivateleStranky, DeletingAskesRefusesTheLoggedInAccountAndKeepsTheCurrentIndex) {
    const int a = Ucet("anna", "Heslo1");
    const int b = Ucet("bara", "");
    // Bara is logged in, so her account is the one that cannot be deleted. Anna's can be, with her
    // password.
    Ucty().Aktualni = b;
    Otevri();
    const std::string users = TNCommon::Globalni().NastavDatovouSlozku(true, false);
    // A folder with a file stands in for Anna's data, so its removal with the account can be
    // checked.
    fs::create_directories(users + "ktlx1_anna");
    WriteFile(users + "ktlx1_anna/ktlx1.setup.dat", "x");
    auto Vymazat = [] { Ovl<QTabWidget>("pc29Nastaveni")->setCurrentIndex(3); };

    // The logged-in account cannot be deleted from its own session.
    Potom([&] {
        // Tab 3 deletes. For the logged-in account the page shows an error box titled "Chyba" and
        // stays open. Nothing is deleted, so the count is still three: the default admin, Anna and
        // Bara.
        Vymazat();
        Ulozit();
        EXPECT_TRUE(Otevreno());
        Zavrit();
    });
    okno->UniDialog("NastaveniUzivatele", b, 0);
    EXPECT_EQ(PosledniTitulek(), "Chyba");
    EXPECT_EQ(Ucty().Pocet(), 3);

    // Declining changes nothing and says nothing more.
    rec.zpravy.clear();
    // Every box takes the next answer: the question, the question and its error box, the question.
    for (auto o : {seam::Odpoved::Ne, seam::Odpoved::Ano, seam::Odpoved::Ok, seam::Odpoved::Ano})
        rec.setNextAnswer(o);
    Potom([&] {
        Vymazat();
        Napis("edit29HesloVymazat", "Heslo1");
        Ulozit();
        // Answering the question with Ne records only that question and leaves the page open.
        EXPECT_EQ(rec.zpravy.size(), 1u);
        EXPECT_TRUE(Otevreno());
        // The wrong password is only checked after the question is answered Ano. Its error box
        // takes the queued Ok.
        Napis("edit29HesloVymazat", "Spatne");
        Ulozit();
        EXPECT_EQ(Posledni(), "Zadali jste špatné heslo!");
        Napis("edit29HesloVymazat", "Heslo1");
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("NastaveniUzivatele", a, 0));
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Opravdu si přejete vymazat lokální uživatelský účet \"anna\"?\nVeškeré "
              "nastavení a data ve složce tohoto uživatelského účtu budou ztracena!");
    EXPECT_EQ(Posledni(), "Lokální uživatelský účet \"anna\" byl úspěšně vymazán.");
    EXPECT_EQ(Ucty().IndexUzivatele("anna"), -1);
    EXPECT_FALSE(fs::exists(users + "ktlx1_anna"));
    // Deleting an account listed before Bara lowers her index by one, and Aktualni has to follow
    // it or another account would become current.
    EXPECT_EQ(Ucty().JmenoAktualniho(), "bara") << "the current index follows the deletion";
}

TEST_F(UzivateleStranky, StartWithoutAutomaticLoginAsksFirstAndCanEndTheProgram) {
    // Neither remembered nor logged in automatically, and saved as the current account, so the
    // next start must show the login page with Jana selected.
    Ucet("jana", "Tajne1", false, false);
    Ucty().Aktualni = Ucty().IndexUzivatele("jana");
    ASSERT_TRUE(UlozUzivatele(TNCommon::Globalni(), Ucty()));
    const std::string nastaveniJany =
        TNCommon::Globalni().NastavDatovouSlozku(true, false) + "ktlx1_jana/ktlx1.setup.dat";

    // "Ukončit program": the window never comes up and nothing of Jana's is written.
    OtevritSkutecnouStranku(rec);
    QString vybrano;
    Potom([&] {
        vybrano = Ovl<QComboBox>("combo27Uzivatel")->currentText();
        Zavrit();
    });
    // The login page runs inside the constructor. "Ukončit program" there sets KonecPriPrihlaseni,
    // and Jana's settings file is never written.
    okno = std::make_unique<TfrmMain>(true);
    EXPECT_EQ(vybrano, "jana");
    EXPECT_TRUE(G().KonecPriPrihlaseni);
    EXPECT_FALSE(fs::exists(nastaveniJany));
    ASSERT_EQ(rec.stranky.size(), 1u);
    EXPECT_EQ(rec.stranky[0].stranka, "Login");
    okno.reset();

    // Logging in loads her data once the page has closed.
    OtevritSkutecnouStranku(rec);
    Potom([&] {
        Napis("edit27Heslo", "Tajne1");
        Ulozit();
    });
    // A second start, in which logging in from the page loads Jana's data, as the path of her
    // catalogue in her folder shows.
    okno = std::make_unique<TfrmMain>(true);
    EXPECT_FALSE(G().KonecPriPrihlaseni);
    EXPECT_EQ(Ucty().JmenoAktualniho(), "jana");
    EXPECT_NE(G().CestaZNastaveni("SouborMediaList").find("ktlx1_jana/"), std::string::npos);
}

TEST_F(UzivateleStranky, SwitchWithUnsavedDataAsksBeforeItsLost) {
    okno = std::make_unique<TfrmMain>(true);
    okno->show();
    Pridej(TypKniha, "Neuloženo");
    // The save dialog is cancelled and the queued question is answered Ne, so the unsaved book is
    // not saved and the switch does not go ahead.
    rec.setNextFileName(std::nullopt); // the user cancels the save dialog
    rec.setNextAnswer(seam::Odpoved::Ne);
    bool loginOtevren = false;
    // If no page opens, the step runs during the qWait below, finds no dialog and leaves
    // loginOtevren false.
    Potom([&] {
        if (!Horni()) return;
        loginOtevren = true;
        Zavrit();
    });
    okno->findChild<QAction*>("mnuLogin")->trigger();
    QTest::qWait(20);
    EXPECT_FALSE(loginOtevren);
    ASSERT_FALSE(rec.zpravy.empty());
    EXPECT_EQ(PosledniTitulek(), "Neuloženo");
    EXPECT_EQ(TZasobnikDialogu::Globalni().Hloubka, 0);
    EXPECT_TRUE(MaZaznam("Neuloženo")) << "no login page, nothing replaced";
    EXPECT_TRUE(Databaze().Upraveno);
}

TEST_F(UzivateleStranky, DeletedAccountLeavesNothingToTheNextAccountOfItsName) {
    okno = std::make_unique<TfrmMain>(true);
    okno->show();
    // A new account "jan" without a password, which the login then enters directly.
    Prihlasit("jan", "", true);
    ASSERT_EQ(Ucty().JmenoAktualniho(), "jan");
    Pridej(TypKniha, "Janova kniha");
    G().Data().kontakty->Pridej(Cz("Josef Janův"));
    G().Data().kontakty->Zmeneno = true;
    // The switch back to the admin writes Jan's catalogue, contacts, settings and registry key,
    // which the checks below find.
    Prihlasit("admin"); // Jan's catalogue, contacts, settings and registry key are written
    const std::string users = TNCommon::Globalni().NastavDatovouSlozku(true, false);
    // The registry key is stored as a file whose path SouborKlice gives, so its removal can be
    // checked on disk.
    const std::string klic = platforma::Registr::SouborKlice(TNGlobal::KlicRegistruUzivatele("jan"));
    ASSERT_TRUE(fs::exists(users + "ktlx1_jan/ktlx1.katalix.dtb"));
    ASSERT_TRUE(fs::exists(klic));

    // F9, "Změnit nastavení vybraného uživatele" for Jan, the tab "Vymazat uživatele".
    rec.zpravy.clear();
    Potom([&] {
        Vyber("jan");
        // Queued before the click on "Změnit nastavení", so it runs in the settings page. The tab
        // is clicked on its tab bar rather than set by index, and the Ano answer is queued just
        // before the save that asks the question.
        Potom([&] {
            QTabBar* zalozky = Ovl<QTabWidget>("pc29Nastaveni")->tabBar();
            QTest::mouseClick(zalozky, Qt::LeftButton, {}, zalozky->tabRect(3).center());
            rec.setNextAnswer(seam::Odpoved::Ano);
            Ulozit();
        });
        QTest::mouseClick(Ovl("label27ZmenitNastaveni"), Qt::LeftButton);
        // Back on the login page, Jan is no longer listed, and the admin is chosen to close it.
        EXPECT_EQ(Ovl<QComboBox>("combo27Uzivatel")->findText("jan"), -1);
        Vyber("admin");
        Ulozit();
    });
    okno->findChild<QAction*>("mnuLogin")->trigger();
    ASSERT_GE(rec.zpravy.size(), 2u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Vymazání uživatelského účtu");
    EXPECT_EQ(rec.zpravy[1].TextUtf8(), "Lokální uživatelský účet \"jan\" byl úspěšně vymazán.");
    // Nothing of Jan is left on disk: no folder, nothing moved aside, no registry key.
    for (const auto& e : fs::directory_iterator(users))
        EXPECT_EQ(e.path().filename().string().rfind("ktlx1_jan", 0), std::string::npos) << e.path();
    EXPECT_FALSE(fs::exists(klic));
    EXPECT_EQ(Ucty().IndexUzivatele("jan"), -1);

    // A new account of the same name starts empty.
    Prihlasit("JAN", "", true);
    EXPECT_EQ(Ucty().JmenoAktualniho(), "jan");
    EXPECT_FALSE(MaZaznam("Janova kniha"));
    EXPECT_EQ(G().Data().kontakty->Pocet(), 0);
    EXPECT_EQ(G().CestaZNastaveni("SouborMediaList"), users + "ktlx1_jan/ktlx1.katalix.dtb");
}

TEST_F(UzivateleStranky, SettingAPasswordSwitchesOffRememberingAndTheAutomaticLogin) {
    okno = std::make_unique<TfrmMain>(true); // the default account: remembered, automatic
    okno->show();
    // The default account starts remembered and logged in automatically.
    ASSERT_TRUE(Ucty()[Ucty().Aktualni].Autologin);
    QString poZmene = QStringLiteral("x");
    bool pamatovat = true, automaticky = true;
    rec.setNextFileName(G().CestaZNastaveni("SouborMediaList")); // the first run's catalogue
    Potom([&] {
        Potom([&] {
            Napis("edit29NoveHeslo", "Tajne1");
            Napis("edit29NoveHesloZnovu", "Tajne1");
            Ulozit();
        });
        QTest::mouseClick(Ovl("label27ZmenitNastaveni"), Qt::LeftButton);
        poZmene = Ovl<QLineEdit>("edit27Heslo")->text();
        pamatovat = Ovl<QCheckBox>("check27PamatovatHeslo")->isChecked();
        automaticky = Ovl<QCheckBox>("check27PrihlasovatAutomaticky")->isChecked();
        // With the new password set, an empty box no longer logs in.
        Ulozit(); // nothing typed
        EXPECT_EQ(Posledni(), "Zadali jste špatné heslo!");
        EXPECT_TRUE(Otevreno());
        Napis("edit27Heslo", "Tajne1");
        Ulozit();
    });
    okno->findChild<QAction*>("mnuLogin")->trigger();
    ASSERT_GE(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Heslo bylo úspěšně změněno.");
    // After the password was set, the login page shows no placeholder and both boxes are
    // unchecked.
    EXPECT_TRUE(poZmene.isEmpty()) << "no placeholder of a remembered password";
    EXPECT_FALSE(pamatovat);
    EXPECT_FALSE(automaticky);

    // An account made with a password does not log in automatically either.
    Prihlasit("petr", "Heslo1", true);
    EXPECT_FALSE(Ucty()[Ucty().IndexUzivatele("petr")].Autologin);
    Prihlasit("admin", "Tajne1");

    // The next start asks for the password.
    okno->close();
    okno.reset();
    Ucty().Vymaz();
    Ucty().Nacteno = false;
    Ucty().Aktualni = -1;
    OtevritSkutecnouStranku(rec);
    QString vybrano, heslo = QStringLiteral("x");
    Potom([&] {
        vybrano = Ovl<QComboBox>("combo27Uzivatel")->currentText();
        heslo = Ovl<QLineEdit>("edit27Heslo")->text();
        Zavrit();
    });
    okno = std::make_unique<TfrmMain>(true);
    ASSERT_FALSE(rec.stranky.empty());
    EXPECT_EQ(rec.stranky.back().stranka, "Login");
    EXPECT_EQ(vybrano, "admin");
    EXPECT_TRUE(heslo.isEmpty());
    // The page asks for the admin's password with an empty box, and closing it ends the program.
    EXPECT_TRUE(G().KonecPriPrihlaseni);
}

TEST_F(UzivateleStranky, SwitchReplacesTheFormerAccountsBirthdayReminders) {
    // Each account's address book holds a contact whose birthday is today, both with the same
    // identifier.
    okno = std::make_unique<TfrmMain>(true);
    okno->show();
    Oslavenec("Alena Adminová");
    Prihlasit("petr", "", true);
    Oslavenec("Pavel Petrův");
    // Pavel, the first contact in Petr's book, has Id 1, the same identifier as Alena in the
    // admin's book.
    ASSERT_EQ((*G().Data().kontakty)[0].Id, 1);
    Prihlasit("admin");
    okno->close();
    okno.reset();
    // What a new process starts with.
    G().Zavira = false;
    G().PozadovatPrihlaseni = true;
    PrerusitSit() = false;

    // A start with the server: the on-line thread logs in and reminds of Alena.
    KatalixServer server;
    // A local server, so the on-line thread can log in and post the birthday reminder to the info
    // bar.
    ASSERT_TRUE(server.Spust());
    NastavAdresuServeru(server.Adresa());
    okno = std::make_unique<TfrmMain>(true);
    okno->show();
    auto* info = okno->findChild<QLabel*>("labelInfo");
    ASSERT_TRUE(Ceka([&] { return info->text().startsWith(QString::fromUtf8("Alena Adminová")); }));

    // F9 to Petr: Alena's reminder goes, Petr's own comes.
    Prihlasit("petr");
    ASSERT_EQ(Ucty().JmenoAktualniho(), "petr");
    // After the switch no information left mentions Alena, even though her contact had the same
    // identifier as Pavel.
    for (int i = 0; i < G().Informace.Pocet(); ++i)
        EXPECT_EQ(G().Informace[i].Text.Str().find(Cz("Alena")), std::string::npos);
    ASSERT_TRUE(Ceka([&] { return info->text() == QString::fromUtf8("Pavel Petrův má dnes narozeniny."); }));
    QTest::qWait(300); // the bar has slid in
    QString oslavenec;
    Potom([&] {
        oslavenec = Ovl<QLabel>("label10CeleJmeno")->text();
        Zavrit();
    });
    // The click on the left edge of the info bar opens the contact page. The queued step reads the
    // name shown there and closes the page.
    QTest::mouseClick(info, Qt::LeftButton, {}, QPoint(5, info->height() / 2));
    EXPECT_EQ(oslavenec, QString::fromUtf8("Pavel Petrův"));
    G().Zavira = true;
    okno->close();
}

TEST_F(UzivateleStranky, SoundThreadFollowsTheSwitchedAccountsSetting) {
    okno = std::make_unique<TfrmMain>(true);
    okno->show();
    // The sound object is created after the window comes up, so the test waits for it before
    // casting.
    ASSERT_TRUE(Ceka([] { return G().Zvuk != nullptr; }));
    auto* zvuk = dynamic_cast<TZvuk*>(G().Zvuk.get());
    ASSERT_NE(zvuk, nullptr);
    QAction* povolit = okno->findChild<QAction*>("mnuPovolitZvuk");
    Prihlasit("petr", "", true);
    // Triggering the menu item toggles the sounds of the current account only, and each switch
    // applies the setting of the account logged in.
    povolit->trigger(); // Petr switches his sounds off
    EXPECT_FALSE(zvuk->Povoleno);
    Prihlasit("admin");
    EXPECT_TRUE(povolit->isChecked());
    EXPECT_TRUE(zvuk->Povoleno) << "the admin's sounds are on";
    Prihlasit("petr");
    EXPECT_FALSE(povolit->isChecked());
    EXPECT_FALSE(zvuk->Povoleno);
}
