// The program speaks Czech whatever the system's locale, and its texts are seen whole.
#include <QCalendarWidget>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>

#include "EditorSupport.h"
#include "StrankySupport.h"
#include "core/users/TNUzivatele.h"
#include "ui/OknaQt.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/ovladace/THlavickaSeznamu.h"

namespace fs = std::filesystem;

namespace {

// The Czech locale that expected short dates are built with. It does not depend on
// QLocale::system(), which in the child test is deliberately not Czech.
const QLocale kCesky(QStringLiteral("cs_CZ"));

// Returns false at the first letter and true otherwise, so an empty string passes. A purely
// numeric date passes; one that spells out a month name fails.
bool BezPismen(const QString& t) {
    for (QChar c : t)
        if (c.isLetter()) return false;
    return true;
}

// The open file dialog of TOknaQt, its entries' kinds once the folder is read.
QFileDialog* OtevrenyDialog() {
    // Walks the top-level widgets and returns the first visible QFileDialog, or nullptr when none
    // is shown. It is called from a deferred step, so the dialog that VyberSoubor opened is
    // already up.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}
// Asks the dialog's own QFileSystemModel for the kind of a path. It returns an empty string when
// the dialog has no such model or the path has no valid index yet, and the wait loop below polls
// on exactly that.
QString Typ(QFileDialog* d, const QString& cesta) {
    auto* m = d->findChild<QFileSystemModel*>();
    if (!m) return {};
    const QModelIndex i = m->index(cesta);
    return i.isValid() ? m->type(i) : QString();
}

// A fixture of its own, so the parent test can select just this test with the "CeskyDite.*"
// filter.
class CeskyDite : public OknoTest {};
class Cesky : public OknoTest {};

} // namespace

// Started by the next test in a process of its own under another LANG.
TEST_F(CeskyDite, MonthsDatesAndFileKindsAreCzech) {
    // Only the parent sets this variable, so in an ordinary run the test skips instead of testing
    // the real environment's locale.
    if (!qEnvironmentVariableIsSet("KATALIX_CESKY_DITE")) GTEST_SKIP() << "runs in a child process";
    // If the forced LANG did not take effect, the checks below would pass trivially, so a Czech
    // system locale is a failure here.
    ASSERT_NE(QLocale::system().language(), QLocale::Czech) << "the system's locale is another one";
    Otevri();

    // QCalendarWidget takes its month names from Qt's default locale. A Czech month name in the
    // month button therefore shows the default is Czech even though the system locale is not.
    QCalendarWidget kalendar;
    kalendar.setSelectedDate(QDate(2026, 12, 10));
    kalendar.show();
    // qt_calendar_monthbutton is the object name Qt gives the calendar's month tool button.
    auto* mesic = kalendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(mesic, nullptr);
    EXPECT_EQ(mesic->text(), QString::fromUtf8("prosinec"));

    // The loan dates of the list.
    TNDatumCas d;
    d.Den = 10;
    d.Mesic = 12;
    d.Rok = 2026;
    // KratkeDatum must give exactly what the Czech short format gives for 10 December 2026, and
    // must contain no letters.
    const QString kratke = TKresleniSeznamu::KratkeDatum(d);
    EXPECT_EQ(kratke, kCesky.toString(QDate(2026, 12, 10), QLocale::ShortFormat));
    EXPECT_TRUE(BezPismen(kratke)) << kratke.toStdString();

    // A contact's birthday.
    QString narozeniny;
    // Potom defers the step until the dialog's event loop runs, so it fires inside UniDialog
    // below. It sets and reads the birthday, then closes the page.
    stranky::Potom([&] {
        auto* datum = stranky::Ovl<QDateEdit>("date7DatumNarozeni");
        datum->setDate(QDate(1980, 1, 1));
        narozeniny = datum->text();
        stranky::Zavrit();
    });
    okno->UniDialog("NovyKontakt", -1, 0);
    // Day and month are zero-padded and dot-separated whatever LANG says, so 1 January 1980 shows
    // as 01.01.1980.
    EXPECT_EQ(narozeniny, "01.01.1980");

    // Qt's file dialog names a folder and an unknown file in Czech.
    fs::create_directories(home.dir() / "vyber/Filmy");
    WriteFile(home.dir() / "vyber/data.bin", std::string("\x01\x02\x03\x04", 4));
    TOknaQt okna;
    seam::DialogSouboru dlg;
    dlg.titulek = Cp("Otevřít");
    dlg.filtr = "Vše|*.*";
    dlg.slozka = home.dir() / "vyber";
    QString slozka, soubor;
    stranky::Potom([&] {
        QFileDialog* f = OtevrenyDialog();
        ASSERT_NE(f, nullptr);
        const QString koren = QString::fromStdString(home.dir() / "vyber");
        // The file system model fills in in the background, so this waits up to 5000 ms until the
        // file's kind is known before both kinds are read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Typ(f, koren + "/data.bin").isEmpty(); }, 5000));
        slozka = Typ(f, koren + "/Filmy");
        soubor = Typ(f, koren + "/data.bin");
        // Rejecting the dialog is what lets VyberSoubor return, and it returns no value.
        f->reject();
    });
    // VyberSoubor blocks in the real Qt dialog until the deferred step above rejects it.
    EXPECT_FALSE(okna.VyberSoubor(dlg).has_value());
    EXPECT_EQ(slozka, QString::fromUtf8("Složka"));
    EXPECT_EQ(soubor, QString::fromUtf8("Soubor"));
}

// Runs the child test twice, each in its own process, first under C.UTF-8 and then under
// en_US.UTF-8. The locale variables that take precedence over LANG are passed with nullptr, and
// only LANG and the child flag get values.
TEST(CeskyVsude, UnderTheCAndEnglishLocalesTheProgramSpeaksCzech) {
    for (const char* lang : {"C.UTF-8", "en_US.UTF-8"}) {
        // Tags any failure with the LANG it happened under.
        SCOPED_TRACE(lang);
        SpustDite("CeskyDite.*", {{"LC_ALL", nullptr},
                                  {"LC_TIME", nullptr},
                                  {"LC_MESSAGES", nullptr},
                                  {"LANGUAGE", nullptr},
                                  {"LANG", lang},
                                  {"KATALIX_CESKY_DITE", "1"}});
    }
}

TEST_F(Cesky, LoanDatesAreWholeAtTheColumnsDefaultWidth) {
    TKresleniSeznamu k(Databaze());
    const QFontMetrics fm(k.Pismo());
    TNDatumCas od, do_;
    od.Den = 16, od.Mesic = 12, od.Rok = 2026;
    do_.Den = 10, do_.Mesic = 12, do_.Rok = 2026;
    // Each date is checked from a narrow column up to 150 pixels; only at 150 must the whole
    // prefix also be shown.
    for (int sirka : {60, 75, 150}) {
        SCOPED_TRACE(sirka);
        for (auto [predpona, datum] : {std::pair{"Od: ", od}, std::pair{"Do: ", do_}}) {
            // RadekPujcky may shorten the prefix to fit the width but must keep the whole date. At
            // width 60, for example, the line must be at most 54 pixels wide and still end with
            // the date.
            const QString radek = k.RadekPujcky(QString::fromLatin1(predpona), datum, sirka);
            // Painted from x + w - width - 6, clipped at x + 0: whole when it fits in w - 6.
            EXPECT_LE(fm.horizontalAdvance(radek), sirka - 6) << radek.toStdString();
            // Whatever is cut to fit, the full short date stays at the end of the line.
            EXPECT_TRUE(radek.endsWith(TKresleniSeznamu::KratkeDatum(datum))) << radek.toStdString();
            if (sirka >= 150) {
                EXPECT_TRUE(radek.startsWith(QString::fromLatin1(predpona)));
            }
        }
    }
}

TEST_F(Cesky, CastAndChapterListsTakeTheirTabsRoom) {
    Otevri();
    for (auto [typ, zalozka, seznam, hlavicka] :
         {std::tuple{TypVideo, "Postavy", "list15VideoPostavy", "header15VideoPostavy"},
          std::tuple{TypKniha, "Kapitoly", "list15KnihaKapitoly", "header15KnihaKapitoly"}}) {
        SCOPED_TRACE(zalozka);
        // Opens the editor for the type, selects the tab by its caption, and runs the checks
        // inside the open dialog.
        editor::Editor(-1, typ, [&](TfrmUnidlg* d) {
            auto* tabs = editor::Ov<QTabWidget>(d, "pagec15Vlastnosti");
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == QString::fromLatin1(zalozka)) tabs->setCurrentIndex(i);
            // Checks the layout both at the dialog's opening size and at its minimum size.
            for (QSize velikost : {d->size(), d->minimumSize()}) {
                d->resize(velikost);
                QTest::qWait(20);
                auto* l = editor::Ov<QListWidget>(d, seznam);
                auto* h = editor::Ov<QHeaderView>(d, hlavicka);
                // A header taller than one text line plus 12 pixels means its captions wrapped
                // onto a second row.
                EXPECT_LE(h->height(), h->fontMetrics().height() + 12) << "one row of captions";
                // The list and its header together must fill at least three quarters of the tab
                // page, e.g. at least 300 pixels of a 400-pixel page.
                EXPECT_GE(l->height() + h->height(), tabs->currentWidget()->height() * 3 / 4)
                    << l->height() << " of " << tabs->currentWidget()->height();
            }
        });
    }
}

TEST_F(Cesky, BookAddressesUseTheirRowRegionNamesWrapAndALongTitleWrapsInThePreview) {
    // The title is long enough that it cannot fit on one preview line at any window width, so it
    // must wrap.
    const int i = Pridej(
        TypKniha, "Velmi dlouhý název knihy, který se na jeden řádek náhledu nikdy nevejde, ani když je okno "
                  "široké, protože pokračuje a pokračuje");
    Databaze().Zaznamy[i].Interpret.Nastav(Cp("Autor Knihy"));
    Otevri();
    okno->Seznam()->setFocus();
    // Home selects the first record so the preview shows it.
    QTest::keyClick(okno->Seznam(), Qt::Key_Home);
    QTest::qWait(20);
    auto* nazev = okno->findChild<QLabel*>(QStringLiteral("labelNahledNazev"));
    auto* interpret = okno->findChild<QLabel*>(QStringLiteral("labelNahledInterpret"));
    auto* obsah = okno->findChild<QWidget*>(QStringLiteral("p2Detail0"));
    ASSERT_TRUE(nazev && interpret && obsah);
    // The title label's rectangle, mapped into the preview content's coordinates.
    const QRect r(nazev->mapTo(obsah, QPoint(0, 0)), nazev->size());
    EXPECT_LE(r.right(), obsah->width()) << "the title stays inside the preview";
    // A height above two lines less 4 pixels of slack means at least two lines. With a 16-pixel
    // line height, for example, the label must be taller than 28.
    EXPECT_GT(r.height(), 2 * nazev->fontMetrics().height() - 4) << "it wraps";
    // The performer label must start at or below the title's bottom edge, so the wrapped title
    // never overlaps it.
    EXPECT_GE(interpret->mapTo(obsah, QPoint(0, 0)).y(), r.bottom()) << "what follows moves down";

    editor::Editor(i, TypKniha, [](TfrmUnidlg* d) {
        auto* tabs = editor::Ov<QTabWidget>(d, "pagec15Vlastnosti");
        for (int t = 0; t < tabs->count(); ++t)
            if (tabs->tabText(t) == QStringLiteral("Kniha")) tabs->setCurrentIndex(t);
        QTest::qWait(20);
        auto* www = editor::Ov<QLineEdit>(d, "edit15KnihaWwwStrankyAutora");
        QString rozlozeni;
        // Collects each field's x position and width only to print them in the failure message.
        for (const char* j : {"edit15KnihaWwwStrankyAutora", "edit15KnihaISBN", "combo15KnihaStavKnihy"}) {
            auto* x = editor::Ov<QWidget>(d, j);
            rozlozeni += QStringLiteral("%1:%2+%3 ")
                             .arg(j)
                             .arg(x->mapTo(tabs->currentWidget(), QPoint()).x())
                             .arg(x->width());
        }
        // The author web address box must span at least two thirds of the Kniha tab's width.
        EXPECT_GE(www->width(), tabs->currentWidget()->width() * 2 / 3) << rozlozeni.toStdString();
    });
    // Adds a very long region name, and RegionyPracovni.Prevezmi is given the updated Regiony
    // before the video editor opens.
    Databaze().Regiony.Pridej(Cp("Region 2 - Evropa, Japonsko, Jižní Afrika, Blízký východ a Grónsko"));
    Databaze().RegionyPracovni.Prevezmi(Databaze().Regiony);
    editor::Editor(-1, TypVideo, [](TfrmUnidlg* d) {
        auto* tabs = editor::Ov<QTabWidget>(d, "pagec15Vlastnosti");
        for (int t = 0; t < tabs->count(); ++t)
            if (tabs->tabText(t) == QStringLiteral("Zvuk")) tabs->setCurrentIndex(t);
        QTest::qWait(20);
        auto* l = editor::Ov<QListWidget>(d, "chlist15VideoRegiony");
        ASSERT_GT(l->count(), 0);
        for (int r = 0; r < l->count(); ++r) {
            // The height the item's text needs when word-wrapped at the item's width less 24
            // pixels. The item must reach it within 2 pixels.
            const QRect polozka = l->visualItemRect(l->item(r));
            const QRect potreba = l->fontMetrics().boundingRect(QRect(0, 0, polozka.width() - 24, 10000),
                                                                Qt::TextWordWrap, l->item(r)->text());
            EXPECT_GE(polozka.height() + 2, potreba.height()) << l->item(r)->text().toStdString();
        }
    });
}

TEST_F(Cesky, ColumnsSwitchedOnAreFittedOrTheListScrollsSideways) {
    Pridej(TypAudio, "A");
    Otevri();
    okno->resize(okno->minimumSize()); // the smallest window: the fit must still hold
    QTest::qWait(20);
    THlavickaSeznamu* h = okno->Hlavicka();
    // The right edge of the last header section in viewport coordinates. A value beyond the
    // header's width means the columns overflow.
    auto prave = [&] { return h->sectionViewportPosition(h->count() - 1) + h->sectionSize(h->count() - 1); };
    // One more column: all fit beside each other.
    stranky::Potom([] {
        auto* s = stranky::Ovl<QListWidget>("chlist34Sloupce");
        for (int i = 0; i < s->count(); ++i)
            if (s->item(i)->checkState() == Qt::Unchecked) {
                s->item(i)->setCheckState(Qt::Checked);
                break;
            }
        stranky::Ulozit();
    });
    // mnuSloupce opens the column page, and the deferred step runs inside it.
    okno->findChild<QAction*>("mnuSloupce")->trigger();
    QTest::qWait(20);
    EXPECT_LE(prave(), h->width()) << "fitted at once";
    // All of them: what cannot fit scrolls.
    stranky::Potom([] {
        auto* s = stranky::Ovl<QListWidget>("chlist34Sloupce");
        for (int i = 0; i < s->count(); ++i)
            s->item(i)->setCheckState(Qt::Checked);
        stranky::Ulozit();
    });
    okno->findChild<QAction*>("mnuSloupce")->trigger();
    QTest::qWait(20);
    // With every column on, they must not fit; otherwise the scroll bar checks below would prove
    // nothing.
    ASSERT_GT(prave(), h->width());
    QScrollBar* posuvnik = okno->Seznam()->horizontalScrollBar();
    EXPECT_TRUE(posuvnik->isVisible());
    // The scroll range must cover the overflow, which is the last section's right edge less the
    // viewport width, with one pixel of tolerance.
    EXPECT_GE(posuvnik->maximum(), prave() - okno->Seznam()->viewport()->width() - 1);
}

TEST_F(Cesky, FileDialogsStartInTheUsersFoldersNeverTheProgramFolder) {
    Otevri();
    // The expected start folder of the first backup dialog. It ends with a separator, which is why
    // "/" is appended to the recorded folder below.
    const std::string data = G().Data().common->NastavDatovouSlozku();
    // The folder of the last file dialog the recorder saw, or "?" when none was recorded.
    auto posledni = [&] { return rec.dialogy.empty() ? std::string("?") : rec.dialogy.back().slozka; };
    // With nullopt the recorded dialog returns no file, so the backup is cancelled after its
    // folder is noted.
    rec.setNextFileName(std::nullopt);
    okno->findChild<QAction*>("mnuZalohovatDB")->trigger();
    EXPECT_EQ(posledni() + "/", data) << "a one-off backup before any: the user's folder";

    fs::create_directories(home.dir() / "zalohy");
    // Once an automatic backup folder is set, the backup dialog must start there.
    G().NastavCestu("SlozkaZalohovaniMediaListu", home.dir() / "zalohy");
    rec.setNextFileName(std::nullopt);
    okno->findChild<QAction*>("mnuZalohovatDB")->trigger();
    EXPECT_EQ(posledni(), home.dir() / "zalohy") << "then the automatic backup folder";

    fs::create_directories(home.dir() / "jinam");
    // A real backup into jinam; the file must exist before the restore dialog is checked for
    // starting in that folder.
    rec.setNextFileName(home.dir() / "jinam/z.dtb");
    okno->findChild<QAction*>("mnuZalohovatDB")->trigger();
    ASSERT_TRUE(fs::exists(home.dir() / "jinam/z.dtb"));
    rec.setNextFileName(std::nullopt);
    okno->findChild<QAction*>("mnuObnovitDB")->trigger();
    EXPECT_EQ(posledni(), home.dir() / "jinam") << "a restore starts where the last backup went";

    // A dialog with no folder opens in the home folder, with the filters named once.
    TOknaQt okna;
    seam::DialogSouboru d;
    d.titulek = Cp("Vložit obrázek obalu");
    // The filter comes as caption|pattern pairs. Qt must receive each caption once, with its
    // semicolon list shown space-separated.
    d.filtr =
        Cp("Všechny podporované formáty obrázků (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg");
    QString start;
    QStringList filtry;
    stranky::Potom([&] {
        QFileDialog* f = OtevrenyDialog();
        ASSERT_NE(f, nullptr);
        start = f->directory().absolutePath();
        filtry = f->nameFilters();
        f->reject();
    });
    EXPECT_FALSE(okna.VyberSoubor(d).has_value());
    EXPECT_EQ(start, QDir::homePath());
    EXPECT_EQ(filtry, QStringList({QString::fromUtf8("Všechny podporované formáty obrázků (*.jpg *.jpeg)"),
                                   QStringLiteral("JPEG Image File (*.jpg)")}));
}

TEST_F(Cesky, EveryTabCaptionIsWholeAndADisabledBoxLooksDisabled) {
    Otevri();
    stranky::Potom([] {
        // Keeps the last visible disabled line edit found on the proxy page.
        auto* proxy = stranky::Horni();
        QLineEdit* zakazany = nullptr;
        for (QLineEdit* e : proxy->findChildren<QLineEdit*>())
            if (!e->isEnabled() && e->isVisible()) zakazany = e;
        ASSERT_NE(zakazany, nullptr) << "the proxy page has a disabled box";
        const QImage obraz = zakazany->grab().toImage();
        // The centre pixel of a disabled box must not be white, so it looks different from an
        // enabled one.
        EXPECT_NE(obraz.pixelColor(obraz.width() / 2, obraz.height() / 2), QColor(Qt::white));
        stranky::Zavrit();
    });
    okno->UniDialog("Proxy", 0, 0);

    TNUzivatele& u = *G().Data().uzivatele;
    // Adds a user so that user's settings dialog, with its tab widget, can be opened below.
    const int jana = u.PridejUzivatele("jana", "jana", "Heslo1", "", false, true);
    stranky::Potom([] {
        auto* t = stranky::Ovl<QTabWidget>("pc29Nastaveni");
        QTabBar* b = t->tabBar();
        for (int i = 0; i < b->count(); ++i) {
            // Each tab must lie inside the tab bar and be at least as wide as its caption, so no
            // caption is cut off or scrolled away.
            EXPECT_TRUE(b->rect().contains(b->tabRect(i))) << b->tabText(i).toStdString();
            EXPECT_GE(b->tabRect(i).width(), b->fontMetrics().horizontalAdvance(b->tabText(i)))
                << b->tabText(i).toStdString();
        }
        stranky::Zavrit();
    });
    okno->UniDialog("NastaveniUzivatele", jana, 0);
    u.Vymaz();
}

TEST_F(Cesky, APortraitCoverStandsInTheMiddleOfItsBox) {
    const int i = Pridej(TypKniha, "Obálka na výšku");
    TNMediaItem& z = Databaze().Zaznamy[i];
    const int o = z.Obaly.Pridej();
    // An 80 by 135 JPEG serves as the cover's preview, making it a portrait picture.
    z.Obaly[o].Nahled = TNString(editor::Jpeg(80, 135));
    z.Obaly[o].Nazev = TNString("obal");
    Otevri();
    editor::Editor(i, TypKniha, [](TfrmUnidlg* d) {
        auto* tabs = editor::Ov<QTabWidget>(d, "pagec15Vlastnosti");
        for (int t = 0; t < tabs->count(); ++t)
            if (tabs->tabText(t) == QStringLiteral("Obaly")) tabs->setCurrentIndex(t);
        QTest::qWait(20);
        auto* obal = editor::Ov<QLabel>(d, "img15ObalNahled");
        const QImage obraz = obal->grab().toImage();
        // The picture's pixels carry blue 90 (the test picture's); the box's do not.
        int vlevo = obraz.width(), vpravo = -1;
        for (int y = 0; y < obraz.height(); ++y)
            for (int x = 0; x < obraz.width(); ++x)
                if (std::abs(obraz.pixelColor(x, y).blue() - 90) <= 14) {
                    vlevo = std::min(vlevo, x);
                    vpravo = std::max(vpravo, x);
                }
        // vlevo starts at the image width and vpravo at -1, so if no pixel matches, vpravo stays
        // below vlevo and this fails.
        ASSERT_GE(vpravo, vlevo) << "the cover is shown";
        EXPECT_LT(vpravo - vlevo, obraz.width() - 20) << "a portrait picture, narrower than its box";
        // Centred means equal margins on both sides within 3 pixels. In a 200-pixel box, for
        // example, a picture spanning 60..139 leaves 60 pixels on each side.
        EXPECT_NEAR(vlevo, obraz.width() - 1 - vpravo, 3)
            << vlevo << ".." << vpravo << " of " << obraz.width();
    });
}
