// The loan pages driven by their controls: lending from the main window with a borrower picked
// from the address book, paying, returning late, the overview's sorting and deleting.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "StrankySupport.h"
#include "UiSupport.h"
#include "ui/TextovePrikazy.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/dialog/pujcky/StrankyPujcek.h"
#include "ui/ovladace/THlavickaSeznamu.h"
#include "ui/ovladace/TSeznam.h"

namespace {

using stranky::Horni;
using stranky::Klik;
using stranky::Opust;
using stranky::Pis;
using stranky::Potom;

// V finds a control of type T by object name through stranky::Ovl.
template <class T> T* V(const char* jmeno) {
    return stranky::Ovl<T>(jmeno);
}

// Napis focuses the field, selects all and deletes with Backspace, then types through Pis. The
// field therefore gets real key events, as from a user. An empty text simply leaves the field
// cleared.
void Napis(const char* edit, const char* text) {
    QLineEdit* e = V<QLineEdit>(edit);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    Pis(e, QString::fromUtf8(text));
}

QString Text(const char* edit) {
    return V<QLineEdit>(edit)->text();
}

// Clicks row r at x = 30, at the vertical middle of that row relative to the first visible row.
// For example, row 3 with HorniRadek 1 and row height 20 gives y = 2·20 + 10 = 50.
void KlikniNaRadek(TSeznam* s, int r, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(s->viewport(), Qt::LeftButton, m,
                      QPoint(30, (r - s->HorniRadek()) * s->VyskaRadku() + s->VyskaRadku() / 2));
}

// The fixture starts every test with no loans, no contacts and a fresh contact selection. It swaps
// the address-opening hook for one that only records addresses, and restores the hook afterwards.
class PujckyStrankyTest : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        Databaze().Pujcky.Reset();
        G().Data().kontakty->Reset();
        G().VyberKontaktu = TNVyberKontaktu();
        // The previous hook is kept so TearDown can put it back.
        puvodniOtevreni_ = OtevriAdresuHook();
        // The hook reports success, so the code under test carries on as if the address had
        // opened.
        OtevriAdresuHook() = [this](const std::string& a, bool) {
            otevreno.push_back(a);
            return true;
        };
    }
    void TearDown() override {
        OtevriAdresuHook() = puvodniOtevreni_;
        OknoTest::TearDown();
    }
    // A loan straight in the loans list; returns its identifier.
    int32_t Pujcka(const char* nazev, const char* jmeno, int den, bool vraceno = false) {
        // Pujcka adds a loan lent on the given day of March 2026 and calls OznacProPrestaveni
        // after editing it. It returns the Id, which later tests look up with IndexPujcky.
        TNMediaPujcky& p = Databaze().Pujcky;
        const int i = p.Pridej();
        p[i].Nazev.Nastav(Cp(nazev));
        p[i].CeleJmeno.Nastav(Cp(jmeno));
        p[i].PujcenoDne.Nastav(den, 3, 2026);
        p[i].Vraceno = vraceno;
        p.OznacProPrestaveni();
        return p[i].Id;
    }
    // Zpravy returns the texts of all messages recorded by rec so far, in order, as UTF-8.
    std::vector<std::string> Zpravy() const {
        std::vector<std::string> v;
        for (const auto& z : rec.zpravy)
            v.push_back(z.TextUtf8());
        return v;
    }
    // otevreno holds every address handed to the hook, in call order.
    std::vector<std::string> otevreno;

  private:
    OtevriAdresuFn puvodniOtevreni_;
};

// The titles of the overview in display order.
std::vector<std::string> Poradi() {
    // Poradi walks the loans' filter in display order and maps each Filtr[i].Index back to the
    // loan's title.
    std::vector<std::string> v;
    const TNMediaPujcky& p = Databaze().Pujcky;
    for (int i = 0; i < p.Filtr.Pocet(); ++i)
        v.push_back(DoUtf8(p[p.Filtr[i].Index].Nazev.View()));
    return v;
}

} // namespace

TEST_F(PujckyStrankyTest, LendToAContactPayPartlyReturnLateAndReopenBothFiles) {
    const int film = Pridej(TypVideo, "Pelíšky", "Cosy Dens", 1999);
    Databaze().Zaznamy[film].Kod.Nastav("V-001");
    // Pujcovne is stored in hundredths, so 4550 must appear as 45 and 50 in the two fields.
    Databaze().Zaznamy[film].Pujcovne = 4550;
    TNKontakty& k = *G().Data().kontakty;
    k.Pridej(Cp("Alena Malá"));
    // Alena is added first and Petr second. The address-book click on row 1 below relies on Petr
    // being the second row.
    const int petr = k.Pridej(Cp("Petr Šťastný"));
    k[petr].Ulice.Nastav(Cp("Dlouhá 5"));
    k[petr].Obec.Nastav(Cp("Brno"));
    k[petr].PSC.Nastav("60200");
    k[petr].MobilniTelefon.Nastav("603111222");
    k[petr].Email.Nastav(Cp("petr.šťastný@example.cz"));
    k[petr].CisloPrukazu.Nastav("OP123");
    Otevri();
    // The film must be the current record, because the lend command acts on it.
    KlikniNaRadek(okno->Seznam(), 0);
    ASSERT_EQ(okno->AktualniIndexZaznamu(), film);

    // Lend: the record's data are filled in; the borrower comes from the address book.
    QString nadpis, typ, interpret;
    bool pujcenoViditelne = true;
    // The lambda is queued to act on the loan dialog that the trigger further down opens. Its
    // findings go into locals, which are checked after the trigger returns.
    Potom([&] {
        nadpis = Horni()->windowTitle();
        typ = V<QLabel>("nav21Typ")->text();
        interpret = V<QLabel>("label21Interpret")->text();
        EXPECT_EQ(Text("edit21Kod"), QStringLiteral("V-001"));
        EXPECT_EQ(Text("edit21Nazev"), QString::fromUtf8("Pelíšky"));
        EXPECT_EQ(Text("edit21PuvodniNazev"), QStringLiteral("Cosy Dens"));
        EXPECT_EQ(Text("edit21RokVydani"), QStringLiteral("1999"));
        EXPECT_EQ(Text("edit21Pujcovne") + "," + Text("edit21PujcovneHalere"), QStringLiteral("45,50"));
        EXPECT_EQ(V<QDateEdit>("date21PujcenoDne")->date(), QDate::currentDate());
        // This is captured before any date is set; the checks below expect the label to be hidden
        // at first and to read PŮJČENO once the dates are set.
        pujcenoViditelne = V<QLabel>("label21Pujceno")->isVisible();
        V<QPlainTextEdit>("memo21Poznamka")->setPlainText(QString::fromUtf8("vrátí po prázdninách"));
        // A phone number typed before the address-book pick must be replaced by the contact's
        // number (603111222).
        Napis("edit21Telefon", "000");
        // The nested lambda is queued for the address-book dialog that btn21NajitVAdresariKontaktu
        // opens. It picks row 1 (Petr) and confirms.
        Potom([&] {
            KlikniNaRadek(V<TSeznam>("list30Kontakty"), 1);
            Klik("btnUlozit"); // "OK"
        });
        Klik("btn21NajitVAdresariKontaktu");
        EXPECT_EQ(Text("edit21CeleJmeno"), QString::fromUtf8("Petr Šťastný"));
        EXPECT_EQ(Text("edit21Ulice"), QString::fromUtf8("Dlouhá 5"));
        EXPECT_EQ(Text("edit21Telefon"), QStringLiteral("603111222"));
        // What was typed before the address book stays.
        EXPECT_EQ(V<QPlainTextEdit>("memo21Poznamka")->toPlainText(),
                  QString::fromUtf8("vrátí po prázdninách"));
        Klik("btn21Email");
        // A partial payment: 20 Kč 5 (tenths: 50 haléřů).
        Napis("edit21Splaceno", "2x0");
        Napis("edit21SplacenoHalere", "5");
        Opust("edit21SplacenoHalere");
        EXPECT_EQ(Text("edit21Splaceno") + "," + Text("edit21SplacenoHalere"), QStringLiteral("20,50"));
        // The loan runs from 1 to 15 March, so a return on 20 March is five days late.
        V<QDateEdit>("date21PujcenoDne")->setDate(QDate(2026, 3, 1));
        V<QDateEdit>("date21MaVratitDne")->setDate(QDate(2026, 3, 15));
        EXPECT_EQ(V<QLabel>("label21Pujceno")->text(), QString::fromUtf8("PŮJČENO"));
        Klik("btnUlozit");
    });
    okno->findChild<QAction*>("mnuDBPujcitVratit")->trigger();
    EXPECT_EQ(nadpis, QString::fromUtf8("Nová půjčka"));
    EXPECT_EQ(typ, QString::fromUtf8(" Půjčené video:"));
    EXPECT_EQ(interpret, QString::fromUtf8("Režie:"));
    EXPECT_FALSE(pujcenoViditelne);
    // The mailto link carries the contact's address with its non-ASCII letters percent-encoded as
    // UTF-8.
    EXPECT_EQ(otevreno, std::vector<std::string>{"mailto:petr.%C5%A1%C5%A5astn%C3%BD@example.cz"});
    const TNMediaItem& z = Databaze().Zaznamy[film];
    ASSERT_TRUE(z.Pujceno);
    const int ip = Databaze().Pujcky.IndexPujcky(z.IdPujcky);
    ASSERT_GE(ip, 0);
    // 2050 hundredths is the 20,50 Kč typed above.
    EXPECT_EQ(Databaze().Pujcky[ip].Splaceno, 2050);
    EXPECT_TRUE(Databaze().Upraveno);

    // Return it late: the editor opens on the loan, the morale turns bad.
    QString moralka, stav, nadpis2;
    Potom([&] {
        nadpis2 = Horni()->windowTitle();
        EXPECT_EQ(Text("edit21CeleJmeno"), QString::fromUtf8("Petr Šťastný"));
        // The return date stays disabled until the Vraceno box is ticked.
        EXPECT_FALSE(V<QDateEdit>("date21VracenoDne")->isEnabled());
        V<QCheckBox>("check21Vraceno")->click();
        // Returning on the due date (15 March) rates DOBRÁ. Returning on 20 March must switch the
        // label to the late text in dark red (128, 0, 0).
        V<QDateEdit>("date21VracenoDne")->setDate(QDate(2026, 3, 15));
        EXPECT_EQ(V<QLabel>("label21PujcovniMoralka")->text(), QString::fromUtf8("DOBRÁ"));
        V<QDateEdit>("date21VracenoDne")->setDate(QDate(2026, 3, 20));
        moralka = V<QLabel>("label21PujcovniMoralka")->text();
        stav = V<QLabel>("label21Pujceno")->text();
        EXPECT_EQ(V<QLabel>("label21PujcovniMoralka")->palette().color(QPalette::WindowText),
                  QColor(128, 0, 0));
        Klik("btnUlozit");
    });
    okno->findChild<QAction*>("mnuDBPujcitVratit")->trigger();
    EXPECT_EQ(nadpis2, QStringLiteral("Upravit půjčku"));
    EXPECT_EQ(moralka, QString::fromUtf8("ŠPATNÁ, vráceno pozdě"));
    EXPECT_EQ(stav, QString::fromUtf8("VRÁCENO"));
    EXPECT_FALSE(Databaze().Zaznamy[film].Pujceno);

    // Save and reopen both files.
    const std::string katalog = home.dir() / "pujcky.dtb";
    // Both the catalogue and the contacts are saved, cleared from memory and loaded again, so
    // every check below reads reloaded data.
    ASSERT_TRUE(G().UlozDatabazi(katalog, true, true));
    ASSERT_TRUE(G().UlozKontaktyPrikaz());
    Databaze().Vycisti();
    k.Reset();
    ASSERT_TRUE(G().OtevriDatabazi(katalog, true));
    ASSERT_TRUE(k.NactiKontakty(G().CestaZNastaveni("SouborKontakty"), true));
    EXPECT_EQ(k.Pocet(), 2);
    ASSERT_EQ(Databaze().Zaznamy.Pocet(), 1);
    const TNMediaItem& z2 = Databaze().Zaznamy[0];
    EXPECT_FALSE(z2.Pujceno);
    ASSERT_EQ(Databaze().Pujcky.Pocet(), 1);
    const TNMediaPujcka& l = Databaze().Pujcky[0];
    // The loans list was reset in SetUp, so this first loan is expected to have Id 1.
    EXPECT_EQ(l.Id, 1);
    EXPECT_TRUE(l.Vraceno);
    EXPECT_EQ(l.Pujcovne, 4550);
    EXPECT_EQ(l.Splaceno, 2050);
    EXPECT_EQ(DoUtf8(l.CeleJmeno.View()), "Petr Šťastný");
    EXPECT_EQ(DoUtf8(l.Poznamka.View()), "vrátí po prázdninách");
    EXPECT_EQ(l.Typ, TypVideo);
    EXPECT_EQ(l.RokVydani.Rok, 1999);
    // The three day fields are compared together: lent on the 1st, due on the 15th, returned on
    // the 20th.
    EXPECT_EQ((std::array{l.PujcenoDne.Den, l.MaVratitDne.Den, l.VracenoDne.Den}),
              (std::array<uint16_t, 3>{1, 15, 20}));

    // The overview after reopening: the default columns sorted by title, one row, the status.
    QStringList sekce;
    QString status;
    Potom([&] {
        auto* h = V<THlavickaSeznamu>("header17Pujcky");
        for (int i = 0; i < h->count(); ++i)
            sekce << h->Titulek(i);
        status = V<QLabel>("label17Status")->text();
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    okno->findChild<QAction*>("mnuDBPrehledPujcek")->trigger();
    EXPECT_EQ(sekce.join('|').toStdString(),
              "|Název+|Půjčeno dne|Má vrátit|Vráceno dne|Půjčovné|Celé jméno|Průkaz č.");
    EXPECT_EQ(status, QStringLiteral("Položek: 1 | Označených: 1 | Celkem: 1"));
    // Zpravy()[0] is evaluated only when the list is non-empty, because gtest builds the message
    // only on failure.
    EXPECT_TRUE(Zpravy().empty()) << Zpravy()[0];
}

TEST_F(PujckyStrankyTest, EditorRefusesWhatItCannotSave) {
    const int film = Pridej(TypKniha, "Babička");
    Otevri();
    struct Pripad {
        const char* nazev;
        const char* jmeno;
        const char* pujcovne;
        const char* zprava;
        const char* nazevPoChybe;
    };
    // The cases are an empty title, an empty borrower and 656 Kč. The last exceeds the limit of
    // 655,35 Kč, which is 65535 hundredths.
    const Pripad pripady[] = {
        {"", "Jan", "10", "Zadejte název půjčovaného média!", "Babička"},
        {"Babička", "", "10", "Zadejte jméno půjčujícího!", "Babička"},
        {"Babička", "Jan", "656",
         "Hodnota položky Půjčovné musí být mezi 0 a 655,35 Kč!\nHodnota bude automaticky nastavena na 0.",
         "Babička"},
    };
    // Each case must keep the dialog open after OK and produce exactly its own message. Even in
    // the first case, where the title was cleared, the field is expected to read Babička after the
    // refusal.
    for (const Pripad& p : pripady) {
        // Messages are cleared so that each case sees only what its own attempt produced.
        rec.zpravy.clear();
        bool otevreno = false;
        QString nazevPoChybe;
        Potom([&] {
            Napis("edit21Nazev", p.nazev);
            Napis("edit21CeleJmeno", p.jmeno);
            Napis("edit21Pujcovne", p.pujcovne);
            Klik("btnUlozit");
            otevreno = Horni() != nullptr;
            nazevPoChybe = Text("edit21Nazev");
            // Escape closes the dialog without saving, so no loan is added by any case.
            QTest::keyClick(Horni(), Qt::Key_Escape);
        });
        okno->UniDialog("Pujcka", -1, film);
        EXPECT_TRUE(otevreno) << p.zprava;
        EXPECT_EQ(Zpravy(), std::vector<std::string>{p.zprava});
        EXPECT_EQ(nazevPoChybe, QString::fromUtf8(p.nazevPoChybe)) << p.zprava;
    }
    EXPECT_EQ(Databaze().Pujcky.Pocet(), 0);
    EXPECT_FALSE(Databaze().Zaznamy[film].Pujceno);
    // The largest amount the file holds is accepted.
    Potom([&] {
        Napis("edit21CeleJmeno", "Jan");
        Napis("edit21Pujcovne", "655");
        Napis("edit21PujcovneHalere", "35");
        Klik("btn21SplacenoVse");
        Napis("edit21Email", "");
        Klik("btn21Email");
        Klik("btnUlozit");
    });
    rec.zpravy.clear();
    EXPECT_TRUE(okno->UniDialog("Pujcka", -1, film));
    EXPECT_EQ(Zpravy(), std::vector<std::string>{"Zadejte e-mailovou adresu!"});
    ASSERT_EQ(Databaze().Pujcky.Pocet(), 1);
    // 65535 hundredths, the 655,35 Kč typed above, is stored in both the fee and the paid amount.
    EXPECT_EQ(Databaze().Pujcky[0].Pujcovne, 65535);
    EXPECT_EQ(Databaze().Pujcky[0].Splaceno, 65535);
}

TEST_F(PujckyStrankyTest, OverviewSortsDeletesAndCountsItsRows) {
    // The borrowers run from Adam to Zora in the reverse of the title order, so sorting by name
    // gives a distinct order. Only Dívka is marked as returned.
    Pujcka("Cesta", "Eva", 3);
    Pujcka("Amadeus", "Dan", 5);
    Pujcka("Bylo nebylo", "Cyril", 1);
    Pujcka("Dívka", "Bára", 4, true);
    Pujcka("Ezop", "Adam", 2);
    Pujcka("Fimfárum", "Zora", 6);
    Otevri();
    std::vector<std::vector<std::string>> poradi;
    std::vector<QString> stavy;
    Potom([&] {
        auto* h = V<THlavickaSeznamu>("header17Pujcky");
        auto* s = V<TSeznam>("list17Pujcky");
        // Titles carry a sort suffix such as "+", so sections are matched by prefix; -1 means not
        // found.
        auto sekce = [&](const char* titulek) {
            for (int i = 0; i < h->count(); ++i)
                if (h->Titulek(i).startsWith(QString::fromUtf8(titulek))) return i;
            return -1;
        };
        // klikni clicks 10 px into the named section at mid-height, then records the resulting
        // order.
        auto klikni = [&](const char* titulek) {
            const int k = sekce(titulek);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(k) + 10, h->height() / 2));
            poradi.push_back(Poradi());
        };
        poradi.push_back(Poradi());
        klikni("Název");
        // Sorting by borrower gives Adam (Ezop), Bára (Dívka), Cyril (Bylo nebylo), Dan (Amadeus),
        // Eva (Cesta), Zora (Fimfárum), which is poradi[2].
        klikni("Celé jméno");
        // Three selected and the current item on a fourth row: four loans go.
        KlikniNaRadek(s, 0);
        KlikniNaRadek(s, 1, Qt::ControlModifier);
        KlikniNaRadek(s, 2, Qt::ControlModifier);
        KlikniNaRadek(s, 3, Qt::ControlModifier);
        stavy.push_back(V<QLabel>("label17Status")->text());
        // The first question is answered No, so the button deletes nothing. The Delete key then
        // asks again and gets Yes, which is why the same question is recorded twice.
        rec.setNextAnswer(seam::Odpoved::Ne);
        Klik("btn17VymazatPujcku");
        rec.setNextAnswer(seam::Odpoved::Ano);
        QTest::keyClick(s, Qt::Key_Delete);
        poradi.push_back(Poradi());
        stavy.push_back(V<QLabel>("label17Status")->text());
        // Widths and order changed here are forgotten at the next opening.
        h->resizeSection(0, 80);
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    okno->UniDialog("Pujcky", -1, -1);
    const std::vector<std::string> podleNazvu = {"Amadeus", "Bylo nebylo", "Cesta",
                                                 "Dívka",   "Ezop",        "Fimfárum"};
    ASSERT_EQ(poradi.size(), 4u);
    EXPECT_EQ(poradi[0], podleNazvu);
    EXPECT_EQ(poradi[1], std::vector<std::string>(podleNazvu.rbegin(), podleNazvu.rend()));
    EXPECT_EQ(poradi[2],
              (std::vector<std::string>{"Ezop", "Dívka", "Bylo nebylo", "Amadeus", "Cesta", "Fimfárum"}));
    EXPECT_EQ(poradi[3], (std::vector<std::string>{"Cesta", "Fimfárum"}));
    EXPECT_EQ(stavy, (std::vector<QString>{"Položek: 6 | Označených: 4 | Celkem: 6",
                                           "Položek: 2 | Označených: 1 | Celkem: 2"}));
    EXPECT_EQ(Zpravy(), (std::vector<std::string>{"Přejete si trvale odstranit vybrané položky?",
                                                  "Přejete si trvale odstranit vybrané položky?"}));
    EXPECT_TRUE(Databaze().Upraveno);

    std::vector<std::string> znovu;
    int sirka = 0;
    Potom([&] {
        znovu = Poradi();
        sirka = V<THlavickaSeznamu>("header17Pujcky")->sectionSize(0);
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    okno->UniDialog("Pujcky", -1, -1);
    // Cesta and Fimfárum come out in the same order by title or by borrower, so this checks only
    // which loans remain.
    EXPECT_EQ(znovu, (std::vector<std::string>{"Cesta", "Fimfárum"}));
    EXPECT_NE(sirka, 80);
}

TEST_F(PujckyStrankyTest, OverviewEditsTheCurrentLoanAndRefusesDeletingNothing) {
    Pujcka("Amadeus", "Dan", 5);
    // Sorted by title, Bylo nebylo is row 1, after Amadeus.
    const int32_t id = Pujcka("Bylo nebylo", "Cyril", 1);
    Otevri();
    // -2 matches neither -1 nor any loan id, so a value left unset shows up as a failure.
    int32_t upravovano = -2;
    Potom([&] {
        auto* s = V<TSeznam>("list17Pujcky");
        // The nested lambda is queued for the editor that Return opens on the current row. The
        // editor's Index is expected to be the loan's Id.
        Potom([&] {
            upravovano = Horni()->Index;
            EXPECT_EQ(Text("edit21CeleJmeno"), QStringLiteral("Cyril"));
            Napis("edit21CeleJmeno", "Cyril Veselý");
            Klik("btnUlozit");
        });
        KlikniNaRadek(s, 1);
        QTest::keyClick(s, Qt::Key_Return);
        // Another button than the left one clears the selection; below the rows nothing is marked.
        QTest::mouseClick(s->viewport(), Qt::MiddleButton, {}, QPoint(30, 10 * s->VyskaRadku()));
        EXPECT_FALSE(V<QPushButton>("btn17UpravitPujcku")->isEnabled());
        // With nothing selected, Delete only reports that no item is chosen; both loans remain.
        QTest::keyClick(s, Qt::Key_Delete);
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    okno->UniDialog("Pujcky", -1, -1);
    EXPECT_EQ(upravovano, id);
    EXPECT_EQ(DoUtf8(Databaze().Pujcky[Databaze().Pujcky.IndexPujcky(id)].CeleJmeno.View()), "Cyril Veselý");
    EXPECT_EQ(Zpravy(), std::vector<std::string>{"Není vybrána žádná položka k označení!"});
    EXPECT_EQ(Databaze().Pujcky.Pocet(), 2);
}
