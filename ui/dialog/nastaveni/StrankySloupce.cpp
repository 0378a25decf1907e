/*
 * Provides two settings pages. The first edits which catalogue columns are shown, and in what
 * order, for the current view mode. Priprav copies the live column set into the working copy
 * pracovni_ through a replaceable copy hook. The list widget mirrors pracovni_, and checks and
 * moves change only the copy. Uloz copies the working set back and marks the database as changed.
 * The second page edits the automatic-backup switch and folder. The same page serves the contacts
 * book or the catalogue database, depending on the dialog's Index.
 */
#include "ui/dialog/nastaveni/StrankySloupce.h"

#include <QGridLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/TNGlobal.h"
#include "core/media/TNMediaList.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/ovladace/OvladaceNastaveni.h"

using namespace ovladace;
namespace fs = std::filesystem;

namespace {
// Appended to every memory-failure message through ChybaPameti.
const char* const kPamet =
    "\nPravděpodobně se jedná o nedostatek paměti, který může být vyřešen tím, že ukončíte "
    "některé programy nebo restartujete počítač.";

TNSloupce& AktualniSloupce() {
    TNMediaList& m = Databaze();
    // The view mode is clamped into the array bounds. For example, a stored -1 selects set 0, and
    // kPocetZobrazeni selects the last set.
    return m.Sloupce[size_t(std::clamp(m.TypZobrazeniSloupcu, 0, TNMediaList::kPocetZobrazeni - 1))];
}

void ChybaPameti(const char* zacatek) {
    seam::Chyba(Cp(std::string(zacatek) + kPamet));
}
} // namespace

KopirujSloupceFn& KopirujSloupceHook() {
    // A function-local static, so a replacement installed through the returned reference stays in
    // effect for every later Priprav and Uloz.
    static KopirujSloupceFn f = [](TNSloupce& cil, const TNSloupce& zdroj) { return cil.Prevezmi(zdroj); };
    return f;
}

// ---- "Sloupce" ----

TStrankaSloupce::TStrankaSloupce(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(10, 8, 10, 8);
    auto* hlavicka = new TPrechod(vzhled::SvetleModra, Qt::white, false, this);
    hlavicka->setObjectName(QStringLiteral("p34Hlavicka"));
    hlavicka->setFixedHeight(20);
    auto* hl = new QHBoxLayout(hlavicka);
    hl->setContentsMargins(6, 0, 6, 0);
    auto* titulek = Popisek("Zobrazené sloupce", hlavicka);
    // White on our blue; the palette's text on the palette's background under high contrast.
    titulek->setStyleSheet(vzhled::VysokyKontrast() ? QStringLiteral("font-weight: bold;")
                                                    : QStringLiteral("color: white; font-weight: bold;"));
    hl->addWidget(titulek);
    g->addWidget(hlavicka, 0, 0);
    chlist34Sloupce_ = new QListWidget(this);
    chlist34Sloupce_->setObjectName(QStringLiteral("chlist34Sloupce"));
    chlist34Sloupce_->setAccessibleName(U("Zobrazené sloupce"));
    chlist34Sloupce_->setUniformItemSizes(true);
    chlist34Sloupce_->setStyleSheet(QStringLiteral("QListWidget::item { height: 14px; }"));
    g->addWidget(chlist34Sloupce_, 1, 0, 3, 1);
    g->addWidget(Popisek("Možnosti:", this), 0, 1);
    auto* vys = Tlacitko("btn34Vys", "Posunout o řádek výš", this);
    auto* niz = Tlacitko("btn34Niz", "Posunout o řádek níž", this);
    auto* tlacitka = new QVBoxLayout;
    tlacitka->addWidget(vys);
    tlacitka->addWidget(niz);
    tlacitka->addWidget(Popisek("Popis:", this));
    memo34Popis_ = new QPlainTextEdit(this);
    memo34Popis_->setObjectName(QStringLiteral("memo34Popis"));
    memo34Popis_->setReadOnly(true);
    tlacitka->addWidget(memo34Popis_, 1);
    g->addLayout(tlacitka, 1, 1, 3, 1);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);

    connect(chlist34Sloupce_, &QListWidget::currentRowChanged, this, [this] { chlist34SloupceClick(); });
    connect(chlist34Sloupce_, &QListWidget::itemChanged, this, [this] { chlist34SloupceClickCheck(); });
    connect(vys, &QPushButton::clicked, this, [this] { btn34VysClick(); });
    connect(niz, &QPushButton::clicked, this, [this] { btn34NizClick(); });
}

bool TStrankaSloupce::Priprav() {
    // The copy is cleared both before and after a failed copy, so a partial copy is never listed.
    pracovni_.Vymaz();
    kopie_ = KopirujSloupceHook()(pracovni_, AktualniSloupce());
    // kopie_ stays false after a failure, and Uloz then refuses to write the empty working copy
    // over the live columns.
    if (!kopie_) {
        pracovni_.Vymaz();
        ChybaPameti("Dočasný objekt seznamu sloupců se nepodařilo vytvořit!");
    }
    VypisSeznamSloupcuDoChlistu();
    // Returns true even after a failed copy, so the page still opens, only empty.
    return true;
}

void TStrankaSloupce::Nacti() {
    chlist34SloupceClick();
}

QWidget* TStrankaSloupce::Fokus() {
    return chlist34Sloupce_;
}

void TStrankaSloupce::VypisSeznamSloupcuDoChlistu() {
    // Blocks signals so that setCheckState does not fire itemChanged into
    // chlist34SloupceClickCheck halfway through the rebuild, and the row changes do not refresh
    // the description.
    const QSignalBlocker b(chlist34Sloupce_);
    chlist34Sloupce_->setUpdatesEnabled(false);
    int radek = chlist34Sloupce_->currentRow();
    chlist34Sloupce_->clear();
    for (int32_t i = 0; i < pracovni_.Pocet(); ++i) {
        auto* polozka = new QListWidgetItem(Q(pracovni_[i].Titulek), chlist34Sloupce_);
        polozka->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        polozka->setCheckState(pracovni_[i].Viditelny ? Qt::Checked : Qt::Unchecked);
    }
    // The previous row is clamped to the new count. For example, row 5 with 3 items becomes 2.
    // With no items, 0 becomes -1 on the next line, which leaves no current row.
    if (radek < 0) radek = 0;
    if (radek >= chlist34Sloupce_->count()) radek = chlist34Sloupce_->count() - 1;
    chlist34Sloupce_->setCurrentRow(radek);
    chlist34Sloupce_->setUpdatesEnabled(true);
}

void TStrankaSloupce::chlist34SloupceClick() {
    int radek = chlist34Sloupce_->currentRow();
    // Without a valid row but with columns present, row 0 is selected with signals blocked, so
    // this handler is not re-entered.
    if ((radek < 0 || radek >= pracovni_.Pocet()) && pracovni_.Pocet() > 0) {
        const QSignalBlocker b(chlist34Sloupce_);
        chlist34Sloupce_->setCurrentRow(0);
        radek = 0;
    }
    // PlatnyIndex guards the empty list, which leaves the description blank.
    memo34Popis_->setPlainText(pracovni_.PlatnyIndex(radek) ? Q(pracovni_[radek].Napoveda) : QString());
}

void TStrankaSloupce::chlist34SloupceClickCheck() {
    // Copies the check states back by position; this is correct only while the list order matches
    // pracovni_.
    for (int i = 0; i < chlist34Sloupce_->count() && i < pracovni_.Pocet(); ++i)
        pracovni_[i].Viditelny = chlist34Sloupce_->item(i)->checkState() == Qt::Checked;
}

void TStrankaSloupce::Posun(int smer) {
    const int radek = chlist34Sloupce_->currentRow();
    const int cil = radek + smer;
    // Needs a selected row and a target inside the list. For example, row 0 moved up gives cil -1,
    // and nothing happens.
    if (pracovni_.Pocet() < 2 || radek < 0 || cil < 0 || cil >= pracovni_.Pocet()) return;
    pracovni_.Prohod(radek, cil);
    {
        const QSignalBlocker b(chlist34Sloupce_);
        // The current row is moved to cil before the rebuild, because VypisSeznamSloupcuDoChlistu
        // keeps whatever row is current.
        chlist34Sloupce_->setCurrentRow(cil);
    }
    VypisSeznamSloupcuDoChlistu();
    chlist34SloupceClickCheck();
    chlist34SloupceClick();
    // Focus returns to the list from the button that was clicked, so the user can keep moving with
    // the keyboard.
    chlist34Sloupce_->setFocus();
}

bool TStrankaSloupce::Uloz() {
    TNMediaList& m = Databaze();
    // Both failures get the same message: a working copy that was never made, and a failed copy
    // back.
    if (!kopie_ || !KopirujSloupceHook()(AktualniSloupce(), pracovni_)) {
        ChybaPameti("Seznam sloupců se nepodařilo uložit!");
        // Returns true in every case; the failure is reported only by the message.
        return true;
    }
    m.OznacZmenu(true, true);
    return true;
}

// ---- "AutomatickeZalohovani" ----

TStrankaAutomatickeZalohovani::TStrankaAutomatickeZalohovani(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(10, 6, 10, 6);
    check16Povolit_ = Check("check16Povolit", "", this);
    g->addWidget(check16Povolit_, 0, 0, 1, 3);
    g->addWidget(Popisek("Do složky:", this), 1, 0);
    diredit16Slozka_ = Edit("diredit16Slozka", 32767, this);
    g->addWidget(diredit16Slozka_, 1, 1);
    auto* vybrat = new QToolButton(this);
    vybrat->setObjectName(QStringLiteral("btn16VybratSlozku"));
    vybrat->setText(QStringLiteral("..."));
    g->addWidget(vybrat, 1, 2);
    g->setColumnStretch(1, 1);
    connect(vybrat, &QToolButton::clicked, this, [this] {
        const auto s =
            seam::Okna().VyberSlozku(Cp("Vyberte složku pro zálohy"), diredit16Slozka_->text().toStdString());
        // A cancelled picker returns nothing and leaves the typed path unchanged.
        if (s) diredit16Slozka_->setText(QString::fromStdString(*s));
    });
}

bool TStrankaAutomatickeZalohovani::Kontakty() const {
    // Index 1 means the contacts book; every other value means the catalogue database, which
    // decides the label, setting keys and menu item.
    return dlg_.Index == 1;
}

bool TStrankaAutomatickeZalohovani::Priprav() {
    check16Povolit_->setText(Kontakty() ? U("Povolit automatické zálohování Adresáře kontaktů")
                                        : U("Povolit automatické zálohování databáze Katalix"));
    check16Povolit_->setChecked(
        Zapnuto(Kontakty() ? "PovolitZalohovaniKontaktu" : "PovolitZalohovaniMediaListu"));
    diredit16Slozka_->setText(QString::fromStdString(
        G().CestaZNastaveni(Kontakty() ? "SlozkaZalohovaniKontaktu" : "SlozkaZalohovaniMediaListu")));
    return true;
}

QWidget* TStrankaAutomatickeZalohovani::Fokus() {
    return check16Povolit_;
}

bool TStrankaAutomatickeZalohovani::UlozAutomatickeZalohovani() {
    const std::string slozka = diredit16Slozka_->text().toStdString();
    std::error_code ec;
    // An empty path is accepted without a check. With the error_code overload, an error while
    // checking is reported as a missing folder instead of throwing.
    if (!slozka.empty() && !fs::is_directory(slozka, ec)) {
        Zprava("Zadaná složka neexistuje!", "Chyba", seam::Ikona::Chyba, "diredit16Slozka");
        // Nothing is stored when the folder is missing; the message names the folder field as its
        // target.
        return false;
    }
    const bool povolit = check16Povolit_->isChecked();
    UlozZapnuto(Kontakty() ? "PovolitZalohovaniKontaktu" : "PovolitZalohovaniMediaListu", povolit);
    G().NastavCestu(Kontakty() ? "SlozkaZalohovaniKontaktu" : "SlozkaZalohovaniMediaListu", slozka);
    // The menu's check mark follows the setting.
    seam::HlavniOkno().ZaskrtniMenu(Kontakty() ? seam::menu::ZalohovaniKontaktu : seam::menu::ZalohovaniDB,
                                    povolit);
    return true;
}
