// The address book pages driven by their controls: contacts, groups, the group filter, birthdays.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "StrankySupport.h"
#include "UiSupport.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/dialog/kontakty/StrankyKontaktu.h"
#include "ui/ovladace/TSeznam.h"

namespace {

using stranky::Horni;
using stranky::Klik;
using stranky::Opust;
using stranky::Pis;
using stranky::Potom;

// Looks up a control by name on the page that is currently on top.
template <class T> T* V(const char* jmeno) {
    return stranky::Ovl<T>(jmeno);
}

// Clears the box first, so the typed text replaces the old value instead of adding to it.
void Napis(const char* edit, const char* text) {
    QLineEdit* e = V<QLineEdit>(edit);
    e->clear();
    Pis(e, QString::fromUtf8(text));
}

// Clicks the row of the address book's contact list.
void KlikniRadek(int radek, Qt::MouseButton tlacitko = Qt::LeftButton) {
    TSeznam* s = V<TSeznam>("list30Kontakty");
    // Clicks at x = 20 and y = row × row height + 10, inside the row. For example, row 1 with rows
    // 20 px high is clicked at y = 30.
    QTest::mouseClick(s->viewport(), tlacitko, {}, QPoint(20, radek * s->VyskaRadku() + 10));
}

// Reads the names that the address book shows from the application's selection indexes, not from
// the widget, so the filter's data can be checked on its own.
std::vector<std::string> Zobrazene() {
    std::vector<std::string> v;
    const TNIndexyKontaktu& l = G().VyberKontaktu.Adresar;
    for (int i = 0; i < l.Pocet; ++i)
        v.push_back(DoUtf8((*G().Data().kontakty)[l.Polozky[size_t(i)]].CeleJmeno.View()));
    return v;
}

class KontaktyStrankyTest : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        // Contacts, the contact selection and the static failure switch are reset so that no state
        // carries over between tests.
        Kontakty().Reset();
        G().VyberKontaktu = TNVyberKontaktu();
        TStrankaSkupinyKontaktu::SimulujSelhaniKopie = false;
        Otevri();
    }
    void TearDown() override {
        // The switch is static, so it is cleared again after each test, even when the test set it.
        TStrankaSkupinyKontaktu::SimulujSelhaniKopie = false;
        OknoTest::TearDown();
    }
    static TNKontakty& Kontakty() { return *G().Data().kontakty; }
    // A contact in the groups (positions in the default groups list).
    int Kontakt(const char* jmeno, std::vector<int> skupiny = {}) {
        const int i = Kontakty().Pridej(Cp(jmeno));
        for (int s : skupiny)
            Kontakty()[i].Skupiny.push_back(Kontakty().Skupiny[s].Id);
        return i;
    }
    // Tests read this file back to check what the pages wrote.
    std::string Soubor() const { return home.dir() / "kontakty.dat"; }
    // Each message becomes "text | title", so the whole sequence can be compared with one vector.
    std::vector<std::string> Zpravy() const {
        std::vector<std::string> v;
        for (const auto& z : rec.zpravy)
            v.push_back(z.TextUtf8() + " | " + z.TitulekUtf8());
        return v;
    }
};

} // namespace

TEST_F(KontaktyStrankyTest, CreateEditAndRemoveContactsWithTheDocumentedMessages) {
    std::vector<QString> titulky;
    bool okPovoleno = true;
    // The outer step runs in the address book. Each inner Potom is registered before the click
    // that opens the page it runs in.
    Potom([&] {
        TfrmUnidlg* adresar = Horni();
        titulky.push_back(V<QLabel>("label30Kontakty")->text());
        // A new contact: the empty name is refused, then the contact is added and written.
        Potom([&] {
            EXPECT_EQ(Horni()->windowTitle(), QString::fromUtf8("Přidat nový kontakt do adresáře"));
            // An empty name is refused and the editor stays on top.
            Klik("btnUlozit");
            EXPECT_NE(Horni(), adresar); // still open
            Napis("edit7CeleJmeno", "Jana Nováková");
            Napis("edit7Telefon1", "777123456");
            // Item 1 is the group at position 1, checked from the file at the end.
            V<QListWidget>("chlist7Skupiny")->item(1)->setCheckState(Qt::Checked);
            Klik("btnUlozit");
        });
        Klik("btn30NovyKontakt");
        titulky.push_back(V<QLabel>("label30Kontakty")->text());
        // Nothing picked yet: the commands are disabled, and refuse when run anyway.
        okPovoleno = adresar->btnUlozit->isEnabled() || V<QPushButton>("btn30Upravit")->isEnabled();
        // Calling the command directly gives the "k úpravě" message, and the Delete key gives "k
        // vymazání".
        static_cast<TStrankaAdresar*>(adresar->Stranka())->UpravitKontakt();
        QTest::keyClick(V<TSeznam>("list30Kontakty"), Qt::Key_Delete);
        // Pick the row and edit it: the editor shows the contact, the new name is kept.
        KlikniRadek(0);
        Potom([&] {
            EXPECT_EQ(Horni()->windowTitle(), QString::fromUtf8("Upravit kontakt"));
            EXPECT_EQ(V<QLineEdit>("edit7CeleJmeno")->text(), QString::fromUtf8("Jana Nováková"));
            EXPECT_EQ(V<QListWidget>("chlist7Skupiny")->item(1)->checkState(), Qt::Checked);
            Napis("edit7CeleJmeno", "Jana Dvořáková");
            Klik("btnUlozit");
        });
        Klik("btn30Upravit");
        // Delete: "no" keeps the contact, "yes" removes it and clears the pick.
        KlikniRadek(0);
        // "Ne" keeps the contact, so the title stays "1 / 1". "Ano" then deletes it through the
        // button, so both deletions ask the same question.
        rec.setNextAnswer(seam::Odpoved::Ne);
        QTest::keyClick(V<TSeznam>("list30Kontakty"), Qt::Key_Delete);
        titulky.push_back(V<QLabel>("label30Kontakty")->text());
        rec.setNextAnswer(seam::Odpoved::Ano);
        Klik("btn30Vymazat");
        titulky.push_back(V<QLabel>("label30Kontakty")->text());
        // The pick is cleared with the contact, so OK is disabled again.
        EXPECT_FALSE(adresar->btnUlozit->isEnabled());
        QTest::keyClick(adresar, Qt::Key_Escape);
    });
    // The address book opens through its menu action, and the nested steps run in order inside it.
    okno->findChild<QAction*>("mnuAdresar")->trigger();

    // Titles in order: before adding, after adding, after "no", after "yes".
    EXPECT_EQ(titulky, (std::vector<QString>{"Kontakty (0 / 0)", "Kontakty (1 / 1)", "Kontakty (1 / 1)",
                                             "Kontakty (0 / 0)"}));
    EXPECT_FALSE(okPovoleno);
    EXPECT_EQ(
        Zpravy(),
        (std::vector<std::string>{
            "Není vyplněna položka \"Celé jméno!\"\nTato položka je povinná.\nVyplňte ji a opakujte uložení "
            "kontaktu. | Chyba",
            "Není vybrán žádný kontakt k úpravě!\nKliknutím v okně Kontakty vyberte kontakt a akci "
            "opakujte. | Vyberte kontakt",
            "Není vybrán žádný kontakt k vymazání!\nKliknutím v okně Kontakty vyberte kontakt a akci "
            "opakujte. | Vyberte kontakt",
            "Opravdu si přejete vymazat kontakt Jana Dvořáková? | Vymazání kontaktu",
            "Opravdu si přejete vymazat kontakt Jana Dvořáková? | Vymazání kontaktu"}));
    EXPECT_EQ(Kontakty().Pocet(), 0);
    // The in-memory list is marked changed, and the file below still holds the last saved contact.
    EXPECT_TRUE(Kontakty().Zmeneno);
    EXPECT_EQ(G().VyberKontaktu.VybranyKontakt, -1);

    // Each saved contact was written to the contacts file at once: the edited one is there.
    TNKontakty zeSouboru;
    ASSERT_TRUE(zeSouboru.NactiKontakty(Soubor(), false));
    ASSERT_EQ(zeSouboru.Pocet(), 1);
    EXPECT_EQ(DoUtf8(zeSouboru[0].CeleJmeno.View()), "Jana Dvořáková");
    // The number typed into edit7Telefon1 is stored as MobilniTelefon.
    EXPECT_EQ(zeSouboru[0].MobilniTelefon.Str(), "777123456");
    EXPECT_EQ(zeSouboru[0].Skupiny, std::vector<int32_t>{Kontakty().Skupiny[1].Id});
}

TEST_F(KontaktyStrankyTest, GroupFilterOfTheAddressBook) {
    // Groups by position: 0 is "Rodina", 1 is "Přátelé", 4 is "Konkurenti"; Cyril is in none.
    Kontakt("Alena", {0});
    Kontakt("Bohouš", {1});
    Kontakt("Cyril");
    Kontakt("Dana", {4});
    struct Pripad {
        const char* nazev;
        std::function<void()> akce;
        std::vector<std::string> zobrazene;
        const char* polozka; // the drop-down list's item afterwards
        const char* hlavicka;
    };
    // Unchecks everything with btn30Nic, then checks the given rows. A negative row counts from
    // the end, so -1 is the last row, "Nezařazené".
    auto zaskrtni = [](std::vector<int> radky) {
        QListWidget* l = V<QListWidget>("chlist30Skupiny");
        Klik("btn30Nic");
        for (int r : radky)
            l->item(r < 0 ? l->count() + r : r)->setCheckState(Qt::Checked);
    };
    auto vyber = [](const char* text) {
        QComboBox* c = V<QComboBox>("combo30Skupiny");
        const int i = c->findText(QString::fromUtf8(text));
        ASSERT_GE(i, 0) << text;
        c->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated(), which only a user's choice emits, so it is
        // emitted here to run the page's handler.
        emit c->activated(i);
    };
    // The cases run in this order on one open page, and each starts from the filter the one before
    // it left.
    const std::vector<Pripad> pripady = {
        {"everything at first",
         [] {},
         {"Alena", "Bohouš", "Cyril", "Dana"},
         "Všechny skupiny",
         " Zobrazené skupiny (5):"},
        {"every group without Nezařazené still lists all",
         [&] {
             // All five groups checked but not "Nezařazené" still shows everyone, Cyril included,
             // and the list reads "Všechny skupiny".
             zaskrtni({0, 1, 2, 3, 4});
         },
         {"Alena", "Bohouš", "Cyril", "Dana"},
         "Všechny skupiny",
         " Zobrazené skupiny (5):"},
        {"nothing checked", [] { Klik("btn30Nic"); }, {"Cyril"}, "Nezařazené", " Zobrazené skupiny (0):"},
        {"one group from the list hides the ungrouped",
         [&] { vyber("Rodina"); },
         {"Alena"},
         "Rodina",
         " Zobrazené skupiny (1):"},
        {"one group checked with Nezařazené",
         [&] {
             // "Rodina" plus "Nezařazené" shows Alena and Cyril. The header counts only real
             // groups, so it shows 1.
             zaskrtni({0, -1});
         },
         {"Alena", "Cyril"},
         "Rodina",
         " Zobrazené skupiny (1):"},
        {"two groups",
         [&] {
             // Groups 1 and 4 show Bohouš and Dana. The drop-down list then names no single group.
             zaskrtni({1, 4});
         },
         {"Bohouš", "Dana"},
         "Vybrané skupiny",
         " Zobrazené skupiny (2):"},
        {"Nezařazené from the list",
         [&] { vyber("Nezařazené"); },
         {"Cyril"},
         "Nezařazené",
         " Zobrazené skupiny (0):"},
        {"Vše",
         [] { Klik("btn30Vse"); },
         {"Alena", "Bohouš", "Cyril", "Dana"},
         "Všechny skupiny",
         " Zobrazené skupiny (5):"},
    };
    Potom([&] {
        for (const Pripad& p : pripady) {
            p.akce();
            EXPECT_EQ(Zobrazene(), p.zobrazene) << p.nazev;
            EXPECT_EQ(V<QComboBox>("combo30Skupiny")->currentText(), QString::fromUtf8(p.polozka)) << p.nazev;
            EXPECT_EQ(V<QLabel>("label30Skupiny")->text(), QString::fromUtf8(p.hlavicka)) << p.nazev;
            // The widget's row count must agree with the selection data read by Zobrazene().
            EXPECT_EQ(V<TSeznam>("list30Kontakty")->Pocet(), int(p.zobrazene.size())) << p.nazev;
        }
        // The selection lives in the application: the next opening shows the same filter.
        vyber("Přátelé");
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    // Opens the address book page directly; the -1 arguments pass no contact.
    okno->UniDialog("Adresar", -1, -1);
    std::vector<std::string> znovu;
    Potom([&] {
        znovu = Zobrazene();
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    okno->UniDialog("Adresar", -1, -1);
    // Only Bohouš is in "Přátelé", the filter chosen before the page was closed.
    EXPECT_EQ(znovu, std::vector<std::string>{"Bohouš"});
}

TEST_F(KontaktyStrankyTest, PickingAContactAndTheDoubleClicks) {
    Kontakt("Alena");
    Kontakt("Bohouš");
    // A double click on a row picks it ("OK"); below the last row it opens a new contact.
    bool novy = false;
    Potom([&] {
        Potom([&] {
            // The inner step records which page the double click below the rows opened.
            novy = Horni()->NazevStranky == "NovyKontakt";
            QTest::keyClick(Horni(), Qt::Key_Escape);
        });
        TSeznam* s = V<TSeznam>("list30Kontakty");
        // Five row heights down is below both contacts.
        const QPoint pod(20, 5 * s->VyskaRadku());
        QTest::mouseClick(s->viewport(), Qt::LeftButton, {}, pod);
        QTest::mouseDClick(s->viewport(), Qt::LeftButton, {}, pod);
        KlikniRadek(1);
        // A double click on row 1 picks Bohouš and closes the book with OK, so UniDialog returns
        // true.
        QTest::mouseDClick(s->viewport(), Qt::LeftButton, {}, QPoint(20, s->VyskaRadku() + 10));
    });
    EXPECT_TRUE(okno->UniDialog("Adresar", -1, -1));
    EXPECT_TRUE(novy);
    // Index 1 is Bohouš.
    EXPECT_EQ(G().VyberKontaktu.VybranyKontakt, 1);
    EXPECT_EQ(Kontakty().Pocet(), 2);
}

TEST_F(KontaktyStrankyTest, ContactEditorKeepsGroupsAndTypingAcrossTheGroupEditor) {
    const int dana = Kontakt("Dana", {4});
    Potom([&] {
        EXPECT_EQ(V<QListWidget>("chlist7Skupiny")->item(4)->checkState(), Qt::Checked);
        Napis("edit7Email1", "dana@example.cz");
        // The group editor on top: a group added there shows up, and the typing stays.
        Potom([&] {
            Napis("edit8NovaSkupina", "Sousedé");
            Klik("btn8Pridat");
            Klik("btnUlozit");
        });
        // The group editor opens on top of the contact editor. Its inner step adds "Sousedé" and
        // saves.
        Klik("btn7UpravitSkupiny");
        EXPECT_EQ(V<QLineEdit>("edit7Email1")->text(), QStringLiteral("dana@example.cz"));
        QListWidget* l = V<QListWidget>("chlist7Skupiny");
        // 5 default groups plus "Sousedé" = 6 rows; the new group is added unchecked.
        ASSERT_EQ(l->count(), 6);
        EXPECT_EQ(l->item(5)->text(), QString::fromUtf8("Sousedé"));
        EXPECT_EQ(l->item(5)->checkState(), Qt::Unchecked);
        // Only an empty name is refused.
        Napis("edit7CeleJmeno", "   ");
        // A name made only of spaces is accepted and stored as typed.
        Klik("btnUlozit");
    });
    // Opens the editor on the existing contact at index dana; saving makes the call return true.
    EXPECT_TRUE(okno->UniDialog("NovyKontakt", dana, 0));
    EXPECT_EQ(Kontakty()[dana].CeleJmeno.Str(), "   ");
    EXPECT_EQ(Kontakty()[dana].Email.Str(), "dana@example.cz");
    EXPECT_EQ(Kontakty()[dana].Skupiny, std::vector<int32_t>{Kontakty().Skupiny[4].Id});
    // The streamed Zpravy()[0] is evaluated only when the check fails, that is, when a message
    // exists.
    EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];
}

TEST_F(KontaktyStrankyTest, GroupEditorEditsTheWorkingGroupsAndSavesThem) {
    const int dana = Kontakt("Dana", {4});
    std::vector<std::string> posunyPrazdne;
    Potom([&] {
        TSeznam* l = V<TSeznam>("list8Skupiny");
        EXPECT_EQ(V<QLineEdit>("edit8Nazev")->text(), QStringLiteral("Rodina"));
        // The first row is selected at first, so it cannot move up.
        EXPECT_FALSE(V<QPushButton>("btn8PosunoutVys")->isEnabled());
        // Rename by typing; move it down one row.
        Napis("edit8Nazev", "Příbuzní");
        // "Rodina", renamed "Příbuzní", moves to row 1 behind "Přátelé".
        Klik("btn8PosunoutNiz");
        EXPECT_EQ(l->AktualniRadek(), 1);
        // Delete "Konkurenti" (Dana's group), then add a group: it must not take Dana's old identifier.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(10, 4 * l->VyskaRadku() + 5));
        EXPECT_EQ(V<QLineEdit>("edit8Nazev")->text(), QStringLiteral("Konkurenti"));
        EXPECT_FALSE(V<QPushButton>("btn8PosunoutNiz")->isEnabled());
        Klik("btn8Vymazat");
        // Adding with an empty name gives the first expected message.
        Klik("btn8Pridat"); // no name
        Napis("edit8NovaSkupina", "Sousedé");
        Klik("btn8Pridat");
        EXPECT_EQ(V<QLineEdit>("edit8Nazev")->text(), QString::fromUtf8("Sousedé"));
        EXPECT_EQ(l->AktualniRadek(), 4);
        // An emptied name is refused when the box is left.
        V<QLineEdit>("edit8Nazev")->clear();
        // Leaving the emptied name box gives the second expected message.
        Opust("edit8Nazev");
        Napis("edit8Nazev", "Sousedé");
        Klik("btnUlozit");
    });
    EXPECT_TRUE(okno->UniDialog("SkupinyKontaktu", 0, 0));
    const TNSkupinyKontaktu& s = Kontakty().Skupiny;
    std::vector<std::string> nazvy;
    for (const auto& g : s)
        nazvy.push_back(DoUtf8(g->Nazev.View()));
    EXPECT_EQ(nazvy, (std::vector<std::string>{"Přátelé", "Příbuzní", "Kolegové", "Zákaznící", "Sousedé"}));
    // The new group at position 4 gets an Id that differs from the one Dana keeps from the deleted
    // "Konkurenti", so Dana is not in it.
    EXPECT_NE(s[4].Id, Kontakty()[dana].Skupiny[0]);
    EXPECT_FALSE(Kontakty()[dana].PatriDoSkupiny(s[4].Id));
    EXPECT_TRUE(G().VyberKontaktu.Skupiny.Prestavit);
    EXPECT_EQ(Zpravy(), (std::vector<std::string>{"Nová skupina musí být pojmenována! | Chyba",
                                                  "Skupina musí být pojmenována! | Chyba"}));
    TNKontakty zeSouboru;
    ASSERT_TRUE(zeSouboru.NactiKontakty(Soubor(), false));
    // The saved groups were written to the contacts file.
    EXPECT_EQ(zeSouboru.Skupiny.Pocet(), 5);

    // Deleting every group leaves empty boxes and both move buttons disabled.
    bool prazdne = false, posuny = true;
    Potom([&] {
        for (int i = 0; i < 5; ++i)
            Klik("btn8Vymazat");
        prazdne =
            V<QLineEdit>("edit8Nazev")->text().isEmpty() && V<QLineEdit>("edit8Popis")->text().isEmpty();
        posuny =
            V<QPushButton>("btn8PosunoutVys")->isEnabled() || V<QPushButton>("btn8PosunoutNiz")->isEnabled();
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    // Escape discards the edits, so the call returns false and the application still has 5 groups.
    EXPECT_FALSE(okno->UniDialog("SkupinyKontaktu", 0, 0));
    EXPECT_TRUE(prazdne);
    EXPECT_FALSE(posuny);
    EXPECT_EQ(Kontakty().Skupiny.Pocet(), 5);
}

TEST_F(KontaktyStrankyTest, GroupsWithoutAWorkingCopyCannotBeSaved) {
    TStrankaSkupinyKontaktu::SimulujSelhaniKopie = true;
    bool otevreno = false;
    Potom([&] {
        // With the copy failing, the editor starts with no groups.
        EXPECT_EQ(V<TSeznam>("list8Skupiny")->Pocet(), 0);
        Klik("btnUlozit");
        // Saving is refused and the page stays open.
        otevreno = Horni() != nullptr && Horni()->isVisible();
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    okno->findChild<QAction*>("mnuSkupinyKontaktu")->trigger();
    EXPECT_TRUE(otevreno);
    EXPECT_EQ(Kontakty().Skupiny.Pocet(), 5);
    // Nothing reached the contacts: neither the groups nor the changed flag.
    EXPECT_FALSE(Kontakty().Zmeneno);
    ASSERT_EQ(rec.zpravy.size(), 2u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8().rfind("Dočasné skupiny kontaktů se nepodařilo vytvořit!\n", 0), 0u);
    EXPECT_EQ(rec.zpravy[1].TextUtf8().rfind("Skupiny kontaktů se nepodařilo uložit!\n", 0), 0u);
    EXPECT_EQ(Nastaveni().Cislo("0Kontakty_Skupina"), -1);
}

TEST_F(KontaktyStrankyTest, BirthdayEntryFindsTheContactByItsIdentifier) {
    Kontakt("Alena");
    Kontakt("Cyril");
    const int bohous = Kontakt("Bohouš");
    const int32_t id = Kontakty()[bohous].Id;
    // The entry refers to the contact by its Id, not by its position.
    G().PridejInformaci(Cp("Bohouš má dnes narozeniny."), "", false, id, 1);
    // The contacts change order before the entry is clicked.
    Kontakty().SmazKontakt(0);
    ASSERT_NE(Kontakty().IndexPodleId(id), bohous);
    okno->ZobrazInformaci(-2);
    QString jmeno, dnes;
    Potom([&] {
        jmeno = V<QLabel>("label10CeleJmeno")->text();
        dnes = V<QLabel>("label10Dnes")->text();
        EXPECT_FALSE(Horni()->btnUlozit->isVisible());
        QTest::keyClick(Horni(), Qt::Key_Escape);
    });
    // Clicking the entry opens the birthday page, which must find Bohouš by his Id.
    okno->labelInfoClick();
    EXPECT_EQ(jmeno, QString::fromUtf8("Bohouš"));
    EXPECT_TRUE(dnes.startsWith(QString::fromUtf8("Dnes je ")));
    // A page for no contact is refused by the set-up.
    EXPECT_FALSE(okno->UniDialog("Narozeniny", 99, 0));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Chyba při inicializaci dialogového okna!");
}
