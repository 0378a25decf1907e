// The statistics page on a fixture catalogue, its chart clicks in the main window, its overdue
// loans, and the list printed and written as a PDF.
#include <QAbstractBarSeries>
#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPieSeries>
#include <QPdfWriter>
#include <QPieSlice>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "StrankySupport.h"
#include "UiSupport.h"
#include "support/KatalogStatistik.h"
#include "ui/TextovePrikazy.h"
#include "ui/dialog/statistiky/StrankaStatistiky.h"

namespace ks = katalog_statistik;
using namespace stranky;

namespace {

// Runs a shell command through popen and gathers all of its standard output in 4096-byte chunks.
// If rc is given, it receives the exit code, or -1 when the process did not exit normally. When
// popen itself fails, the empty string is returned and *rc is left untouched; callers start rc at
// -1, so their exit-code check then fails.
std::string Vystup(const std::string& prikaz, int* rc = nullptr) {
    std::string out;
    FILE* f = popen(prikaz.c_str(), "r");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    const int st = pclose(f);
    if (rc) *rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

class StatistikyTest : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        // The fixture catalogue is filled relative to this date, so fixed expectations such as
        // "10" days overdue hold on whatever day the test runs.
        dnes.NastavDnes();
        ks::Napln(Databaze(), dnes);
        Otevri();
    }

    // Opens the page with F7 and runs the step once its figures are there.
    void SeStatistikami(std::function<void(TStrankaStatistiky&)> krok) {
        // A closed dialog leaves no window active offscreen; the shortcut needs one.
        okno->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get()));
        bool probehlo = false;
        // The step is queued before F7 is pressed and runs while the statistics page is open.
        // probehlo shows whether it ran at all by the time keyClick returns, which also catches a
        // page that never opened.
        Potom([&] {
            auto* s = dynamic_cast<TStrankaStatistiky*>(Horni() ? Horni()->Stranka() : nullptr);
            EXPECT_NE(s, nullptr);
            if (s) {
                // The figures can still be missing when the page appears, so the step waits up to
                // five seconds for Spocitano before checking anything.
                EXPECT_TRUE(QTest::qWaitFor([&] { return s->Spocitano(); }, 5000));
                krok(*s);
            }
            probehlo = true;
            // The page is closed only if it is still open, because a step such as a chart click
            // may already have closed it.
            if (Otevreno()) Zavrit();
        });
        QTest::keyClick(okno.get(), Qt::Key_F7);
        EXPECT_TRUE(probehlo);
    }

    // Owned records as the test counts them.
    template <class F> int Pocet(F podminka) const {
        int n = 0;
        for (int i = 0; i < Databaze().Zaznamy.Pocet(); ++i) {
            const TNMediaItem& z = Databaze().Zaznamy[i];
            if (!z.Smazano && !z.NaSeznamuPrani && podminka(z)) ++n;
        }
        return n;
    }
    // Returns matching owned titles sorted, so they can be compared with a displayed list whatever
    // order that list uses.
    template <class F> std::vector<std::string> Nazvy(F podminka) const {
        std::vector<std::string> v;
        for (int i = 0; i < Databaze().Zaznamy.Pocet(); ++i) {
            const TNMediaItem& z = Databaze().Zaznamy[i];
            if (!z.Smazano && !z.NaSeznamuPrani && podminka(z)) v.push_back(DoUtf8(z.Nazev.View()));
        }
        std::sort(v.begin(), v.end());
        return v;
    }

    // When the label is missing, the failure is recorded and an empty text is returned, so the
    // caller's loop goes on through the remaining rows.
    static QString Text(TStrankaStatistiky& s, const char* jmeno) {
        auto* l = s.findChild<QLabel*>(QString::fromLatin1(jmeno));
        EXPECT_NE(l, nullptr) << jmeno;
        return l ? l->text() : QString();
    }

    TNDatumCas dnes;
};

TEST_F(StatistikyTest, OverviewMatchesOwnCountsAndTheTool) {
    const QLocale cs(QStringLiteral("cs_CZ"));
    // The expected purchase total in haléře, with owned record i priced at 100·i + 50. For three
    // records this is 50 + 150 + 250 = 450, shown as "4,50 Kč".
    int64_t cena = 0;
    for (int i = 0; i < ks::kVlastnich; ++i)
        cena += 100 * i + 50;
    int nejstarsi = 9999, nejnovejsi = 0;
    // Pocet is used here only to walk the owned records. A zero year is left out of the oldest
    // year, but it can never raise the newest year, so it needs no check there.
    Pocet([&](const TNMediaItem& z) {
        if (z.DatumVydani.Rok) nejstarsi = std::min(nejstarsi, int(z.DatumVydani.Rok));
        nejnovejsi = std::max(nejnovejsi, int(z.DatumVydani.Rok));
        return true;
    });
    // The tool reads the same catalogue from its file.
    const std::string soubor = home.dir() / "statistiky.dtb";
    ASSERT_TRUE(Databaze().UlozSoubor(soubor));
    int rc = -1;
    // Leak detection is switched off so that an AddressSanitizer leak report cannot change the
    // tool's exit code. Parsing without exceptions yields a discarded value on bad JSON, which is
    // checked below.
    const auto json =
        nlohmann::json::parse(Vystup(std::string("ASAN_OPTIONS=detect_leaks=0 '") + KATALIX_TOOL +
                                         "' stats --format json '" + soubor + "'",
                                     &rc),
                              nullptr, false);
    ASSERT_EQ(rc, 0);
    ASSERT_FALSE(json.is_discarded());

    SeStatistikami([&](TStrankaStatistiky& s) {
        struct Radek {
            const char* label;
            QString cekano;
            const char* klic;
        };
        // Each row gives a label's object name, the text the page must show, and the matching key
        // under Prehled in the tool's JSON.
        const Radek radky[] = {
            {"label40Zaznamu", cs.toString(ks::kVlastnich), "Zaznamu"},
            {"label40Audio", cs.toString(Pocet([](const TNMediaItem& z) { return z.Typ == 1; })), "Audio"},
            {"label40Video", cs.toString(Pocet([](const TNMediaItem& z) { return z.Typ == 2; })), "Video"},
            {"label40Kniha", cs.toString(Pocet([](const TNMediaItem& z) { return z.Typ == 3; })), "Kniha"},
            {"label40SeznamPrani", QStringLiteral("3"), "SeznamPrani"},
            {"label40Smazane", QStringLiteral("2"), "Smazane"},
            {"label40PujcenoNyni", QStringLiteral("4"), "PujcenoNyni"},
            {"label40PoTerminu", QStringLiteral("2"), "PoTerminu"},
            {"label40PorizovaciCena", cs.toString(double(cena) / 100, 'f', 2) + QString::fromUtf8(" Kč"),
             "PorizovaciCena"},
            {"label40PrijatePujcovne", QString::fromUtf8("67,00 Kč"), "PrijatePujcovne"},
            {"label40NejstarsiRok", QString::number(nejstarsi), "NejstarsiRok"},
            {"label40NejnovejsiRok", QString::number(nejnovejsi), "NejnovejsiRok"},
        };
        for (const Radek& r : radky) {
            EXPECT_EQ(Text(s, r.label), r.cekano) << r.label;
            // The tool gives plain numbers (amounts in haléře) for the same figures.
            const int64_t zNastroje = json["Prehled"][r.klic].get<int64_t>();
            // Keys containing "Cen" or "Pujcovne" are amounts, turned from haléře into Kč with two
            // decimals: 6700 becomes "67,00 Kč". All other keys are compared as plain integers.
            const bool castka = std::string(r.klic).find("Cen") != std::string::npos ||
                                std::string(r.klic).find("Pujcovne") != std::string::npos;
            EXPECT_EQ(castka ? cs.toString(double(zNastroje) / 100, 'f', 2) + QString::fromUtf8(" Kč")
                             : QString::number(zNastroje),
                      r.cekano)
                << r.klic;
        }
        // The chart data and the overdue loans agree as well.
        const char* const grafy[kPocetGrafu] = {"Kategorie", "Vydani", "Hodnoceni",
                                                "Nakupy",    "Pujcky", "Vypujcovatele"};
        // For every chart, the buckets must match the tool's in count, order, label and value.
        for (int g = 0; g < kPocetGrafu; ++g) {
            const auto& data = s.Statistiky().Grafy[g];
            ASSERT_EQ(json["Grafy"][grafy[g]].size(), data.size()) << grafy[g];
            for (size_t i = 0; i < data.size(); ++i) {
                EXPECT_EQ(json["Grafy"][grafy[g]][i]["Popis"], DoUtf8(data[i].Popis.View()));
                EXPECT_EQ(json["Grafy"][grafy[g]][i]["Pocet"], data[i].Pocet);
            }
        }
        auto* pozde = s.findChild<QTreeWidget*>(QStringLiteral("list40Pozde"));
        ASSERT_NE(pozde, nullptr);
        ASSERT_EQ(pozde->topLevelItemCount(), int(json["Pozde"].size()));
        for (int i = 0; i < pozde->topLevelItemCount(); ++i) {
            EXPECT_EQ(pozde->topLevelItem(i)->text(0).toStdString(), json["Pozde"][i]["Jmeno"]);
            EXPECT_EQ(pozde->topLevelItem(i)->text(3),
                      QString::number(json["Pozde"][i]["DnuPozde"].get<int>()));
        }
        // The first overdue row is pinned to concrete values as well, so it does not depend on the
        // tool alone.
        EXPECT_EQ(pozde->topLevelItem(0)->text(0), QString::fromUtf8("Jana Nováková"));
        EXPECT_EQ(pozde->topLevelItem(0)->text(3), QStringLiteral("10"));
        EXPECT_EQ(pozde->topLevelItem(0)->text(4), QString::fromUtf8("40,00 Kč"));

        // At the dialog's smallest size every figure is still whole.
        Horni()->resize(Horni()->minimumSizeHint());
        QApplication::processEvents();
        for (const Radek& r : radky) {
            auto* l = s.findChild<QLabel*>(QString::fromLatin1(r.label));
            EXPECT_GE(l->width(), l->sizeHint().width()) << r.label;
        }
    });
}

// The screen position of a bar or slice of the shown chart, in the view's viewport.
QPoint Misto(QChartView* v, int index) {
    QChart* c = v->chart();
    const auto serie = c->series();
    EXPECT_FALSE(serie.isEmpty());
    QPointF bod;
    if (auto* pie = qobject_cast<QPieSeries*>(serie.first())) {
        const QPieSlice* s = pie->slices().at(index);
        const QRectF plocha = c->plotArea();
        const double r = std::min(plocha.width(), plocha.height()) / 2 * pie->pieSize() * 0.6;
        const double uhel = qDegreesToRadians(s->startAngle() + s->angleSpan() / 2);
        bod = plocha.center() + QPointF(r * std::sin(uhel), -r * std::cos(uhel));
    } else {
        auto* bary = qobject_cast<QAbstractBarSeries*>(serie.first());
        const qreal hodnota = bary->barSets().first()->at(index);
        bod = c->mapToPosition(QPointF(index, hodnota / 2), bary);
    }
    return v->mapFromScene(c->mapToScene(bod));
}

TEST_F(StatistikyTest, ChartClickShowsTheRecordsBehindItInTheMainWindow) {
    struct Pripad {
        int graf;
        std::string sloupec;
        std::function<bool(const TNMediaItem&)> patri;
    };
    const int32_t prvni =
        Databaze().Kategorie.IdNaIndexu(Databaze().Kategorie.NajdiNeboPridej("Kategorie 01", false));
    // Each case names the chart's index in the combo, the bar or slice label to click, and which
    // records that bucket should hold.
    const Pripad pripady[] = {
        {0, "Kategorie 01",
         [prvni](const TNMediaItem& z) {
             return std::find(z.Kategorie.begin(), z.Kategorie.end(), prvni) != z.Kategorie.end();
         }},
        {2, "61–80 %", [](const TNMediaItem& z) { return z.Hodnoceni >= 61 && z.Hodnoceni <= 80; }},
        {3, "2022", [](const TNMediaItem& z) { return z.DatumPorizeni.Rok == 2022; }},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.sloupec);
        SeStatistikami([&](TStrankaStatistiky& s) {
            auto* tab = s.findChild<QTabWidget*>(QStringLiteral("tab40Statistiky"));
            // The second tab holds the chart. The chart is chosen with the keyboard, Home and then
            // Down once per index, as a user would.
            QTest::mouseClick(tab->tabBar(), Qt::LeftButton, {}, tab->tabBar()->tabRect(1).center());
            ASSERT_EQ(tab->currentIndex(), 1);
            auto* combo = s.findChild<QComboBox*>(QStringLiteral("combo40Graf"));
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 0; i < p.graf; ++i)
                QTest::keyClick(combo, Qt::Key_Down);
            ASSERT_EQ(combo->currentIndex(), p.graf);
            const auto& data = s.Statistiky().Grafy[p.graf];
            int index = -1;
            // The bucket whose label matches is looked up by text, so the test does not depend on
            // the bucket's position.
            for (size_t i = 0; i < data.size(); ++i)
                if (DoUtf8(data[i].Popis.View()) == p.sloupec) index = int(i);
            ASSERT_GE(index, 0);
            auto* v = s.findChild<QChartView*>(QStringLiteral("chart40Graf"));
            // Pending events are processed so the chart is laid out before Misto computes a screen
            // position from its plot area.
            QApplication::processEvents();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, Misto(v, index));
            // The page stepped aside for the main window.
            EXPECT_FALSE(Otevreno());
        });
        // After the click, the main window shows the first tab, filtered to exactly the owned
        // records behind the bucket, and the list title names that bucket.
        EXPECT_EQ(Databaze().AktualniZalozka, 0);
        std::vector<std::string> ukazane = OknoTest::Nazvy();
        std::sort(ukazane.begin(), ukazane.end());
        EXPECT_EQ(ukazane, Nazvy(p.patri));
        EXPECT_EQ(okno->Seznam()->Pocet(), int(ukazane.size()));
        EXPECT_TRUE(okno->TitulekSeznamu().contains(QString::fromStdString(p.sloupec)));
        // "Zrušit filtr" brings every record back.
        QTest::mouseClick(Najdi<QPushButton>("btnZrusitFiltr"), Qt::LeftButton);
        EXPECT_EQ(int(OknoTest::Nazvy().size()), ks::kVlastnich);
    }
}

TEST_F(StatistikyTest, OverdueLoansOpenTheLoanAndWriteAReminder) {
    std::vector<std::string> adresy;
    // The hook records addresses instead of opening a mail client; the previous hook is restored
    // after the page closes.
    auto puvodni = OtevriAdresuHook();
    OtevriAdresuHook() = [&](const std::string& a, bool) {
        adresy.push_back(a);
        return true;
    };
    std::string otevrena;
    int32_t index = 0;
    SeStatistikami([&](TStrankaStatistiky& s) {
        auto* tab = s.findChild<QTabWidget*>(QStringLiteral("tab40Statistiky"));
        QTest::mouseClick(tab->tabBar(), Qt::LeftButton, {}, tab->tabBar()->tabRect(2).center());
        auto* list = s.findChild<QTreeWidget*>(QStringLiteral("list40Pozde"));
        // The fixture has two overdue loans. The first row is Jana's, and she has an e-mail
        // address.
        ASSERT_EQ(list->topLevelItemCount(), 2);
        Klik("btn40PoslatEmail");
        ASSERT_EQ(adresy.size(), 1u);
        const QUrl url(QString::fromStdString(adresy[0]));
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(url.path(), QStringLiteral("jana@example.cz"));
        // The reminder's body must name the record in Czech quotation marks and give the amount
        // due.
        EXPECT_TRUE(url.query(QUrl::FullyDecoded).contains(QString::fromUtf8("„Záznam 01“"))) << adresy[0];
        EXPECT_TRUE(url.query(QUrl::FullyDecoded).contains(QString::fromUtf8("40,00 Kč")));

        // Petr left no address: the user is told, nothing is opened.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        Klik("btn40PoslatEmail");
        EXPECT_EQ(adresy.size(), 1u);
        ASSERT_FALSE(rec.zpravy.empty());
        EXPECT_EQ(rec.zpravy.back().TextUtf8(), "Kontakt nemá zadanou e-mailovou adresu!");

        // A double click opens the loan page on that loan.
        Potom([&] {
            otevrena = Horni()->NazevStranky;
            index = Horni()->Index;
            Zavrit();
        });
        const QRect r = list->visualItemRect(list->topLevelItem(0));
        // A real double click: a press and release, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    });
    OtevriAdresuHook() = puvodni;
    EXPECT_EQ(otevrena, "Pujcka");
    // The first overdue row belongs to the first loan in the catalogue.
    EXPECT_EQ(index, Databaze().Pujcky[0].Id);
}

// The list written as a PDF holds the visible columns' texts in the list's order, in Czech,
// over as many pages as the print preview shows.
TEST_F(StatistikyTest, PdfHoldsTheListAsShownOnItsPages) {
    // Enough rows for several pages.
    for (int i = 0; i < 30; ++i)
        Pridej(2, ("Přídavek " + std::to_string(100 + i)).c_str(), "Původní", 1990 + i % 20);
    okno->ObnovSeznam();
    const std::vector<std::string> poradi = OknoTest::Nazvy();
    const std::string pdf = home.dir() / "seznam.pdf";
    // The next file dialog is answered with this path, so the export writes there without a user.
    rec.setNextFileName(pdf);
    Najdi<QAction>("mnuSouborExportPdf")->trigger();
    ASSERT_TRUE(rec.zpravy.empty()) << rec.zpravy[0].TextUtf8();

    int rc = -1;
    const std::string info = Vystup("pdfinfo '" + pdf + "'", &rc);
    ASSERT_EQ(rc, 0);
    int stran = 0;
    // The page count is read from pdfinfo's "Pages:" line, and more than one page is required.
    std::sscanf(info.c_str() + info.find("Pages:") + 6, "%d", &stran);
    ASSERT_GT(stran, 1);
    const std::string text = Vystup("pdftotext -layout -enc UTF-8 '" + pdf + "' -");
    // Pages are separated by form feeds; each carries its header and its number.
    std::vector<std::string> strany;
    // Splits the text at form feeds: "a\fb\f" gives "a", "b" and an empty piece. Trailing pieces
    // holding only blanks are dropped below.
    for (size_t od = 0;;) {
        const size_t ff = text.find('\f', od);
        strany.push_back(text.substr(od, ff == std::string::npos ? std::string::npos : ff - od));
        if (ff == std::string::npos) break;
        od = ff + 1;
    }
    while (!strany.empty() && strany.back().find_first_not_of(" \n") == std::string::npos)
        strany.pop_back();
    ASSERT_EQ(int(strany.size()), stran);
    const QString datum =
        QLocale(QStringLiteral("cs_CZ")).toString(QDate::currentDate(), QLocale::LongFormat);
    // Every page must carry the catalogue title, today's date in the long Czech format, the column
    // headers and "Strana i z n".
    for (int i = 0; i < stran; ++i) {
        EXPECT_NE(strany[i].find("Sbírka Statistik"), std::string::npos) << i;
        EXPECT_NE(strany[i].find(datum.toStdString()), std::string::npos) << i;
        EXPECT_NE(strany[i].find("Název/Původní"), std::string::npos) << i;
        EXPECT_NE(strany[i].find("Hodnocení"), std::string::npos) << i;
        EXPECT_NE(strany[i].find("Strana " + std::to_string(i + 1) + " z " + std::to_string(stran)),
                  std::string::npos)
            << i;
    }
    // Every row once, in the list's order, with its cells left to right as the list shows them.
    size_t kde = 0;
    for (const std::string& nazev : poradi) {
        size_t p = text.find(nazev, kde);
        ASSERT_NE(p, std::string::npos) << nazev;
        kde = p + nazev.size();
        const size_t konec = text.find('\n', p);
        const std::string radek = text.substr(p, konec - p);
        int j = 0;
        // The record is found by its title so that the expected cells can be built from its data.
        while (j < Databaze().Zaznamy.Pocet() && DoUtf8(Databaze().Zaznamy[j].Nazev.View()) != nazev)
            ++j;
        const TNMediaItem& z = Databaze().Zaznamy[j];
        // pdftotext may drop the narrow space of "0 %": cells are compared without spaces.
        std::vector<std::string> bunky;
        if (z.DatumVydani.Rok) bunky.push_back(std::to_string(z.DatumVydani.Rok));
        // Spaces are left out of the expected cells, since the row is compared with all its spaces
        // removed.
        bunky.push_back(std::to_string(z.Hodnoceni) + "%");
        if (z.Pujceno) {
            // A narrow loan column keeps the date without its "Od:".
            const TNMediaPujcka& l = Databaze().Pujcky[Databaze().Pujcky.IndexPujcky(z.IdPujcky)];
            const QDate d(l.PujcenoDne.Rok, l.PujcenoDne.Mesic, l.PujcenoDne.Den);
            bunky.push_back(QLocale(QStringLiteral("cs_CZ")).toString(d, QLocale::ShortFormat).toStdString());
        } else
            bunky.push_back("NE");
        std::string bezMezer;
        for (char c : radek)
            if (c != ' ') bezMezer += c;
        // The cells are searched left to right, each after the end of the one before, so a swapped
        // column fails.
        size_t v = 0;
        for (const std::string& b : bunky) {
            const size_t q = bezMezer.find(b, v);
            EXPECT_NE(q, std::string::npos) << nazev << ": " << b << " in '" << radek << "'";
            if (q != std::string::npos) v = q + b.size();
        }
    }
    // The last page holds rows: no empty page at the end.
    EXPECT_NE(strany.back().find(poradi.back()), std::string::npos);

    // The print preview of "Tisk..." lays the same list out on as many pages.
    int nahledStran = -1;
    okno->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get()));
    // While the print preview is open, this step captures its page count and closes the dialog.
    Potom([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
                if (auto* pw = d->findChild<QPrintPreviewWidget*>()) nahledStran = pw->pageCount();
                d->reject();
            }
    });
    // Ctrl+P opens "Tisk..." with its preview. The number of pages shown there must equal the
    // PDF's page count.
    QTest::keyClick(okno.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(nahledStran, stran);
}

// "Tisk detailu záznamu" puts the record on one page as the preview panel shows it, also when
// the panel is hidden.
TEST_F(StatistikyTest, RecordDetailPrintsThePreviewPanel) {
    okno->Seznam()->setFocus();
    // Home selects the first record. Its language is set to "Česky" so that this value must show
    // up in the printed detail.
    QTest::keyClick(okno->Seznam(), Qt::Key_Home);
    TNMediaItem* z = okno->AktualniZaznam();
    ASSERT_NE(z, nullptr);
    z->Jazyk.Nastav(Cp("Česky"));
    // This toggles the preview panel off, which the setting then shows as 0.
    Najdi<QAction>("mnuNahled")->trigger(); // the panel hidden
    ASSERT_EQ(Nastaveni().Cislo("ZobrazitNahled"), 0);
    int stran = -1;
    std::string text;
    okno->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get()));
    Potom([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
                if (auto* pw = d->findChild<QPrintPreviewWidget*>()) stran = pw->pageCount();
                // The same page into a PDF, read back.
                const std::string pdf = home.dir() / "detail.pdf";
                QPdfWriter zapis(QString::fromStdString(pdf));
                // The preview's page is written to a PDF through TiskniNahled, which must report
                // one page, and the PDF is read back as text.
                EXPECT_EQ(okno->TiskniNahled(zapis), 1);
                text = Vystup("pdftotext -layout -enc UTF-8 '" + pdf + "' -");
                d->reject();
            }
    });
    Najdi<QAction>("mnuSouborTiskDetailu")->trigger();
    EXPECT_EQ(stran, 1);
    for (const std::string& cast :
         {DoUtf8(z->Nazev.View()), std::string("Rok vydání:"), std::string("Česky")})
        EXPECT_NE(text.find(cast), std::string::npos) << cast << " in\n" << text;
    EXPECT_EQ(Nastaveni().Cislo("ZobrazitNahled"), 0) << "the panel stays hidden afterwards";
}

TEST_F(StatistikyTest, PdfToAFolderThatCannotBeWrittenFailsWithAMessageAndLeavesNothing) {
    // A regular file takes the place of the folder, so the path below it cannot be created. The
    // export must report a single "Chyba" message and leave the file's content "x" untouched.
    const std::string slozka = home.dir() / "soubor-ne-slozka";
    WriteFile(slozka, "x");
    rec.setNextFileName(slozka + "/seznam.pdf");
    Najdi<QAction>("mnuSouborExportPdf")->trigger();
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Chyba");
    EXPECT_EQ(ReadFile(slozka), "x");
}

} // namespace
