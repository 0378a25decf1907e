/*
 * Three dialog pages for the open catalogue: its properties, setting or clearing its password, and
 * the password prompt shown when a protected file is opened. The properties page copies the
 * catalogue's fields into its boxes in NactiVlastnostiDatabaze and writes them back in Uloz,
 * marking a change only when a field differs. Its button opens the password page on top through
 * the dialog, and rozpracovano_ keeps what was typed across that trip. The password page checks
 * the old password against the stored verifier before clearing or replacing it. The prompt page
 * empties VlozeneHesloDB in Priprav and, on save, passes the typed password and the remember
 * choice to the global confirm call.
 */
#include "ui/Vzhled.h"
#include "ui/dialog/nastaveni/StrankyDatabaze.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <cstdio>

#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/media/TNMediaList.h"
#include "core/setup/Heslo.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/ovladace/OvladaceNastaveni.h"

using namespace ovladace;

namespace {
// Length limit passed to Edit for every password box on the password and prompt pages.
constexpr int kDelkaHeslaDB = 128;
// The only characters a new password may contain: unaccented letters of both cases and digits, as
// the blue hint on the page says.
constexpr std::string_view kZnakyHesla = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Formats the creation stamp as day.month.year followed by the time. A one-digit day or month
// stays one digit, the year is padded to four digits, and hours, minutes and seconds get a leading
// zero, so hour 9 and minute 7 print as 09:07.
QString Vytvoreno(const TNDatumCas& d) {
    // snprintf is given sizeof t, so unexpectedly wide fields are cut off at 63 characters plus
    // the terminator instead of overflowing.
    char t[64];
    std::snprintf(t, sizeof t, "%u.%u.%04u %02u:%02u:%02u", d.Den, d.Mesic, d.Rok, d.Hodina, d.Minuta,
                  d.Sekunda);
    // The format produces only digits, dots, colons and a space, so decoding it as Latin-1 is
    // exact.
    return QString::fromLatin1(t);
}
} // namespace

// ---- "VlastnostiDatabaze" ----

TStrankaVlastnostiDatabaze::TStrankaVlastnostiDatabaze(TfrmUnidlg& dlg) : TStranka(dlg) {
    // A two-column grid of labels and controls. r counts rows, and each r++ moves the next label
    // and control pair down one row.
    auto* g = new QGridLayout(this);
    g->setContentsMargins(12, 10, 12, 8);
    g->setVerticalSpacing(5);
    int r = 0;
    edit9Nazev_ = Edit("edit9Nazev", 255, this);
    g->addWidget(Popisek("Název databáze:", this), r, 0);
    g->addWidget(edit9Nazev_, r++, 1);
    edit9Jmeno_ = Edit("edit9Jmeno", 255, this);
    g->addWidget(Popisek("Jméno vlastníka:", this), r, 0);
    g->addWidget(edit9Jmeno_, r++, 1);
    check9ChranitHeslem_ = Check("check9ChranitHeslem", "Chránit přístup do databáze heslem", this);
    g->addWidget(Popisek("Ochrana heslem:", this), r, 0);
    g->addWidget(check9ChranitHeslem_, r++, 1);
    // The remember check and the set-password button share the row under the protection check.
    // Both are enabled only while protection is ticked (see check9ChranitHeslemClick).
    auto* heslo = new QHBoxLayout;
    check9PamatovatHeslo_ = Check("check9PamatovatHeslo", "Pamatovat heslo", this);
    btn9NastavitHeslo_ = Tlacitko("btn9NastavitHeslo", "Nastavit heslo", this);
    heslo->addWidget(check9PamatovatHeslo_);
    heslo->addStretch(1);
    heslo->addWidget(btn9NastavitHeslo_);
    g->addLayout(heslo, r++, 1);
    // The note box has no line wrapping and both scroll bars always visible. Tab moves focus out
    // of it instead of typing a tab character.
    memo9Poznamka_ = new QPlainTextEdit(this);
    memo9Poznamka_->setObjectName(QStringLiteral("memo9Poznamka"));
    memo9Poznamka_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo9Poznamka_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo9Poznamka_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo9Poznamka_->setTabChangesFocus(true);
    OmezDelku(memo9Poznamka_, 1024);
    g->addWidget(Popisek("Poznámka:", this), r, 0, Qt::AlignTop);
    g->addWidget(memo9Poznamka_, r++, 1);
    // Only the note row takes spare height. r - 1 is the row that was just filled.
    g->setRowStretch(r - 1, 1);
    label9Vytvoreno_ = Popisek("", this, "label9Vytvoreno");
    g->addWidget(Popisek("Vytvořeno:", this), r, 0);
    g->addWidget(label9Vytvoreno_, r++, 1);
    label9Aplikace_ = Popisek("", this, "label9Aplikace");
    g->addWidget(Popisek("Aplikací:", this), r, 0);
    g->addWidget(label9Aplikace_, r++, 1);
    label9PocetZaznamu_ = Popisek("", this, "label9PocetZaznamu");
    g->addWidget(Popisek("Počet záznamů:", this), r, 0);
    g->addWidget(label9PocetZaznamu_, r++, 1);
    // Read-only, but still an edit box, so the possibly long path can be selected and scrolled.
    edit9CestaSouboru_ = Edit("edit9CestaSouboru", 32767, this);
    edit9CestaSouboru_->setReadOnly(true);
    g->addWidget(Popisek("Cesta souboru:", this), r, 0);
    g->addWidget(edit9CestaSouboru_, r++, 1);
    g->setColumnStretch(1, 1);

    // Tab order follows the editable controls from top to bottom and ends at the path box. The
    // read-only labels are not part of it.
    setTabOrder(edit9Nazev_, edit9Jmeno_);
    setTabOrder(edit9Jmeno_, check9ChranitHeslem_);
    setTabOrder(check9ChranitHeslem_, check9PamatovatHeslo_);
    setTabOrder(check9PamatovatHeslo_, btn9NastavitHeslo_);
    setTabOrder(btn9NastavitHeslo_, memo9Poznamka_);
    setTabOrder(memo9Poznamka_, edit9CestaSouboru_);

    // toggled also follows the space bar.
    connect(check9ChranitHeslem_, &QCheckBox::toggled, this, [this] { check9ChranitHeslemClick(); });
    connect(btn9NastavitHeslo_, &QPushButton::clicked, this, [this] { btn9NastavitHesloClick(); });
}

// Fills the boxes first, then applies the protection check's state to its dependent controls. The
// fill blocks the check's signals, so this explicit call is the one that enables or disables them.
void TStrankaVlastnostiDatabaze::Nacti() {
    NactiVlastnostiDatabaze();
    check9ChranitHeslemClick();
}

QWidget* TStrankaVlastnostiDatabaze::Fokus() {
    return edit9Nazev_;
}

// The editable boxes are refilled from the catalogue only when no typed state is pending. The
// read-only labels are refreshed every time. Clearing rozpracovano_ makes the next load read the
// catalogue again.
void TStrankaVlastnostiDatabaze::NactiVlastnostiDatabaze() {
    const TNMediaList& m = Databaze();
    // Keeps toggled from firing during setChecked. This scoped blocker is released when the method
    // returns.
    const QSignalBlocker b(check9ChranitHeslem_);
    if (!rozpracovano_) {
        edit9Nazev_->setText(Q(m.Nazev));
        edit9Jmeno_->setText(Q(m.Jmeno));
        check9ChranitHeslem_->setChecked(m.ChranitHeslem);
        check9PamatovatHeslo_->setChecked(Zapnuto("PamatovatHesloDB"));
        memo9Poznamka_->setPlainText(Q(m.Poznamka));
    }
    rozpracovano_ = false;
    label9Vytvoreno_->setText(Vytvoreno(m.Vytvoreno));
    label9Aplikace_->setText(Q(m.Aplikace));
    // Number of records currently held in the catalogue.
    label9PocetZaznamu_->setText(QString::number(m.Zaznamy.Pocet()));
    edit9CestaSouboru_->setText(QString::fromStdString(m.Soubor));
}

// Called when another page opens over this one. The next NactiVlastnostiDatabaze then leaves the
// boxes as typed.
void TStrankaVlastnostiDatabaze::UlozRozpracovane() {
    rozpracovano_ = true;
}

void TStrankaVlastnostiDatabaze::check9ChranitHeslemClick() {
    const bool chranit = check9ChranitHeslem_->isChecked();
    btn9NastavitHeslo_->setEnabled(chranit);
    check9PamatovatHeslo_->setEnabled(chranit);
}

// Opens the password page through the dialog, on top of this page.
void TStrankaVlastnostiDatabaze::btn9NastavitHesloClick() {
    dlg_.UniDialog("NastavitHesloDatabaze", 0, 0);
}

// Saves the remember-password setting first and unconditionally. The four catalogue fields are
// written only when at least one differs. The password itself is never written here; only the
// password page does that. Both paths return true.
bool TStrankaVlastnostiDatabaze::Uloz() {
    TNMediaList& m = Databaze();
    const TNString nazev(W(edit9Nazev_->text())), jmeno(W(edit9Jmeno_->text())),
        poznamka(W(memo9Poznamka_->toPlainText()));
    const bool chranit = check9ChranitHeslem_->isChecked();
    // This setting lives in the settings, not in the catalogue, so it is saved even when the
    // catalogue is left unmarked.
    UlozZapnuto("PamatovatHesloDB", check9PamatovatHeslo_->isChecked());
    // Saving the page unchanged is no change of the catalogue.
    if (nazev == m.Nazev && jmeno == m.Jmeno && poznamka == m.Poznamka && chranit == m.ChranitHeslem)
        return true;
    m.Nazev = nazev;
    m.Jmeno = jmeno;
    m.Poznamka = poznamka;
    m.ChranitHeslem = chranit;
    // Flags the catalogue as changed, with the same arguments the password page uses after
    // changing the password.
    m.OznacZmenu(false, true);
    return true;
}

// ---- "NastavitHesloDatabaze" ----

TStrankaNastavitHesloDatabaze::TStrankaNastavitHesloDatabaze(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 8, 12, 8);
    v->setSpacing(3);
    auto* nadpis = Popisek("Změna hesla", this);
    // The heading is made bold by copying the label's font, setting bold and assigning it back.
    QFont f = nadpis->font();
    f.setBold(true);
    nadpis->setFont(f);
    v->addWidget(nadpis);
    const char* modre[] = {"Pokud jste dosud nikdy heslo neměnili, nechte pole \"Staré heslo\" prázdné.",
                           "Minimální délka hesla je 3 znaky.",
                           "Povolené znaky: Velká a malá písmena bez diakritiky, čísla."};
    for (const char* t : modre) {
        auto* l = Popisek(t, this);
        vzhled::ObarviText(l, Qt::blue);
        v->addWidget(l);
    }
    auto* pozor =
        Popisek("POZOR! Heslo nezapomeňte! Není možné vygenerovat zapomenuté heslo.\r\nZaheslovanou "
                "databázi není možné bez hesla otevřít!\r\nPOZNÁMKA: V hesle na velikosti písmen "
                "záleží!",
                this, "label11Pozor");
    // The warning is written with CR LF. Stripping the CRs leaves plain LF line breaks in the
    // label.
    pozor->setText(pozor->text().remove(QLatin1Char('\r')));
    vzhled::ObarviText(pozor, Qt::red);
    v->addWidget(pozor);
    auto* g = new QGridLayout;
    edit11StareHeslo_ = Edit("edit11StareHeslo", kDelkaHeslaDB, this, true);
    edit11NoveHeslo_ = Edit("edit11NoveHeslo", kDelkaHeslaDB, this, true);
    edit11NoveHesloZnovu_ = Edit("edit11NoveHesloZnovu", kDelkaHeslaDB, this, true);
    g->addWidget(Popisek("Staré heslo:", this), 0, 0);
    g->addWidget(edit11StareHeslo_, 0, 1);
    g->addWidget(Popisek("Nové heslo:", this), 1, 0);
    g->addWidget(edit11NoveHeslo_, 1, 1);
    g->addWidget(Popisek("Nové heslo (znovu):", this), 2, 0);
    g->addWidget(edit11NoveHesloZnovu_, 2, 1);
    v->addSpacing(4);
    v->addLayout(g);
    auto* tlacitka = new QHBoxLayout;
    auto* vymazat = Tlacitko("btn11VymazatHeslo", "Vymazat heslo", this);
    auto* zmenit = Tlacitko("btn11ZmenitHeslo", "Nastavit nové heslo", this);
    tlacitka->addStretch(1);
    tlacitka->addWidget(vymazat);
    tlacitka->addWidget(zmenit);
    v->addLayout(tlacitka);
    v->addStretch(1);
    // Only the three password boxes get an explicit tab order.
    setTabOrder(edit11StareHeslo_, edit11NoveHeslo_);
    setTabOrder(edit11NoveHeslo_, edit11NoveHesloZnovu_);
    connect(vymazat, &QPushButton::clicked, this, [this] { btn11VymazatHesloClick(); });
    connect(zmenit, &QPushButton::clicked, this, [this] { btn11ZmenitHesloClick(); });
}

QWidget* TStrankaNastavitHesloDatabaze::Fokus() {
    return edit11StareHeslo_;
}

// The stored verifier decides, also while the protection box is off: a password once set is
// changed or cleared only by who knows it. Without a password only an empty box passes.
bool TStrankaNastavitHesloDatabaze::OverStareHeslo() {
    // Any failure shows the wrong-password message and returns false. Both buttons stop at this
    // check before touching anything.
    if (heslo::Over(Databaze().Heslo.View(), W(edit11StareHeslo_->text()))) return true;
    Zprava("Zadali jste špatné Staré heslo!", "Špatné heslo", seam::Ikona::Chyba, "edit11StareHeslo");
    return false;
}

// Clearing needs only the correct old password; the new-password boxes are ignored. The catalogue
// is marked changed after the message. Unlike after a successful change, the dialog stays open.
void TStrankaNastavitHesloDatabaze::btn11VymazatHesloClick() {
    if (!OverStareHeslo()) return;
    Databaze().NastavHeslo("");
    Zprava("Heslo bylo úspěšně vymazáno.\nKlikněte na Uložit a můžete pokračovat v používání programu.",
           "Vymazání hesla", seam::Ikona::Informace);
    Databaze().OznacZmenu(false, true);
}

// Checks run in this order: old password, a length of at least 3, allowed characters only, a
// matching repeat, then NastavHeslo. The first failure shows its message and returns with the
// password unchanged. For example, "ab" fails the length check (size 2), while "ab1" goes on to
// the next checks.
void TStrankaNastavitHesloDatabaze::btn11ZmenitHesloClick() {
    if (!OverStareHeslo()) return;
    const std::string nove = W(edit11NoveHeslo_->text());
    if (nove.size() < 3) {
        Zprava("Délka nového hesla musí být nejméně 3 znaky!", "Chyba", seam::Ikona::Chyba,
               "edit11NoveHeslo");
        return;
    }
    if (TNCommon::ObsahujeNepovoleneZnaky(nove, kZnakyHesla)) {
        Zprava(
            "Nové heslo obsahuje nepovolené znaky!\nPovolené znaky jsou pouze malá a VELKÁ písmena bez háčků "
            "a čárek a čísla.",
            "Chyba", seam::Ikona::Chyba, "edit11NoveHeslo");
        return;
    }
    if (nove != W(edit11NoveHesloZnovu_->text())) {
        Zprava("Nové heslo a Nové heslo (znovu) nejsou stejná!", "Chyba", seam::Ikona::Chyba,
               "edit11NoveHesloZnovu");
        return;
    }
    // When NastavHeslo reports failure, nothing is marked changed and the current password stays
    // in force.
    if (!Databaze().NastavHeslo(nove)) {
        Zprava("Heslo se nepodařilo nastavit.\nDatabáze zůstává chráněna dosavadním heslem.", "Chyba",
               seam::Ikona::Chyba, "edit11NoveHeslo");
        return;
    }
    Zprava("Nové heslo bylo úspěšně nastaveno.\nPři načítání databáze budete nyní dotazováni na toto heslo.",
           "Nastavení hesla", seam::Ikona::Informace);
    Databaze().OznacZmenu(false, true);
    // After a successful change, the dialog's Zavreno flag is set and the dialog is accepted. The
    // page does not remain open.
    dlg_.Zavreno = true;
    dlg_.accept();
}

// ---- "ZadatHesloDatabaze" ----

TStrankaZadatHesloDatabaze::TStrankaZadatHesloDatabaze(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 8, 12, 8);
    auto* text = Popisek("Přístup do tohoto databázového souboru je chráněn heslem.\nPro otevření souboru "
                         "zadejte heslo.",
                         this, "label12Text");
    v->addWidget(text);
    auto* radek = new QHBoxLayout;
    edit12Heslo_ = Edit("edit12Heslo", kDelkaHeslaDB, this, true);
    radek->addWidget(Popisek("Heslo:", this));
    radek->addWidget(edit12Heslo_, 1);
    v->addLayout(radek);
    check12PamatovatHeslo_ = Check("check12PamatovatHeslo", "Pamatovat heslo", this);
    v->addWidget(check12PamatovatHeslo_);
    v->addStretch(1);
}

// Empties the VlozeneHesloDB setting before the prompt is shown, so no earlier value is left in
// it.
bool TStrankaZadatHesloDatabaze::Priprav() {
    Nastaveni().NastavText("VlozeneHesloDB", "", TypText8);
    return true;
}

// Starts from the same PamatovatHesloDB setting that the properties page writes.
void TStrankaZadatHesloDatabaze::Nacti() {
    check12PamatovatHeslo_->setChecked(Zapnuto("PamatovatHesloDB"));
}

QWidget* TStrankaZadatHesloDatabaze::Fokus() {
    return edit12Heslo_;
}

// Whether saving succeeds is decided entirely by G().PotvrdHesloDatabaze for the typed password
// and the remember choice.
bool TStrankaZadatHesloDatabaze::Uloz() {
    return G().PotvrdHesloDatabaze(W(edit12Heslo_->text()), check12PamatovatHeslo_->isChecked());
}

// Closing without a password asks for confirmation first. Answering yes allows the close.
// Otherwise the page stays open and focus goes to the password box.
bool TStrankaZadatHesloDatabaze::MuzeZavrit() {
    if (Otazka("Zavřením tohoto okna bez zadání hesla zrušíte otevírání vybraného souboru a automaticky bude "
               "vytvořena nová databáze.\nPříkazem v menu Soubor - Otevřít budete moci také otevřít jinou "
               "databázi.\nOpravdu si přejete zavřít toto okno?",
               "Heslo nezadáno"))
        return true;
    seam::Okna().Zamer("edit12Heslo");
    return false;
}
