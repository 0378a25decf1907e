// The proxy test, the test e-mail and the recommendation pages against real peers on 127.0.0.1.
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>

#include "OnlineSupport.h"
#include "StrankySupport.h"
#include "online/Adresy.h"
#include "online/Proxy.h"
#include "online/TNWeb.h"
#include "online/TOnline.h"

using namespace stranky;

namespace {

class NastaveniOnline : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        // The flag is set false at the start of every test, before the server starts, so the value
        // left by an earlier test does not carry into this one.
        PrerusitSit() = false;
        // Both spellings are removed so that a proxy set in the runner's environment does not
        // reach the test's requests; the detection tests set http_proxy themselves.
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        // A fatal failure here stops the test before its body, so no step runs without a server to
        // answer it.
        ASSERT_TRUE(server.Spust());
        NastavAdresuServeru(server.Adresa());
        // The main window opens only after the server address is set, so everything it starts
        // talks to the local server.
        Otevri();
    }
    void TearDown() override {
        // Only the lowercase name is removed here because it is the only one the tests set; a
        // later test would otherwise inherit a proxy that has already stopped.
        unsetenv("http_proxy");
        OknoTest::TearDown();
    }
    // The text of the newest message the recorder caught, or an empty string when there is none,
    // so a test that saw no message fails its comparison instead of crashing.
    std::string Posledni() const { return rec.zpravy.empty() ? "" : rec.zpravy.back().TextUtf8(); }
    std::string PosledniTitulek() const { return rec.zpravy.empty() ? "" : rec.zpravy.back().TitulekUtf8(); }
    KatalixServer server;
};

} // namespace

// Four tests against a proxy that wants the login jan/tajne: no login, a wrong password, the right
// one, and finally the proxy unchecked with a host that cannot resolve.
TEST_F(NastaveniOnline, ProxyPageTestsTheTypedValuesThroughTinyproxy) {
    Tinyproxy proxy;
    ASSERT_TRUE(proxy.Spust("jan", "tajne"));
    const QString port = QString::number(proxy.Port());
    std::vector<std::pair<std::string, std::string>> vysledky;
    // The steps given to Potom run while the dialog opened below is up; the results are read only
    // after UniDialog returns.
    Potom([&] {
        auto test = [&] {
            // The count is taken before the click, so the wait ends on the new message and not on
            // one that is already there.
            const size_t pred = rec.zpravy.size();
            Klik("btnNastaveniProxy");
            // The test runs beside the window; its message comes when it is done.
            QTRY_VERIFY_WITH_TIMEOUT(rec.zpravy.size() > pred, 30000);
            vysledky.emplace_back(PosledniTitulek(), Posledni());
        };
        Klik("checkPouzivatProxy");
        Napis("editProxyHost", "127.0.0.1");
        Napis("editProxyPort", port);
        test(); // no login: the proxy refuses
        Klik("checkPouzivatOvereniProxy");
        Napis("editProxyUser", "jan");
        Napis("editProxyPass", "spatne");
        test();
        Napis("editProxyPass", "tajne");
        test();
        // Unchecked: the direct connection, whatever the host box holds.
        Napis("editProxyHost", "neexistuje.invalid");
        Klik("checkPouzivatProxy");
        // This must succeed, because an unchecked proxy means the direct connection, which reaches
        // the local server.
        test();
        Zavrit();
    });
    okno->UniDialog("Proxy", 0, 0);
    const std::string chyba =
        "Spojení se serverem se nepodařilo navázat.\nOvěřte, zda je počítač skutečně připojen "
        "k internetu, případně změňte nastavení proxy serveru.";
    const std::string uspech =
        "Spojení proběhlo úspěšně.\nUložte nastavení proxy serveru a pokračujte v práci.";
    // The check is fatal because the indexing below needs exactly four entries.
    ASSERT_EQ(vysledky.size(), 4u);
    EXPECT_EQ(vysledky[0], std::make_pair(std::string("Chyba"), chyba));
    EXPECT_EQ(vysledky[1], std::make_pair(std::string("Chyba"), chyba));
    EXPECT_EQ(vysledky[2], std::make_pair(std::string("Úspěšné spojení"), uspech));
    EXPECT_EQ(vysledky[3], std::make_pair(std::string("Úspěšné spojení"), uspech));
    // The first message, the refusal without a login, carries no icon.
    EXPECT_EQ(rec.zpravy[0].ikona, seam::Ikona::Zadna);
    // Closing with Zavrit leaves the stored settings untouched, even after four tests with typed
    // values.
    EXPECT_TRUE(Nastaveni().Text("Proxy_Host").Prazdny()) << "the test stores nothing";
    EXPECT_FALSE(Nastaveni().JeNastaveno("Proxy_Pouzivat"));
}

// The proxy takes every connection and never answers, so each proxy test stays running until it is
// cancelled or the dialog closes.
TEST_F(NastaveniOnline, AStalledProxyTestKeepsTheWindowResponsiveAndCanBeCancelled) {
    // A proxy that takes every connection and never answers.
    std::atomic<bool> konec{false};
    ZastupnyServer proxy([&](const std::string&) {
        while (!konec)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::string();
    });
    // What the page shows during a running test: the progress indicator, whether the host box and
    // the test button are enabled, and whether the cancel button is visible.
    struct Stav {
        bool indikator, hostPovolen, testPovolen, zrusitViditelne;
    };
    std::vector<Stav> behem;
    std::vector<size_t> spojeni;
    qint64 odezva = -1;
    QString napsano;
    Potom([&] {
        Klik("checkPouzivatProxy");
        Napis("editProxyHost", "127.0.0.1");
        Napis("editProxyPort", QString::number(proxy.Port()));
        // Two rounds show that a cancelled test leaves the page able to start another one.
        for (int kolo = 0; kolo < 2; ++kolo) {
            // Started at once: the proxy has the connection within a moment.
            Klik("btnNastaveniProxy");
            // Cile() grows by one for each connection the proxy takes: round 0 waits for 1, round
            // 1 for 2, and the test started before closing waits for 3.
            QTRY_VERIFY_WITH_TIMEOUT(proxy.Cile().size() == size_t(kolo + 1), 2000);
            spojeni.push_back(proxy.Cile().size());
            // The window answers meanwhile: a timer of the event loop fires at once.
            QElapsedTimer t;
            t.start();
            bool vystrelil = false;
            QTimer::singleShot(10, [&] { vystrelil = true; });
            QTRY_VERIFY_WITH_TIMEOUT(vystrelil, 1000);
            // The slowest of the two rounds is kept, and it must stay under 500 ms.
            odezva = std::max(odezva, t.elapsed());
            behem.push_back({Ovl("progressTestProxy")->isVisible(), Ovl("editProxyHost")->isEnabled(),
                             Ovl("btnNastaveniProxy")->isEnabled(), Ovl("btnZrusitTestProxy")->isVisible()});
            // Typing waits for the result; the cancel button ends the test without a message.
            Pis(Ovl("editProxyHost"), "x");
            QTest::keyClick(Ovl("btnZrusitTestProxy"), Qt::Key_Space);
        }
        // This is read after both rounds, so it shows whether either "x" typed during a running
        // test reached the box.
        napsano = Ovl<QLineEdit>("editProxyHost")->text();
        EXPECT_FALSE(Ovl("progressTestProxy")->isVisible());
        EXPECT_TRUE(Ovl("editProxyHost")->isEnabled());
        EXPECT_TRUE(Ovl("btnNastaveniProxy")->isEnabled());
        // A test running while the dialog closes ends with it.
        Klik("btnNastaveniProxy");
        QTRY_VERIFY_WITH_TIMEOUT(proxy.Cile().size() == 3u, 2000);
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    okno->UniDialog("Proxy", 0, 0);
    // The blocked handlers are released only after the dialog is gone, so all three connections
    // stay stalled while the page is being checked.
    konec = true;
    ASSERT_EQ(behem.size(), 2u);
    for (const Stav& s : behem) {
        EXPECT_TRUE(s.indikator);
        EXPECT_FALSE(s.hostPovolen);
        EXPECT_FALSE(s.testPovolen);
        EXPECT_TRUE(s.zrusitViditelne);
    }
    EXPECT_LT(odezva, 500);
    EXPECT_EQ(napsano, "127.0.0.1");
    EXPECT_TRUE(rec.zpravy.empty()) << "a cancelled test shows nothing";
}

// Three steps: the server answers directly while http_proxy is set; the server does not answer but
// the variable is set; and neither, after the variable is removed.
TEST_F(NastaveniOnline, ProxyDetectionFillsTheBoxesAndStoresNothing) {
    Tinyproxy proxy;
    ASSERT_TRUE(proxy.Spust("jan", "tajne"));
    const std::string port = std::to_string(proxy.Port());
    // The variable is set once before the loop; the third step removes it, and TearDown removes it
    // in any case.
    setenv("http_proxy", ("127.0.0.1:" + port).c_str(), 1);
    struct Krok {
        bool primo; // the server answers directly
        bool promenna;
        const char* titulek;
        const char* zacatek;
        bool zaskrtnuto;
    };
    const Krok kroky[] = {
        {true, true, "Nenastaveno", "Není potřeba nastavovat proxy server", false},
        {false, true, "Hotovo", "Nastavení proxy serveru bylo úspěšně zjištěno a nastaveno.", true},
        {false, false, "Nenastaveno", "Nastavení proxy serveru nebylo nalezeno.", false},
    };
    for (const Krok& k : kroky) {
        // In the two steps that are not direct, the server address points at a port from
        // VolnyPort, so the connection goes nowhere and detection has to try the proxy.
        NastavAdresuServeru(k.primo ? server.Adresa()
                                    : "http://127.0.0.1:" + std::to_string(VolnyPort()) + "/katalix/");
        if (!k.promenna) unsetenv("http_proxy");
        // The start values are the opposite of what is expected, so a step that never ran fails
        // the checks.
        bool zaskrtnuto = !k.zaskrtnuto, overeni = true;
        QString host, portBox;
        Potom([&] {
            // Both boxes are clicked before detection, so their final states show what detection
            // itself set.
            Klik("checkPouzivatProxy");
            Klik("checkPouzivatOvereniProxy");
            Klik("btnAutoProxy");
            zaskrtnuto = Ovl<QCheckBox>("checkPouzivatProxy")->isChecked();
            overeni = Ovl<QCheckBox>("checkPouzivatOvereniProxy")->isChecked();
            host = Ovl<QLineEdit>("editProxyHost")->text();
            portBox = Ovl<QLineEdit>("editProxyPort")->text();
            Zavrit();
        });
        okno->UniDialog("Proxy", 0, 0);
        EXPECT_EQ(PosledniTitulek(), k.titulek) << k.zacatek;
        // rfind with position 0 tests only whether the message starts with the expected text.
        EXPECT_EQ(Posledni().rfind(k.zacatek, 0), 0u) << Posledni();
        EXPECT_EQ(zaskrtnuto, k.zaskrtnuto) << k.zacatek;
        EXPECT_FALSE(overeni);
        if (k.zaskrtnuto) {
            EXPECT_EQ(host, "127.0.0.1");
            // The port is compared with the one the proxy listens on, as the page shows it.
            EXPECT_EQ(portBox.toStdString(), port);
        }
        EXPECT_FALSE(Nastaveni().JeNastaveno("Proxy_Pouzivat")) << "Zavřít stores nothing";
        EXPECT_TRUE(Nastaveni().Text("Proxy_Host").Prazdny());
    }
}

// The account is given inside http_proxy, and the page must take only the host and port from it.
TEST_F(NastaveniOnline, DetectedAccountStaysOutOfTheHostBoxAndTheSettingsFile) {
    Tinyproxy proxy;
    ASSERT_TRUE(proxy.Spust("jan", "Tajne7q"));
    // curl's form without a scheme; the server answers only through the proxy.
    setenv("http_proxy", ("jan:Tajne7q@127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
    ServerZaProxy cil;
    NastavAdresuServeru(cil.Adresa());
    QString host, uzivatel, heslo;
    Potom([&] {
        Klik("btnAutoProxy");
        host = Ovl<QLineEdit>("editProxyHost")->text();
        uzivatel = Ovl<QLineEdit>("editProxyUser")->text();
        heslo = Ovl<QLineEdit>("editProxyPass")->text();
        // Saving makes UniDialog return true and writes the found host into the settings.
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("Proxy", 0, 0));
    EXPECT_EQ(PosledniTitulek(), "Hotovo");
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_TRUE(uzivatel.isEmpty() && heslo.isEmpty()) << "the page's login boxes are left alone";
    EXPECT_EQ(Nastaveni().Text("Proxy_Host").Str(), "127.0.0.1");
    // The settings file, written by "Uložit" and again by the program's close, holds no part of the
    // password, not even in the host found last.
    okno->close();
    const std::string bajty = ReadFile(G().SouborNastaveni());
    // The masked key and host must be found, so the file is known to hold the masked form; only
    // then does the missing password prove anything.
    EXPECT_NE(bajty.find(Maskovany("Docasne_Proxy_Host")), std::string::npos);
    EXPECT_NE(bajty.find(Maskovany("127.0.0.1")), std::string::npos);
    EXPECT_FALSE(ObsahujeCastHesla(bajty, "Tajne7q"));
}

TEST_F(NastaveniOnline, ProxyPageTestAndRealRequestsSendTheSameCzechPassword) {
    // tinyproxy's own login takes no Czech letter: a login in front of it asks for "jan:tajné" in
    // UTF-8, and the real katalix-server answers behind it.
    const std::string cekane = "Basic amFuOnRham7DqQ==";
    Tinyproxy proxy;
    // This proxy has no login of its own; PrihlaseniProxy sits in front of it and accepts only the
    // header in cekane.
    ASSERT_TRUE(proxy.Spust("", ""));
    PrihlaseniProxy prihlaseni(proxy.Port(), cekane);
    std::vector<std::string> vysledky;
    Potom([&] {
        Klik("checkPouzivatProxy");
        Napis("editProxyHost", "127.0.0.1");
        // The page points at the login's port, not at the proxy's own port.
        Napis("editProxyPort", QString::number(prihlaseni.Port()));
        Klik("checkPouzivatOvereniProxy");
        Napis("editProxyUser", "jan");
        // The test runs beside the window; its message comes when it is done.
        auto test = [&] {
            const size_t pred = rec.zpravy.size();
            Klik("btnNastaveniProxy");
            QTRY_VERIFY_WITH_TIMEOUT(rec.zpravy.size() > pred, 30000);
            vysledky.push_back(PosledniTitulek());
        };
        Napis("editProxyPass", "tajne");
        test();
        // Without the accent the header differs and fails; with it the connection succeeds.
        Napis("editProxyPass", "tajné");
        test();
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("Proxy", 0, 0));
    EXPECT_EQ(vysledky, (std::vector<std::string>{"Chyba", "Úspěšné spojení"}));
    // A request of the program with what the page stored passes the same login.
    std::string odpoved;
    TNWebData d;
    // This request goes through the settings that Ulozit stored, and 1 with a Login entry in the
    // data means the server's answer got through.
    EXPECT_EQ(HttpSend(AdresaServeru() + "login.php?appid=4&idinst=-1&verze=107", false, odpoved, &d, true),
              1);
    EXPECT_NE(d.Prvni("Login"), nullptr);
    const auto overeni = prihlaseni.Overeni();
    // Exactly two matching headers: one from the page's second test and one from HttpSend; the
    // first test's header was different.
    EXPECT_EQ(std::count(overeni.begin(), overeni.end(), cekane), 2);
}

TEST_F(NastaveniOnline, EmailAccountOpensFromTheMenuAndAnEmptySmtpLoginIsNoMailboxLogin) {
    SmtpServer smtp;
    ASSERT_TRUE(smtp.Spust({}, "jan", "tajne"));
    // The server wants a login; the SMTP login page left its name empty.
    Nastaveni().NastavCislo("EmailovyUcet_SMTP_Overeni", 1, TypFlag);
    auto* menu = okno->findChild<QMenu*>("mnuNastaveni");
    ASSERT_NE(menu, nullptr);
    QAction* polozka = okno->findChild<QAction*>("mnuEmailovyUcet");
    ASSERT_NE(polozka, nullptr);
    EXPECT_EQ(polozka->text(), QString::fromUtf8("E-mailový účet..."));
    QString titulek;
    Potom([&] {
        titulek = Horni()->windowTitle();
        Napis("edit31Email", "jan.novak@example.cz");
        Napis("edit31Username", "jan");
        Napis("edit31Heslo", "tajne");
        Napis("edit31SMTP", "127.0.0.1");
        Napis("edit31Port", QString::number(smtp.Port()));
        Klik("btn31Test");
        Zavrit();
    });
    // The user opens "Nastavení" and clicks the item.
    QMenuBar* lista = okno->menuBar();
    // A click on the menu's title in the bar opens it, and a click on the item opens the page,
    // where the steps given to Potom run.
    QTest::mouseClick(lista, Qt::LeftButton, {}, lista->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(polozka).center());
    EXPECT_EQ(titulek, QString::fromUtf8("E-mailový účet"));
    EXPECT_EQ(PosledniTitulek(), "Chyba");
    // No login reached the server, because the name typed as the mailbox user is not used as the
    // SMTP login.
    EXPECT_TRUE(smtp.Prihlaseni().empty()) << "never logged in with the mailbox's name";
    EXPECT_TRUE(smtp.Zpravy().empty());
}

TEST_F(NastaveniOnline, TestEmailUsesTheTypedPasswordAndTheStoredLogin) {
    SmtpServer smtp;
    ASSERT_TRUE(smtp.Spust({}, "jan", "tajne"));
    // The SMTP login as its page stores it: the name, the password not remembered.
    Nastaveni().NastavCislo("EmailovyUcet_SMTP_Overeni", 1, TypFlag);
    // Only the name is stored; the password has to come from the box on the page.
    Nastaveni().NastavText("EmailovyUcet_SMTP_UzivatelskeJmeno", "jan", TypText8);
    bool zakazanoBehem = false;
    Potom([&] {
        Napis("edit31Jmeno", "Jan Novák");
        Napis("edit31Email", "jan.novak@example.cz");
        Napis("edit31SMTP", "127.0.0.1");
        Napis("edit31Port", QString::number(smtp.Port()));
        Napis("edit31Heslo", "spatne");
        Klik("btn31Test");
        Napis("edit31Heslo", "tajne");
        // Only the right password leaves an entry in the server's login list, as the check below
        // expects.
        Klik("btn31Test");
        zakazanoBehem = rec.maxKurzor > 0;
        EXPECT_TRUE(Ovl("edit31Jmeno")->isEnabled()) << "enabled again after the test";
        EXPECT_TRUE(Horni()->btnUlozit->isEnabled());
        Zavrit();
    });
    okno->UniDialog("EmailovyUcet", 0, 0);
    EXPECT_TRUE(zakazanoBehem);
    // Exactly two messages: the error for the wrong password, then the completion for the right
    // one.
    ASSERT_EQ(rec.zpravy.size(), 2u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Chyba");
    EXPECT_EQ(
        rec.zpravy[0].TextUtf8().rfind("Při ověřování správnosti nastavení SMTP účtu došlo k následující "
                                       "chybě:\n",
                                       0),
        0u);
    EXPECT_EQ(rec.zpravy[1].TitulekUtf8(), "Dokončeno");
    // The login uses the stored name "jan" with the typed password.
    EXPECT_EQ(smtp.Prihlaseni(), std::vector<std::string>{"jan:tajne"});
    const auto zpravy = smtp.Zpravy();
    ASSERT_EQ(zpravy.size(), 1u);
    EXPECT_NE(zpravy[0].find("To: <jan.novak@example.cz>"), std::string::npos);
    EXPECT_TRUE(Nastaveni().Text("EmailovyUcet_Email").Prazdny()) << "the test stores nothing";

    // With the login switched off on the SMTP page the message goes without a login.
    SmtpServer bezPrihlaseni;
    ASSERT_TRUE(bezPrihlaseni.Spust());
    // With the login switched off, the second page run has to send without authenticating.
    Nastaveni().NastavCislo("EmailovyUcet_SMTP_Overeni", 0, TypFlag);
    Potom([&] {
        Napis("edit31Email", "jan.novak@example.cz");
        Napis("edit31SMTP", "127.0.0.1");
        Napis("edit31Port", QString::number(bezPrihlaseni.Port()));
        Klik("btn31Test");
        Zavrit();
    });
    okno->UniDialog("EmailovyUcet", 0, 0);
    EXPECT_EQ(PosledniTitulek(), "Dokončeno");
    EXPECT_TRUE(bezPrihlaseni.Prihlaseni().empty());
    EXPECT_EQ(bezPrihlaseni.Zpravy().size(), 1u);
}

TEST_F(NastaveniOnline, RecommendationReachesTheServerWithoutAccents) {
    // Logging in first gives the installation a number above zero, which the recommendation needs.
    PrihlasitKServeru(G());
    ASSERT_GT(G().Data().uzivatele->CisloInstalace, 0);
    // The messages from the login are cleared, so only the page's own message is counted.
    rec.zpravy.clear();
    bool otevrenoPoChybe = false;
    Potom([&] {
        Napis("edit13EmailDoporucujiciho", "jan.novak@example.cz");
        Napis("edit13EmailZnameho", "petr@example.cz");
        Ovl<QPlainTextEdit>("memo13Text")
            ->setPlainText(QString::fromUtf8("Čau, zkus Katalix, je fakt výborný."));
        Ulozit();
    });
    EXPECT_TRUE(okno->UniDialog("DoporucitProgram", 0, 0));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Dokončeno");
    EXPECT_NE(rec.zpravy[0].TextUtf8().find("petr@example.cz"), std::string::npos);
    EXPECT_EQ(Nastaveni().Text("EmailZnameho").Str(), "petr@example.cz");

    // What the server keeps to send: the text without its accents.
    std::string zprava;
    // Python reads every zprava in the odchozi_posta table of the server's SQLite file and joins
    // them as raw bytes.
    ASSERT_EQ(
        Spust(
            {"/usr/bin/python3", "-c",
             "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); "
             "sys.stdout.buffer.write(b''.join(r[0] for r in c.execute('SELECT zprava FROM odchozi_posta')))",
             server.Db()},
            &zprava),
        0);
    EXPECT_NE(zprava.find("Cau, zkus Katalix, je fakt vyborny."), std::string::npos) << zprava;

    // A refusal by the server keeps the page open with its message.
    G().Data().uzivatele->CisloInstalace = -1; // an installation the server does not know
    Potom([&] {
        Ulozit();
        otevrenoPoChybe = Otevreno();
        Zavrit();
    });
    // Ulozit fails here and the page stays open, so the Zavrit that follows makes UniDialog return
    // false.
    EXPECT_FALSE(okno->UniDialog("DoporucitProgram", 0, 0));
    EXPECT_TRUE(otevrenoPoChybe);
    EXPECT_EQ(PosledniTitulek(), "Chyba");
    EXPECT_EQ(Posledni(), "Doporučení lze odeslat až po přihlášení programu k serveru.");
}
