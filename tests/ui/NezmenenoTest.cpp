// A catalogue that is only looked at is never rewritten: fitting the columns to the window after a
// load, a view switch or at start is no change; only the data or a column the user resized is.
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <filesystem>

#include "StrankySupport.h"
#include "UctySupport.h"
#include "app/Uzivatele.h"
#include "core/users/TNUzivatele.h"
#include "ui/dialog/uzivatele/StrankyUzivatelu.h"
#include "ui/ovladace/THlavickaSeznamu.h"

using namespace stranky;
namespace fs = std::filesystem;

namespace {

class Nezmeneno : public PrvniSpusteni {
  protected:
    void SetUp() override {
        // A first run: the program makes the default account.
        PrvniSpusteni::SetUp();
        Databaze().Soubor.clear();
        soubor = home.dir() / "sdilene.dtb";
        // The first start: the sample catalogue is saved under the name used below, so that every
        // later start opens it, as the user's last catalogue.
        Spust();
        rec.setNextFileName(soubor);
        Akce("mnuSouborUlozitJako");
        ASSERT_FALSE(Databaze().Upraveno);
        Zavri();
        ASSERT_TRUE(rec.zpravy.empty());
    }
    void Spust() {
        okno = std::make_unique<TfrmMain>(true);
        okno->show();
        QTest::qWait(30); // the start timer and the first layout
    }
    void Zavri() {
        okno->close();
        okno.reset();
    }
    // The next page the program asks for opens for real; the step runs once it is open.
    void SkutecnaStranka(std::function<void()> krok) {
        rec.setNextPage([krok](const ZaznamStranky& z) {
            Potom(krok);
            return TZasobnikDialogu::Globalni().UniDialog(z.stranka, z.index, z.argument);
        });
    }
    void Akce(const char* jmeno) {
        QAction* a = okno->findChild<QAction*>(QString::fromLatin1(jmeno));
        ASSERT_NE(a, nullptr) << jmeno;
        a->trigger();
        QTest::qWait(10);
    }

    // The catalogue as another window width left it: the widest resizable column of every view is
    // `sirka` wide.
    void UlozJakoJinde(int sirka, const char* heslo = nullptr) {
        TNMediaList k;
        for (const char* n : {"Anděl", "Maják", "Řeka"}) {
            const int32_t i = k.Pridej(TypKniha);
            k.Zaznamy[i].Nazev.Nastav(Cz(n));
        }
        for (TNSloupce& s : k.Sloupce) {
            int vybrany = -1;
            for (int i = 0; i < s.Pocet(); ++i)
                if (s[i].Viditelny && s[i].MenitelnaSirka && (vybrany < 0 || s[i].Sirka > s[vybrany].Sirka))
                    vybrany = i;
            if (vybrany >= 0) s[vybrany].Sirka = sirka;
        }
        if (heslo) {
            k.ChranitHeslem = true;
            ASSERT_TRUE(k.NastavHeslo(heslo));
        }
        ASSERT_TRUE(k.UlozSoubor(soubor));
        obsah = ReadFile(soubor);
        // An hour back, so that any rewrite shows in the time as well.
        fs::last_write_time(soubor, fs::last_write_time(soubor) - std::chrono::hours(1));
        cas = fs::last_write_time(soubor);
    }
    void NezapsanNic() {
        EXPECT_EQ(ReadFile(soubor), obsah);
        EXPECT_EQ(fs::last_write_time(soubor), cas) << "the file was written again";
    }
    bool TypCelyVidet() const {
        auto* l = okno->findChild<QLabel*>(QStringLiteral("labelNahledTyp"));
        return l && !l->text().isEmpty() && l->width() >= l->fontMetrics().horizontalAdvance(l->text());
    }

    std::string soubor;
    std::string obsah;
    fs::file_time_type cas;
};

} // namespace

TEST_F(Nezmeneno, LookingAtACatalogueSavedAtAnotherWidthNeverRewritesIt) {
    for (int sirka : {40, 350, 1500}) {
        SCOPED_TRACE(sirka);
        UlozJakoJinde(sirka);
        rec.zpravy.clear();
        Spust();
        ASSERT_EQ(Databaze().Soubor, soubor);
        ASSERT_EQ(Databaze().Zaznamy.Pocet(), 3);
        EXPECT_FALSE(Databaze().Upraveno) << "at start";

        // The window and the side panel at other widths: the columns are fitted, nothing changes.
        for (auto [okna, panelu] : {std::pair{700, 120}, std::pair{1300, 400}, std::pair{900, 30}}) {
            okno->resize(okna, 600);
            okno->NastavSirkuSidebaru(panelu);
            QTest::qWait(10);
        }
        EXPECT_FALSE(Databaze().Upraveno) << "window and side panel resized";

        for (const char* zobrazeni : {"mnuZobrazeni1", "mnuZobrazeni2", "mnuZobrazeni3", "mnuZobrazeni0"}) {
            Akce(zobrazeni);
            EXPECT_FALSE(Databaze().Upraveno) << zobrazeni;
        }

        rec.setNextFileName(soubor);
        Akce("mnuSouborOtevrit");
        EXPECT_EQ(Databaze().Zaznamy.Pocet(), 3);
        EXPECT_FALSE(Databaze().Upraveno) << "after Otevřít";
        EXPECT_TRUE(TypCelyVidet()) << "the preview's type is whole after Otevřít";

        Zavri();
        EXPECT_TRUE(rec.zpravy.empty()) << "the close asks nothing";
        NezapsanNic();
    }
}

TEST_F(Nezmeneno, AColumnTheUserResizesIsAChange) {
    UlozJakoJinde(350);
    Spust();
    THlavickaSeznamu* h = okno->Hlavicka();
    ASSERT_FALSE(Databaze().Upraveno);
    int k = 0;
    while (k < h->PocetSekci() && h->sectionResizeMode(k) != QHeaderView::Interactive)
        ++k;
    ASSERT_LT(k, h->PocetSekci());
    // The right border of a resizable section dragged 30 px to the right.
    const int x = h->sectionViewportPosition(k) + h->sectionSize(k) - 1;
    const int y = h->height() / 2;
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    QMouseEvent tah(QEvent::MouseMove, QPointF(x + 30, y), h->viewport()->mapToGlobal(QPointF(x + 30, y)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &tah);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(x + 30, y));
    EXPECT_TRUE(Databaze().Upraveno);
    // A named, modified catalogue is saved at close without a question.
    Zavri();
    EXPECT_TRUE(rec.zpravy.empty());
    EXPECT_NE(ReadFile(soubor), obsah);
}

TEST_F(Nezmeneno, NewCatalogueAndAFailedOpenLeaveAnEmptyUnmodifiedOneAndTheNextStartNamesTheFile) {
    UlozJakoJinde(350);
    Spust();
    // "Nová databáze": its properties page closed with "Zavřít".
    bool vlastnosti = false;
    SkutecnaStranka([&] {
        vlastnosti = Horni() && Horni()->NazevStranky == "VlastnostiDatabaze";
        Zavrit();
    });
    Akce("mnuSouborNova");
    EXPECT_TRUE(vlastnosti);
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 0);
    EXPECT_FALSE(Databaze().Upraveno) << "after Nová databáze";

    // A damaged file chosen in Otevřít: told, and an empty, unmodified catalogue remains.
    const std::string poskozeny = home.dir() / "poskozeny.dtb";
    WriteFile(poskozeny, obsah.substr(0, obsah.size() / 2));
    rec.zpravy.clear();
    rec.setNextFileName(poskozeny);
    Akce("mnuSouborOtevrit");
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Soubor " + poskozeny + " se nepodařilo otevřít.\nSoubor je pravděpodobně poškozen.");
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 0);
    EXPECT_FALSE(Databaze().Upraveno) << "after a failed open";

    // The close asks nothing and writes nothing; the damaged file stays as it was.
    rec.zpravy.clear();
    Zavri();
    EXPECT_TRUE(rec.zpravy.empty());
    EXPECT_EQ(ReadFile(poskozeny), obsah.substr(0, obsah.size() / 2));
    NezapsanNic();

    // The next start names the file the user last had and says that it could not be read.
    Spust();
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Soubor " + poskozeny + " se nepodařilo otevřít.\nSoubor je pravděpodobně poškozen.");
    EXPECT_FALSE(Databaze().Upraveno);
    rec.zpravy.clear();
    Zavri();
    EXPECT_TRUE(rec.zpravy.empty());
    EXPECT_EQ(ReadFile(poskozeny), obsah.substr(0, obsah.size() / 2));
}

TEST_F(Nezmeneno, PasswordPromptAtStartAcceptedOrCancelledIsNoChange) {
    UlozJakoJinde(1500, "Tajne42");
    SkutecnaStranka([] {
        Napis("edit12Heslo", "Tajne42");
        Ulozit();
    });
    Spust();
    ASSERT_TRUE(QTest::qWaitFor([] { return G().HesloPrijato; }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 3);
    EXPECT_FALSE(Databaze().Upraveno) << "after the password was accepted";
    EXPECT_TRUE(TypCelyVidet()) << "the preview's type is whole after the prompt";
    Zavri();
    EXPECT_TRUE(rec.zpravy.empty());
    NezapsanNic();

    // Escape and "Ano" at the prompt: a new empty catalogue, its properties page closed.
    rec.setNextAnswer(seam::Odpoved::Ano);
    SkutecnaStranka([] { QTest::keyClick(Horni(), Qt::Key_Escape); });
    rec.setNextPage([](const ZaznamStranky&) { return false; }); // the properties page: "Zavřít"
    Spust();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.stranky.size() >= 2; }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 0);
    EXPECT_FALSE(Databaze().Upraveno) << "after the prompt was cancelled";
    rec.zpravy.clear();
    Zavri();
    EXPECT_TRUE(rec.zpravy.empty());
    NezapsanNic();
}

TEST_F(Nezmeneno, AccountSwitchBackToTheSameAccountIsNoChange) {
    UlozJakoJinde(40);
    Spust();
    okno->resize(1200, 700);
    QTest::qWait(10);
    Potom([&] { Ulozit(); }); // the login page: the default account, no password
    Akce("mnuLogin");
    EXPECT_EQ(Ucty().JmenoAktualniho(), "admin");
    EXPECT_EQ(Databaze().Soubor, soubor);
    EXPECT_FALSE(Databaze().Upraveno) << "after the account switch";
    Zavri();
    EXPECT_TRUE(rec.zpravy.empty());
    NezapsanNic();
}

TEST_F(Nezmeneno, ListContextMenuFromTheKeyboardActsOnTheCurrentRow) {
    UlozJakoJinde(350);
    Spust();
    TSeznam* s = okno->Seznam();
    s->setFocus();
    QTest::keyClick(s, Qt::Key_End);
    const int radek = s->AktualniRadek();
    ASSERT_EQ(radek, 2);
    QMenu* menu = okno->popupMediaList;
    // Shift+F10, then the menu key (the platform turns it into a keyboard context-menu event).
    QTest::keyClick(s, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(s->AktualniRadek(), radek);
    EXPECT_TRUE(okno->findChild<QAction*>("pmnuDBUpravit")->isEnabled()) << "the row's commands are on";
    const QRect r = s->viewport()->rect();
    EXPECT_TRUE(QRect(s->viewport()->mapToGlobal(r.topLeft()), r.size()).contains(menu->pos()))
        << "the menu opens at the row, not where the mouse is";
    menu->hide();
    QContextMenuEvent klavesa(QContextMenuEvent::Keyboard, QPoint(0, 0), s->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(s, &klavesa);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(s->AktualniRadek(), radek);
    menu->hide();
}

TEST_F(Nezmeneno, LoginPageAtStartIsCentredWhereTheWindowAppears) {
    Ucty()[Ucty().IndexUzivatele("admin")].Autologin = false;
    ASSERT_TRUE(UlozUzivatele(TNCommon::Globalni(), Ucty()));
    QPoint stred;
    QRect obrazovka;
    SkutecnaStranka([&] {
        stred = Horni()->frameGeometry().center();
        obrazovka = Horni()->screen()->availableGeometry();
        Ulozit();
    });
    Spust();
    ASSERT_EQ(rec.stranky.size(), 1u);
    EXPECT_EQ(rec.stranky[0].stranka, "Login");
    EXPECT_LE((stred - obrazovka.center()).manhattanLength(), 8)
        << stred.x() << "," << stred.y() << " on " << obrazovka.width() << "x" << obrazovka.height();
}
