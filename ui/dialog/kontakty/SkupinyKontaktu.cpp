// The contact group editor: works on the working groups, copied back on save.
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

#include "app/TNGlobal.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "ui/Data.h"
#include "ui/Pole.h"
#include "ui/Text.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/dialog/kontakty/StrankyKontaktu.h"
#include "ui/ovladace/TSeznam.h"

namespace {

TNKontakty& Kontakty() {
    return *G().Data().kontakty;
}
// The working groups that the page edits; k.Skupiny changes only in Uloz.
TNSkupinyKontaktu& Pracovni() {
    return Kontakty().PracovniSkupiny;
}

// Appended to the failure messages for copying, adding and saving groups.
const char* const kNedostatekPameti =
    "\nPravděpodobně se jedná o nedostatek paměti, který může být vyřešen tím, že ukončíte některé programy "
    "nebo restartujete počítač.";

// Runs the step when the edit box loses the focus.
class TPriOpusteni : public QObject {
  public:
    TPriOpusteni(QObject* rodic, std::function<void()> krok) : QObject(rodic), krok_(std::move(krok)) {}
    // Returning false lets the focus event still reach the edit box; the filter only observes it.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) krok_();
        return false;
    }

  private:
    std::function<void()> krok_;
};

} // namespace

// When set, Priprav behaves as if the working copy could not be made.
bool TStrankaSkupinyKontaktu::SimulujSelhaniKopie = false;

// Returns the lowest non-negative id used neither by a working group nor in any contact's
// memberships. For example, with groups 0, 1 and 3 and a contact holding 2, the result is 4.
int32_t VolneIdSkupiny(const TNKontakty& k, const TNSkupinyKontaktu& skupiny) {
    std::set<int32_t> obsazene;
    for (const auto& s : skupiny)
        obsazene.insert(s->Id);
    // A deleted group's identifier still carried by contacts would silently take them in.
    for (const auto& c : k)
        obsazene.insert(c->Skupiny.begin(), c->Skupiny.end());
    int32_t id = 0;
    while (obsazene.count(id))
        ++id;
    return id;
}

TStrankaSkupinyKontaktu::TStrankaSkupinyKontaktu(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(8, 6, 8, 6);
    g->setVerticalSpacing(3);
    g->addWidget(new QLabel(U(" Skupiny:"), this), 0, 0);
    list8Skupiny_ = new TSeznam(this);
    list8Skupiny_->setObjectName(QStringLiteral("list8Skupiny"));
    list8Skupiny_->setAccessibleName(U("Skupiny kontaktů"));
    list8Skupiny_->NastavVyskuRadku(17);
    list8Skupiny_->setFrameShape(QFrame::StyledPanel);
    // The list spans rows 1 to 9 of column 0, beside the edit boxes and buttons.
    g->addWidget(list8Skupiny_, 1, 0, 9, 1);

    auto edit = [this](const char* jmeno) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(jmeno));
        // Group names, descriptions and new names are limited to 100 characters.
        e->setMaxLength(100);
        return e;
    };
    g->addWidget(new QLabel(U("Název skupiny:"), this), 0, 1);
    edit8Nazev_ = edit("edit8Nazev");
    g->addWidget(edit8Nazev_, 1, 1);
    g->addWidget(new QLabel(U("Popisek skupiny:"), this), 2, 1);
    edit8Popis_ = edit("edit8Popis");
    g->addWidget(edit8Popis_, 3, 1);
    g->addWidget(new QLabel(U("Nová skupina:"), this), 4, 1);
    edit8NovaSkupina_ = edit("edit8NovaSkupina");
    g->addWidget(edit8NovaSkupina_, 5, 1);
    auto tlacitko = [this](const char* jmeno, const char* text) {
        auto* b = new QPushButton(U(text), this);
        b->setObjectName(QString::fromLatin1(jmeno));
        return b;
    };
    auto* btnPridat = tlacitko("btn8Pridat", "Přidat novou skupinu");
    g->addWidget(btnPridat, 6, 1);
    g->addWidget(new QLabel(U("Další možnosti:"), this), 7, 1);
    auto* moznosti = new QVBoxLayout;
    btn8Vymazat_ = tlacitko("btn8Vymazat", "Vymazat vybranou skupinu");
    btn8Vys_ = tlacitko("btn8PosunoutVys", "Posunout o řádek výš");
    btn8Niz_ = tlacitko("btn8PosunoutNiz", "Posunout o řádek níž");
    for (QPushButton* b : {btn8Vymazat_, btn8Vys_, btn8Niz_})
        moznosti->addWidget(b);
    moznosti->addStretch(1);
    g->addLayout(moznosti, 8, 1, 2, 1);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);

    // Rows are drawn from Pracovni() at each paint, so the list shows current names without
    // keeping its own copy. A row past the working groups is drawn blank.
    list8Skupiny_->KresliRadek = [](QPainter& p, int r, const QRect& rect, bool vybran, bool aktualni,
                                    bool fokus) {
        QColor pozadi = Qt::white, barva = Qt::black;
        if (vybran || aktualni) {
            // The selection colour depends on whether the list has focus. The text turns white
            // only on a focused selection.
            pozadi = fokus ? vzhled::VyberFokus : vzhled::VyberBezFokusu;
            if (fokus) barva = Qt::white;
        }
        p.fillRect(rect, pozadi);
        if (!Pracovni().PlatnyIndex(r)) return;
        p.setPen(barva);
        p.drawText(rect.left() + 6, rect.top() + 1 + p.fontMetrics().ascent(), Q(Pracovni()[r].Nazev));
    };
    // Both a selection change and a mouse press load the current group into the edit boxes.
    list8Skupiny_->PriZmeneVyberu = [this] { list8SkupinyClick(); };
    list8Skupiny_->PoStiskuMysi = [this](Qt::MouseButton, QPoint, bool) { list8SkupinyClick(); };

    // These connect to textEdited, which programmatic setText does not emit, so loading a group
    // never writes back into it.
    connect(edit8Nazev_, &QLineEdit::textEdited, this, [this] { ZmenaTextu(true); });
    connect(edit8Popis_, &QLineEdit::textEdited, this, [this] { ZmenaTextu(false); });
    filtr_ = new TPriOpusteni(this, [this] {
        // zaviram_ is set when the page closes, so closing never raises the empty-name message.
        if (zaviram_ || !Pracovni().PlatnyIndex(list8Skupiny_->AktualniRadek())) return;
        // Only a move to another field of the page checks; cancelling shows nothing.
        if (!PresunNaStrance(edit8Nazev_)) return;
        if (!edit8Nazev_->text().isEmpty()) return;
        seam::Chyba(Cp("Skupina musí být pojmenována!"), "edit8Nazev");
        // The focus is set back on the next event loop pass. Setting it at once would be
        // overridden by the focus change still in progress.
        QTimer::singleShot(0, edit8Nazev_, [e = edit8Nazev_] { e->setFocus(); });
    });
    edit8Nazev_->installEventFilter(filtr_);
    connect(btnPridat, &QPushButton::clicked, this, [this] { btn8PridatClick(); });
    connect(edit8NovaSkupina_, &QLineEdit::returnPressed, this, [this] { btn8PridatClick(); });
    connect(btn8Vymazat_, &QPushButton::clicked, this, [this] { btn8VymazatClick(); });
    connect(btn8Vys_, &QPushButton::clicked, this, [this] { Posun(-1); });
    connect(btn8Niz_, &QPushButton::clicked, this, [this] { Posun(1); });
}

TStrankaSkupinyKontaktu::~TStrankaSkupinyKontaktu() {
    // Deleting the filter also removes it from edit8Nazev_, so no focus-out during the rest of
    // teardown runs its step.
    delete filtr_;
}

bool TStrankaSkupinyKontaktu::Priprav() {
    TNKontakty& k = Kontakty();
    // kopie_ records whether the working copy was made. On failure, the working groups are cleared
    // and the page shows an empty list, which Uloz refuses to save.
    kopie_ = !SimulujSelhaniKopie && k.PracovniSkupiny.Prevezmi(k.Skupiny);
    if (!kopie_) {
        k.PracovniSkupiny.Vymaz();
        seam::Chyba(Cp("Dočasné skupiny kontaktů se nepodařilo vytvořit!") + Cp(kNedostatekPameti));
    }
    VypisSeznam();
    // The first group becomes current, or no row when there are no groups.
    list8Skupiny_->NastavAktualniRadek(Pracovni().Pocet() > 0 ? 0 : -1);
    return true;
}

void TStrankaSkupinyKontaktu::Nacti() {
    // Each activation loads the current group into the edit boxes and updates the buttons.
    list8SkupinyClick();
}

QWidget* TStrankaSkupinyKontaktu::Fokus() {
    return edit8Nazev_;
}

// Sizes the list to the group count and keeps the current row, clamped to the last row. For
// example, if row 4 was current and the list shrinks to 4 rows, row 3 becomes current. With no
// groups, the current row becomes -1 and nothing is selected.
void TStrankaSkupinyKontaktu::VypisSeznam() {
    const int n = Pracovni().Pocet();
    int r = list8Skupiny_->AktualniRadek();
    list8Skupiny_->NastavPocet(n);
    if (r >= n) r = n - 1;
    list8Skupiny_->VymazVyber();
    list8Skupiny_->NastavAktualniRadek(r);
    if (r >= 0) list8Skupiny_->Vyber(r, true);
}

void TStrankaSkupinyKontaktu::list8SkupinyClick() {
    const int n = Pracovni().Pocet();
    int r = list8Skupiny_->AktualniRadek();
    // When there are groups but no current row, row 0 is chosen, so the edit boxes always show a
    // group when one exists.
    if (r < 0 && n > 0) {
        r = 0;
        list8Skupiny_->NastavAktualniRadek(0);
        list8Skupiny_->Vyber(0, true);
    }
    {
        const QSignalBlocker b1(edit8Nazev_), b2(edit8Popis_);
        edit8Nazev_->setText(r >= 0 && r < n ? Q(Pracovni()[r].Nazev) : QString());
        edit8Popis_->setText(r >= 0 && r < n ? Q(Pracovni()[r].Popis) : QString());
    }
    // Up is disabled on the first row and down on the last. A single group disables both.
    btn8Vys_->setEnabled(n >= 2 && r > 0);
    btn8Niz_->setEnabled(n >= 2 && r < n - 1);
    btn8Vymazat_->setEnabled(r >= 0 && r < n);
}

// Writes the typed text into the current working group's name or description. The list is then
// repainted with the new text.
void TStrankaSkupinyKontaktu::ZmenaTextu(bool nazev) {
    const int r = list8Skupiny_->AktualniRadek();
    if (!Pracovni().PlatnyIndex(r)) return;
    TNSkupinaKontaktu& s = Pracovni()[r];
    (nazev ? s.Nazev : s.Popis).Nastav(W((nazev ? edit8Nazev_ : edit8Popis_)->text()));
    VypisSeznam();
    list8Skupiny_->viewport()->update();
}

void TStrankaSkupinyKontaktu::btn8PridatClick() {
    const QString nazev = edit8NovaSkupina_->text();
    if (nazev.isEmpty()) {
        seam::Chyba(Cp("Nová skupina musí být pojmenována!"), "edit8NovaSkupina");
        edit8NovaSkupina_->setFocus();
        return;
    }
    // The free id is computed before the group is added, and it replaces whatever id NovaSkupina
    // gave.
    const int32_t id = VolneIdSkupiny(Kontakty(), Pracovni());
    const int32_t i = Pracovni().NovaSkupina(0x00FFFFFF, "", W(nazev));
    if (i < 0) {
        seam::Chyba(Cp("Novou skupinu se nepodařilo přidat!") + Cp(kNedostatekPameti));
        return;
    }
    Pracovni()[i].Id = id;
    // Clears the new-name box, then makes the new group current so its name can be edited at once.
    edit8NovaSkupina_->clear();
    VypisSeznam();
    list8Skupiny_->VymazVyber();
    list8Skupiny_->NastavAktualniRadek(i);
    list8Skupiny_->Vyber(i, true);
    list8SkupinyClick();
    edit8Nazev_->setFocus();
}

void TStrankaSkupinyKontaktu::btn8VymazatClick() {
    const int r = list8Skupiny_->AktualniRadek();
    if (!Pracovni().PlatnyIndex(r)) return;
    // Deletes only from the working copy; k.Skupiny keeps the group until Uloz.
    Pracovni().Smaz(r);
    VypisSeznam();
    list8SkupinyClick();
    edit8Nazev_->setFocus();
}

// Swaps the current group with its neighbour, and the current row follows the moved group. A move
// past either end does nothing.
void TStrankaSkupinyKontaktu::Posun(int smer) {
    const int r = list8Skupiny_->AktualniRadek();
    const int cil = r + smer;
    if (!Pracovni().PlatnyIndex(r) || !Pracovni().PlatnyIndex(cil)) return;
    Pracovni().Prohod(r, cil);
    list8Skupiny_->VymazVyber();
    list8Skupiny_->NastavAktualniRadek(cil);
    VypisSeznam();
    list8SkupinyClick();
    edit8Nazev_->setFocus();
}

bool TStrankaSkupinyKontaktu::MuzeZavrit() {
    // Silences the focus-out name check for the rest of the page's life. Closing is always
    // allowed.
    zaviram_ = true;
    return true;
}

bool TStrankaSkupinyKontaktu::Uloz() {
    TNKontakty& k = Kontakty();
    // A group without a name never reaches the address book.
    for (int32_t i = 0; kopie_ && i < Pracovni().Pocet(); ++i) {
        if (!Pracovni()[i].Nazev.Prazdny()) continue;
        list8Skupiny_->VymazVyber();
        list8Skupiny_->NastavAktualniRadek(i);
        list8Skupiny_->Vyber(i, true);
        list8SkupinyClick();
        seam::Chyba(Cp("Skupina musí být pojmenována!"), "edit8Nazev");
        edit8Nazev_->setFocus();
        return false;
    }
    // Without a working copy the page shows no groups: saving it would delete them all.
    if (!kopie_ || !k.Skupiny.Prevezmi(k.PracovniSkupiny)) {
        seam::Chyba(Cp("Skupiny kontaktů se nepodařilo uložit!") + Cp(kNedostatekPameti));
        return false;
    }
    // Set before the page is left, so the focus leaving the name box raises no message.
    zaviram_ = true;
    G().VyberKontaktu.Skupiny.Prestavit = true;
    k.Zmeneno = true;
    // Saving starts only when the file name setting has at least four characters, as in the
    // contact editor.
    if (Nastaveni().Text("SouborKontakty").Delka() >= 4) G().UlozKontaktyPrikaz();
    return true;
}
