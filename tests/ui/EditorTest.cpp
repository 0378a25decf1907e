// The record editor: every field of every type through the catalogue and its file, "Zavřít",
// validation, the digits-only edits, the sub-list editors and the main window's commands.
#include <QAction>
#include <QTest>

#include "EditorSupport.h"
#include "core/media/Ciselniky.h"

using namespace editor;

namespace {

// Values typed into the numeric edits: each within what the file keeps.
const std::map<QString, const char*> kCisla = {
    {"edit15PorizovaciCena", "123"},
    {"edit15PorizovaciCenaHalere", "45"},
    {"edit15Pujcovne", "21"},
    {"edit15PujcovneHalere", "07"},
    {"edit15Hodnoceni", "80"},
    {"edit15RokVydani", "1999"},
    {"edit15VideoDelka", "125"},
    {"edit15KnihaCisloVydani", "2"},
    {"edit15KnihaPocetStran", "321"},
    {"edit15KnihaPocetSvazku", "3"},
    {"edit15AudioStopyCislo", "4"},
    {"edit15AudioStopyDatovyTok", "320"},
    {"edit15AudioStopyVelikostSouboru", "9"},
    {"edit15AudioStopyDelkaMinuty", "7"},
    {"edit15AudioStopyDelkaSekundy", "42"},
    {"edit15VideoStopyDelka", "95"},
    {"edit15VideoStopyDatovyTok", "4000"},
    {"edit15VideoStopyDatovyTokZvuku", "192"},
    {"edit15VideoStopyVelikostSouboru", "700"},
    {"edit15KnihaKapitolyCislo", "5"},
    {"edit15KnihaKapitolyOdStranky", "17"},
    {"edit15KnihaKapitolyPocetStran", "12"},
};
// Set into every enabled, editable date edit, so the release, acquisition and original-release
// dates all read 1999-05-17 after saving.
const QDate kDatum(1999, 5, 17);

// Adds one item to every sub-list of the type and fills every enabled control of the page.
void VyplnVse(TfrmUnidlg* d, int typ) {
    // One item per sub-list first, so the sub-list edits have an item to write into before the
    // loop below fills every enabled edit.
    if (typ == TypAudio) {
        Klik(d, "btn15AudioMediaPridat");
        Klik(d, "btn15AudioStopyPridat");
    } else if (typ == TypVideo) {
        Klik(d, "btn15VideoMediaPridat");
        Klik(d, "btn15VideoStopyPridat");
        Klik(d, "btn15VideoPostavyPridat");
    } else {
        // Book chapters are added by clicking a label, not a button.
        QTest::mouseClick(Ov<QLabel>(d, "label15KnihaKapitolyPridat"), Qt::LeftButton);
    }
    // One cover, so its name edit is filled as Ř ObalNazev.
    Klik(d, "btn15PridatObal");
    for (auto* e : d->findChildren<QLineEdit*>()) {
        const QString n = e->objectName();
        // Only enabled, editable edit15 fields are filled.
        if (!n.startsWith(QLatin1String("edit15")) || e->isReadOnly() || !e->isEnabled()) continue;
        auto c = kCisla.find(n);
        // Numeric edits get their kCisla value. Every other edit gets Ř plus its name without
        // edit15, so edit15Nazev becomes Ř Nazev, which the record is later checked against.
        e->setText(c != kCisla.end() ? QString::fromLatin1(c->second) : U("Ř ") + n.mid(6));
    }
    for (auto* m : d->findChildren<QPlainTextEdit*>())
        if (m->isEnabled()) m->setPlainText(U("Dlouhý popis\nŽluťoučký ") + m->objectName());
    for (auto* c : d->findChildren<QComboBox*>())
        if (c->isEnabled() && !c->objectName().contains(QLatin1String("Medium"))) c->setCurrentIndex(2);
    for (auto* c : d->findChildren<QCheckBox*>())
        if (c->isEnabled() && c->objectName() != QLatin1String("check15PovolitOdeslaniNaInternet"))
            c->setChecked(!c->isChecked());
    for (auto* c : d->findChildren<QDateEdit*>())
        if (c->isEnabled() && !c->isReadOnly()) c->setDate(kDatum);
    for (auto* l : d->findChildren<QListWidget*>())
        if (l->isEnabled() && l->objectName().startsWith(QLatin1String("chlist")) && l->count() > 1)
            l->item(1)->setCheckState(Qt::Checked);
    // Set last so that each type gets its own code. The generic text Ř Kod would be the same for
    // all three records, and saving refuses a code that another record already uses.
    Ov<QLineEdit>(d, "edit15Kod")->setText(QStringLiteral("KOD-%1").arg(typ));
}

// Passes the memo text through W so it can be compared with Popis.View().
std::string Cps(const QString& s) {
    return W(s);
}

// SetUp gives the keyword list three entries before the window opens.
class EditorTest : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        TNMediaList& db = Databaze();
        for (const char* k : {"Dobrodružný", "Čtení na léto", "Pro děti"})
            db.KeyWords.Pridej(Cz(k));
        Otevri();
    }
};

} // namespace

// Fills and saves a new record of each type, then checks the stored fields against the typed
// values. It reopens the record and compares Stav of the page before and after. Last, it saves the
// catalogue to a file, reads it back and writes it again.
TEST_F(EditorTest, EveryFieldOfEveryTypeReachesTheCatalogueAndItsFile) {
    TNMediaList& db = Databaze();
    for (int typ : {TypAudio, TypVideo, TypKniha}) {
        SCOPED_TRACE(typ);
        std::map<QString, QString> zadano;
        QString popis;
        const bool ulozeno = Editor(-1, typ, [&](TfrmUnidlg* d) {
            VyplnVse(d, typ);
            zadano = Stav(d);
            popis =
                Ov<QPlainTextEdit>(d, typ == TypAudio ? "memo15AudioPopis" : "memo15Popis")->toPlainText();
            d->btnUlozitClick();
        });
        // The first message is streamed only on failure, so an empty list is never indexed.
        ASSERT_TRUE(rec.zpravy.empty()) << rec.zpravy[0].TextUtf8();
        ASSERT_TRUE(ulozeno);
        const int j = db.Zaznamy.Pocet() - 1;
        const TNMediaItem& z = db.Zaznamy[j];
        EXPECT_EQ(z.Typ, typ);
        EXPECT_EQ(z.Nazev.View(), Cz("Ř Nazev"));
        EXPECT_EQ(z.Interpret.View(), Cz("Ř Autor"));
        EXPECT_EQ(z.Kod.View(), "KOD-" + std::to_string(typ));
        // 123 Kč and 45 haléřů make 123 × 100 + 45 = 12345; the rent fee of 21 and 07 gives 2107.
        EXPECT_EQ(z.PorizovaciCena, 12345);
        EXPECT_EQ(z.Pujcovne, 2107);
        EXPECT_EQ(z.Hodnoceni, 80);
        EXPECT_EQ(z.DatumVydani.Rok, 1999);
        EXPECT_EQ(z.DatumVydani.Mesic, 5);
        EXPECT_EQ(z.DatumVydani.Den, 17);
        EXPECT_EQ(z.DatumPorizeni.Rok, 1999);
        EXPECT_EQ(z.Original, 2);
        EXPECT_TRUE(z.NaSeznamuPrani);
        EXPECT_TRUE(z.MamShlednuto);
        EXPECT_EQ(z.Popis.View(), Cps(popis));
        // Row 1 of each check list, as VyplnVse checked it.
        EXPECT_EQ(z.Kategorie, std::vector<int32_t>{db.Kategorie[1].Id});
        EXPECT_EQ(z.Keywords, std::vector<int32_t>{db.KeyWords[1].Id});
        ASSERT_EQ(z.Obaly.Pocet(), 1);
        EXPECT_EQ(z.Obaly[0].Nazev.View(), Cz("Ř ObalNazev"));
        // The new record took the latest identifier handed out.
        EXPECT_EQ(z.Id, db.DalsiId - 1);
        if (typ == TypAudio) {
            ASSERT_TRUE(z.Audio);
            EXPECT_EQ(z.Audio->Vydavatel.View(), Cz("Ř AudioVydavatel"));
            EXPECT_TRUE(z.Audio->OchranaProtiKopirovani);
            ASSERT_EQ(z.Audio->Media.Pocet(), 1);
            EXPECT_EQ(z.Audio->Media[0].Typ, 2);
            ASSERT_EQ(z.Audio->Media[0].Stopy.Pocet(), 1);
            const TNMediaAudioStopa& s = z.Audio->Media[0].Stopy[0];
            EXPECT_EQ(s.Cislo, 4);
            EXPECT_EQ(s.DelkaMinuty, 7);
            EXPECT_EQ(s.DelkaSekundy, 42);
            EXPECT_EQ(s.Text.View(), Cz("Ř AudioStopyText"));
        } else if (typ == TypVideo) {
            ASSERT_TRUE(z.Video);
            EXPECT_EQ(z.Video->Delka, 125);
            EXPECT_EQ(z.Video->KvalitaObrazu, 2);
            EXPECT_FALSE(z.Video->Barevny);
            EXPECT_EQ(z.Video->Zvuky, std::vector<int32_t>{db.Zvuky[1].Id});
            EXPECT_EQ(z.Video->Titulky, std::vector<int32_t>{db.Titulky[1].Id});
            EXPECT_EQ(z.Video->Regiony, std::vector<int32_t>{db.Regiony[1].Id});
            ASSERT_EQ(z.Video->Postavy.Pocet(), 1);
            EXPECT_EQ(z.Video->Postavy[0].Postava.View(), Cz("Ř VideoPostava"));
            EXPECT_TRUE(z.Video->Postavy[0].HlavniRole);
            ASSERT_EQ(z.Video->Media.Pocet(), 1);
            ASSERT_EQ(z.Video->Media[0].Stopy.Pocet(), 1);
            EXPECT_EQ(z.Video->Media[0].Stopy[0].Delka, 95);
            EXPECT_EQ(z.Video->Media[0].Stopy[0].Rozliseni.View(), Cz("Ř VideoStopyRozliseni"));
        } else {
            ASSERT_TRUE(z.Kniha);
            EXPECT_EQ(z.Kniha->ISBN.View(), Cz("Ř KnihaISBN"));
            EXPECT_EQ(z.Kniha->PocetStran, 321);
            EXPECT_EQ(z.Kniha->StavKnihy, 2);
            EXPECT_EQ(z.Kniha->DatumVydaniOriginalu.Rok, 1999);
            ASSERT_EQ(z.Kniha->Kapitoly.Pocet(), 1);
            EXPECT_EQ(z.Kniha->Kapitoly[0].OdStranky, 17);
            EXPECT_EQ(z.Kniha->Kapitoly[0].Nazev.View(), Cz("Ř KnihaKapitolyNazev"));
        }
        EXPECT_TRUE(db.Upraveno);

        // Opened again, the editor shows exactly what was typed.
        std::map<QString, QString> znovu;
        // No save here: VDialogu closes the dialog with Zavřít, and the result is ignored.
        Editor(j, typ, [&](TfrmUnidlg* d) { znovu = Stav(d); });
        EXPECT_EQ(znovu, zadano);
    }
    // Saved and read back, the file holds the same records and writes the same bytes.
    const std::string cesta = home.dir() / "ulozeno.dtb";
    // Writing, reading and writing again must give identical bytes.
    ASSERT_TRUE(db.UlozSoubor(cesta));
    TNMediaList znovu;
    ASSERT_EQ(znovu.NactiSoubor(cesta, ""), VysledekOtevreni::Ok);
    ASSERT_EQ(znovu.Zaznamy.Pocet(), db.Zaznamy.Pocet());
    for (int j = 0; j < db.Zaznamy.Pocet(); ++j)
        EXPECT_TRUE(znovu.Zaznamy[j].StejnaData(db.Zaznamy[j])) << j;
    // ZapisData with db.Ulozeno must produce exactly the bytes UlozSoubor wrote.
    EXPECT_EQ(znovu.ZapisData(db.Ulozeno), ReadFile(cesta));
}

// Two paths are covered. Zavřít after many edits leaves both the record and Upraveno untouched.
// Saving with no edits reproduces every field, including amounts and an absent release date set
// directly in the catalogue.
TEST_F(EditorTest, UnchangedSaveKeepsEveryFieldAndZavritKeepsTheRecordAfterManyEdits) {
    TNMediaList& db = Databaze();
    for (int typ : {TypAudio, TypVideo, TypKniha}) {
        SCOPED_TRACE(typ);
        ASSERT_TRUE(Editor(-1, typ, [&](TfrmUnidlg* d) {
            VyplnVse(d, typ);
            d->btnUlozitClick();
        }));
        const int j = db.Zaznamy.Pocet() - 1;
        // Amounts whose haléře need a leading zero, and no release date.
        db.Zaznamy[j].PorizovaciCena = 1205;
        db.Zaznamy[j].Pujcovne = 5;
        db.Zaznamy[j].DatumVydani = TNDatumCas();
        // Year 0 stands for no release date.
        db.Zaznamy[j].DatumVydani.Rok = 0;
        const TNMediaItem pred = db.Zaznamy[j];

        db.Upraveno = false;
        // Without btnUlozitClick the step leaves the dialog open, so VDialogu closes it with
        // Zavřít and false comes back.
        EXPECT_FALSE(Editor(j, typ, [&](TfrmUnidlg* d) {
            VyplnVse(d, typ);
            Napis(d, "edit15Nazev", "Jiný název");
            Klik(d, "btn15PridatObal");
        }));
        EXPECT_TRUE(db.Zaznamy[j].StejnaData(pred));
        EXPECT_FALSE(db.Upraveno);

        EXPECT_TRUE(Editor(j, typ, [&](TfrmUnidlg* d) { d->btnUlozitClick(); }));
        TNMediaItem ocekavano = pred;
        // Zmeneno is taken from the record after the save, so the comparison ignores only that
        // field.
        ocekavano.Zmeneno = db.Zaznamy[j].Zmeneno;
        EXPECT_TRUE(db.Zaznamy[j].StejnaData(ocekavano));
        EXPECT_EQ(db.Zaznamy[j].DatumVydani.Rok, 0);
        EXPECT_EQ(db.Zaznamy[j].PorizovaciCena, 1205);
        EXPECT_EQ(db.Zaznamy[j].Pujcovne, 5);
    }
    EXPECT_TRUE(rec.zpravy.empty());
}

// For each type, checks the visible tabs in order and the captions and window title of a new
// record. It then checks the captions of an existing video record.
TEST_F(EditorTest, TypesShowTheirTabsAndTexts) {
    struct Ocekavani {
        int typ;
        const char *tabs, *typText, *autor, *mam, *titulekNovy;
    };
    const Ocekavani tabulka[] = {
        {TypAudio, "Základní údaje|Popis|Média|Stopy|Obaly|Klíčová slova|Ostatní|", "AUDIO",
         "Interpret: ", "Mám poslechnuto", "Přidat nový audio záznam"},
        {TypVideo, "Základní údaje|Popis|Film|Zvuk|Postavy|Média|Stopy|Obaly|Klíčová slova|Ostatní|", "VIDEO",
         "Režie: ", "Mám shlédnuto", "Přidat nový video záznam"},
        {TypKniha, "Základní údaje|Popis|Kniha|Kapitoly|Obaly|Klíčová slova|Ostatní|", "KNIHA",
         "Autor: ", "Mám přečteno", "Přidat novou knihu"},
    };
    for (const auto& o : tabulka) {
        QString tabs, typText, autor, mam, titulek, audioPopis;
        Editor(-1, o.typ, [&](TfrmUnidlg* d) {
            auto* t = Ov<QTabWidget>(d, "pagec15Vlastnosti");
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) tabs += t->tabText(i) + "|";
            typText = Ov<QLabel>(d, "label15Typ")->text();
            autor = Ov<QLabel>(d, "label15Autor")->text();
            mam = Ov<QCheckBox>(d, "check15MamShlednuto")->text();
            titulek = d->windowTitle();
            // For every type, tab 2 is the audio description page, and it is visible only for
            // audio.
            audioPopis = t->widget(2)->objectName() + (t->isTabVisible(2) ? "+" : "-");
        });
        EXPECT_EQ(tabs, U(o.tabs)) << o.typ;
        EXPECT_EQ(typText, U(o.typText));
        EXPECT_EQ(autor, U(o.autor));
        EXPECT_EQ(mam, U(o.mam));
        EXPECT_EQ(titulek, U(o.titulekNovy));
        EXPECT_EQ(audioPopis, o.typ == TypAudio ? "tab15AudioPopis+" : "tab15AudioPopis-");
    }
    // An existing record: its own caption, its title, and the loan state "NE" without dates.
    const int j = Pridej(TypVideo, "Pelíšky");
    QString titulek, nadpis, pujceno;
    bool pujckaVidet = true;
    Editor(j, TypVideo, [&](TfrmUnidlg* d) {
        titulek = d->windowTitle();
        nadpis = Ov<QLabel>(d, "labelNadpis")->text();
        pujceno = Ov<QLineEdit>(d, "edit15Pujceno")->text();
        // isVisibleTo(d) checks only the button and its parents up to the dialog, not whether the
        // dialog itself is shown.
        pujckaVidet = Ov<QPushButton>(d, "btn15Pujcka")->isVisibleTo(d);
    });
    EXPECT_EQ(titulek, U("Upravit Video záznam"));
    EXPECT_EQ(nadpis, U("Pelíšky"));
    EXPECT_EQ(pujceno, U("NE"));
    EXPECT_FALSE(pujckaVidet);
}

// Each case edits the vlastni record and saves. A refused case must show one message titled Chyba,
// leave focus on the offending edit and leave the record unchanged. A nullptr case must save
// without any message.
TEST_F(EditorTest, SavingRefusesWithTheDocumentedMessagesAndFocus) {
    TNMediaList& db = Databaze();
    // jina holds ABC so that vlastni can collide with it. vlastni's own XYZ must not count as a
    // collision, and abc saves, so the code comparison tells case apart.
    const int jina = Pridej(TypAudio, "Jiná");
    db.Zaznamy[jina].Kod = TNString("ABC");
    const int vlastni = Pridej(TypAudio, "Vlastní");
    db.Zaznamy[vlastni].Kod = TNString("XYZ");
    struct Pripad {
        const char* popis;
        std::function<void(TfrmUnidlg*)> vstup;
        const char* zprava; // nullptr: saved
        const char* fokus;
    };
    // The amount limit of 655,35 Kč is 65535 haléřů, so 700 Kč (70000) and 99999 Kč both fail.
    // Track seconds stop at 59 and minutes at 255.
    const Pripad pripady[] = {
        {"empty title", [](TfrmUnidlg* d) { Napis(d, "edit15Nazev", ""); }, "Není vyplněn název záznamu!",
         "edit15Nazev"},
        {"code of another record", [](TfrmUnidlg* d) { Napis(d, "edit15Kod", "ABC"); },
         "Označení záznamu se již v databázi nachází!\nPoložka Označení musí být unikátní nebo prázdná.",
         "edit15Kod"},
        {"own code", [](TfrmUnidlg* d) { Napis(d, "edit15Kod", "XYZ"); }, nullptr, nullptr},
        {"code differing in case", [](TfrmUnidlg* d) { Napis(d, "edit15Kod", "abc"); }, nullptr, nullptr},
        {"rating over 100", [](TfrmUnidlg* d) { Napis(d, "edit15Hodnoceni", "150"); },
         "Hodnota položky Hodnocení musí být mezi 0 a 100!\nHodnota bude automaticky nastavena na 0.",
         "edit15Hodnoceni"},
        {"price beyond the file", [](TfrmUnidlg* d) { Napis(d, "edit15PorizovaciCena", "700"); },
         "Hodnota položky Pořizovací cena musí být mezi 0 a 655,35 Kč!\nHodnota bude automaticky nastavena "
         "na 0.",
         "edit15PorizovaciCena"},
        {"rent fee beyond the file", [](TfrmUnidlg* d) { Napis(d, "edit15Pujcovne", "99999"); },
         "Hodnota položky Půjčovné musí být mezi 0 a 655,35 Kč!\nHodnota bude automaticky nastavena na 0.",
         "edit15Pujcovne"},
        {"seconds of a track",
         [](TfrmUnidlg* d) {
             // A medium and a track first, so that the track edits exist to type into.
             Klik(d, "btn15AudioMediaPridat");
             Klik(d, "btn15AudioStopyPridat");
             Napis(d, "edit15AudioStopyDelkaSekundy", "75");
         },
         "Hodnota položky Délka stopy - sekundy musí být mezi 0 a 59!\nHodnota bude automaticky nastavena na "
         "0.",
         "edit15AudioStopyDelkaSekundy"},
        {"track minutes beyond the file",
         [](TfrmUnidlg* d) {
             Klik(d, "btn15AudioMediaPridat");
             Klik(d, "btn15AudioStopyPridat");
             Napis(d, "edit15AudioStopyDelkaMinuty", "300");
         },
         "Hodnota položky Délka stopy - minuty musí být mezi 0 a 255!", "edit15AudioStopyDelkaMinuty"},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.popis);
        rec.zpravy.clear();
        // Snapshot per case, because the saving cases change the record; each refusal is compared
        // with the state just before it.
        const TNMediaItem pred = db.Zaznamy[vlastni];
        QString fokus;
        const bool ulozeno = Editor(vlastni, TypAudio, [&](TfrmUnidlg* d) {
            p.vstup(d);
            d->btnUlozitClick();
            // Read right after the refused save, while the dialog is still open.
            if (d->focusWidget()) fokus = d->focusWidget()->objectName();
        });
        if (!p.zprava) {
            EXPECT_TRUE(ulozeno);
            EXPECT_TRUE(rec.zpravy.empty());
            continue;
        }
        EXPECT_FALSE(ulozeno);
        ASSERT_EQ(rec.zpravy.size(), 1u);
        EXPECT_EQ(rec.zpravy[0].TextUtf8(), p.zprava);
        EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Chyba");
        EXPECT_EQ(fokus, QString::fromLatin1(p.fokus));
        EXPECT_TRUE(db.Zaznamy[vlastni].StejnaData(pred));
    }
}

// Letters are removed from digit-only edits, a single haléř digit counts as tenths, and a year of
// 0 interacts with the date edit.
TEST_F(EditorTest, DigitEditsKeepOnlyDigitsAndTheReleaseYearDrivesTheDate) {
    TNMediaList& db = Databaze();
    const int j = Pridej(TypKniha, "Babička", "", 1855);
    QString cena, rok, rokPoNule;
    int kurzor = -1;
    bool nastaveno = false;
    ASSERT_TRUE(Editor(j, TypKniha, [&](TfrmUnidlg* d) {
        auto* e = Ov<QLineEdit>(d, "edit15PorizovaciCena");
        e->setFocus();
        e->selectAll();
        // After selectAll, typing 12a replaces the text. The letter is dropped, and the cursor
        // stays at 2, after the kept digits.
        QTest::keyClicks(e, "12a");
        cena = e->text();
        kurzor = e->cursorPosition();
        auto* r = Ov<QLineEdit>(d, "edit15RokVydani");
        // setText is filtered as well, not only keystrokes: 1855x becomes 1855.
        r->setText(QStringLiteral("1855x"));
        rok = r->text();
        // A single haléř digit counts as tenths.
        Napis(d, "edit15PorizovaciCenaHalere", "5");
        // Year 0 empties the edit, and a date picked afterwards is the release date.
        r->setFocus();
        r->setText(QStringLiteral("0"));
        Ov<QLineEdit>(d, "edit15Nazev")->setFocus();
        rokPoNule = r->text();
        // Picked after the year was cleared, this date becomes the release date on save.
        Ov<QDateEdit>(d, "date15DatumVydani")->setDate(QDate(2001, 3, 4));
        // Shows that the step ran to its end.
        nastaveno = true;
        d->btnUlozitClick();
    }));
    EXPECT_EQ(cena, "12");
    EXPECT_EQ(kurzor, 2);
    EXPECT_EQ(rok, "1855");
    EXPECT_TRUE(rokPoNule.isEmpty());
    EXPECT_TRUE(nastaveno);
    // 12 Kč plus a haléř digit of 5 read as tenths: 12 × 100 + 50 = 1250.
    EXPECT_EQ(db.Zaznamy[j].PorizovaciCena, 1250);
    EXPECT_EQ(db.Zaznamy[j].DatumVydani.Rok, 2001);
    EXPECT_EQ(db.Zaznamy[j].DatumVydani.Mesic, 3);
    // Year 0 without picking a date: no release date.
    ASSERT_TRUE(Editor(j, TypKniha, [&](TfrmUnidlg* d) {
        Napis(d, "edit15RokVydani", "0");
        d->btnUlozitClick();
    }));
    EXPECT_EQ(db.Zaznamy[j].DatumVydani.Rok, 0);
}

// Tracks belong to the medium chosen in two linked medium combos. The test adds two media and
// tracks on the second, then moves items and deletes a medium with both answers.
TEST_F(EditorTest, MediaAndTracksFollowTheSelectedMediumAndTheirLimits) {
    TNMediaList& db = Databaze();
    const int j = Pridej(TypVideo, "Koncert");
    ASSERT_TRUE(Editor(j, TypVideo, [&](TfrmUnidlg* d) {
        auto* zalozky = Ov<QTabWidget>(d, "pagec15Vlastnosti");
        // No medium yet: tracks cannot be added and the media tab comes up.
        Klik(d, "btn15VideoStopyPridat");
        // So far exactly one message, the refusal, and the media tab has been brought forward.
        ASSERT_EQ(rec.zpravy.size(), 1u);
        EXPECT_EQ(rec.zpravy[0].TextUtf8(),
                  "Nejprve zvolte nebo přidejte médium, na které se mají stopy přidat!");
        EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Zvolte médium");
        EXPECT_EQ(zalozky->currentWidget()->objectName(), "tab15VideoMedia");

        Klik(d, "btn15VideoMediaPridat");
        Napis(d, "edit15VideoMediumOznaceni", "");
        Napis(d, "edit15VideoMediumNazev", "Koncert");
        // Index 4 of the type combo shows as [DVD] in the medium's label.
        Ov<QComboBox>(d, "combo15VideoMediumTyp")->setCurrentIndex(4);
        Klik(d, "btn15VideoMediaPridat");
        Napis(d, "edit15VideoMediumOznaceni", "CD 2");
        auto* combo = Ov<QComboBox>(d, "combo15VideoMedium");
        auto* combo2 = Ov<QComboBox>(d, "combo15VideoMedium2");
        // With no designation, the label uses the name and type, as in 1) Koncert [DVD]. The
        // second medium shows its designation, as in 2) CD 2, and the newly added medium is
        // selected.
        EXPECT_EQ(combo->itemText(0), "1) Koncert [DVD]");
        EXPECT_EQ(combo2->itemText(1), U("2) CD 2"));
        EXPECT_EQ(combo2->currentIndex(), 1);
        // Tracks belong to the selected medium.
        Klik(d, "btn15VideoStopyPridat");
        Klik(d, "btn15VideoStopyPridat");
        Napis(d, "edit15VideoStopyNazev", "Druhá");
        auto* stopy = Ov<QListWidget>(d, "list15VideoStopy");
        EXPECT_EQ(stopy->count(), 2);
        EXPECT_EQ(stopy->item(1)->text(), U("Druhá"));
        Klik(d, "btn15VideoStopyVys");
        EXPECT_EQ(stopy->item(0)->text(), U("Druhá"));
        EXPECT_EQ(stopy->currentRow(), 0);
        // The two combos follow each other. Medium 1 has no tracks, so the delete button is
        // disabled.
        combo2->setCurrentIndex(0);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(stopy->count(), 0);
        EXPECT_FALSE(Ov<QPushButton>(d, "btn15VideoStopySmazat")->isEnabled());
        // Moving the medium takes its tracks along.
        combo->setCurrentIndex(1);
        // Medium 2 moves to index 0 with its two tracks.
        Klik(d, "btn15VideoMediaVys");
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(stopy->count(), 2);
        // "No" keeps the medium with its tracks; "Yes" removes both.
        rec.setNextAnswer(seam::Odpoved::Ne);
        Klik(d, "btn15VideoMediaSmazat");
        EXPECT_EQ(combo->count(), 2);
        rec.setNextAnswer(seam::Odpoved::Ano);
        Klik(d, "btn15VideoMediaSmazat");
        // Yes removes the selected medium at index 0 together with its two tracks, leaving Koncert
        // with none.
        EXPECT_EQ(combo->count(), 1);
        EXPECT_EQ(rec.zpravy.back().TextUtf8(),
                  "Opravdu si přejete odstranit informaci o vybraném médiu včetně stop?");
        d->btnUlozitClick();
    }));
    ASSERT_EQ(db.Zaznamy[j].Video->Media.Pocet(), 1);
    EXPECT_EQ(db.Zaznamy[j].Video->Media[0].Nazev.View(), "Koncert");
    EXPECT_EQ(db.Zaznamy[j].Video->Media[0].Stopy.Pocet(), 0);
}

// Each sub-list starts at its limit. Adding one more item must show an information message with
// the capacity text and change nothing but Zmeneno.
TEST_F(EditorTest, FullSubListsRefuseAnotherItemWithTheirMessage) {
    TNMediaList& db = Databaze();
    const int audio = Pridej(TypAudio, "Plné");
    // Zmen is called with the maximum each message names: 100 media, 500 tracks on medium 0, 500
    // characters, 500 chapters and 8 covers.
    db.Zaznamy[audio].Audio->Media.Zmen(100);
    db.Zaznamy[audio].Audio->Media[0].Stopy.Zmen(500);
    const int video = Pridej(TypVideo, "Plné");
    db.Zaznamy[video].Video->Postavy.Zmen(500);
    const int kniha = Pridej(TypKniha, "Plné");
    db.Zaznamy[kniha].Kniha->Kapitoly.Zmen(500);
    const int obaly = Pridej(TypKniha, "Obaly");
    db.Zaznamy[obaly].Obaly.Zmen(8);
    struct Pripad {
        int j, typ;
        std::function<void(TfrmUnidlg*)> pridej;
        const char *titulek, *text;
    };
    // Shared ending of every capacity message.
    const char* konec = ".\n\nPokud Vám kapacita nestačí, kontaktujte, prosíme, naši technickou podporu.";
    const Pripad pripady[] = {
        {audio, TypAudio, [](TfrmUnidlg* d) { Klik(d, "btn15AudioMediaPridat"); },
         "Nelze přidat další médium",
         "Nelze přidat další médium, databáze je plná!\nMaximální počet médií v jednom záznamu je 100"},
        {audio, TypAudio, [](TfrmUnidlg* d) { Klik(d, "btn15AudioStopyPridat"); }, "Nelze přidat další stopu",
         "Nelze přidat další stopu, databáze je plná!\nMaximální počet stop v jednom záznamu je 500"},
        {video, TypVideo, [](TfrmUnidlg* d) { Klik(d, "btn15VideoPostavyPridat"); },
         "Nelze přidat další postavu",
         "Nelze přidat další postavu, databáze je plná!\nMaximální počet postav v jednom záznamu je 500"},
        {kniha, TypKniha,
         [](TfrmUnidlg* d) {
             QTest::mouseClick(Ov<QLabel>(d, "label15KnihaKapitolyPridat"), Qt::LeftButton);
         },
         "Nelze přidat další kapitolu",
         "Nelze přidat další kapitolu, databáze je plná!\nMaximální počet kapitol v jednom záznamu je 500"},
        {obaly, TypKniha, [](TfrmUnidlg* d) { Klik(d, "btn15PridatObal"); }, "Nelze přidat další obal",
         "Nelze přidat další obal, databáze je plná!\nMaximální počet obalů u jednoho záznamu je 8"},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.titulek);
        rec.zpravy.clear();
        const TNMediaItem pred = db.Zaznamy[p.j];
        // The refusal does not stop the dialog from saving.
        EXPECT_TRUE(Editor(p.j, p.typ, [&](TfrmUnidlg* d) {
            p.pridej(d);
            d->btnUlozitClick();
        }));
        ASSERT_EQ(rec.zpravy.size(), 1u);
        EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), p.titulek);
        EXPECT_EQ(rec.zpravy[0].TextUtf8(), std::string(p.text) + konec);
        EXPECT_EQ(rec.zpravy[0].ikona, seam::Ikona::Informace);
        TNMediaItem ocekavano = pred;
        // Only Zmeneno may differ after the save.
        ocekavano.Zmeneno = db.Zaznamy[p.j].Zmeneno;
        EXPECT_TRUE(db.Zaznamy[p.j].StejnaData(ocekavano));
    }
    // Another medium of the same record still takes tracks.
    EXPECT_TRUE(Editor(audio, TypAudio, [&](TfrmUnidlg* d) {
        Ov<QComboBox>(d, "combo15AudioMedium")->setCurrentIndex(1);
        Klik(d, "btn15AudioStopyPridat");
        d->btnUlozitClick();
    }));
    EXPECT_EQ(db.Zaznamy[audio].Audio->Media[1].Stopy.Pocet(), 1);
}

// Actors Dvořák, Čech, Cibulka and Čech get roles 0 to 3. Collation orders C before Č before D, so
// sorting gives Cibulka/2, Čech/1, Čech/3, Dvořák/0. The two Čech rows keep their old order, and
// deleting row 3 drops Dvořák.
TEST_F(EditorTest, CharactersSortByCollationAndChaptersMove) {
    TNMediaList& db = Databaze();
    const int j = Pridej(TypVideo, "Obsazení");
    TNMediaVideoPostavy& p = db.Zaznamy[j].Video->Postavy;
    for (const char* herec : {"Dvořák", "Čech", "Cibulka", "Čech"}) {
        const int i = p.Pridej();
        p[i].Herec = TNString(Cz(herec));
        p[i].Postava = TNString(std::to_string(i));
    }
    ASSERT_TRUE(Editor(j, TypVideo, [&](TfrmUnidlg* d) {
        Klik(d, "btn15VideoPostavyPodleHercu");
        Ov<QListWidget>(d, "list15VideoPostavy")->setCurrentRow(3);
        Klik(d, "btn15VideoPostavySmazat");
        d->btnUlozitClick();
    }));
    std::vector<std::string> poradi;
    for (const auto& c : db.Zaznamy[j].Video->Postavy)
        poradi.push_back(c->Herec.Str() + "/" + c->Postava.Str());
    EXPECT_EQ(poradi, (std::vector<std::string>{"Cibulka/2", Cz("Čech/1"), Cz("Čech/3")}));

    const int k = Pridej(TypKniha, "Kapitoly");
    ASSERT_TRUE(Editor(k, TypKniha, [&](TfrmUnidlg* d) {
        auto* pridat = Ov<QLabel>(d, "label15KnihaKapitolyPridat");
        QTest::mouseClick(pridat, Qt::LeftButton);
        Napis(d, "edit15KnihaKapitolyNazev", "První");
        QTest::mouseClick(pridat, Qt::LeftButton);
        // A new chapter shows the default name.
        EXPECT_EQ(Ov<QLineEdit>(d, "edit15KnihaKapitolyNazev")->text(), U("Název kapitoly"));
        // The second chapter moves up, so První ends at index 1.
        Klik(d, "btn15KnihaKapitolyVys");
        d->btnUlozitClick();
    }));
    ASSERT_EQ(db.Zaznamy[k].Kniha->Kapitoly.Pocet(), 2);
    EXPECT_EQ(db.Zaznamy[k].Kniha->Kapitoly[1].Nazev.View(), Cz("První"));
}

// Each lambda is queued before the call that opens a dialog, so it runs inside that dialog's event
// loop. The nested one runs inside the editor opened from the type page.
TEST_F(EditorTest, MainWindowCommandsOpenTheEditorAndRefreshTheList) {
    // "Přidat nové Video" on the side panel.
    QTimer::singleShot(0, [] {
        TfrmUnidlg* d = Horni();
        ASSERT_NE(d, nullptr);
        Napis(d, "edit15Nazev", "Nový film");
        d->btnUlozitClick();
    });
    // Returns only after the queued step has saved the dialog.
    okno->PridatZaznamPrimo(TypVideo);
    EXPECT_EQ(Nazvy(), std::vector<std::string>{"Nový film"});
    // A double click on the row edits it; the list shows the new title at once.
    QTimer::singleShot(0, [] {
        TfrmUnidlg* d = Horni();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), U("Upravit Video záznam"));
        Napis(d, "edit15Nazev", "Přejmenovaný film");
        d->btnUlozitClick();
    });
    auto* seznam = okno->Seznam();
    // The double click lands on the only row of the list.
    QTest::mouseDClick(seznam->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(Nazvy(), std::vector<std::string>{"Přejmenovaný film"});
    // "Přidat nový záznam...": the type page, then the editor of that type.
    QTimer::singleShot(0, [] {
        Klik(Horni(), "btn4Kniha");
        QTimer::singleShot(0, [] {
            EXPECT_EQ(Horni()->windowTitle(), U("Přidat novou knihu"));
            Horni()->btnZavritClick();
        });
    });
    // The book editor is closed with Zavřít, so the count stays at one and no message appears.
    okno->findChild<QAction*>("mnuDBPridat")->trigger();
    EXPECT_TRUE(rec.zpravy.empty());
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 1);
}
