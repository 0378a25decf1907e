// The record editor's covers tab and code lists: importing real pictures, what happens to the
// picture files, the five code-list pages and coming back to the editor from them.
#include <QTest>
#include <filesystem>

#include "EditorSupport.h"

using namespace editor;
namespace fs = std::filesystem;

namespace {

// Fixture that opens the main window before each test, so every Editor or VDialogu call has the
// window's dialog stack to run in.
class EditorObalyTest : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        Otevri();
    }
    // Covers folder of the catalogue. The tests join file names straight onto it, because a
    // cover's Soubor holds only the bare file name.
    std::string Obaly() { return Databaze().VratSlozkuObalu(); }
    // A cover whose picture file lies in the covers folder.
    void DejObal(int j, const std::string& soubor) {
        // The picture file is 40×30. Nahled gets a second 40×30 JPEG rather than a scaled copy, so
        // the covers tab has a thumbnail to show.
        WriteFile(Obaly() + soubor, Jpeg(40, 30));
        TNMediaItem& z = Databaze().Zaznamy[j];
        // Pridej returns the index of the new cover, which the next lines fill in place.
        const int i = z.Obaly.Pridej();
        z.Obaly[i].Soubor = TNString(soubor);
        z.Obaly[i].Nahled = TNString(Jpeg(40, 30));
        z.Obaly[i].Nazev = TNString("obal");
    }
};

} // namespace

// A 600×800 import keeps the aspect ratio at a height of 135, so the width is 600 × 135 / 800 =
// 101.25, stored as 101. The dialog shows the same 101×135 pixmap before saving.
TEST_F(EditorObalyTest, ImportedJpegGetsTheThumbnailAndAFailedImportChangesNothing) {
    TNMediaList& db = Databaze();
    const std::string foto = home.dir() / "foto.jpg";
    WriteFile(foto, Jpeg(600, 800));
    QSize nahled;
    // Index -1 opens the editor for a new book record. Editor returns true only when the dialog
    // closed by saving.
    ASSERT_TRUE(Editor(-1, TypKniha, [&](TfrmUnidlg* d) {
        Napis(d, "edit15Nazev", "S obalem");
        Klik(d, "btn15PridatObal");
        EXPECT_EQ(Ov<QLineEdit>(d, "edit15ObalNazev")->text(), U("Název obalu"));
        EXPECT_TRUE(Ov<QPushButton>(d, "btn15VlozitObalZDisku")->isEnabled());
        // setNextFileName queues foto as what the next open-file dialog returns, so the click
        // imports it without user input.
        rec.setNextFileName(foto);
        Klik(d, "btn15VlozitObalZDisku");
        nahled = Ov<QLabel>(d, "img15ObalNahled")->pixmap().size();
        d->btnUlozitClick();
    }));
    EXPECT_TRUE(rec.zpravy.empty());
    // The saved record is appended, so it is the last one.
    const int j = db.Zaznamy.Pocet() - 1;
    ASSERT_EQ(db.Zaznamy[j].Obaly.Pocet(), 1);
    const TNMediaObal obal = db.Zaznamy[j].Obaly[0];
    int32_t w = 0, h = 0;
    ASSERT_TRUE(jpeg::Rozmery(obal.Nahled.View(), w, h));
    EXPECT_EQ(w, 101);
    EXPECT_EQ(h, 135);
    EXPECT_EQ(nahled, QSize(101, 135));
    // The picture is copied byte for byte into the covers folder, under the name kept in Soubor.
    EXPECT_EQ(ReadFile(Obaly() + obal.Soubor.Str()), ReadFile(foto));
    // The chosen picture's folder is remembered with a trailing slash, and the failed imports
    // below expect their dialog to open there.
    EXPECT_EQ(Nastaveni().Text("ObalyOpenDir").Str(), home.dir().path() + "/");

    // Failed imports tell the user and leave the cover and its picture as they were.
    WriteFile(home.dir() / "text.jpg", "toto není obrázek");
    // Each case pairs an input file with the one exact message it must produce.
    struct Pripad {
        std::string soubor;
        const char* zprava;
    };
    const Pripad pripady[] = {
        {home.dir() / "text.jpg", "Chyba při načítání obrázku!\nObrázek není v podporovaném formátu JPG."},
        {home.dir() / "chybi.jpg", "Obrázek se nepodařilo vložit!\nSoubor nelze přečíst nebo jej nelze "
                                   "zkopírovat do složky obalů. Obal zůstává beze změny."},
    };
    // The same saved record is reopened each time. The snapshot obal from the first save is what
    // every failure is compared with.
    for (const Pripad& p : pripady) {
        rec.zpravy.clear();
        ASSERT_TRUE(Editor(j, TypKniha, [&](TfrmUnidlg* d) {
            rec.setNextFileName(p.soubor);
            Klik(d, "btn15VlozitObalZDisku");
            d->btnUlozitClick();
        }));
        // The dialog opened in the folder of the last chosen picture.
        EXPECT_EQ(rec.dialogy.back().slozka, home.dir().path() + "/");
        ASSERT_EQ(rec.zpravy.size(), 1u) << p.soubor;
        EXPECT_EQ(rec.zpravy[0].TextUtf8(), p.zprava);
        ASSERT_EQ(db.Zaznamy[j].Obaly.Pocet(), 1);
        // The whole cover, thumbnail included, must equal the earlier snapshot, even though the
        // step saved after the failed import.
        EXPECT_TRUE(db.Zaznamy[j].Obaly[0] == obal);
        EXPECT_TRUE(fs::exists(Obaly() + obal.Soubor.Str()));
    }
}

// Deleting a cover's picture file waits for the save and is skipped while another record still
// names the file. b and c share spolecny.jpg, so the file survives b's save and goes with c's.
TEST_F(EditorObalyTest, RemovedPictureGoesOnlyWithTheSaveAndOnlyWhenNoRecordUsesIt) {
    TNMediaList& db = Databaze();
    const int a = Pridej(TypAudio, "A");
    DejObal(a, "a.jpg");
    const int b = Pridej(TypAudio, "B");
    DejObal(b, "spolecny.jpg");
    const int c = Pridej(TypVideo, "C");
    DejObal(c, "spolecny.jpg");
    // Builds an editor step that deletes the only cover and checks that the list is empty and both
    // cover buttons are disabled. It saves only when ulozit is set; otherwise VDialogu closes the
    // dialog with Zavřít.
    auto smaz = [](bool ulozit) {
        return [ulozit](TfrmUnidlg* d) {
            Klik(d, "btn15VymazatObal");
            EXPECT_EQ(Ov<QListWidget>(d, "list15Obaly")->count(), 0);
            EXPECT_FALSE(Ov<QPushButton>(d, "btn15VymazatObal")->isEnabled());
            EXPECT_FALSE(Ov<QPushButton>(d, "btn15VlozitObalZDisku")->isEnabled());
            if (ulozit) d->btnUlozitClick();
        };
    };
    // Closing without saving returns false and keeps both the cover and its file.
    EXPECT_FALSE(Editor(a, TypAudio, smaz(false)));
    EXPECT_TRUE(fs::exists(Obaly() + "a.jpg"));
    EXPECT_EQ(db.Zaznamy[a].Obaly.Pocet(), 1);
    EXPECT_TRUE(Editor(a, TypAudio, smaz(true)));
    EXPECT_FALSE(fs::exists(Obaly() + "a.jpg"));
    EXPECT_TRUE(Editor(b, TypAudio, smaz(true)));
    EXPECT_TRUE(fs::exists(Obaly() + "spolecny.jpg"));
    EXPECT_EQ(db.Zaznamy[b].Obaly.Pocet(), 0);
    EXPECT_TRUE(Editor(c, TypVideo, smaz(true)));
    EXPECT_FALSE(fs::exists(Obaly() + "spolecny.jpg"));
    // None of the deletions asks or warns.
    EXPECT_TRUE(rec.zpravy.empty());
}

// Of the two covers, only the first has a thumbnail; the second has a 10×10 file but an empty
// Nahled. The first tab shows the 40×30 thumbnail at a width of 135, so its height is 135 × 30 /
// 40 = 101.25, giving 135×101. After the move, the tab shows the second cover instead.
TEST_F(EditorObalyTest, MovingTheSecondCoverUpShowsItOnTheFirstTab) {
    TNMediaList& db = Databaze();
    const int j = Pridej(TypKniha, "Dva obaly");
    DejObal(j, "prvni.jpg");
    WriteFile(Obaly() + "druhy.jpg", Jpeg(10, 10));
    const int i = db.Zaznamy[j].Obaly.Pridej();
    db.Zaznamy[j].Obaly[i].Soubor = TNString("druhy.jpg");
    db.Zaznamy[j].Obaly[i].Nazev = TNString("bez obrazku");
    QSize pred, po;
    ASSERT_TRUE(Editor(j, TypKniha, [&](TfrmUnidlg* d) {
        pred = Ov<QLabel>(d, "img15Obal")->pixmap().size();
        // Selecting row 1 makes the up button act on the second cover.
        Ov<QListWidget>(d, "list15Obaly")->setCurrentRow(1);
        Klik(d, "btn15ObalVys");
        po = Ov<QLabel>(d, "img15Obal")->pixmap().size();
        d->btnUlozitClick();
    }));
    EXPECT_EQ(pred, QSize(135, 101));
    EXPECT_EQ(po, QSize(135, 135)); // the placeholder of a cover without a picture
    // The moved order is what the save keeps.
    EXPECT_EQ(db.Zaznamy[j].Obaly[0].Soubor.Str(), "druhy.jpg");
}

// ---------------------------------------------------------------------------------------------

TEST_F(EditorObalyTest, TypingSurvivesTheCategoryPageAndItsNewCategoryAppearsUnchecked) {
    // The category page opened from the editor must not reset the editor's typed text or checks. A
    // category added there is listed only if that page was saved, and it never comes back checked,
    // so the checked rows stay category 0 from the record plus row 2 checked by hand.
    TNMediaList& db = Databaze();
    const int j = Pridej(TypVideo, "Původní");
    db.Zaznamy[j].Kategorie = {db.Kategorie[0].Id};
    // DalsiId before either pass adds anything.
    const int32_t dalsi = db.Kategorie.DalsiId;
    for (bool ulozitKategorii : {false, true}) {
        SCOPED_TRACE(ulozitKategorii);
        QString nazev;
        QStringList zaskrtnute, vsechny;
        ASSERT_TRUE(Editor(j, TypVideo, [&](TfrmUnidlg* d) {
            Napis(d, "edit15Nazev", "Rozepsáno");
            Napis(d, "edit15VideoProducent", "Producent");
            auto* ch = Ov<QListWidget>(d, "chlist15Kategorie");
            ch->item(2)->setCheckState(Qt::Checked);
            // Queued before the click, so it runs inside the category dialog that the click opens.
            // The click does not return until the lambda saves or closes that dialog.
            QTimer::singleShot(0, [&] {
                TfrmUnidlg* k = Horni();
                ASSERT_EQ(k->NazevStranky, "Kategorie");
                Napis(k, "edit26NovaKategorie", "Nová kategorie");
                Klik(k, "btn26NovaKategorie");
                if (ulozitKategorii)
                    k->btnUlozitClick();
                else
                    k->btnZavritClick();
            });
            Klik(d, "btn15Kategorie");
            nazev = Ov<QLineEdit>(d, "edit15Nazev")->text();
            EXPECT_EQ(Ov<QLineEdit>(d, "edit15VideoProducent")->text(), "Producent");
            for (int i = 0; i < ch->count(); ++i) {
                vsechny << ch->item(i)->text();
                if (ch->item(i)->checkState() == Qt::Checked) zaskrtnute << ch->item(i)->text();
            }
            d->btnUlozitClick();
        }));
        // The typed title survives the page in both passes, and on save it reaches the record as
        // well.
        EXPECT_EQ(nazev, U("Rozepsáno"));
        EXPECT_EQ(zaskrtnute, (QStringList{Q(db.Kategorie[0].Nazev), Q(db.Kategorie[2].Nazev)}));
        EXPECT_EQ(vsechny.contains(U("Nová kategorie")), ulozitKategorii);
        EXPECT_EQ(db.Zaznamy[j].Nazev.View(), Cz("Rozepsáno"));
    }
    EXPECT_TRUE(rec.zpravy.empty());
    // Added again in a later opening: every new category has an identifier of its own.
    ASSERT_TRUE(VDialogu("Kategorie", 0, 0, [](TfrmUnidlg* k) {
        Napis(k, "edit26NovaKategorie", "Ještě jedna");
        Klik(k, "btn26NovaKategorie");
        k->btnUlozitClick();
    }));
    // The saved pass took dalsi, so this later addition gets dalsi + 1. Had the closed pass also
    // used an identifier, the last two would be dalsi + 1 and dalsi + 2.
    const int n = db.Kategorie.Pocet();
    EXPECT_EQ(db.Kategorie[n - 2].Id, dalsi);
    EXPECT_EQ(db.Kategorie[n - 1].Id, dalsi + 1);
    EXPECT_EQ(db.Kategorie[n - 1].Nazev.View(), Cz("Ještě jedna"));
}

// Every page is driven the same way. The first click with an empty edit must give exactly one
// message and add nothing. Then three named entries are appended after the existing ones, in
// typing order, and the catalogue is marked changed.
TEST_F(EditorObalyTest, EveryCodeListPageEditsItsOwnListOnly) {
    TNMediaList& db = Databaze();
    struct Stranka {
        const char *nazev, *novy, *tlacitko, *prazdnyNovy;
        TNCiselnik* seznam;
    };
    const Stranka stranky[] = {
        {"Kategorie", "edit26NovaKategorie", "btn26NovaKategorie", "Nová kategorie musí být pojmenována!",
         &db.Kategorie},
        {"KlicovaSlova", "edit25NoveKeyWord", "btn25NoveKeyWord", "Nové klíčové slovo musí být pojmenováno!",
         &db.KeyWords},
        {"SeznamRegionu", "edit18NovyRegion", "btn18NovyRegion", "Nový region musí být pojmenován!",
         &db.Regiony},
        {"SeznamZvuku", "edit19NovyZvuk", "btn19NovyZvuk", "Nová zvuková stopa musí být pojmenována!",
         &db.Zvuky},
        {"SeznamTitulku", "edit20NoveTitulky", "btn20NoveTitulky", "Titulky stopa musí být pojmenovány!",
         &db.Titulky},
    };
    for (const Stranka& s : stranky) {
        SCOPED_TRACE(s.nazev);
        rec.zpravy.clear();
        const int pred = s.seznam->Pocet();
        // Cleared so that only this page can have set it.
        db.Upraveno = false;
        ASSERT_TRUE(VDialogu(s.nazev, 0, 0, [&](TfrmUnidlg* d) {
            // Empty name: refused with the page's prazdnyNovy message.
            Klik(d, s.tlacitko);
            Napis(d, s.novy, "Cukr");
            Klik(d, s.tlacitko);
            Napis(d, s.novy, "Čaj");
            Klik(d, s.tlacitko);
            Napis(d, s.novy, "Dort");
            Klik(d, s.tlacitko);
            d->btnUlozitClick();
        }));
        ASSERT_EQ(rec.zpravy.size(), 1u);
        EXPECT_EQ(rec.zpravy[0].TextUtf8(), s.prazdnyNovy);
        ASSERT_EQ(s.seznam->Pocet(), pred + 3);
        // Entry pred + 1 is the second one typed.
        EXPECT_EQ((*s.seznam)[pred + 1].Nazev.View(), Cz("Čaj"));
        EXPECT_TRUE(db.Upraveno);
    }
    // Sorting follows the collation (C, Č, D), not the byte values; moving and renaming.
    db.KeyWords.Vymaz();
    // Two entries share the name Cukr; only their identifiers tell them apart.
    for (const char* k : {"Dort", "Čaj", "Cukr", "Cukr"})
        db.KeyWords.Pridej(Cz(k));
    // The second Cukr. After sorting it sits at row 1, and it is then moved and renamed.
    const int32_t druhyCukr = db.KeyWords[3].Id;
    rec.zpravy.clear();
    ASSERT_TRUE(VDialogu("KlicovaSlova", 0, 0, [&](TfrmUnidlg* d) {
        // Collation gives Cukr, Cukr, Čaj, Dort. In UTF-8 byte order, Č would come after D.
        Klik(d, "btn25PodleAbecedy");
        auto* list = Ov<QListWidget>(d, "list25KlicovaSlova");
        EXPECT_EQ(list->item(0)->text(), "Cukr");
        EXPECT_EQ(list->item(2)->text(), U("Čaj"));
        list->setCurrentRow(1);
        EXPECT_TRUE(Ov<QPushButton>(d, "btn25Niz")->isEnabled());
        // Row 1 moves down and stays selected, giving Cukr, Čaj, Cukr, Dort.
        Klik(d, "btn25Niz");
        EXPECT_EQ(list->currentRow(), 2);
        auto* jmeno = Ov<QLineEdit>(d, "edit25KeyWord");
        // Emptying the name and then moving focus away triggers the one empty-name message. The
        // name set afterwards is what the row keeps.
        jmeno->setFocus();
        jmeno->setText(QString());
        Ov<QLineEdit>(d, "edit25NoveKeyWord")->setFocus();
        jmeno->setText(U("Cukrovinky"));
        d->btnUlozitClick();
    }));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Klíčové slovo musí být pojmenováno!");
    std::vector<std::string> poradi;
    for (const auto& k : db.KeyWords)
        poradi.push_back(k->Nazev.Str());
    // The renamed entry keeps its identifier at its new place.
    EXPECT_EQ(poradi, (std::vector<std::string>{"Cukr", Cz("Čaj"), "Cukrovinky", "Dort"}));
    EXPECT_EQ(db.KeyWords[2].Id, druhyCukr);
    // "Zavřít" leaves the list as it was.
    EXPECT_FALSE(VDialogu("KlicovaSlova", 0, 0, [](TfrmUnidlg* d) { Klik(d, "btn25Smazat"); }));
    // The deletion is discarded together with the page.
    EXPECT_EQ(db.KeyWords.Pocet(), 4);
}
