// The catalogue list, its header, tabs, filters, search and the record commands.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <filesystem>

#include "UiSupport.h"
#include "ui/TextovePrikazy.h"
#include "core/media/THledani.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/ovladace/THlavickaSeznamu.h"
#include "ui/ovladace/TSeznam.h"

namespace fs = std::filesystem;

namespace {
// SekceNazvu matches the title column by prefix, because its title carries a "+" or "-" sort
// suffix; it returns -1 if no column matches.
int SekceNazvu(THlavickaSeznamu* h) {
    for (int i = 0; i < h->PocetSekci(); ++i)
        if (h->Titulek(i).startsWith(QString::fromUtf8("Název/Původní"))) return i;
    return -1;
}
// The click lands 10 px into section k at mid-height, measured from the section's viewport
// position so that a scrolled header is handled.
void KlikniNaSekci(THlavickaSeznamu* h, int k) {
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(k) + 10, h->height() / 2));
}
// Clicks row r at the middle of its height relative to HorniRadek, with any button and modifiers.
void KlikniNaRadek(TSeznam* s, int r, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(s->viewport(), b, m,
                      QPoint(30, (r - s->HorniRadek()) * s->VyskaRadku() + s->VyskaRadku() / 2));
}
} // namespace

TEST_F(OknoTest, HeaderClickSortsAndTogglesDirection) {
    Pridej(TypVideo, "Beta");
    Pridej(TypAudio, "Alfa");
    Pridej(TypKniha, "Gama");
    Otevri();
    THlavickaSeznamu* h = okno->Hlavicka();
    // Upraveno is cleared first so the check after the click sees only what sorting did.
    Databaze().Upraveno = false;
    const int k = SekceNazvu(h);
    ASSERT_GE(k, 0);
    // "+" marks ascending order and "-" descending; each click on the column toggles between them.
    EXPECT_EQ(h->Titulek(k), QString::fromUtf8("Název/Původní+"));
    EXPECT_EQ(Nazvy(), (std::vector<std::string>{"Alfa", "Beta", "Gama"}));
    KlikniNaSekci(h, k);
    EXPECT_EQ(h->Titulek(SekceNazvu(h)), QString::fromUtf8("Název/Původní-"));
    EXPECT_EQ(Nazvy(), (std::vector<std::string>{"Gama", "Beta", "Alfa"}));
    // A new order is no change of the data.
    EXPECT_FALSE(Databaze().Upraveno);
    KlikniNaSekci(h, SekceNazvu(h));
    EXPECT_EQ(h->Titulek(SekceNazvu(h)), QString::fromUtf8("Název/Původní+"));
    EXPECT_EQ(Nazvy().front(), "Alfa");
}

TEST_F(OknoTest, EachTabKeepsItsOwnFilter) {
    Pridej(TypAudio, "Píseň");
    Pridej(TypVideo, "Film");
    const int p = Pridej(TypKniha, "Kniha přání");
    // The wish list gets two records, a book and an audio title.
    Databaze().Zaznamy[p].NaSeznamuPrani = true;
    const int a = Pridej(TypAudio, "Album přání");
    Databaze().Zaznamy[a].NaSeznamuPrani = true;
    Otevri();
    auto* filtr = Najdi<QComboBox>("comboFiltr");
    auto* tabs = Najdi<QTabBar>("tabset2Zalozky");
    ASSERT_TRUE(filtr && tabs);
    EXPECT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(3), QString::fromUtf8(" Hledání "));
    // QComboBox emits activated only for user interaction, not for setCurrentIndex, so the signal
    // is emitted by hand.
    filtr->setCurrentIndex(1);
    emit filtr->activated(1);
    for (const auto& n : Nazvy())
        EXPECT_TRUE(n == "Píseň" || n == "Album přání") << n;
    const int nDatabaze = int(Nazvy().size());
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Databaze().AktualniZalozka, 1);
    EXPECT_EQ(Nazvy().size(), 2u) << "the wish list keeps its own, empty filter";
    EXPECT_EQ(filtr->currentIndex(), 1) << "the lists are not re-read on a tab change";
    EXPECT_TRUE(
        okno->findChild<QLabel*>("label2Nadpis")->text().startsWith(QString::fromUtf8("[Seznam přání] ")));
    tabs->setCurrentIndex(0);
    EXPECT_EQ(int(Nazvy().size()), nDatabaze);
    // "Zrušit filtr" resets the lists and the tab's filter.
    QTest::mouseClick(Najdi<QPushButton>("btnZrusitFiltr"), Qt::LeftButton);
    EXPECT_EQ(filtr->currentIndex(), 0);
    EXPECT_GT(Nazvy().size(), size_t(nDatabaze));
    // The lending list: only lent records.
    auto* pujcene = Najdi<QComboBox>("comboFiltrPujcene");
    // Record 1 is Film. Prestavit is set so that tab 0 rebuilds its filter and sees the new lent
    // flag before the lent-only list is chosen.
    Databaze().Zaznamy[1].Pujceno = true;
    Databaze().Filtry[0].Prestavit = true;
    pujcene->setCurrentIndex(2);
    emit pujcene->activated(2);
    EXPECT_EQ(Nazvy(), (std::vector<std::string>{"Film"}));
}

TEST_F(OknoTest, SearchFillsTheSearchTabAndMovesTheProgressBar) {
    // Every third record (i % 3 == 0) is "Ranní mlha", so 100 of the 300 match "mlha".
    for (int i = 0; i < 300; ++i)
        Pridej(TypVideo, i % 3 == 0 ? "Ranní mlha" : "Večerní déšť");
    Otevri();
    auto* edit = Najdi<QLineEdit>("editHledat");
    auto* najit = Najdi<QPushButton>("btnNajit");
    auto* progres = Najdi<QProgressBar>("progresHledani");
    QSignalSpy pohyb(progres, &QProgressBar::valueChanged);
    edit->setText(QString::fromUtf8("m"));
    // A one-letter term disables the button, but btnNajitClick is called directly to check that
    // the handler refuses it with a message.
    EXPECT_FALSE(najit->isEnabled());
    EXPECT_EQ(najit->toolTip(), QString::fromUtf8("Nejprve zadejte minimálně dvoupísmenný hledaný výraz."));
    // One letter: the message and no tab change.
    okno->btnNajitClick();
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Pro hledání zadejte nejméně dva znaky!");
    EXPECT_EQ(Databaze().AktualniZalozka, 0);
    edit->setText(QString::fromUtf8("mlha"));
    EXPECT_TRUE(najit->isEnabled());
    QTest::mouseClick(najit, Qt::LeftButton);
    // The search finishes asynchronously, so the test waits for HledaniAktivni and then lets 20 ms
    // of events run before checking the tab.
    EXPECT_TRUE(QTest::qWaitFor([] { return Databaze().HledaniAktivni; }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(Databaze().AktualniZalozka, 3);
    EXPECT_EQ(Najdi<QTabBar>("tabset2Zalozky")->currentIndex(), 3);
    EXPECT_EQ(Databaze().Filtry[3].Pocet(), 100);
    EXPECT_EQ(okno->Seznam()->Pocet(), 100);
    EXPECT_GE(pohyb.count(), 3) << "the bar moves while the records are searched";
    EXPECT_FALSE(progres->isVisible());
}

TEST_F(OknoTest, DeleteMovesRowsToDeletedThenRemovesThemForGoodAndRestores) {
    for (const char* n : {"A", "B", "C", "D", "E"})
        Pridej(TypAudio, n);
    Otevri();
    TSeznam* s = okno->Seznam();
    KlikniNaRadek(s, 0);
    KlikniNaRadek(s, 1, Qt::ControlModifier);
    KlikniNaRadek(s, 2, Qt::ControlModifier);
    EXPECT_EQ(s->PocetOznacenych(), 3);
    // Outside the deleted tab, Delete moves the three marked records to tab 2 without a question.
    QTest::keyClick(s, Qt::Key_Delete);
    EXPECT_TRUE(rec.zpravy.empty()) << "no question outside the deleted tab";
    EXPECT_EQ(Nazvy(), (std::vector<std::string>{"D", "E"}));
    EXPECT_TRUE(Databaze().Upraveno);
    okno->ZobrazZalozku(2);
    EXPECT_EQ(Nazvy(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(okno->findChild<QAction*>("mnuDBObnovit")->isEnabled());
    // Restore one, then remove the other two for good after the question.
    KlikniNaRadek(s, 1);
    okno->findChild<QAction*>("mnuDBObnovit")->trigger();
    EXPECT_EQ(Nazvy(), (std::vector<std::string>{"A", "C"}));
    s->setFocus();
    okno->findChild<QAction*>("mnuVybratVse")->trigger();
    EXPECT_EQ(s->PocetOznacenych(), 2);
    // Answering No keeps all five records. Answering Yes after selecting all removes A and C for
    // good, leaving three.
    rec.setNextAnswer(seam::Odpoved::Ne);
    QTest::keyClick(s, Qt::Key_Delete);
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Přejete si trvale odstranit vybrané položky?");
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Vymazání");
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 5) << "No keeps them";
    okno->findChild<QAction*>("mnuVybratVse")->trigger();
    rec.setNextAnswer(seam::Odpoved::Ano);
    QTest::keyClick(s, Qt::Key_Delete);
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 3);
    EXPECT_TRUE(Nazvy().empty());
    okno->ZobrazZalozku(0);
    EXPECT_EQ(Nazvy(), (std::vector<std::string>{"B", "D", "E"}));
    // Back on tab 0 there is nothing to restore, so both the menu item and the popup item are
    // disabled.
    EXPECT_FALSE(okno->findChild<QAction*>("mnuDBObnovit")->isEnabled());
    EXPECT_FALSE(okno->findChild<QAction*>("pmnuDBObnovit")->isEnabled());
}

TEST_F(OknoTest, DuplicateGetsNoLabelNoServerIdAndOwnCoverFiles) {
    const int i = Pridej(TypVideo, "Originál");
    TNMediaItem& z = Databaze().Zaznamy[i];
    z.Kod.Nastav("K-1");
    z.IDZaznamu = 77;
    z.Hodnoceni = 80;
    z.Obaly.Pridej();
    z.Obaly[0].Soubor.Nastav("predni.jpg");
    // The folder is joined directly with the file name, so it is used as a prefix ending in its
    // separator.
    const std::string slozka = Databaze().VratSlozkuObalu();
    ASSERT_FALSE(slozka.empty());
    // A cover file must exist on disk for the duplicate to copy it under its own name.
    WriteFile(slozka + "predni.jpg", "jpeg-bytes");
    Otevri();
    okno->findChild<QAction*>("mnuDBDuplikovat")->trigger();
    ASSERT_EQ(Databaze().Zaznamy.Pocet(), 2);
    const TNMediaItem& kopie = Databaze().Zaznamy[1];
    EXPECT_EQ(kopie.Nazev, Databaze().Zaznamy[0].Nazev);
    EXPECT_EQ(kopie.Hodnoceni, 80);
    EXPECT_NE(kopie.Id, Databaze().Zaznamy[0].Id);
    EXPECT_TRUE(kopie.Kod.Prazdny());
    EXPECT_EQ(kopie.IDZaznamu, -1);
    ASSERT_EQ(kopie.Obaly.Pocet(), 1);
    // The copy's cover gets a different file name but the same bytes, so the two records do not
    // share a file.
    EXPECT_NE(kopie.Obaly[0].Soubor.Str(), "predni.jpg");
    EXPECT_EQ(ReadFile(slozka + kopie.Obaly[0].Soubor.Str()), "jpeg-bytes");
    EXPECT_TRUE(Databaze().Upraveno);
    EXPECT_EQ(okno->Seznam()->Pocet(), 2);
}

TEST_F(OknoTest, ViewModesSwitchColumns) {
    Pridej(TypAudio, "X");
    Otevri();
    // The row height is read in the starting view mode, before the loop switches modes.
    const int vyska0 = okno->VyskaRadku();
    std::vector<QString> titulky[4];
    // For each of the four modes, the setting must be stored, exactly that menu item checked and
    // the header titles collected.
    for (int m = 0; m < 4; ++m) {
        okno->findChild<QAction*>(QStringLiteral("mnuZobrazeni%1").arg(m))->trigger();
        EXPECT_EQ(Nastaveni().Cislo("TypZobrazeniSloupcu"), m);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(okno->findChild<QAction*>(QStringLiteral("mnuZobrazeni%1").arg(k))->isChecked(),
                      k == m);
        for (int k = 0; k < okno->Hlavicka()->PocetSekci(); ++k)
            titulky[m].push_back(okno->Hlavicka()->Titulek(k));
    }
    EXPECT_NE(titulky[0], titulky[1]);
    EXPECT_NE(titulky[1], titulky[2]);
    EXPECT_NE(std::find(titulky[0].begin(), titulky[0].end(), QString::fromUtf8("Název/Původní+")),
              titulky[0].end());
    EXPECT_GE(vyska0, 41) << "thumbnail rows are at least 40 pixels high";
}

TEST_F(OknoTest, RowHeightFollowsLinesAndMinimumHeights) {
    Otevri();
    TKresleniSeznamu& k = okno->Kresleni();
    TNSloupce s;
    // With one two-line column the expected height is 2·l + 8.
    s.Pridej("slNazev", "N", true, 2, 0, true, true, true, 100, "");
    const int l = k.VyskaRadkuTextu();
    EXPECT_EQ(k.VyskaRadku(s), 2 * l + 7 + 1);
    // The test expects the 60 given to this column to act as a minimum height while the column is
    // visible (61), and hiding it brings back 2·l + 8.
    s.Pridej("slNahled", "T", false, 1, 60, true, false, true, 50, "");
    EXPECT_EQ(k.VyskaRadku(s), 61);
    s[1].Viditelny = false;
    EXPECT_EQ(k.VyskaRadku(s), 2 * l + 8);
}

TEST_F(OknoTest, CellTextsAndLoanMarkRepair) {
    // Amounts are in hundredths: 150 gives "1,50 Kč", 5 gives "0,05 Kč" and -150 gives "-1,50 Kč".
    EXPECT_EQ(TKresleniSeznamu::Castka(150), QString::fromUtf8("1,50 Kč"));
    EXPECT_EQ(TKresleniSeznamu::Castka(5), QString::fromUtf8("0,05 Kč"));
    EXPECT_EQ(TKresleniSeznamu::Castka(-150), QString::fromUtf8("-1,50 Kč"));
    TNDatumCas d;
    d.Nastav(0, 0, 0);
    EXPECT_EQ(TKresleniSeznamu::Datum(d), "00.00.0000");
    const int i = Pridej(TypAudio, "Půjčené");
    // The record is marked lent with loan id 99, which the test never adds to the loans.
    Databaze().Zaznamy[i].Pujceno = true;
    Databaze().Zaznamy[i].IdPujcky = 99;
    Otevri();
    okno->findChild<QAction*>("mnuZobrazeni2")->trigger();
    Databaze().Upraveno = false;
    // Row 0 is painted into an offscreen image. Painting alone must clear the lent flag and set
    // IdPujcky to -1 without setting Upraveno.
    QImage img(800, 60, QImage::Format_RGB32);
    QPainter p(&img);
    okno->Kresleni().Kresli(p, QRect(0, 0, 800, okno->VyskaRadku()), 0, false, false, false);
    EXPECT_FALSE(Databaze().Zaznamy[i].Pujceno);
    EXPECT_EQ(Databaze().Zaznamy[i].IdPujcky, -1);
    EXPECT_FALSE(Databaze().Upraveno) << "the repair is no modification";
}

TEST_F(OknoTest, StatusLineCountsRowsAndMarks) {
    Pridej(TypAudio, "A");
    Pridej(TypAudio, "B");
    Pridej(TypAudio, "C");
    Otevri();
    // Right after opening, only the current row counts as marked.
    EXPECT_EQ(Najdi<QLabel>("labelStatusText")->text(),
              QString::fromUtf8("Položek: 3 | Označených: 1 | Celkem: 3 | Soubor: test.dtb"));
    // Shift-click from current row 0 to row 2 marks rows 0 to 2, so three are marked.
    KlikniNaRadek(okno->Seznam(), 2, Qt::ShiftModifier);
    EXPECT_EQ(Najdi<QLabel>("labelStatusText")->text(),
              QString::fromUtf8("Položek: 3 | Označených: 3 | Celkem: 3 | Soubor: test.dtb"));
    // A right click under the last row leaves no current row and opens the context menu.
    okno->Seznam()->resize(400, 300);
    QTest::mouseClick(okno->Seznam()->viewport(), Qt::RightButton, {},
                      QPoint(30, okno->Seznam()->VyskaRadku() * 3 + 5));
    EXPECT_EQ(okno->Seznam()->AktualniRadek(), -1);
    EXPECT_TRUE(Databaze().Filtry[0].BezAktualnihoRadku);
    EXPECT_TRUE(okno->popupMediaList->isVisible());
    EXPECT_FALSE(okno->findChild<QAction*>("pmnuDBUpravit")->isEnabled());
    okno->popupMediaList->close();
    EXPECT_EQ(Najdi<QLabel>("labelStatusText")->text(),
              QString::fromUtf8("Položek: 3 | Označených: 0 | Celkem: 3 | Soubor: test.dtb"));
}

TEST_F(OknoTest, PreviewOfRecordWithoutCoverAndYear) {
    // Year 0 is expected to leave the year label empty.
    const int i = Pridej(TypVideo, "Bez obalu", "No Cover", 0);
    Databaze().Zaznamy[i].Jazyk.Nastav(Cp("čeština"));
    Databaze().Zaznamy[i].Hodnoceni = 70;
    Otevri();
    auto* obrazek = Najdi<QLabel>("imgNahled");
    EXPECT_EQ(obrazek->toolTip(), QString::fromUtf8("Obal není"));
    // The tooltip says there is no cover, yet a pixmap is still set on the label.
    EXPECT_FALSE(obrazek->pixmap().isNull());
    EXPECT_EQ(Najdi<QLabel>("labelNahledTyp")->text(), "VIDEO");
    EXPECT_EQ(Najdi<QLabel>("labelNahledNazev")->text(), QString::fromUtf8("Bez obalu"));
    EXPECT_EQ(Najdi<QLabel>("labelNahledNazevStin")->text(), QString::fromUtf8("Bez obalu"));
    EXPECT_EQ(Najdi<QLabel>("labelNahledPuvodniNazev")->text(), "No Cover");
    EXPECT_EQ(Najdi<QLabel>("labelNahledRok")->text(), "");
    EXPECT_EQ(Najdi<QLabel>("labelNahledJazyk")->text(), QString::fromUtf8("čeština"));
    EXPECT_EQ(Najdi<QLabel>("labelNahledHodnoceni")->text(), "70%");
    EXPECT_EQ(Najdi<QPushButton>("btnPujcitVratit")->text(), QString::fromUtf8("Půjčit video"));
    EXPECT_EQ(okno->findChild<QAction*>("mnuDBPujcitVratit")->text(), QString::fromUtf8("Půjčit video"));
    // Record links open only as web addresses.
    std::vector<std::string> otevreno;
    auto puvodni = OtevriAdresuHook();
    OtevriAdresuHook() = [&](const std::string& a, bool) {
        otevreno.push_back(a);
        return true;
    };
    auto* www = Najdi<QLabel>("labelNahledWww");
    // Only the https address may reach the hook; the file and javascript schemes are not opened.
    for (const char* adresa : {"file:///etc/passwd", "javascript:alert(1)", "https://www.example.cz/film"}) {
        Databaze().Zaznamy[i].Homepage.Nastav(adresa);
        okno->AktualizujNahled();
        QTest::mouseClick(www, Qt::LeftButton);
    }
    OtevriAdresuHook() = puvodni;
    EXPECT_EQ(otevreno, (std::vector<std::string>{"https://www.example.cz/film"}));
    // No current row: "Bez názvu" and the general caption.
    okno->ZobrazZalozku(1);
    EXPECT_EQ(Najdi<QLabel>("labelNahledNazev")->text(), QString::fromUtf8("Bez názvu"));
    EXPECT_EQ(Najdi<QPushButton>("btnPujcitVratit")->text(), QString::fromUtf8("Půjčit / Vrátit"));
    EXPECT_FALSE(Najdi<QPushButton>("btnPujcitVratit")->isEnabled());
    // "Náhled záznamu" off hides the panel; on shows it again at the stored height.
    okno->findChild<QAction*>("mnuNahled")->trigger();
    EXPECT_FALSE(Najdi<QWidget>("p2Detail")->isVisible());
    okno->findChild<QAction*>("mnuNahled")->trigger();
    EXPECT_TRUE(Najdi<QWidget>("p2Detail")->isVisible());
    EXPECT_GE(Najdi<QWidget>("p2Detail")->height(), 15);
}

TEST_F(OknoTest, InformationBarQueueShowsTheNextAfterClosing) {
    Otevri();
    // The static counter gives each call a later time (101, 102, ...), so the first message is
    // older than the second.
    static int64_t cas = 100;
    G().Informace.Hodiny = [] { return ++cas; };
    G().PridejInformaci(Cp("Starší zpráva"), "", false, 0, 4);
    G().PridejInformaci(Cp("Novější zpráva"), "", false, 0, 4);
    G().ZobrazInformaci(-2);
    auto* label = Najdi<QLabel>("labelInfo");
    EXPECT_EQ(label->text(), QString::fromUtf8("Novější zpráva"));
    // Six animation ticks must bring the bar to its full 29 px height and stop the timer.
    for (int i = 0; i < 6; ++i)
        okno->timerAnimaceTimer();
    EXPECT_EQ(okno->pInfo->height(), 29);
    EXPECT_FALSE(okno->timerAnimace->isActive());
    // Closing drops the shown message, displays the remaining one and starts a new slide-in.
    QTest::mouseClick(Najdi<QWidget>("btnInfoZavrit"), Qt::LeftButton);
    EXPECT_EQ(G().Informace.Pocet(), 1);
    EXPECT_EQ(label->text(), QString::fromUtf8("Starší zpráva"));
    EXPECT_TRUE(okno->timerAnimace->isActive()) << "a new slide-in";
    EXPECT_LT(okno->pInfo->height(), 29);
    QTest::mouseClick(Najdi<QWidget>("btnInfoZavrit"), Qt::LeftButton);
    EXPECT_EQ(G().Informace.Pocet(), 0);
    EXPECT_EQ(okno->pInfo->height(), 0);
    // The clock hook is cleared so later tests use the normal time.
    G().Informace.Hodiny = nullptr;
}

TEST_F(OknoTest, SidePanelNeverNarrowerThan30Pixels) {
    Otevri();
    // A width below 30 is clamped to 30 before it is stored.
    okno->NastavSirkuSidebaru(10);
    EXPECT_EQ(Nastaveni().Cislo("SirkaSidebaru"), 30);
    auto* split = Najdi<QSplitter>("splitSidebar");
    split->setSizes({5, 800});
    // QSplitter emits splitterMoved only when the handle is dragged, not on setSizes, so the
    // signal is emitted by hand.
    emit split->splitterMoved(5, 1);
    EXPECT_GE(okno->pSidebar->width(), 30);
    EXPECT_EQ(Nastaveni().Cislo("SirkaSidebaru"), okno->pSidebar->width());
    // Moving the sidebar right stores 2 and puts the panel second in the splitter.
    okno->findChild<QAction*>("mnuSidebarVpravo")->trigger();
    EXPECT_EQ(Nastaveni().Cislo("PoziceSidebaru2"), 2);
    EXPECT_EQ(split->indexOf(okno->pSidebar), 1);
    okno->findChild<QAction*>("mnuSidebarSkryt")->trigger();
    EXPECT_FALSE(okno->pSidebar->isVisible());
}

TEST_F(OknoTest, ProxyCommandOpensItsPage) {
    Pridej(TypAudio, "A");
    Otevri();
    QString titulek;
    // The zero-time timer fires once the modal dialog's event loop runs. It records the dialog's
    // title and closes it with Escape, letting the trigger return.
    QTimer::singleShot(0, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            titulek = d->windowTitle();
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    okno->findChild<QAction*>("mnuProxy")->trigger();
    EXPECT_EQ(titulek, QString::fromUtf8("Proxy server"));
    EXPECT_TRUE(rec.zpravy.empty());
}

TEST_F(OknoTest, FullCatalogueRefusesNewRecords) {
    Otevri();
    // Resizing to 100000 records fills the catalogue to the limit named in the refusal message; it
    // is shrunk back to zero afterwards.
    Databaze().Zaznamy.Zmen(100000);
    okno->PridatZaznamPrimo(TypAudio);
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Nelze přidat další záznam");
    EXPECT_NE(rec.zpravy[0].TextUtf8().find("Maximální počet záznamů je 100000."), std::string::npos);
    Databaze().Zaznamy.Zmen(0);
}

TEST_F(OknoTest, KeyboardAndDoubleClickReachTheirCommands) {
    Otevri();
    // An empty tab: a double click starts adding a record (the type page opens).
    QString titulek;
    QTimer::singleShot(0, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            titulek = d->windowTitle();
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    // A double click on the empty list is expected to open the page for adding a record.
    QTest::mouseDClick(okno->Seznam()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(titulek, QString::fromUtf8("Přidat nový záznam"));
    EXPECT_EQ(Najdi<QLabel>("labelStatusText")->text(),
              QString::fromUtf8("Položek: 0 | Označených: 0 | Celkem: 0 | Soubor: test.dtb"));
    // Next and previous tab wrap around.
    okno->findChild<QAction*>("mnuPredchoziZalozka")->trigger();
    EXPECT_EQ(Nastaveni().Cislo("ZalozkaMediaListu"), 3);
    okno->findChild<QAction*>("mnuDalsiZalozka")->trigger();
    EXPECT_EQ(Nastaveni().Cislo("ZalozkaMediaListu"), 0);
    // Arrow keys move the current row; Shift extends the selection.
    for (const char* n : {"A", "B", "C", "D"})
        Pridej(TypAudio, n);
    // The records added after opening appear in the list only after ObnovSeznam.
    okno->ObnovSeznam();
    TSeznam* s = okno->Seznam();
    // Down moves from row 0 to row 1. Shift+End then extends to the last row, 3, marking rows 1 to
    // 3.
    QTest::keyClick(s, Qt::Key_Down);
    EXPECT_EQ(s->AktualniRadek(), 1);
    QTest::keyClick(s, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(s->AktualniRadek(), 3);
    EXPECT_EQ(s->PocetOznacenych(), 3);
    EXPECT_EQ(Databaze().Filtry[0].AktualniRadek, 3) << "the tab keeps its position";
    // Enter edits the current record.
    QString editor;
    QTimer::singleShot(0, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            editor = d->windowTitle();
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    // Return opens the editor whose title names the record's type.
    QTest::keyClick(s, Qt::Key_Return);
    EXPECT_TRUE(rec.zpravy.empty());
    EXPECT_EQ(editor, QString::fromUtf8("Upravit Audio záznam"));
}

TEST_F(OknoTest, TextBoxesTakeOnlyWindows1250) {
    Otevri();
    auto* edit = Najdi<QLineEdit>("editHledat");
    edit->setFocus();
    // Each character is sent as a key event with key code 0 and only its text. The four characters
    // of "Kůň€" must be accepted and the check mark dropped.
    for (const QChar ch : QString::fromUtf8("Kůň€✓")) {
        QKeyEvent stisk(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &stisk);
    }
    EXPECT_EQ(edit->text(), QString::fromUtf8("Kůň€"));
}
