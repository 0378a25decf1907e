/*
 * Builds three account pages: login, new account and account settings. The login page fills a
 * combo with the accounts, shows a placeholder for a remembered password, and checks the choice
 * against the stored verifier. It then saves the account flags and, outside start-up, loads that
 * account's data. The new-account page adds an account and leaves its index in
 * PredvybranyUzivatel, which the login page reads once and clears. The settings page edits the
 * account picked on the login page: each of its four tabs checks the current password before its
 * change. After any successful change, OznacDataZmenena flags the loaded data so that it gets
 * written.
 */
#include "ui/Vzhled.h"
#include "ui/dialog/uzivatele/StrankyUzivatelu.h"

#include <QComboBox>
#include <QGridLayout>
#include <QMetaObject>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/Konstanty.h"
#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "app/Uzivatele.h"
#include "core/contacts/TNKontakty.h"
#include "core/media/TNMediaList.h"
#include "core/setup/Heslo.h"
#include "core/users/TNUzivatele.h"
#include "ui/ovladace/Odkaz.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/ovladace/OvladaceNastaveni.h"

using namespace ovladace;

namespace {
// Character limits for the password, name and hint boxes built below.
constexpr int kDelkaHesla = 35;
constexpr int kDelkaJmena = 128;
constexpr int kDelkaNavodu = 255;
// What the password box of an account with a remembered password shows; never a password.
const QString kZastupce = QStringLiteral("********");

// Every page in this file reads and changes this one shared account list taken from the global
// data.
TNUzivatele& Uzivatele() {
    return *G().Data().uzivatele;
}

// The note texts use \r\n line breaks; removing each \r leaves plain \n breaks for the wrapped
// grey label.
QLabel* Poznamka(const char* utf8, QWidget* rodic) {
    auto* l = Popisek(utf8, rodic);
    l->setText(l->text().remove(QLatin1Char('\r')));
    l->setWordWrap(true);
    vzhled::ObarviText(l, QColor(90, 90, 90));
    return l;
}

// After a change of the accounts the loaded data counts as changed, so that it is written.
void OznacDataZmenena() {
    Databaze().OznacZmenu(false, true);
    G().Data().kontakty->Zmeneno = true;
}
} // namespace

// Shared by all three pages: -1 means no preselection. The new-account page stores the new index
// here, and NactiLogin uses it once and then resets it to -1.
int& PredvybranyUzivatel() {
    static int i = -1;
    return i;
}

// ---- "Login" ----

TStrankaLogin::TStrankaLogin(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(12, 10, 12, 8);
    combo27Uzivatel_ = new QComboBox(this);
    combo27Uzivatel_->setObjectName(QStringLiteral("combo27Uzivatel"));
    edit27Heslo_ = Edit("edit27Heslo", kDelkaHesla, this, true);
    check27PamatovatHeslo_ = Check("check27PamatovatHeslo", "Pamatovat heslo", this);
    check27PrihlasovatAutomaticky_ = Check("check27PrihlasovatAutomaticky", "Přihlašovat automaticky", this);
    g->addWidget(Popisek("Uživatelské jméno:", this), 0, 0);
    g->addWidget(combo27Uzivatel_, 0, 1);
    g->addWidget(Popisek("Heslo:", this), 1, 0);
    g->addWidget(edit27Heslo_, 1, 1);
    g->addWidget(check27PamatovatHeslo_, 2, 1);
    g->addWidget(check27PrihlasovatAutomaticky_, 3, 1);
    auto* pozor =
        Popisek("POZOR! Pamatování hesla nemusí být bezpečné!\r\nZejména, pokud je počítač na veřejně "
                "přístupném místě!",
                this, "label27Pozor");
    // The \r characters are removed so that only the \n line breaks remain.
    pozor->setText(pozor->text().remove(QLatin1Char('\r')));
    vzhled::ObarviText(pozor, Qt::red);
    g->addWidget(pozor, 4, 0, 1, 2);
    auto* odkazy = new QHBoxLayout;
    auto* pridat = new TOdkaz(
        U("Přidat nového uživatele"), [this] { label27PridatUzivateleClick(); }, this);
    pridat->setObjectName(QStringLiteral("label27PridatUzivatele"));
    auto* zmenit = new TOdkaz(
        U("Změnit nastavení vybraného uživatele"), [this] { label27ZmenitNastaveniClick(); }, this);
    zmenit->setObjectName(QStringLiteral("label27ZmenitNastaveni"));
    odkazy->addWidget(pridat);
    odkazy->addStretch(1);
    odkazy->addWidget(zmenit);
    g->addLayout(odkazy, 5, 0, 1, 2);
    g->setRowStretch(6, 1);
    g->setColumnStretch(1, 1);

    connect(combo27Uzivatel_, &QComboBox::currentIndexChanged, this, [this] { combo27UzivatelChange(); });
    // textEdited fires only when the user types, not on setText. The placeholder put in by
    // combo27UzivatelChange keeps the flag, and the first keystroke clears it.
    connect(edit27Heslo_, &QLineEdit::textEdited, this, [this] { zastupce_ = false; });
}

bool TStrankaLogin::Priprav() {
    // A preselection left from an earlier visit is dropped before loading. Only the NactiLogin
    // calls made right after a sub-dialog returns can see a fresh one.
    PredvybranyUzivatel() = -1;
    NactiLogin();
    return true;
}

QWidget* TStrankaLogin::Fokus() {
    return combo27Uzivatel_;
}

void TStrankaLogin::NactiLogin() {
    const TNUzivatele& u = Uzivatele();
    {
        // Blocking signals keeps clear, addItem and setCurrentIndex from triggering
        // combo27UzivatelChange several times; it is called once after the block ends.
        const QSignalBlocker b(combo27Uzivatel_);
        combo27Uzivatel_->clear();
        for (int32_t i = 0; i < u.Pocet(); ++i)
            combo27Uzivatel_->addItem(Q(u[i].Nazev));
        // A valid preselected index wins over the current account; if neither is valid, the combo
        // is left with no selection at -1.
        const int vybrany = u.PlatnyIndex(PredvybranyUzivatel()) ? PredvybranyUzivatel() : u.Aktualni;
        combo27Uzivatel_->setCurrentIndex(u.PlatnyIndex(vybrany) ? vybrany : -1);
    }
    combo27UzivatelChange();
    PredvybranyUzivatel() = -1;
}

void TStrankaLogin::combo27UzivatelChange() {
    const TNUzivatele& u = Uzivatele();
    const int i = combo27Uzivatel_->currentIndex();
    // The placeholder is shown only when the account remembers its password and has a stored
    // verifier.
    zastupce_ = u.PlatnyIndex(i) && u[i].PamatovatHeslo && !u[i].Heslo.Prazdny();
    edit27Heslo_->setText(zastupce_ ? kZastupce : QString());
    check27PamatovatHeslo_->setChecked(u.PlatnyIndex(i) && u[i].PamatovatHeslo);
    check27PrihlasovatAutomaticky_->setChecked(u.PlatnyIndex(i) && u[i].Autologin);
}

bool TStrankaLogin::PrihlasitUzivatele() {
    TNUzivatele& u = Uzivatele();
    const int i = combo27Uzivatel_->currentIndex();
    if (!u.PlatnyIndex(i)) {
        Zprava("Není vybrán žádný uživatel!", "Chyba", seam::Ikona::Chyba, "combo27Uzivatel");
        return false;
    }
    // An untouched placeholder counts as accepted when the stored flag, not the check box, says
    // the password is remembered; otherwise the typed text must pass the verifier.
    const bool prijato =
        (zastupce_ && u[i].PamatovatHeslo) || u.OverHesloUzivatele(i, W(edit27Heslo_->text()));
    if (!prijato) {
        Zprava("Zadali jste špatné heslo!", "Chyba", seam::Ikona::Chyba, "edit27Heslo");
        return false;
    }
    u.Aktualni = i;
    u[i].PamatovatHeslo = check27PamatovatHeslo_->isChecked();
    u[i].Autologin = check27PrihlasovatAutomaticky_->isChecked();
    // The account choice and its two flags are saved before any data is loaded.
    UlozUzivatele(*G().Data().common, u);
    // At start the start-up itself loads the account's data once the page has closed.
    if (!G().PrihlasujePriStartu) {
        seam::BusyCursor busy;
        G().NactiVse();
    }
    return true;
}

// "Ukončit program": the program ends (at start the start-up sees the page closed unconfirmed).
bool TStrankaLogin::MuzeZavrit() {
    // The close is queued, so the main window closes only after this page has finished closing.
    // The method itself always lets the page close.
    if (QWidget* hlavni = TZasobnikDialogu::Globalni().HlavniOkno; hlavni && !G().PrihlasujePriStartu)
        QMetaObject::invokeMethod(hlavni, &QWidget::close, Qt::QueuedConnection);
    return true;
}

void TStrankaLogin::label27PridatUzivateleClick() {
    dlg_.UniDialog("NovyUzivatel", 0, 0);
    // Reloading picks up the new account and the index the new-account page preselected.
    NactiLogin();
}

void TStrankaLogin::label27ZmenitNastaveniClick() {
    // The combo's index becomes the dialog's account index; with no selection it is -1, and the
    // settings page's Priprav then refuses it.
    dlg_.UniDialog("NastaveniUzivatele", combo27Uzivatel_->currentIndex(), 0);
    NactiLogin();
}

// ---- "NovyUzivatel" ----

TStrankaNovyUzivatel::TStrankaNovyUzivatel(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(12, 10, 12, 8);
    g->setVerticalSpacing(3);
    edit28UzivatelskeJmeno_ = Edit("edit28UzivatelskeJmeno", kDelkaJmena, this);
    edit28Heslo_ = Edit("edit28Heslo", kDelkaHesla, this, true);
    edit28HesloZnovu_ = Edit("edit28HesloZnovu", kDelkaHesla, this, true);
    edit28Jmeno_ = Edit("edit28Jmeno", kDelkaJmena, this);
    edit28NavodnyText_ = Edit("edit28NavodnyText", kDelkaNavodu, this);
    int r = 0;
    g->addWidget(Popisek("Uživatelské jméno:", this), r, 0);
    g->addWidget(edit28UzivatelskeJmeno_, r++, 1);
    g->addWidget(Popisek("Heslo:", this), r, 0);
    g->addWidget(edit28Heslo_, r++, 1);
    g->addWidget(Popisek("Heslo (znovu):", this), r, 0);
    g->addWidget(edit28HesloZnovu_, r++, 1);
    g->addWidget(Poznamka("Nevyplňujte, pokud nechcete heslo nastavovat.", this), r++, 1);
    g->addWidget(Popisek("Jméno nebo přezdívka:", this), r, 0);
    g->addWidget(edit28Jmeno_, r++, 1);
    g->addWidget(Poznamka("Vaše jméno, přezdívka nebo jiný název účtu.", this), r++, 1);
    g->addWidget(Popisek("Návodný text:", this), r, 0);
    g->addWidget(edit28NavodnyText_, r++, 1);
    g->addWidget(
        Poznamka("Zadejte text, kterým si připomenete Vaše heslo.\r\nPOZOR! Protože je tento účet určen "
                 "pouze pro přihlášení z tohoto počítače,\r\nnení v případě ztráty hesla možné "
                 "vygenerovat nové.\r\nNezapomeňte své heslo!",
                 this),
        r++, 0, 1, 2);
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
}

QWidget* TStrankaNovyUzivatel::Fokus() {
    return edit28UzivatelskeJmeno_;
}

bool TStrankaNovyUzivatel::PridatNovehoUzivatele() {
    const TNString jmeno = T(edit28UzivatelskeJmeno_->text());
    // An invalid user name stops the process here, before either password box is read.
    if (!TNCommon::ZkontrolujUzivatelskeJmeno(jmeno, "edit28UzivatelskeJmeno")) return false;
    const TNString heslo = T(edit28Heslo_->text());
    const TNString znovu = T(edit28HesloZnovu_->text());
    // A password typed only once is checked too: it would be set unrepeated otherwise.
    if ((!heslo.Prazdny() || !znovu.Prazdny()) &&
        !TNCommon::ZkontrolujHesloAOpakovani(heslo, "edit28Heslo", znovu, "edit28HesloZnovu"))
        return false;
    // An account with a password does not log in automatically.
    const int32_t i = Uzivatele().PridejUzivatele(jmeno.View(), W(edit28Jmeno_->text()), heslo.View(),
                                                  W(edit28NavodnyText_->text()), false, heslo.Prazdny());
    // PridejUzivatele returns -2 for a name that already exists, any other negative value for a
    // failure, and otherwise the new account's index.
    if (i == -2) {
        seam::Okna().Zprava(Cp("Uživatelské jméno ") + jmeno.Str() +
                                Cp(" již existuje!\nZadejte jiné uživatelské jméno.\nPoznámka: Na velikosti "
                                   "písmen nezáleží!"),
                            Cp("Uživatel již existuje"), seam::Ikona::Chyba, seam::Tlacitka::Ok);
        // Moves the focus back to the user-name box so the user can type a different name.
        seam::Okna().Zamer("edit28UzivatelskeJmeno");
        return false;
    }
    if (i < 0) {
        Zprava("Došlo k chybě při přidávání uživatele!\nProgram nemá pravděpodobně dostatek paměti pro svou "
               "práci.\nUkončete některé programy a opakujte akci. Případně restartujte počítač.",
               "Chyba", seam::Ikona::Chyba);
        return false;
    }
    seam::Okna().Zprava(Cp("Nový lokální uživatelský účet ") + jmeno.Str() +
                            Cp(" byl úspěšně vytvořen.\nNyní se můžete přihlásit."),
                        Cp("Dokončeno"), seam::Ikona::Informace, seam::Tlacitka::Ok);
    // The new account's index is left for NactiLogin on the login page to preselect.
    PredvybranyUzivatel() = i;
    OznacDataZmenena();
    return true;
}

// ---- "NastaveniUzivatele" ----

TStrankaNastaveniUzivatele::TStrankaNastaveniUzivatele(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 6, 8, 6);
    pc29Nastaveni_ = new QTabWidget(this);
    // Every caption whole: the page grows to its tabs rather than hiding one behind arrows.
    pc29Nastaveni_->setUsesScrollButtons(false);
    pc29Nastaveni_->setElideMode(Qt::ElideNone);
    pc29Nastaveni_->setObjectName(QStringLiteral("pc29Nastaveni"));
    v->addWidget(pc29Nastaveni_);
    // The order in which tabs are added fixes the tab indices that UlozNastaveniUzivatele switches
    // on: password 0, hint 1, name 2, delete 3.
    auto zalozka = [this](const char* jmeno, const char* titulek) {
        auto* w = new QWidget(pc29Nastaveni_);
        w->setObjectName(QString::fromLatin1(jmeno));
        auto* g = new QGridLayout(w);
        g->setContentsMargins(8, 6, 8, 6);
        g->setVerticalSpacing(3);
        g->setColumnStretch(1, 1);
        pc29Nastaveni_->addTab(w, U(titulek));
        return std::pair{w, g};
    };
    {
        auto [w, g] = zalozka("tab29Heslo", "Změnit heslo");
        edit29PuvodniHeslo_ = Edit("edit29PuvodniHeslo", kDelkaHesla, w, true);
        edit29NoveHeslo_ = Edit("edit29NoveHeslo", kDelkaHesla, w, true);
        edit29NoveHesloZnovu_ = Edit("edit29NoveHesloZnovu", kDelkaHesla, w, true);
        g->addWidget(Popisek("Původní heslo:", w), 0, 0);
        g->addWidget(edit29PuvodniHeslo_, 0, 1);
        g->addWidget(Popisek("Nové heslo:", w), 1, 0);
        g->addWidget(edit29NoveHeslo_, 1, 1);
        g->addWidget(Popisek("Nové heslo (znovu):", w), 2, 0);
        g->addWidget(edit29NoveHesloZnovu_, 2, 1);
    }
    {
        auto [w, g] = zalozka("tab29NavodnyText", "Změnit návodný text");
        edit29NavodnyText_ = Edit("edit29NavodnyText", kDelkaNavodu, w);
        edit29HesloNavod_ = Edit("edit29HesloNavod", kDelkaHesla, w, true);
        g->addWidget(Popisek("Návodný text:", w), 0, 0);
        g->addWidget(edit29NavodnyText_, 0, 1);
        g->addWidget(Popisek("Heslo:", w), 1, 0);
        g->addWidget(edit29HesloNavod_, 1, 1);
    }
    {
        auto [w, g] = zalozka("tab29Jmeno", "Změnit jméno");
        edit29Jmeno_ = Edit("edit29Jmeno", kDelkaJmena, w);
        edit29HesloJmeno_ = Edit("edit29HesloJmeno", kDelkaHesla, w, true);
        g->addWidget(Popisek("Jméno nebo přezdívka:", w), 0, 0);
        g->addWidget(edit29Jmeno_, 0, 1);
        g->addWidget(Popisek("Heslo:", w), 1, 0);
        g->addWidget(edit29HesloJmeno_, 1, 1);
    }
    {
        auto [w, g] = zalozka("tab29Vymazat", "Vymazat uživatele");
        edit29HesloVymazat_ = Edit("edit29HesloVymazat", kDelkaHesla, w, true);
        auto* text =
            Popisek("Chcete-li kompletně vymazat tento uživatelský účet\r\nvčetně vymazání veškerých dat "
                    "tohoto lokálního uživatelského účtu,\r\nzadejte heslo k účtu a klikněte na tlačítko "
                    "\"Provést zadanou změnu\".",
                    w);
        text->setText(text->text().remove(QLatin1Char('\r')));
        g->addWidget(text, 0, 0, 1, 2);
        g->addWidget(Popisek("Heslo:", w), 1, 0);
        g->addWidget(edit29HesloVymazat_, 1, 1);
        auto* pozor = Popisek("POZOR! Vymazání účtu je nevratné!", w);
        vzhled::ObarviText(pozor, Qt::red);
        g->addWidget(pozor, 2, 0, 1, 2);
    }
}

bool TStrankaNastaveniUzivatele::Priprav() {
    const TNUzivatele& u = Uzivatele();
    // An invalid account index makes the page refuse to open, and none of its boxes are filled.
    if (!u.PlatnyIndex(dlg_.Index)) return false;
    // The page always opens on the password tab, whatever tab was shown last time.
    pc29Nastaveni_->setCurrentIndex(0);
    edit29NavodnyText_->setText(Q(u[dlg_.Index].NavodnyText));
    edit29Jmeno_->setText(Q(u[dlg_.Index].Jmeno));
    return true;
}

QWidget* TStrankaNastaveniUzivatele::Fokus() {
    return edit29PuvodniHeslo_;
}

// The account's current password: the character rules when something was typed, then the
// account's verifier.
bool TStrankaNastaveniUzivatele::OverHeslo(QLineEdit* box, const char* zpravaUtf8) {
    const TNString t = T(box->text());
    // The box's object name identifies the field, both for the character check and for the error
    // message.
    const std::string jmeno = box->objectName().toStdString();
    // An empty box skips the character rules but still goes to the verifier.
    if (!t.Prazdny() && !TNCommon::ZkontrolujHeslo(t, jmeno)) return false;
    if (Uzivatele().OverHesloUzivatele(dlg_.Index, t.View())) return true;
    Zprava(zpravaUtf8, "Chyba", seam::Ikona::Chyba, jmeno);
    return false;
}

bool TStrankaNastaveniUzivatele::UlozNastaveniUzivatele() {
    TNUzivatele& u = Uzivatele();
    if (!u.PlatnyIndex(dlg_.Index)) return false;
    TNUzivatel& ucet = u[dlg_.Index];
    // Each case acts on the account at dlg_.Index. The default case is the delete tab, index 3.
    switch (pc29Nastaveni_->currentIndex()) {
    case 0: {
        if (!OverHeslo(edit29PuvodniHeslo_, "Zadali jste špatné Původní heslo!")) return false;
        const TNString nove = T(edit29NoveHeslo_->text());
        const TNString znovu = T(edit29NoveHesloZnovu_->text());
        // One filled box alone is checked too, or an unrepeated password would be set.
        if ((!nove.Prazdny() || !znovu.Prazdny()) &&
            !TNCommon::ZkontrolujNoveHeslo(nove, "edit29NoveHeslo", znovu, "edit29NoveHesloZnovu"))
            return false;
        // A failed verifier is reported only when a new password was given. When both new boxes
        // are empty, the stored password is set from the verifier made for the empty text.
        const std::string overovac = heslo::VytvorOverovac(nove.View());
        if (!nove.Prazdny() && overovac.empty()) {
            Zprava("V aplikaci došlo k neznámé chybě!\nUkončete program a spusťte jej znovu.", "Chyba",
                   seam::Ikona::Chyba);
            return false;
        }
        ucet.Heslo.Nastav(overovac);
        // A password is there to be asked for: neither remembered nor skipped by the automatic login
        // until the user switches them on again on the login page.
        if (!nove.Prazdny()) {
            ucet.PamatovatHeslo = false;
            ucet.Autologin = false;
        }
        Zprava("Heslo bylo úspěšně změněno.", "Hotovo", seam::Ikona::Informace);
        break;
    }
    case 1:
        if (!OverHeslo(edit29HesloNavod_, "Zadali jste špatné heslo!")) return false;
        ucet.NavodnyText.Nastav(W(edit29NavodnyText_->text()));
        Zprava("Návodný text byl úspěšně změněn.", "Hotovo", seam::Ikona::Informace);
        break;
    case 2:
        if (!OverHeslo(edit29HesloJmeno_, "Zadali jste špatné heslo!")) return false;
        ucet.Jmeno.Nastav(W(edit29Jmeno_->text()));
        Zprava("Jméno bylo úspěšně změněno.", "Hotovo", seam::Ikona::Informace);
        break;
    default: {
        // The account whose data is loaded cannot go from under its own session.
        if (dlg_.Index == u.Aktualni) {
            Zprava(
                "Přihlášený uživatelský účet nelze vymazat.\nPřihlaste se pod jiným účtem a poté tento účet "
                "vymažte.",
                "Chyba", seam::Ikona::Chyba, "edit29HesloVymazat");
            return false;
        }
        const std::string jmeno = ucet.Jmeno.Str();
        // The confirmation comes before the password check, so declining it never asks for the
        // password.
        if (!seam::Otazka(Cp("Opravdu si přejete vymazat lokální uživatelský účet \"") + jmeno +
                              Cp("\"?\nVeškeré nastavení a data ve složce tohoto uživatelského účtu budou "
                                 "ztracena!"),
                          Cp("Vymazání uživatelského účtu")))
            return false;
        if (!OverHeslo(edit29HesloVymazat_, "Zadali jste špatné heslo!")) return false;
        std::string zbytek;
        // On success, SmazUcet may put into `zbytek` a folder holding files it could not remove.
        if (!SmazUcet(*G().Data().common, u, dlg_.Index, &zbytek)) {
            Zprava("V aplikaci došlo k neznámé chybě!\nUkončete program a spusťte jej znovu.", "Chyba",
                   seam::Ikona::Chyba);
            return false;
        }
        // Keeps Aktualni on the same account when the entries after the removed one move down a
        // place: with Aktualni 3 and account 1 deleted, it becomes 2.
        if (u.Aktualni > dlg_.Index) --u.Aktualni;
        seam::Okna().Zprava(Cp("Lokální uživatelský účet \"") + jmeno + Cp("\" byl úspěšně vymazán."),
                            Cp("Hotovo"), seam::Ikona::Informace, seam::Tlacitka::Ok);
        // What could not be removed was moved out of the account's way: the user is told where.
        if (!zbytek.empty())
            seam::Okna().Zprava(Cp("Některé soubory vymazaného účtu se nepodařilo odstranit.\nZůstaly ve "
                                   "složce ") +
                                    Cp(zbytek) + Cp(",\nkde je můžete zkontrolovat a vymazat ručně."),
                                Cp("Vymazání uživatelského účtu"), seam::Ikona::Varovani, seam::Tlacitka::Ok);
        break;
    }
    }
    // Reached by every successful tab, so the changed account data is always flagged to be
    // written.
    OznacDataZmenena();
    return true;
}
