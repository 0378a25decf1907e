// "Soubor" > "Importovat..." and "Exportovat...": the file dialog, the preview page, the import
// into the open catalogue and the report, driven as a user does.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <filesystem>

#include "StrankySupport.h"
#include "core/media/TNMediaList.h"
#include "import/Tellico.h"
#include "ui/dialog/TStranka.h"

using namespace stranky;
namespace fs = std::filesystem;

namespace {

// Fixture files are read in place from this folder under KATALIX_FIXTURES, for example kTellico +
// "video-loans.xml".
const std::string kTellico = std::string(KATALIX_FIXTURES) + "/import/tellico/";

// Each test starts with a catalogue that holds one unchanged video record, with the main window
// open and active.
class ImportOkno : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        // The 1999 video "Pelíšky" is the record that the import preview counts as similar, by
        // type, title and year. That is why the Tellico import later skips one record and adds
        // one.
        Pridej(TypVideo, "Pelíšky", "", 1999);
        // The flag is cleared so that tests can tell a real import, which sets it, from a refused
        // file, which must leave it false.
        Databaze().Upraveno = false;
        Otevri();
        okno->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get()));
    }
    void Ctrl(Qt::Key k) { QTest::keyClick(okno.get(), k, Qt::ControlModifier); }
    // Returns an empty string when no message was recorded, so checks compare against "" and never
    // read past the end.
    std::string Posledni() const { return rec.zpravy.empty() ? "" : rec.zpravy.back().TextUtf8(); }
    // Each top-level row of the named tree becomes "column 0 -> column 1". A tree that is not
    // found gives an empty list, so the later contains() checks fail instead of crashing.
    QStringList Radky(const char* strom) {
        QStringList r;
        if (auto* t = Ovl<QTreeWidget>(strom))
            for (int i = 0; i < t->topLevelItemCount(); ++i)
                r << t->topLevelItem(i)->text(0) + " -> " + t->topLevelItem(i)->text(1);
        return r;
    }
};

// Every control a user can reach on the page has a name a screen reader can say.
void OverJmenaOvladacu(QWidget* stranka) {
    // The labels are collected once: a control also counts as named when some label has it as its
    // buddy.
    QList<QLabel*> popisky = stranka->findChildren<QLabel*>();
    for (QWidget* w : stranka->findChildren<QWidget*>()) {
        // Only controls that can take the focus and are visible on the page are checked; labels
        // are never checked.
        if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QLabel*>(w) || !w->isVisibleTo(stranka)) continue;
        // Skips widgets whose parent's parent is a scroll area, that is, widgets placed inside a
        // scroll area's viewport.
        if (w->parentWidget() && qobject_cast<QAbstractScrollArea*>(w->parentWidget()->parentWidget()))
            continue;
        bool ma = !w->accessibleName().isEmpty();
        for (QLabel* l : popisky)
            ma = ma || l->buddy() == w;
        // The failure names the object and its class, so an unnamed control can be found.
        EXPECT_TRUE(ma) << w->objectName().toStdString() << " " << w->metaObject()->className();
    }
}

} // namespace

TEST_F(ImportOkno, TellicoFileThroughPreviewIntoTheOpenCatalogue) {
    // The recorder hands this path to the next file dialog in place of a user's choice.
    rec.setNextFileName(kTellico + "video-loans.xml");
    bool videno = false;
    // The step runs while the preview page is open. videno shows afterwards that the page really
    // opened.
    Potom([&] {
        videno = true;
        ASSERT_TRUE(Otevreno());
        EXPECT_EQ(Horni()->windowTitle(), "Import záznamů");
        EXPECT_EQ(Horni()->btnUlozit->text(), "Importovat");
        EXPECT_EQ(Ovl<QLabel>("label40Soubor")->text(), "Soubor: video-loans.xml (Tellico)");
        // The two records of the file are both videos.
        EXPECT_EQ(Ovl<QLabel>("label40Pocty")->text(), "Záznamů v souboru: 2 (audio 0, video 2, knihy 0)");
        const QStringList pole = Radky("tree40Pole");
        for (const char* r :
             {"Title -> Název", "Cast -> Herci a postavy", "Director -> Interpret / režie / autor",
              "Genre -> Kategorie", "Plot Summary -> Popis", "Personal Rating -> Hodnocení"})
            EXPECT_TRUE(pole.contains(QString::fromUtf8(r))) << r << "\n" << pole.join("\n").toStdString();
        // 1 is the "Pelíšky" record added in SetUp.
        EXPECT_EQ(Ovl<QLabel>("label40Podobne")->text(),
                  "Záznamů podobných těm v databázi (typ, název a rok): 1");
        // The CSV options panel is shown only for CSV files.
        EXPECT_FALSE(Ovl("panel40Csv")->isVisible());
        OverJmenaOvladacu(Horni()->Stranka());
        // Skipping is the default; the user chooses to skip with the keyboard all the same.
        auto* preskocit = Ovl<QRadioButton>("radio40Preskocit");
        EXPECT_TRUE(preskocit->isChecked());
        Ovl("radio40Pridat")->setFocus();
        // Left moves the check from "Pridat" to the radio before it, so "Preskocit" ends up
        // checked again.
        QTest::keyClick(Ovl("radio40Pridat"), Qt::Key_Left);
        EXPECT_TRUE(preskocit->isChecked());
        // Presses the page's "Importovat" button.
        Ulozit();
    });
    Ctrl(Qt::Key_I);
    ASSERT_TRUE(videno);
    EXPECT_FALSE(Otevreno());
    // Exactly one message was recorded: the report, with no error before it.
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Import dokončen");
    // 2 records in the file = 1 added + 1 similar one skipped.
    EXPECT_EQ(Posledni(), "Přidáno záznamů: 1\nPřeskočeno podobných záznamů: 1\nObalů: 1\nPůjček: 0\n\n"
                          "Záznamy jsou v databázi; uloží se, až databázi uložíte.");
    TNMediaList& db = Databaze();
    // 1 existing + 1 added = 2 records.
    ASSERT_EQ(db.Zaznamy.Pocet(), 2);
    EXPECT_EQ(db.Zaznamy[1].Id, 2);
    EXPECT_EQ(Q(db.Zaznamy[1].Nazev), "=Vzorec");
    ASSERT_EQ(db.Zaznamy[1].Obaly.Pocet(), 1);
    // The cover image exists as a file under the catalogue's cover folder.
    EXPECT_TRUE(fs::is_regular_file(db.VratSlozkuObalu() + db.Zaznamy[1].Obaly[0].Soubor.Str()));
    // Added and marked changed, nothing saved until the user saves; the list shows it.
    EXPECT_TRUE(db.Upraveno);
    // The catalogue file has not been written.
    EXPECT_FALSE(fs::exists(db.Soubor));
    EXPECT_EQ(Nazvy().size(), 2u);
}

TEST_F(ImportOkno, CsvGuessesMappingRememberedAndReport) {
    // windows-1250, semicolons, a header the program does not know.
    WriteFile(home.dir() / "filmy.csv",
              Cz("Jméno;Režie;Rok;Pozn\nSvěrák;Jan Svěrák;1996;x\nKolja;Jan Svěrák;1996;\n"));
    // The file is windows-1250 with semicolons, so the guesses checked below come from its
    // content.
    rec.setNextFileName(home.dir() / "filmy.csv");
    Potom([&] {
        ASSERT_TRUE(Otevreno());
        EXPECT_TRUE(Ovl("panel40Csv")->isVisible());
        EXPECT_EQ(Ovl<QComboBox>("combo40Kodovani")->currentText(), "windows-1250");
        EXPECT_EQ(Ovl<QComboBox>("combo40Oddelovac")->currentText(), "Středník (;)");
        EXPECT_EQ(Ovl<QComboBox>("combo40Typ")->currentText(), "Video");
        auto* t = Ovl<QTableWidget>("table40Nahled");
        ASSERT_EQ(t->columnCount(), 4);
        EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Jméno");
        // The first data line of the file shows in row 1 of the preview table.
        EXPECT_EQ(t->item(1, 0)->text(), "Svěrák");
        OverJmenaOvladacu(Horni()->Stranka());
        // Without a title column nothing is imported.
        Ulozit();
        EXPECT_TRUE(Otevreno());
        // No column is mapped to the title yet, so the import is refused and the page stays open.
        EXPECT_EQ(Posledni(), "Vyberte sloupec, který obsahuje název!");
        // Each column chosen with the arrow keys: Název, Interpret, Rok vydání.
        for (int s = 0; s < 3; ++s) {
            auto* c = Ovl<QComboBox>(QStringLiteral("combo40Sloupec%1").arg(s).toLatin1().constData());
            c->setFocus();
            // Number of Down presses per column: 1 for column 0 (Název), 3 for column 1 (Interpret
            // / režie / autor), 4 for column 2 (Rok vydání).
            for (int i = 0; i < (s == 0 ? 1 : s == 1 ? 3 : 4); ++i)
                QTest::keyClick(c, Qt::Key_Down);
        }
        EXPECT_EQ(Ovl<QComboBox>("combo40Sloupec2")->currentText(), "Rok vydání");
        EXPECT_EQ(Ovl<QLabel>("label40Pocty")->text(), "Záznamů v souboru: 2 (audio 0, video 2, knihy 0)");
        // "Pozn" is unmapped. Only the Svěrák line has a value there ("x"), hence 1×.
        EXPECT_TRUE(Radky("tree40Pole").contains("Pozn -> nemá v záznamu místo (1×)"));
        // Another delimiter splits differently; going back restores the table.
        auto* odd = Ovl<QComboBox>("combo40Oddelovac");
        odd->setFocus();
        QTest::keyClick(odd, Qt::Key_Up);
        // With the delimiter before "Středník (;)" in the list, no line splits, so the table has a
        // single column.
        EXPECT_EQ(t->columnCount(), 1);
        QTest::keyClick(odd, Qt::Key_Down);
        // Back on the semicolon the four columns return, and the mapping chosen for them is kept.
        EXPECT_EQ(t->columnCount(), 4);
        EXPECT_EQ(Ovl<QComboBox>("combo40Sloupec0")->currentText(), "Název");
        Ulozit();
    });
    Ctrl(Qt::Key_I);
    // find() == 0 means the report begins with this line. Both titles differ from "Pelíšky", so
    // nothing is skipped.
    EXPECT_EQ(Posledni().find("Přidáno záznamů: 2\n"), 0u) << Posledni();
    EXPECT_NE(Posledni().find("Pozn: 1"), std::string::npos) << Posledni();
    TNMediaList& db = Databaze();
    ASSERT_EQ(db.Zaznamy.Pocet(), 3);
    // Records are appended in file order: Svěrák at index 1, Kolja at index 2.
    EXPECT_EQ(Q(db.Zaznamy[1].Nazev), "Svěrák");
    EXPECT_EQ(Q(db.Zaznamy[1].Interpret), "Jan Svěrák");
    EXPECT_EQ(db.Zaznamy[2].DatumVydani.Rok, 1996);

    // The next file with the same columns comes with the choices made last time.
    WriteFile(home.dir() / "dalsi.csv", Cz("Jméno;Režie;Rok;Pozn\nObecná škola;Jan Svěrák;1991;\n"));
    rec.setNextFileName(home.dir() / "dalsi.csv");
    Potom([&] {
        EXPECT_EQ(Ovl<QComboBox>("combo40Sloupec0")->currentText(), "Název");
        EXPECT_EQ(Ovl<QComboBox>("combo40Sloupec1")->currentText(), "Interpret / režie / autor");
        // Column 3 ("Pozn") was left unmapped, and that choice is remembered too.
        EXPECT_EQ(Ovl<QComboBox>("combo40Sloupec3")->currentText(), "(nepřevádět)");
        // The page is closed without importing.
        Zavrit();
    });
    // The same import is started through the menu action instead of Ctrl+I.
    okno->findChild<QAction*>("mnuSouborImportovat")->trigger();
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 3); // closed without importing
}

TEST_F(ImportOkno, BadFileIsRefusedWithAMessage) {
    const std::string video = ReadFile(kTellico + "video.tc");
    // Half of a valid Tellico file, so it is cut off in the middle.
    WriteFile(home.dir() / "cut.tc", video.substr(0, video.size() / 2));
    // The explicit length keeps the embedded NUL bytes, which the const char* constructor would
    // stop at. 11 is the literal's full size, including its final NUL.
    WriteFile(home.dir() / "bin.csv", std::string("a,b\n1,\0\0\1\n", 11));
    const struct {
        const char* soubor;
        const char* zprava;
    } pripady[] = {{"cut.tc", "Soubor je poškozený."},
                   {"bin.csv", "Soubor obsahuje binární data, nejde o text CSV."}};
    for (const auto& p : pripady) {
        rec.setNextFileName(home.dir() / p.soubor);
        Ctrl(Qt::Key_I);
        // A refused file never opens the preview page.
        EXPECT_FALSE(Otevreno());
        EXPECT_EQ(Posledni(), std::string("Soubor nelze importovat, nic nebylo přidáno!\n") + p.zprava);
        EXPECT_EQ(rec.zpravy.back().TitulekUtf8(), "Chyba");
    }
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 1);
    // A refused file leaves the catalogue unmarked.
    EXPECT_FALSE(Databaze().Upraveno);
}

TEST_F(ImportOkno, ExportWritesTellicoFilesAndSaysWhatHasNoPlace) {
    // "F-1" fills a field that Tellico has no place for; it is reported below as "Označení: 1".
    Databaze().Zaznamy[0].Kod.Nastav("F-1");
    // A book next to the video makes the export write one file per type: ven-video.tc and
    // ven-kniha.tc from "ven.tc".
    Pridej(TypKniha, "Saturnin", "", 1942);
    rec.setNextFileName(home.dir() / "ven.tc");
    okno->findChild<QAction*>("mnuSouborExportovat")->trigger();
    EXPECT_EQ(rec.zpravy.back().TitulekUtf8(), "Export dokončen");
    EXPECT_EQ(Posledni(),
              "ven-video.tc: záznamů 1, obalů 0, půjček 0\nven-kniha.tc: záznamů 1, obalů 0, půjček 0\n\n"
              "Pole, pro která Tellico nemá místo (počet záznamů):\n   Označení: 1");
    import::Davka b;
    // The written book file is read back with the importer to check its content.
    ASSERT_TRUE(import::NactiTellico(home.dir() / "ven-kniha.tc", b)) << b.zprava.detail;
    EXPECT_EQ(DoUtf8(b.zaznamy[0]->z.Nazev.View()), "Saturnin");
}
