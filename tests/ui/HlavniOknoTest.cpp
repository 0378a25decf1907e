// The main window as a user meets it: how commands look, the shortcuts, titles, links, message
// boxes, the list's cells and header, and the smallest window.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <optional>

#include "UiSupport.h"
#include "ui/OknaQt.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/ovladace/THlavickaSeznamu.h"
#include "ui/ovladace/TSeznam.h"

namespace {

// The darkest grey level of the pixels inside the rectangle.
int NejtmavsiBod(const QImage& img, const QRect& r) {
    // The search starts at white (255), so a rectangle that lies wholly outside the image reports
    // 255.
    int min = 255;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.rect().contains(x, y)) min = std::min(min, qGray(img.pixel(x, y)));
    return min;
}

// Returns the index of the first header section whose title starts with the given text, or -1 when
// none does.
int Sekce(THlavickaSeznamu* h, const char* zacatek) {
    for (int i = 0; i < h->PocetSekci(); ++i)
        if (h->Titulek(i).startsWith(QString::fromUtf8(zacatek))) return i;
    return -1;
}

// Clicks at x = 30 in the vertical middle of row r, counted from the top visible row. For example,
// with a row height of 20, top row 0 and r = 2, the click lands at y = 50.
void KlikniNaRadek(TSeznam* s, int r, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(s->viewport(), Qt::LeftButton, m,
                      QPoint(30, (r - s->HorniRadek()) * s->VyskaRadku() + s->VyskaRadku() / 2));
}

// Eats the shortcut event of an action and counts it, so that no command (and no dialog) runs.
class Zkratky : public QObject {
  public:
    // The number of shortcut events eaten since the filter was installed.
    int pocet = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Shortcut) return false;
        ++pocet;
        // Returning true consumes the event, so the action is never triggered.
        return true;
    }
};

// The text a menu shows beside the item: the part after a tab, else the shortcut's own text.
QString ZobrazenaZkratka(const QAction* a) {
    const int tab = a->text().indexOf('\t');
    return tab >= 0 ? a->text().mid(tab + 1) : a->shortcut().toString(QKeySequence::NativeText);
}

} // namespace

TEST_F(OknoTest, DisabledCommandsAreDrawnGrey) {
    Otevri();
    okno->ZobrazZalozku(2); // the empty " Smazané " tab: nothing to edit, erase or restore
    auto* menu = Najdi<QMenu>("mnuDatabaze");
    ASSERT_TRUE(menu);
    // The menu is never opened, so it is polished and sized by hand before grab renders its items.
    menu->ensurePolished();
    menu->adjustSize();
    const QImage img = menu->grab().toImage();
    for (const char* jmeno : {"mnuDBUpravit", "mnuDBVymazat", "mnuDBDuplikovat"}) {
        auto* a = Najdi<QAction>(jmeno);
        ASSERT_TRUE(a && !a->isEnabled()) << jmeno;
        // A disabled item must have no pixel darker than 100. The enabled one below must reach
        // below 60.
        EXPECT_GT(NejtmavsiBod(img, menu->actionGeometry(a)), 100) << jmeno << " looks enabled";
    }
    auto* pridat = Najdi<QAction>("mnuDBPridat");
    ASSERT_TRUE(pridat->isEnabled());
    EXPECT_LT(NejtmavsiBod(img, menu->actionGeometry(pridat)), 60) << "an enabled command is black";

    auto* hledat = Najdi<QLineEdit>("editHledat");
    auto* najit = Najdi<QPushButton>("btnNajit");
    // A single typed letter is expected to leave Najít disabled.
    QTest::keyClicks(hledat, "a");
    ASSERT_FALSE(najit->isEnabled());
    const QImage tlacitko = najit->grab().toImage();
    // The 4 px inset keeps the button's frame out of the measurement, so only its face and text
    // count.
    EXPECT_GT(NejtmavsiBod(tlacitko, tlacitko.rect().adjusted(4, 4, -4, -4)), 100) << "Najít looks enabled";
}

TEST_F(OknoTest, EveryMenuShortcutFiresAndShowsAsDocumented) {
    Otevri();
    // Key events reach the window's shortcuts only while it is the active window.
    okno->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get()));
    struct Pripad {
        const char* akce;
        const char* zobrazeno;
        Qt::Key klavesa; // as the keyboard delivers it
        Qt::KeyboardModifiers modifikatory;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier,
                                num = Qt::KeypadModifier;
    // mnuDBVlastnosti appears twice, once for Return and once for the keypad's Enter, and both
    // must fire it.
    const Pripad pripady[] = {
        {"mnuSouborOtevrit", "Ctrl+O", Qt::Key_O, ctrl},
        {"mnuSouborUlozit", "Ctrl+S", Qt::Key_S, ctrl},
        {"mnuSouborUlozitJako", "Ctrl+D", Qt::Key_D, ctrl},
        {"mnuSouborImportovat", "Ctrl+I", Qt::Key_I, ctrl},
        {"mnuZpet", "Ctrl+Z", Qt::Key_Z, ctrl},
        {"mnuKopirovat", "Ctrl+C", Qt::Key_C, ctrl},
        {"mnuVyjmout", "Ctrl+X", Qt::Key_X, ctrl},
        {"mnuVlozit", "Ctrl+V", Qt::Key_V, ctrl},
        {"mnuOdstranit", "Ctrl+Del", Qt::Key_Delete, ctrl},
        {"mnuVybratVse", "Ctrl+A", Qt::Key_A, ctrl},
        {"mnuKopirovatVse", "Ctrl+B", Qt::Key_B, ctrl},
        {"mnuDalsiZalozka", "Ctrl+Tab", Qt::Key_Tab, ctrl},
        // Shift+Tab comes as Backtab.
        {"mnuPredchoziZalozka", "Ctrl+Shift+Tab", Qt::Key_Backtab, ctrl | shift},
        {"mnuDBPridat", "F2", Qt::Key_F2, {}},
        {"mnuDBPridatAudio", "Ctrl+Num 1", Qt::Key_1, ctrl | num},
        {"mnuDBPridatVideo", "Ctrl+Num 2", Qt::Key_2, ctrl | num},
        {"mnuDBPridatKniha", "Ctrl+Num 3", Qt::Key_3, ctrl | num},
        {"mnuDBVlastnosti", "Alt+Enter", Qt::Key_Return, alt},
        {"mnuDBVlastnosti", "Alt+Enter", Qt::Key_Enter, alt | num},
        {"mnuAdresar", "F5", Qt::Key_F5, {}},
        {"mnuDBStatistiky", "F7", Qt::Key_F7, {}},
        {"mnuSouborTisk", "Ctrl+P", Qt::Key_P, ctrl},
        {"mnuNovyKontakt", "Ctrl+Shift+N", Qt::Key_N, ctrl | shift},
        {"mnuLogin", "F9", Qt::Key_F9, {}},
        {"mnuOProgramu", "Shift+F1", Qt::Key_F1, shift},
        {"mnuKontaktNaVyrobce", "Ctrl+Shift+F1", Qt::Key_F1, ctrl | shift},
        {"mnuHomepage", "Ctrl+H", Qt::Key_H, ctrl},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.akce);
        auto* a = Najdi<QAction>(p.akce);
        ASSERT_TRUE(a);
        // The shown text is checked first, then the key is pressed.
        EXPECT_EQ(ZobrazenaZkratka(a).toStdString(), p.zobrazeno);
        Zkratky z;
        // The filter sits on the action itself, so the counted shortcut never runs the command or
        // opens its dialog.
        a->installEventFilter(&z);
        QTest::keyClick(okno.get(), p.klavesa, p.modifikatory);
        // The filter is removed before z goes out of scope at the end of the iteration.
        a->removeEventFilter(&z);
        // Exactly one event: a key that reaches no action, or reaches this one twice, fails.
        EXPECT_EQ(z.pocet, 1) << "the key fires its command";
    }
}

TEST_F(OknoTest, BrokenCoverIsReportedOnceUntilItChanges) {
    const int a = Pridej(TypAudio, "Alfa");
    Pridej(TypAudio, "Beta");
    const std::string druhy = home.dir() / "druhy.dtb";
    {
        // Alfa gets a cover whose preview bytes are not a JPEG, and the catalogue is saved as a
        // second file.
        TNMediaObaly& obaly = Databaze().Zaznamy[a].Obaly;
        const int o = obaly.Pridej();
        obaly[o].Nahled.Nastav(std::string("not a jpeg at all"));
        ASSERT_TRUE(G().UlozDatabazi(druhy, false, false));
    }
    // The catalogue is then emptied and given the usual file name, so the window opens without the
    // broken cover.
    Databaze().Vycisti();
    Databaze().Soubor = home.dir() / "test.dtb";
    Otevri();
    // Opening the empty catalogue raises no message.
    EXPECT_TRUE(rec.zpravy.empty());

    // What the status line says while the message is shown.
    struct Svedek : seam::IOkna {
        Recorder& rec;
        QLabel* stav;
        std::vector<QString> stavy;
        seam::IOkna* predchozi;
        Svedek(Recorder& r, QLabel* s) : rec(r), stav(s) { predchozi = seam::NastavOkna(this); }
        ~Svedek() override { seam::NastavOkna(predchozi); }
        seam::Odpoved Zprava(std::string_view t, std::string_view c, seam::Ikona i,
                             seam::Tlacitka b) override {
            stavy.push_back(stav->text());
            return rec.Zprava(t, c, i, b);
        }
        void Zamer(std::string_view o) override { rec.Zamer(o); }
        void Zaneprazdneno(bool z) override { rec.Zaneprazdneno(z); }
        std::optional<seam::VybranySoubor> VyberSoubor(const seam::DialogSouboru& d) override {
            return rec.VyberSoubor(d);
        }
        std::optional<std::string> VyberSlozku(std::string_view t, const std::string& s) override {
            return rec.VyberSlozku(t, s);
        }
        bool OtevriStranku(std::string_view s, int32_t i, int32_t a) override {
            return rec.OtevriStranku(s, i, a);
        }
    } svedek(rec, Najdi<QLabel>("labelStatusText"));

    Databaze().Upraveno = false;
    // The recorder answers the next file dialog with the second catalogue.
    rec.setNextFileName(druhy);
    Najdi<QAction>("mnuSouborOtevrit")->trigger();
    ASSERT_EQ(Nazvy(), (std::vector<std::string>{"Alfa", "Beta"}));
    // Loading the broken cover yields exactly one error message.
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(),
              "Chyba při načítání obrázku!\nObrázek není v podporovaném formátu JPG.");
    // While the error was shown, the status line already named the file being opened.
    EXPECT_TRUE(svedek.stavy[0].contains("druhy.dtb")) << svedek.stavy[0].toStdString();

    TSeznam* s = okno->Seznam();
    // Moving between the rows shows Alfa's broken cover again several times, and the repaint draws
    // it once more.
    for (int r : {1, 0, 1, 0})
        KlikniNaRadek(s, r);
    s->viewport()->repaint();
    EXPECT_EQ(rec.zpravy.size(), 1u) << "nothing is retried";

    // A new picture is tried again, and reported once again.
    Databaze().Zaznamy[Databaze().Filtry[0][0].Index].Obaly[0].Nahled.Nastav(std::string("still no jpeg"));
    for (int r : {1, 0, 1, 0})
        KlikniNaRadek(s, r);
    // The changed picture is decoded again and gives exactly one more message.
    EXPECT_EQ(rec.zpravy.size(), 2u);
}

TEST_F(OknoTest, CaptionsAreExactlyTheProgramsOwn) {
    Otevri();
    // The window system appends the display name to every caption unless it is empty.
    EXPECT_TRUE(QGuiApplication::applicationDisplayName().isEmpty());
    G().NastavTitulky();
    // The caption set by the program must be shown unchanged.
    EXPECT_EQ(okno->windowTitle(), Q(G().TitulekOkna()));
}

TEST_F(OknoTest, LinksAreBlueAndUnderlinedAtRest) {
    Otevri();
    // The recommendation link is turned on so that label2doporucit is part of the check.
    okno->NastavOdkazDoporucit(true);
    for (const char* jmeno : {"label2doporucit", "labelNahledWww", "labelNahledSnimko"}) {
        SCOPED_TRACE(jmeno);
        auto* l = Najdi<QLabel>(jmeno);
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->font().underline());
        EXPECT_EQ(l->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::blue));
        // Entering the label is its hover state: red with no underline.
        QEnterEvent vstup(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(l, &vstup);
        EXPECT_FALSE(l->font().underline());
        EXPECT_EQ(l->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
        // Its context menu takes the mouse without a leave event.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), l->mapToGlobal(QPoint(2, 2)));
        // A context menu event alone must bring back the resting look, since no leave event
        // follows.
        QApplication::sendEvent(l, &menu);
        EXPECT_TRUE(l->font().underline());
        EXPECT_EQ(l->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::blue));
    }
    // Any context menu opened by the labels is closed so that it does not stay open after the
    // test.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w)) m->close();
}

TEST_F(OknoTest, MessageBoxButtonsAnswerTheirLetters) {
    struct Pripad {
        seam::Tlacitka tlacitka;
        Qt::Key klavesa;
        seam::Odpoved odpoved;
    };
    // Escape answers Storno (or Ne): the letters tested here must give another answer.
    const Pripad pripady[] = {
        {seam::Tlacitka::AnoNeZrusit, Qt::Key_N, seam::Odpoved::Ne},
        {seam::Tlacitka::AnoNeZrusit, Qt::Key_A, seam::Odpoved::Ano},
        {seam::Tlacitka::AnoNe, Qt::Key_A, seam::Odpoved::Ano},
    };
    // Zprava below shows a real modal box and blocks in its event loop until the box is answered.
    TOknaQt okna;
    for (const Pripad& p : pripady) {
        // The letter once; a box that ignores it is closed with Escape after a while.
        QTimer t;
        // Ticks count only while a modal box is up. The letter goes on the first such tick; Escape
        // goes on the 100th, about two seconds of 20 ms ticks later.
        t.setInterval(20);
        int tiky = 0;
        QObject::connect(&t, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            ++tiky;
            if (tiky == 1) QTest::keyClick(box, p.klavesa);
            if (tiky == 100) QTest::keyClick(box, Qt::Key_Escape);
        });
        t.start();
        // The key number is printed when the answer differs.
        EXPECT_EQ(okna.Zprava(Cz("Otázka?"), Cz("Dotaz"), seam::Ikona::Otazka, p.tlacitka), p.odpoved)
            << int(p.klavesa);
    }
}

TEST_F(OknoTest, StandardDialogsSpeakCzech) {
    QFileDialog d(nullptr, QStringLiteral("x"));
    // A non-native dialog builds Qt's own widgets, so its look-in label can be found by name.
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* kde = d.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_TRUE(kde);
    // Each text must differ from its English source, which shows that the Czech translations are
    // loaded for both the dialog and the platform theme.
    EXPECT_NE(kde->text(), QStringLiteral("Look in:"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("File &name:"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(OknoTest, CellTextsStayInsideTheirColumns) {
    const int i = Pridej(TypAudio, "Alfa");
    // A rating of 99 gives the right-aligned "99 %" text that will not fit the narrow column.
    Databaze().Zaznamy[i].Hodnoceni = 99;
    Otevri();
    TNSloupce& sl = okno->Kresleni().Sloupce();
    // A wide empty cell, then a rating column narrower than its right-aligned "99 %".
    int jazyk = -1, hodnoceni = -1;
    for (int k = 0; k < sl.Pocet(); ++k) {
        const auto klic = sl[k].Klic.View();
        if (klic == "slJazyk") jazyk = k;
        if (klic == "slHodnoceni") hodnoceni = k;
    }
    ASSERT_GE(jazyk, 0);
    ASSERT_GE(hodnoceni, 0);
    for (int k = 0; k < sl.Pocet(); ++k) {
        // Only the two columns stay visible, so they are drawn side by side from x = 0.
        sl[k].Viditelny = k == jazyk || k == hodnoceni;
        sl[k].RaditPodle = false;
    }
    // The language cell covers x 0 to 79, and the 12 px rating cell covers x 80 to 91.
    sl[jazyk].Sirka = 80;
    sl[hodnoceni].Sirka = 12;
    const int prvni = std::min(jazyk, hodnoceni);
    // The pixel checks below depend on the language column being drawn first.
    ASSERT_EQ(prvni, jazyk) << "the rating column follows the language column";
    const int h = okno->VyskaRadku();
    QImage img(200, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        okno->Kresleni().Kresli(p, QRect(0, 0, 200, h), 0, false, false, false);
    }
    // The language cell stays white but for the separator line at the bottom.
    EXPECT_EQ(NejtmavsiBod(img, QRect(0, 0, 80, h - 1)), 255) << "the rating ran into its neighbour";
    // A pixel darker than 200 in the rating cell shows that its text was drawn, though clipped.
    EXPECT_LT(NejtmavsiBod(img, QRect(80, 0, 12, h - 1)), 200) << "the rating still shows in its cell";
}

TEST_F(OknoTest, OpeningACatalogueFitsItsColumnsToTheHeader) {
    Pridej(TypAudio, "Alfa");
    const std::string druhy = home.dir() / "uzke.dtb";
    TNSloupce& sl = Databaze().Sloupce[0];
    // Every stored column is capped at 30 px, so the saved layout is narrower than the header it
    // is opened into.
    for (int k = 0; k < sl.Pocet(); ++k)
        sl[k].Sirka = std::min(sl[k].Sirka, 30);
    ASSERT_TRUE(G().UlozDatabazi(druhy, false, false));
    Databaze().Vycisti();
    Databaze().Soubor = home.dir() / "test.dtb";
    Otevri();
    THlavickaSeznamu* h = okno->Hlavicka();
    Databaze().Upraveno = false;
    rec.setNextFileName(druhy);
    Najdi<QAction>("mnuSouborOtevrit")->trigger();
    // When the open fails, the first message is printed.
    ASSERT_EQ(Nazvy(), std::vector<std::string>{"Alfa"})
        << (rec.zpravy.empty() ? "" : rec.zpravy[0].TextUtf8());
    EXPECT_EQ(h->CelkovaSirka(), h->width() - 17) << "no blank strip and no cut column";
}

TEST_F(OknoTest, SmallestWindowOverlapsNothingAndTheDefaultFits) {
    const int i = Pridej(TypVideo, "Alfa");
    Databaze().Zaznamy[i].Hodnoceni = 100;
    Otevri();
    // The window cannot go below its minimum, so asking for 300 by 200 leaves it at its smallest
    // size.
    okno->resize(300, 200);
    QTest::qWait(10);
    const QSize min = okno->size();
    EXPECT_GT(min.width(), 300);
    EXPECT_GT(min.height(), 200);
    // The smallest size must still fit within 790 by 560.
    EXPECT_LE(min.width(), 790);
    EXPECT_LE(min.height(), 560);
    auto obdelnik = [&](const char* jmeno) {
        auto* w = okno->findChild<QWidget*>(QString::fromLatin1(jmeno));
        EXPECT_TRUE(w) << jmeno;
        // A missing or hidden widget gives an empty rectangle, which the ASSERT below rejects.
        return w && w->isVisible() ? QRect(w->mapTo(okno.get(), QPoint(0, 0)), w->size()) : QRect();
    };
    // Widget pairs that could collide when the window is smallest.
    const std::pair<const char*, const char*> dvojice[] = {
        {"btnNajit", "pFiltr"},
        {"comboKdeHledat", "pFiltr"},
        {"btnZrusitFiltr", "btnAdresarKontaktu"},
        {"labelNahledTyp", "labelNahledHodnoceni2"},
        {"labelNahledHodnoceni2", "labelNahledHodnoceni"},
    };
    for (const auto& [a, b] : dvojice) {
        const QRect ra = obdelnik(a), rb = obdelnik(b);
        ASSERT_FALSE(ra.isEmpty()) << a;
        ASSERT_FALSE(rb.isEmpty()) << b;
        EXPECT_FALSE(ra.intersects(rb)) << a << " overlaps " << b;
    }
    auto* zalozky = okno->findChild<QWidget*>(QStringLiteral("tabset2Zalozky"));
    // The tab bar must be at least as wide as its size hint, so no tab is cut off.
    EXPECT_GE(zalozky->width(), zalozky->sizeHint().width()) << "every tab shows, none is cut";
    EXPECT_FALSE(obdelnik("tabset2Zalozky").intersects(obdelnik("p2Doporucit")));
    // The whole filter block lies inside the window.
    EXPECT_LE(obdelnik("btnZrusitFiltr").bottom(), okno->height());
    EXPECT_GE(okno->Seznam()->viewport()->height(), okno->VyskaRadku()) << "one row of the list shows";
}

TEST_F(OknoTest, HeaderFollowsTheRowsScrolledSideways) {
    for (int i = 0; i < 5; ++i)
        Pridej(TypAudio, "Alfa");
    Otevri();
    TNSloupce& sl = okno->Kresleni().Sloupce();
    for (int k = 0; k < sl.Pocet(); ++k)
        if (sl[k].Klic.View() == "slInterpret") {
            sl[k].Viditelny = true;
            // A fixed 3000 px column makes the list scroll sideways by well over 300.
            sl[k].Sirka = 3000;
            sl[k].MenitelnaSirka = false;
        }
    okno->ObnovSeznam();
    TSeznam* s = okno->Seznam();
    THlavickaSeznamu* h = okno->Hlavicka();
    const std::pair<const char*, std::function<void()>> kroky[] = {
        {"header click", [&] { okno->header2SeznamSectionClick(Sekce(h, "ID")); }},
        {"refresh", [&] { okno->ObnovSeznam(); }},
        {"window resize", [&] { okno->resize(okno->width() + 10, okno->height()); }},
    };
    // Each step starts from a scroll offset of 300 and must leave the header at the list's offset.
    for (const auto& [nazev, krok] : kroky) {
        SCOPED_TRACE(nazev);
        ASSERT_GT(s->horizontalScrollBar()->maximum(), 300);
        s->horizontalScrollBar()->setValue(300);
        ASSERT_EQ(h->offset(), 300);
        krok();
        // The short wait lets queued layout and scroll updates run before the offset is compared.
        QTest::qWait(1);
        EXPECT_EQ(h->offset(), s->horizontalScrollBar()->value());
    }
}

TEST_F(OknoTest, HeaderClickKeepsTheMarkedRecords) {
    Pridej(TypAudio, "Beta");
    Pridej(TypAudio, "Alfa");
    Pridej(TypAudio, "Delta");
    Pridej(TypAudio, "Gama");
    Otevri();
    ASSERT_EQ(Nazvy(), (std::vector<std::string>{"Alfa", "Beta", "Delta", "Gama"}));
    TSeznam* s = okno->Seznam();
    KlikniNaRadek(s, 0);
    KlikniNaRadek(s, 2, Qt::ControlModifier); // Alfa and Delta, Delta current
    auto oznacene = [&] {
        std::vector<std::string> v;
        const auto n = Nazvy();
        for (int r : s->Oznacene())
            v.push_back(n[size_t(r)]);
        std::sort(v.begin(), v.end());
        return v;
    };
    ASSERT_EQ(oznacene(), (std::vector<std::string>{"Alfa", "Delta"}));
    // Clicking Název/Původní on a list already sorted ascending reverses it. Alfa moves from row 0
    // to row 3 and Delta from row 2 to row 1.
    okno->header2SeznamSectionClick(Sekce(okno->Hlavicka(), "Název/Původní"));
    ASSERT_EQ(Nazvy(), (std::vector<std::string>{"Gama", "Delta", "Beta", "Alfa"}));
    // The marks follow the records, not the row numbers.
    EXPECT_EQ(oznacene(), (std::vector<std::string>{"Alfa", "Delta"}));
    EXPECT_EQ(Nazvy()[size_t(s->AktualniRadek())], "Delta");
    // The status line counts the two marked records.
    EXPECT_TRUE(Najdi<QLabel>("labelStatusText")->text().contains(QString::fromUtf8("Označených: 2")));
}

TEST_F(OknoTest, EveryTabStopShowsTheFocus) {
    Pridej(TypAudio, "Alfa");
    Otevri();
    okno->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get()));
    TSeznam* seznam = okno->Seznam();
    seznam->setFocus(Qt::OtherFocusReason);
    std::vector<QWidget*> zastavky;
    // At most 40 Tab presses. The walk ends when focus returns to the list or no widget holds it.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        if (!w || w == seznam) break;
        zastavky.push_back(w);
    }
    ASSERT_FALSE(zastavky.empty());
    auto* jinam = Najdi<QLineEdit>("editHledat");
    for (QWidget* w : zastavky) {
        SCOPED_TRACE(w->objectName().toStdString() + " " + w->metaObject()->className());
        w->setFocus(Qt::TabFocusReason);
        const QImage s = w->grab().toImage();
        (w == jinam ? static_cast<QWidget*>(seznam) : jinam)->setFocus(Qt::TabFocusReason);
        const QImage bez = w->grab().toImage();
        // A widget that looks the same with and without focus fails.
        EXPECT_NE(s, bez) << "the focus is not visible";
    }
}

TEST(Vzhled, FocusIsShownWithoutAKeyPressFirst) {
    // A dialog's first button focused by the program, before the user touched the keyboard.
    QWidget okno;
    auto* prvni = new QPushButton(QStringLiteral("Audio"), &okno);
    auto* druhe = new QPushButton(QStringLiteral("Video"), &okno);
    druhe->move(0, 40);
    okno.show();
    okno.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&okno));
    // OtherFocusReason, not a Tab press, stands for focus set by the program.
    prvni->setFocus(Qt::OtherFocusReason);
    const QImage s = prvni->grab().toImage();
    druhe->setFocus(Qt::OtherFocusReason);
    // The first button must look different once it loses focus to the second.
    EXPECT_NE(s, prvni->grab().toImage());
}
