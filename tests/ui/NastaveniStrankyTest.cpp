// The columns, automatic backup, proxy, e-mail account and recommendation pages.
#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <filesystem>

#include "StrankySupport.h"
#include "core/media/TNSloupce.h"
#include "ui/dialog/nastaveni/StrankyEmail.h"
#include "ui/dialog/nastaveni/StrankySloupce.h"
#include "ui/ovladace/THlavickaSeznamu.h"

using namespace stranky;
namespace fs = std::filesystem;

namespace {

class NastaveniStranky : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        Pridej(TypVideo, "Pelíšky");
        Otevri();
    }
    void TearDown() override {
        // Puts back the hook that delegates to Prevezmi, so that a failing copy installed by a
        // test (as in ColumnsWithoutAWorkingCopyAreNeverSavedEmpty) does not reach the later
        // tests.
        KopirujSloupceHook() = [](TNSloupce& c, const TNSloupce& z) { return c.Prevezmi(z); };
        OknoTest::TearDown();
    }
    // Returns the text of the last recorded message, or an empty string when no message was
    // recorded, so checks on a missing message fail on the comparison instead of on an empty
    // container.
    std::string Posledni() const { return rec.zpravy.empty() ? "" : rec.zpravy.back().TextUtf8(); }
    std::string PosledniTitulek() const { return rec.zpravy.empty() ? "" : rec.zpravy.back().TitulekUtf8(); }
    std::string PosledniFokus() const { return rec.fokus.empty() ? "" : rec.fokus.back(); }
    // The main window's column header, without the sort marks.
    QStringList Hlavicka() const {
        QStringList v;
        // Strips one trailing sort mark from each section caption, e.g. "Název+" becomes "Název",
        // so the list can be compared with plain column captions.
        for (int i = 0; i < okno->Hlavicka()->PocetSekci(); ++i) {
            QString t = okno->Hlavicka()->Titulek(i);
            if (t.endsWith('+') || t.endsWith('-')) t.chop(1);
            v << t;
        }
        return v;
    }
    static QListWidget* Seznam() { return Ovl<QListWidget>("chlist34Sloupce"); }
    static QString Popis() { return Ovl<QPlainTextEdit>("memo34Popis")->toPlainText(); }
};

} // namespace

TEST_F(NastaveniStranky, ColumnChangesReachTheMainWindowOnlyWhenSaved) {
    const TNSloupce& sloupce = Databaze().Sloupce[0];
    ASSERT_GE(sloupce.Pocet(), 4);
    const QStringList pred = Hlavicka();
    // The search starts at index 3 because rows 1 and 2 are swapped below and row 1 is the
    // captionless type icon column; a column behind them keeps its index through the move.
    int viditelny = -1; // a visible, captioned column behind the first three
    for (int i = 3; i < sloupce.Pocet() && viditelny < 0; ++i)
        if (sloupce[i].Viditelny && !sloupce[i].Titulek.Prazdny()) viditelny = i;
    ASSERT_GE(viditelny, 3);
    const QString skryty = Q(sloupce[viditelny].Titulek);
    ASSERT_TRUE(pred.contains(skryty));

    // The step is queued before the action opens the page; trigger returns only once the page is
    // closed, so the checks after it see the result.
    Potom([&] {
        Seznam()->item(viditelny)->setCheckState(Qt::Unchecked);
        Zavrit();
    });
    okno->findChild<QAction*>("mnuSloupce")->trigger();
    EXPECT_EQ(Hlavicka(), pred) << "Zavřít changes nothing";
    // sloupce is a reference into the database, so it shows the stored state, which Zavřít left
    // untouched.
    EXPECT_TRUE(sloupce[viditelny].Viditelny);

    // Hide one, move the third one up, save.
    const QString treti = Q(sloupce[2].Titulek);
    const bool tretiViditelny = sloupce[2].Viditelny;
    Potom([&] {
        EXPECT_EQ(Seznam()->count(), sloupce.Pocet());
        // Row 2 moved up lands on row 1, and the description box must still show the moved
        // column's hint, not the one of the row now at index 2.
        Seznam()->setCurrentRow(2);
        const QString popisTretiho = Popis();
        Klik("btn34Vys");
        EXPECT_EQ(Seznam()->currentRow(), 1);
        EXPECT_EQ(Seznam()->item(1)->text(), treti);
        EXPECT_EQ(Popis(), popisTretiho) << "the hint follows the moved column";
        // Still the same column after the swap, since only rows 1 and 2 traded places.
        Seznam()->item(viditelny)->setCheckState(Qt::Unchecked);
        Ulozit();
    });
    okno->findChild<QAction*>("mnuSloupce")->trigger();
    EXPECT_EQ(Q(sloupce[1].Titulek), treti);
    // The visibility flag travels with the moved column rather than staying with the row.
    EXPECT_EQ(sloupce[1].Viditelny, tretiViditelny);
    EXPECT_FALSE(Hlavicka().contains(skryty));
    QStringList ocekavane; // the header follows the saved set, in its new order
    for (int i = 0; i < sloupce.Pocet(); ++i)
        if (sloupce[i].Viditelny) ocekavane << Q(sloupce[i].Titulek);
    // The expected header lists only the visible columns, in the saved order, so both the hidden
    // column and the move must show in the main window.
    EXPECT_EQ(Hlavicka(), ocekavane);
    EXPECT_NE(Hlavicka(), pred);
    EXPECT_TRUE(Databaze().Upraveno);
}

TEST_F(NastaveniStranky, ColumnListEdgesAndTheTypeIconRow) {
    const int pocet = Databaze().Sloupce[0].Pocet();
    Potom([&] {
        // The page opens on row 0, with that column's stored hint in the description box.
        EXPECT_EQ(Seznam()->currentRow(), 0);
        EXPECT_EQ(Popis(), Q(Databaze().Sloupce[0][0].Napoveda));
        Seznam()->setCurrentRow(1);
        EXPECT_TRUE(Seznam()->item(1)->text().isEmpty()) << "the type icon column has no caption";
        EXPECT_EQ(Popis(), "Typ záznamu");
        Seznam()->setCurrentRow(0);
        const QString prvni = Seznam()->item(0)->text();
        // Up on the first row and down on the last row are no-ops: the selection and both captions
        // stay where they were.
        Klik("btn34Vys");
        EXPECT_EQ(Seznam()->currentRow(), 0);
        Seznam()->setCurrentRow(pocet - 1);
        const QString posledni = Seznam()->item(pocet - 1)->text();
        Klik("btn34Niz");
        EXPECT_EQ(Seznam()->currentRow(), pocet - 1);
        EXPECT_EQ(Seznam()->item(pocet - 1)->text(), posledni);
        EXPECT_EQ(Seznam()->item(0)->text(), prvni);
        Zavrit();
    });
    // The page is opened directly by name, with no menu action; no message may come up for these
    // edge moves.
    okno->UniDialog("Sloupce", 0, 0);
    EXPECT_TRUE(rec.zpravy.empty());
}

TEST_F(NastaveniStranky, ColumnsWithoutAWorkingCopyAreNeverSavedEmpty) {
    // A copy by value, so the final comparison is against the columns as they were before the page
    // opened.
    const TNSloupce pred = Databaze().Sloupce[0];
    // A hook that always fails makes the working copy impossible, so the page shows no rows and
    // saving must report the problem instead of storing an empty set.
    KopirujSloupceHook() = [](TNSloupce&, const TNSloupce&) { return false; };
    int radku = -1;
    Potom([&] {
        radku = Seznam()->count();
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("Sloupce", 0, 0));
    EXPECT_EQ(radku, 0);
    // Two messages in order: the failed working copy when the page opens, then the refused save
    // titled "Chyba"; rfind with position 0 checks only the start of each text.
    ASSERT_EQ(rec.zpravy.size(), 2u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8().rfind("Dočasný objekt seznamu sloupců se nepodařilo vytvořit!\n", 0),
              0u);
    EXPECT_EQ(rec.zpravy[1].TextUtf8().rfind("Seznam sloupců se nepodařilo uložit!\nPravděpodobně", 0), 0u);
    EXPECT_EQ(rec.zpravy[1].TitulekUtf8(), "Chyba");
    EXPECT_TRUE(Databaze().Sloupce[0] == pred) << "the columns are left as they were";
}

TEST_F(NastaveniStranky, BackupPageStoresOnlyItsTargetsSettings) {
    // One row per backup target: the page index, the checkbox caption, its enable and folder keys,
    // the other target's enable key, and the menu action that mirrors the setting.
    struct Cil {
        int index;
        const char* titulek;
        const char* povolit;
        const char* slozka;
        const char* jiny;
        const char* menu;
    };
    const Cil cile[] = {
        {0, "Povolit automatické zálohování databáze Katalix", "PovolitZalohovaniMediaListu",
         "SlozkaZalohovaniMediaListu", "PovolitZalohovaniKontaktu", "mnuPovolitZalohovaniDB"},
        {1, "Povolit automatické zálohování Adresáře kontaktů", "PovolitZalohovaniKontaktu",
         "SlozkaZalohovaniKontaktu", "PovolitZalohovaniMediaListu", "mnuPovolitZalohovaniKontaktu"},
    };
    const std::string slozka = home.dir() / "zálohy";
    fs::create_directories(slozka);
    for (const Cil& c : cile) {
        // Cleared each round, because exactly one message is expected per target.
        rec.zpravy.clear();
        // The other target is switched off first, so the check further down shows that saving this
        // page leaves that setting alone.
        Nastaveni().NastavCislo(c.jiny, 0, TypFlag);
        QString titulek;
        Potom([&] {
            titulek = Ovl<QCheckBox>("check16Povolit")->text();
            Klik("check16Povolit");
            // A folder that does not exist is refused with a message and focus on the folder box;
            // the page stays open for the second, valid save.
            Napis("diredit16Slozka", QString::fromStdString(slozka + "/neni"));
            Ulozit();
            EXPECT_TRUE(Otevreno());
            Napis("diredit16Slozka", QString::fromStdString(slozka));
            Ulozit();
        });
        EXPECT_TRUE(okno->UniDialog("AutomatickeZalohovani", c.index, 0));
        EXPECT_EQ(titulek, QString::fromUtf8(c.titulek));
        ASSERT_EQ(rec.zpravy.size(), 1u);
        EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Zadaná složka neexistuje!");
        EXPECT_EQ(PosledniFokus(), "diredit16Slozka");
        EXPECT_TRUE(Nastaveni().JeNastaveno(c.povolit));
        EXPECT_EQ(G().CestaZNastaveni(c.slozka), slozka);
        EXPECT_FALSE(Nastaveni().JeNastaveno(c.jiny));
        // The menu action's check mark follows the stored enable flag as soon as the page is
        // saved.
        EXPECT_TRUE(okno->findChild<QAction*>(c.menu)->isChecked());

        // An empty folder is stored as empty; the page shows what is stored.
        QString zobrazeno;
        // Reopening shows the stored folder; saving an empty box stores an empty folder rather
        // than keeping the old one.
        Potom([&] {
            zobrazeno = Ovl<QLineEdit>("diredit16Slozka")->text();
            Napis("diredit16Slozka", "");
            Ulozit();
        });
        EXPECT_TRUE(okno->UniDialog("AutomatickeZalohovani", c.index, 0));
        EXPECT_EQ(zobrazeno.toStdString(), slozka);
        EXPECT_TRUE(Nastaveni().Text(c.slozka).Prazdny());
    }
}

TEST_F(NastaveniStranky, ProxyPageEnablesStoresAndWritesTheSettings) {
    // An old host is seeded so that the Zavřít session can be shown to store nothing.
    Nastaveni().NastavText("Proxy_Host", "stary.example", TypText16);
    Potom([&] {
        EXPECT_FALSE(Ovl("editProxyHost")->isEnabled());
        Klik("checkPouzivatProxy");
        EXPECT_TRUE(Ovl("editProxyHost")->isEnabled());
        // The login boxes need both checkboxes: the proxy box enables the host, the authentication
        // box the name and password.
        EXPECT_FALSE(Ovl("editProxyUser")->isEnabled());
        Klik("checkPouzivatOvereniProxy");
        EXPECT_TRUE(Ovl("editProxyPass")->isEnabled());
        Napis("editProxyHost", "proxy.example");
        Napis("editProxyPort", "osm");
        Napis("editProxyUser", "jana");
        Napis("editProxyPass", "TajneProxy");
        // Unchecking the first box disables the login boxes, which keep their text.
        Klik("checkPouzivatProxy");
        EXPECT_FALSE(Ovl("editProxyUser")->isEnabled());
        EXPECT_FALSE(Ovl("editProxyPass")->isEnabled());
        EXPECT_EQ(Ovl<QLineEdit>("editProxyUser")->text(), "jana");
        Klik("checkPouzivatProxy");
        EXPECT_TRUE(Ovl("editProxyPass")->isEnabled());
        Zavrit();
    });
    okno->UniDialog("Proxy", 0, 0);
    EXPECT_EQ(Nastaveni().Text("Proxy_Host").Str(), "stary.example") << "Zavřít stores nothing";
    EXPECT_FALSE(Nastaveni().JeNastaveno("Proxy_Pouzivat"));

    // Three clicks leave proxy use off and authentication on; the boxes typed into afterwards are
    // disabled, yet their text is still stored.
    Potom([&] {
        Klik("checkPouzivatProxy");
        Klik("checkPouzivatOvereniProxy");
        Klik("checkPouzivatProxy");
        Napis("editProxyHost", "proxy.example");
        Napis("editProxyPort", "osm");
        Napis("editProxyUser", "jana");
        Napis("editProxyPass", "TajneProxy");
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("Proxy", 0, 0));
    EXPECT_FALSE(Nastaveni().JeNastaveno("Proxy_Pouzivat"));
    EXPECT_TRUE(Nastaveni().JeNastaveno("Proxy_Overovat"));
    EXPECT_EQ(Nastaveni().Text("Proxy_Host").Str(), "proxy.example") << "stored although disabled";
    // A port that is not a number is stored as typed.
    EXPECT_EQ(Nastaveni().Text("Proxy_Port").Str(), "osm") << "the port is not checked";
    EXPECT_EQ(Nastaveni().Text("Proxy_User").Str(), "jana");
    EXPECT_EQ(Nastaveni().Text("Proxy_Pass").Str(), "TajneProxy");
    // On disk at once.
    TNSetup naDisku;
    ASSERT_TRUE(naDisku.NactiSoubor(G().SouborNastaveni()));
    EXPECT_EQ(naDisku.Text("Proxy_Host").Str(), "proxy.example");
    EXPECT_TRUE(naDisku.JeNastaveno("Proxy_Overovat"));
    EXPECT_EQ(naDisku.Text("Proxy_Pass").Str(), "TajneProxy");
}

TEST_F(NastaveniStranky, EmailAccountKeepsThePasswordOnlyWhenRemembered) {
    // Only the older name key is set, so the page must take the name from it while no e-mail
    // address is stored.
    Nastaveni().NastavText("SmsUcet_Jmeno", Cz("Starý Jméno"), TypText8);
    QString jmeno;
    Potom([&] {
        jmeno = Ovl<QLineEdit>("edit31Jmeno")->text();
        Klik("btn31VysvetlitSMTP");
        Napis("edit31Email", "jana@example.cz");
        Napis("edit31Heslo", "Posta1");
        Napis("edit31SMTP", "127.0.0.1");
        Napis("edit31Port", "2525");
        // The SMTP login page on top; what was typed here survives it.
        Potom([&] {
            EXPECT_FALSE(Ovl("edit32Username")->isEnabled());
            Klik("check32SMTPAuth");
            EXPECT_TRUE(Ovl("edit32Username")->isEnabled());
            Napis("edit32Username", "jana");
            Napis("edit32Heslo", "Smtp1");
            Klik("check32SMTPAuth"); // off again: disabled, but stored as typed
            EXPECT_FALSE(Ovl("edit32Heslo")->isEnabled());
            Ulozit();
        });
        Klik("btn31SMTPAuth");
        // The account fields typed before the login page opened keep their text after it is saved.
        EXPECT_EQ(Ovl<QLineEdit>("edit31Email")->text(), "jana@example.cz");
        EXPECT_EQ(Ovl<QLineEdit>("edit31Heslo")->text(), "Posta1");
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("EmailovyUcet", 0, 0));
    EXPECT_EQ(jmeno, "Starý Jméno") << "the older key while no address is stored";
    ASSERT_GE(rec.zpravy.size(), 1u);
    // The first message is the one from the explain button, identified by its title.
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Server odchozí pošty (SMTP) a Port");
    EXPECT_EQ(Nastaveni().Text("EmailovyUcet_Email").Str(), "jana@example.cz");
    EXPECT_EQ(Nastaveni().Text("EmailovyUcet_SMTP_Port").Str(), "2525");
    // The password is dropped because "remember password" was not checked; the SMTP user name is
    // stored although authentication is off.
    EXPECT_TRUE(Nastaveni().Text("EmailovyUcet_Pass").Prazdny()) << "not remembered";
    EXPECT_FALSE(Nastaveni().JeNastaveno("EmailovyUcet_SMTP_Overeni"));
    EXPECT_EQ(Nastaveni().Text("EmailovyUcet_SMTP_UzivatelskeJmeno").Str(), "jana");
    EXPECT_TRUE(Nastaveni().Text("EmailovyUcet_SMTP_Pass").Prazdny()) << "not remembered";

    Potom([&] {
        Napis("edit31Jmeno", "Jana");
        // The password is typed again, since the previous save did not keep it.
        Napis("edit31Heslo", "Posta1");
        Klik("check31PamatovatHeslo");
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("EmailovyUcet", 0, 0));
    EXPECT_EQ(Nastaveni().Text("EmailovyUcet_Pass").Str(), "Posta1");
    EXPECT_EQ(Nastaveni().Text("EmailovyUcet_Jmeno").Str(), "Jana");
    QString heslo;
    Potom([&] {
        // With remembering on, the reopened page fills the password box from the stored value.
        heslo = Ovl<QLineEdit>("edit31Heslo")->text();
        Zavrit();
    });
    okno->UniDialog("EmailovyUcet", 0, 0);
    EXPECT_EQ(heslo, "Posta1");
}

TEST_F(NastaveniStranky, RecommendationChecksAddressesAndLength) {
    // The friend's address is seeded so that the page can be shown to prefill it.
    Nastaveni().NastavText("EmailZnameho", "pepa@example.cz", TypText8);
    struct Pripad {
        const char* od;
        const char* komu;
        QString text;
        const char* zprava;
        const char* fokus;
    };
    // Each case breaks one rule, and the expected message prefix and focused box identify which
    // check fired; 19 characters is one short of the 20 required.
    const Pripad pripady[] = {
        {"jana@example", "pepa@example.cz", QString(30, 'x'), "Za zavináčem (znak \"@\") není žádná tečka!",
         "edit13EmailDoporucujiciho"},
        {"jana@example.cz", "pepa@@example.cz", QString(30, 'x'), "E-mailová adresa obsahuje příliš mnoho",
         "edit13EmailZnameho"},
        {"jana@example.cz", "pepa@example.cz", QString(19, 'x'),
         "Text zprávy musí být nejméně 20 znaků dlouhý.", "memo13Text"},
    };
    QString znamy;
    Potom([&] {
        znamy = Ovl<QLineEdit>("edit13EmailZnameho")->text();
        for (const Pripad& p : pripady) {
            Napis("edit13EmailDoporucujiciho", p.od);
            Napis("edit13EmailZnameho", p.komu);
            Ovl<QPlainTextEdit>("memo13Text")->setPlainText(p.text);
            Ulozit();
            EXPECT_EQ(Posledni().rfind(p.zprava, 0), 0u) << Posledni();
            EXPECT_EQ(PosledniFokus(), p.fokus);
            // A refused save keeps the page open, so the next case runs on the same page.
            EXPECT_TRUE(Otevreno());
        }
        Klik("btn13VychoziText");
        EXPECT_TRUE(Ovl<QPlainTextEdit>("memo13Text")->toPlainText().startsWith("Ahoj,\nvyzkoušel jsem"));
        Zavrit();
    });
    okno->UniDialog("DoporucitProgram", 0, 0);
    EXPECT_EQ(znamy, "pepa@example.cz");
    // The default recommendation text embeds the stored Homepage setting.
    EXPECT_TRUE(VychoziTextDoporuceni().contains(Q(Nastaveni().Text("Homepage"))));
}
