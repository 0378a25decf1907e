// The universal dialog: the stack, the page table, activation, closing rules and text commands.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "UiSupport.h"
#include "ui/TextovePrikazy.h"
#include "ui/dialog/TStranka.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/dialog/TfrmUnidlg.h"

namespace {

// A page that counts what the frame asks of it and has one text box.
struct Pocty {
    // Counts the calls to Nacti, UlozRozpracovane and MuzeZavrit. smiZavrit is MuzeZavrit's
    // answer, and nacteno is what Nacti shows and UlozRozpracovane writes back.
    int nacteni = 0, rozpracovane = 0, dotazy = 0;
    bool smiZavrit = true;
    QString nacteno = QStringLiteral("uloženo");
};
// Global because the frame creates the page itself; SetUp resets it before each test.
Pocty pocty;

class TTestStranka : public TStranka {
  public:
    explicit TTestStranka(TfrmUnidlg& d) : TStranka(d) {
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edit90Text"));
    }
    // Reloading after UlozRozpracovane therefore shows what the user had typed.
    void Nacti() override {
        ++pocty.nacteni;
        edit->setText(pocty.nacteno);
    }
    // The widget that receives focus when the page is shown.
    QWidget* Fokus() override { return edit; }
    void UlozRozpracovane() override {
        ++pocty.rozpracovane;
        pocty.nacteno = edit->text();
    }
    bool MuzeZavrit() override {
        ++pocty.dotazy;
        return pocty.smiZavrit;
    }
    QLineEdit* edit;
};

// Runs `krok` once the event loop of the next dialog runs.
void Potom(std::function<void()> krok) {
    // A zero-delay single shot runs once control reaches an event loop. The next one entered is
    // the dialog's modal loop, so the step runs inside that dialog.
    QTimer::singleShot(0, std::move(krok));
}

TfrmUnidlg* Horni() {
    return TZasobnikDialogu::Globalni().Horni();
}

class DialogTest : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        pocty = Pocty();
        // Registers the test page under this name, so UniDialog can open it like any other page.
        RegistrujStranku<TTestStranka>("TestStranka");
        Otevri();
    }
};

} // namespace

TEST_F(DialogTest, NestedDialogsReloadTheOuterPageAndUnwindToDepthZero) {
    int hloubkaUvnitr = 0;
    QString outerPoNavratu;
    Potom([&] {
        TfrmUnidlg* vnejsi = Horni();
        ASSERT_NE(vnejsi, nullptr);
        auto* edit = vnejsi->findChild<QLineEdit*>("edit90Text");
        EXPECT_EQ(edit->text(), QString::fromUtf8("uloženo"));
        edit->setText(QStringLiteral("rozepsáno"));
        // Queued before the nested dialog opens, so it runs in that dialog and sees a depth of 2.
        Potom([&] {
            hloubkaUvnitr = TZasobnikDialogu::Globalni().Hloubka;
            QTest::keyClick(Horni(), Qt::Key_Escape);
        });
        // Opening a nested dialog saves the outer page's unsaved work once and reloads the outer
        // page on return.
        vnejsi->UniDialog("TestStranka", 0, 0);
        // Back from the nested dialog: the page reloaded and shows what the user had typed.
        outerPoNavratu = edit->text();
        // The outer dialog is activated twice: when it opens and again after the nested dialog
        // closes.
        EXPECT_EQ(vnejsi->PocetAktivaci, 2);
        QTest::mouseClick(vnejsi->btnZavrit, Qt::LeftButton);
    });
    // A dialog closed with Zavřít makes UniDialog return false.
    EXPECT_FALSE(okno->UniDialog("TestStranka", -1, 0));
    EXPECT_EQ(hloubkaUvnitr, 2);
    EXPECT_EQ(pocty.rozpracovane, 1);
    EXPECT_EQ(outerPoNavratu, QString::fromUtf8("rozepsáno"));
    EXPECT_EQ(TZasobnikDialogu::Globalni().Hloubka, 0);
    // Every slot of the dialog stack must be cleared once it has unwound.
    for (TfrmUnidlg* d : TZasobnikDialogu::Globalni().frmUnidlg)
        EXPECT_EQ(d, nullptr);
    EXPECT_TRUE(rec.zpravy.empty());
}

TEST_F(DialogTest, CloseRulesKeepTheDialogOpenOnRefusal) {
    // With closing refused, both Escape and Zavřít ask and keep the dialog open. The title bar's
    // close then asks a third time and is allowed, so the count is 3.
    pocty.smiZavrit = false;
    bool otevrenoPoEscape = false, otevrenoPoZavrit = false;
    Potom([&] {
        QTest::keyClick(Horni(), Qt::Key_Escape);
        // Horni is null once the dialog has closed, so it is checked before isVisible.
        otevrenoPoEscape = Horni() && Horni()->isVisible();
        QTest::mouseClick(Horni()->btnZavrit, Qt::LeftButton);
        otevrenoPoZavrit = Horni()->isVisible();
        pocty.smiZavrit = true;
        Horni()->close(); // the title bar's button
    });
    okno->UniDialog("TestStranka", 0, 0);
    EXPECT_TRUE(otevrenoPoEscape);
    EXPECT_TRUE(otevrenoPoZavrit);
    EXPECT_EQ(pocty.dotazy, 3);
    EXPECT_EQ(TZasobnikDialogu::Globalni().Hloubka, 0);
}

TEST_F(DialogTest, SaveButtonClosesBySaving) {
    Potom([&] { QTest::mouseClick(Horni()->btnUlozit, Qt::LeftButton); });
    EXPECT_TRUE(okno->UniDialog("TestStranka", 0, 0));
}

TEST_F(DialogTest, DepthLimitAndUnknownPagesAreRefusedWithTheirMessages) {
    // A stack already at kMax refuses a new dialog with the first message, and an unknown page
    // name gives the second. Neither loads a page.
    TZasobnikDialogu plny;
    plny.Hloubka = TZasobnikDialogu::kMax;
    EXPECT_FALSE(plny.UniDialog("TestStranka", 0, 0));
    EXPECT_FALSE(okno->UniDialog("NeexistujiciStranka", 0, 0));
    ASSERT_EQ(rec.zpravy.size(), 2u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Dialogové okno se nepodařilo otevřít!");
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "CHYBA");
    EXPECT_EQ(rec.zpravy[1].TextUtf8(), "Chyba při inicializaci dialogového okna!");
    EXPECT_EQ(pocty.nacteni, 0);
    EXPECT_EQ(TZasobnikDialogu::Globalni().Hloubka, 0);
}

TEST_F(DialogTest, PageTableSetsCaptionTitleAndButtons) {
    struct Ocekavani {
        const char* stranka;
        const char* titulek;
        const char* nadpis;
        bool ulozit;
        const char* zavritHint;
    };
    // Each row holds the page name, window title, caption, whether Save is shown, and Zavřít's
    // tooltip.
    const Ocekavani tabulka[] = {
        {"OProgramu", "O programu Katalix", "Katalix", false, "Zavře okno O programu Katalix"},
        {"KontaktNaVyrobce", "Kontakt na výrobce", "Kontakt na výrobce", false,
         "Zavře okno Kontakt na výrobce bez uložení změn"},
        {"PridatZaznam", "Přidat nový záznam", "Přidat nový záznam", false,
         "Zavře okno Přidat nový záznam bez uložení změn"},
    };
    for (const auto& o : tabulka) {
        QString titulek, nadpis, hint;
        bool ulozit = true;
        QSize velikost;
        Potom([&] {
            TfrmUnidlg* d = Horni();
            titulek = d->windowTitle();
            nadpis = d->findChild<QLabel*>("labelNadpis")->text();
            ulozit = d->btnUlozit->isVisible();
            hint = d->btnZavrit->toolTip();
            velikost = d->size();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        okno->UniDialog(o.stranka, 0, 0);
        EXPECT_EQ(titulek, QString::fromUtf8(o.titulek)) << o.stranka;
        EXPECT_EQ(nadpis, QString::fromUtf8(o.nadpis)) << o.stranka;
        EXPECT_EQ(ulozit, o.ulozit) << o.stranka;
        EXPECT_EQ(hint, QString::fromUtf8(o.zavritHint)) << o.stranka;
        // Each dialog must be at least 56 + 41 = 97 pixels tall.
        EXPECT_GE(velikost.height(), 56 + 41) << o.stranka;
    }
    // Without the extended title no page shows its title bar.
    Nastaveni().NastavCislo("ZobrazovatRozsirenyTitulek", 0, TypFlag);
    bool pruh = true;
    Potom([&] {
        pruh = Horni()->findChild<QWidget*>("pNadpis")->isVisible();
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    okno->UniDialog("KontaktNaVyrobce", 0, 0);
    EXPECT_FALSE(pruh);
}

TEST_F(DialogTest, AddRecordPageHandsTheTypeBack) {
    Potom([&] { QTest::mouseClick(Horni()->findChild<QPushButton*>("btn4Video"), Qt::LeftButton); });
    okno->UniDialog("PridatZaznam", 0, 0);
    // The video button returns type 2; Escape leaves 0.
    EXPECT_EQ(VysledkyDialogu().TypZaznamu, 2);
    Potom([&] { QTest::keyClick(Horni(), Qt::Key_Escape); });
    okno->UniDialog("PridatZaznam", 0, 0);
    EXPECT_EQ(VysledkyDialogu().TypZaznamu, 0);
    // "Přidat nový záznam...": the type page, then the record page of that type.
    QString titulek;
    // The menu action first shows the type page. Clicking Audio there opens that type's record
    // page, whose title the inner step captures.
    Potom([&] {
        QTest::mouseClick(Horni()->findChild<QPushButton*>("btn4Audio"), Qt::LeftButton);
        Potom([&] {
            titulek = Horni()->windowTitle();
            QTest::keyClick(Horni(), Qt::Key_Escape);
        });
    });
    okno->findChild<QAction*>("mnuDBPridat")->trigger();
    EXPECT_TRUE(rec.zpravy.empty());
    EXPECT_EQ(titulek, QString::fromUtf8("Přidat nový audio záznam"));
}

TEST_F(DialogTest, TextPopupOnEveryTextControlAndWebSearch) {
    std::vector<std::string> otevreno;
    // The URL opener is swapped for one that only records addresses, and the original is restored
    // after the dialog.
    auto puvodni = OtevriAdresuHook();
    OtevriAdresuHook() = [&](const std::string& a, bool) {
        otevreno.push_back(a);
        return true;
    };
    Potom([&] {
        TfrmUnidlg* d = Horni();
        auto* edit = d->findChild<QLineEdit*>("edit90Text");
        EXPECT_EQ(edit->contextMenuPolicy(), Qt::CustomContextMenu);
        edit->setFocus();
        edit->setText(QString::fromUtf8("Žluťoučký kůň"));
        // Only the selected first nine characters are searched. The second search, with empty
        // text, must give an error message instead of opening an address.
        edit->setSelection(0, 9);
        d->findChild<QAction*>("pmnuVyhledatGooglem")->trigger();
        edit->clear();
        d->findChild<QAction*>("pmnuVyhledatGooglem")->trigger();
        edit->setText(QStringLiteral("abc"));
        d->findChild<QAction*>("pmnuVybratVse")->trigger();
        EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
        d->findChild<QAction*>("pmnuOdstranit")->trigger();
        EXPECT_EQ(edit->text(), QString());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    okno->UniDialog("TestStranka", 0, 0);
    OtevriAdresuHook() = puvodni;
    ASSERT_EQ(otevreno.size(), 1u);
    // The query is the UTF-8 bytes of the selection, percent-encoded.
    EXPECT_EQ(otevreno[0], "https://www.google.com/search?hl=cs&q=%C5%BDlu%C5%A5ou%C4%8Dk%C3%BD&lr=");
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Chyba");
    EXPECT_EQ(rec.zpravy[0].TextUtf8().rfind("Není zadán text k vyhledání!", 0), 0u);
    // A space becomes '+' and a literal '+' becomes %2B, so the two never get confused.
    EXPECT_EQ(AdresaHledani(QString::fromUtf8("a b+c")), "https://www.google.com/search?hl=cs&q=a+b%2Bc&lr=");
    // The main window's text controls carry the same menu.
    EXPECT_EQ(okno->findChild<QLineEdit*>("editHledat")->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_NE(okno->findChild<QMenu*>("popupText"), nullptr);
}
