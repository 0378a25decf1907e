/*
 * Five list-editing dialog pages (categories, keywords, regions, sounds, subtitles) share one page
 * class, each bound to a constant descriptor of widget names, captions, error texts and two
 * accessors. One accessor reaches a list in the database, the other its working copy. Priprav
 * fills the working copy from the database list, the widgets edit only that copy, and Uloz copies
 * it back once every entry has a name. VypisSeznam rebuilds the list widget with signals blocked,
 * so each action calls ListClick itself to refresh the name edit and the button states.
 */
#include "ui/dialog/zaznam/StrankyCiselniku.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "ui/Data.h"
#include "ui/Pole.h"
#include "ui/Text.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/dialog/zaznam/EditorMedii.h"
#include "ui/ovladace/OvladaceZaznamu.h"

using namespace zaznam;

namespace {

// Appended to the copy-failure and save-failure messages, which are the two failures reported as
// allocation problems.
const char* const kPamet =
    "\nPravděpodobně se jedná o nedostatek paměti, který může být vyřešen tím, že ukončíte "
    "některé programy nebo restartujete počítač.";

// The descriptor is aggregate-initialised, so its values must follow the field order of
// TPopisCiselniku; the last two lambdas return the database list and its working copy.
const TPopisCiselniku kKategorie{"list26Kategorie",
                                 "edit26Kategorie",
                                 "edit26NovaKategorie",
                                 "btn26NovaKategorie",
                                 "26",
                                 " Seznam kategorií:",
                                 "Kategorie:",
                                 "Nová kategorie:",
                                 "Přidat novou kategorii",
                                 "Vymazat vybranou kategorii",
                                 "Kategorie musí být pojmenována!",
                                 "Nová kategorie musí být pojmenována!",
                                 "Novou kategorii se nepodařilo přidat!",
                                 "Dočasný objekt seznamu kategorií se nepodařilo vytvořit!",
                                 "Seznam kategorií se nepodařilo uložit!",
                                 [](TNMediaList& d) -> TNCiselnik& { return d.Kategorie; },
                                 [](TNMediaList& d) -> TNCiselnik& { return d.KategoriePracovni; }};

// Same layout as the category descriptor; the "25" number string becomes part of the generated
// button names.
const TPopisCiselniku kKlicovaSlova{"list25KlicovaSlova",
                                    "edit25KeyWord",
                                    "edit25NoveKeyWord",
                                    "btn25NoveKeyWord",
                                    "25",
                                    " Klíčová slova:",
                                    "Klíčové slovo:",
                                    "Nové klíčové slovo:",
                                    "Přidat nové klíčové slovo",
                                    "Vymazat vybrané klíčové slovo",
                                    "Klíčové slovo musí být pojmenováno!",
                                    "Nové klíčové slovo musí být pojmenováno!",
                                    "Nové klíčové slovo se nepodařilo přidat!",
                                    "Dočasný objekt seznamu klíčových slov se nepodařilo vytvořit!",
                                    "Klíčová slova se nepodařilo uložit!",
                                    [](TNMediaList& d) -> TNCiselnik& { return d.KeyWords; },
                                    [](TNMediaList& d) -> TNCiselnik& { return d.KeyWordsPracovni; }};

// Region page descriptor, bound to Regiony and its working copy RegionyPracovni.
const TPopisCiselniku kRegiony{"list18Regiony",
                               "edit18Region",
                               "edit18NovyRegion",
                               "btn18NovyRegion",
                               "18",
                               " Seznam regionů:",
                               "Region:",
                               "Nový region:",
                               "Přidat nový region",
                               "Vymazat vybraný region",
                               "Region musí být pojmenován!",
                               "Nový region musí být pojmenován!",
                               "Nový region se nepodařilo přidat!",
                               "Dočasný objekt seznamu regionů se nepodařilo vytvořit!",
                               "Seznam regionů se nepodařilo uložit!",
                               [](TNMediaList& d) -> TNCiselnik& { return d.Regiony; },
                               [](TNMediaList& d) -> TNCiselnik& { return d.RegionyPracovni; }};

// Sound page descriptor, bound to Zvuky and its working copy ZvukyPracovni.
const TPopisCiselniku kZvuky{"list19Zvuky",
                             "edit19Zvuk",
                             "edit19NovyZvuk",
                             "btn19NovyZvuk",
                             "19",
                             " Seznam zvuků:",
                             "Zvuk:",
                             "Nový zvuk:",
                             "Přidat nový zvuk",
                             "Vymazat vybraný zvuk",
                             "Zvuková stopa musí být pojmenována!",
                             "Nová zvuková stopa musí být pojmenována!",
                             "Novou zvukovou stopu se nepodařilo přidat!",
                             "Dočasný objekt seznamu zvukových stop se nepodařilo vytvořit!",
                             "Seznam zvukových stop se nepodařilo uložit!",
                             [](TNMediaList& d) -> TNCiselnik& { return d.Zvuky; },
                             [](TNMediaList& d) -> TNCiselnik& { return d.ZvukyPracovni; }};

// Subtitle page descriptor, bound to Titulky and its working copy TitulkyPracovni.
const TPopisCiselniku kTitulky{"list20Titulky",
                               "edit20Titulky",
                               "edit20NoveTitulky",
                               "btn20NoveTitulky",
                               "20",
                               " Seznam titulků:",
                               "Titulky:",
                               "Nové titulky:",
                               "Přidat nové titulky",
                               "Vymazat vybrané titulky",
                               "Titulky musí být pojmenovány!",
                               "Titulky stopa musí být pojmenovány!",
                               "Nové titulky stopu se nepodařilo přidat!",
                               "Dočasný objekt seznamu titulků se nepodařilo vytvořit!",
                               "Seznam titulků se nepodařilo uložit!",
                               [](TNMediaList& d) -> TNCiselnik& { return d.Titulky; },
                               [](TNMediaList& d) -> TNCiselnik& { return d.TitulkyPracovni; }};

// Builds an object name for the buttons that have no name in the descriptor, e.g. cislo "25" and
// konec "Smazat" give "btn25Smazat".
std::string Jmeno(const char* cislo, const char* konec) {
    return std::string("btn") + cislo + konec;
}

// Leaving the name edit with an empty name while an entry is selected.
class THlidacJmena : public QObject {
  public:
    THlidacJmena(QObject* rodic, std::function<void()> f) : QObject(rodic), f_(std::move(f)) {}
    // Returns false, so the focus-out event still reaches the edit after the callback has run.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) f_();
        return false;
    }

  private:
    // Callback supplied by the page; the filter's parent is the edit, so it lives exactly as long
    // as that widget.
    std::function<void()> f_;
};

} // namespace

// The list occupies rows 1 to 8 of column 0 and takes all extra width, while the edits and buttons
// stack in column 1; row 9 absorbs extra height.
TStrankaCiselniku::TStrankaCiselniku(TfrmUnidlg& dlg, const TPopisCiselniku& p) : TStranka(dlg), p_(p) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(8, 6, 8, 6);
    g->addWidget(Popisek(this, p.hlavicka), 0, 0);
    list_ = CheckList(this, p.list);
    NastavBarvyVyberu(list_);
    g->addWidget(list_, 1, 0, 8, 1);
    g->addWidget(Popisek(this, p.popisek), 0, 1);
    edit_ = Edit(this, p.edit, 64);
    g->addWidget(edit_, 1, 1);
    g->addWidget(Popisek(this, p.popisekNovy), 2, 1);
    editNovy_ = Edit(this, p.editNovy, 64);
    g->addWidget(editNovy_, 3, 1);
    auto* btnNovy = Tlacitko(this, p.btnNovy, p.pridat);
    g->addWidget(btnNovy, 4, 1);
    g->addWidget(Popisek(this, "Další možnosti:"), 5, 1);
    btnSmazat_ = Tlacitko(this, Jmeno(p.cislo, "Smazat").c_str(), p.smazat);
    btnVys_ = Tlacitko(this, Jmeno(p.cislo, "Vys").c_str(), "Posunout o řádek výš");
    btnNiz_ = Tlacitko(this, Jmeno(p.cislo, "Niz").c_str(), "Posunout o řádek níž");
    auto* btnAbeceda = Tlacitko(this, Jmeno(p.cislo, "PodleAbecedy").c_str(), "Seřadit podle abecedy");
    g->addWidget(btnSmazat_, 6, 1);
    g->addWidget(btnVys_, 7, 1);
    g->addWidget(btnNiz_, 8, 1);
    g->addWidget(btnAbeceda, 9, 1);
    g->setColumnStretch(0, 1);
    g->setRowStretch(9, 1);

    // Only real user row changes reach ListClick; every programmatic change in this class blocks
    // the list's signals and calls ListClick explicitly.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { ListClick(); });
    // Renames as the user types, writing to both the working entry and the visible item; ListClick
    // blocks this signal while it loads a name, so loading never writes back.
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        const int32_t i = list_->currentRow();
        if (!kopie_ || !Pracovni().PlatnyIndex(i)) return;
        Pracovni()[i].Nazev = T(edit_->text());
        list_->item(i)->setText(edit_->text());
    });
    edit_->installEventFilter(new THlidacJmena(edit_, [this] {
        // Only a move to another field of the page checks; cancelling shows nothing.
        if (edit_->text().isEmpty() && Pracovni().PlatnyIndex(list_->currentRow()) && PresunNaStrance(edit_))
            Chyba(p_.prejmenovat, edit_);
    }));
    // An empty new name is rejected before touching the copy; a negative result from Pridej means
    // the entry was not added.
    connect(btnNovy, &QPushButton::clicked, this, [this] {
        if (editNovy_->text().isEmpty()) {
            Chyba(p_.novyPrazdny, editNovy_);
            return;
        }
        if (Pracovni().Pridej(W(editNovy_->text())) < 0) Chyba(p_.pridaniSelhalo);
        editNovy_->clear();
        VypisSeznam();
        {
            // The new entry is appended at the end, so selecting the last row picks it; signals
            // are blocked and ListClick then runs once.
            const QSignalBlocker b(list_);
            list_->setCurrentRow(list_->count() - 1);
        }
        ListClick();
        edit_->setFocus();
    });
    // After Smaz, VypisSeznam keeps the same row index clamped to the shorter list, so the
    // following entry (or the new last one) becomes selected.
    connect(btnSmazat_, &QPushButton::clicked, this, [this] {
        const int32_t i = list_->currentRow();
        if (!Pracovni().PlatnyIndex(i)) return;
        Pracovni().Smaz(i);
        VypisSeznam();
        ListClick();
        edit_->setFocus();
    });
    connect(btnVys_, &QPushButton::clicked, this, [this] { Posun(-1); });
    connect(btnNiz_, &QPushButton::clicked, this, [this] { Posun(1); });
    // Sorting changes the order but VypisSeznam keeps the row index, so the selection stays on the
    // position, not on the entry.
    connect(btnAbeceda, &QPushButton::clicked, this, [this] {
        Pracovni().SeradPodleNazvu();
        VypisSeznam();
        ListClick();
        edit_->setFocus();
    });
    // Without a working copy nothing can be edited or saved: saving would wipe the list.
    for (QWidget* w : std::initializer_list<QWidget*>{btnNovy, btnAbeceda, editNovy_})
        w->setProperty("kopie", true);
}

// Resolves the working copy through the descriptor on every call rather than caching a reference.
TNCiselnik& TStrankaCiselniku::Pracovni() {
    return p_.pracovni(Databaze());
}

// Converts the message with Cp for seam::Chyba, then optionally returns focus to the field that
// caused it.
void TStrankaCiselniku::Chyba(const char* prvniRadek, QWidget* fokus) {
    seam::Chyba(Cp(prvniRadek));
    if (fokus) fokus->setFocus();
}

// Runs before the page is shown; a failed copy is reported but still returns true, leaving the
// page visible with the save button and every widget marked with the "kopie" property disabled.
bool TStrankaCiselniku::Priprav() {
    TNMediaList& db = Databaze();
    kopie_ = Pracovni().Prevezmi(p_.seznam(db));
    if (!kopie_) {
        // The partial copy is cleared, so the list shows empty rather than half-copied data.
        Pracovni().Vymaz();
        seam::Chyba(Cp(p_.kopieSelhala) + Cp(kPamet));
        dlg_.btnUlozit->setEnabled(false);
        for (QWidget* w : findChildren<QWidget*>())
            if (w->property("kopie").toBool()) w->setEnabled(false);
    }
    VypisSeznam();
    return true;
}

// Loads nothing itself: it syncs the name edit and button states with the current row.
void TStrankaCiselniku::Nacti() {
    ListClick();
}

QWidget* TStrankaCiselniku::Fokus() {
    return edit_;
}

// Keeps the previous row index, clamped into range: row 4 in a list now holding 3 entries becomes
// 2, and an empty list gives -1, which selects nothing.
void TStrankaCiselniku::VypisSeznam() {
    const QSignalBlocker b(list_);
    int32_t i = list_->currentRow();
    list_->clear();
    for (const auto& p : Pracovni())
        list_->addItem(Q(p->Nazev));
    if (i < 0) i = 0;
    if (i >= list_->count()) i = list_->count() - 1;
    list_->setCurrentRow(i);
}

// Called after each list change; an invalid row leaves the name edit empty and disables deleting.
void TStrankaCiselniku::ListClick() {
    const int32_t i = list_->currentRow();
    const bool platny = Pracovni().PlatnyIndex(i);
    {
        const QSignalBlocker b(edit_);
        ZobrazText(edit_, platny ? Q(Pracovni()[i].Nazev) : QString());
    }
    const int32_t n = Pracovni().Pocet();
    btnSmazat_->setEnabled(platny);
    // With 3 entries and row 0 only "down" is enabled; with row 2 only "up" is enabled.
    btnVys_->setEnabled(n >= 2 && i > 0);
    btnNiz_->setEnabled(n >= 2 && platny && i < n - 1);
}

// smer is -1 for up and 1 for down; both indices must be valid, so the first entry cannot move up
// and the last cannot move down.
void TStrankaCiselniku::Posun(int smer) {
    const int32_t i = list_->currentRow();
    if (Pracovni().Pocet() < 2 || !Pracovni().PlatnyIndex(i) || !Pracovni().PlatnyIndex(i + smer)) return;
    Pracovni().Prohod(i, i + smer);
    {
        const QSignalBlocker b(list_);
        // Selecting the destination first lets VypisSeznam keep it: moving row 2 up swaps entries
        // 2 and 1 and leaves row 1 selected.
        list_->setCurrentRow(i + smer);
    }
    VypisSeznam();
    ListClick();
    edit_->setFocus();
}

// Returns false to keep the dialog from closing: with no working copy, or when an unnamed entry is
// found.
bool TStrankaCiselniku::Uloz() {
    if (!kopie_) return false;
    // An entry without a name never reaches the catalogue.
    for (int32_t i = 0; i < Pracovni().Pocet(); ++i) {
        if (!Pracovni()[i].Nazev.Prazdny()) continue;
        {
            const QSignalBlocker b(list_);
            // Selects the first unnamed entry so the error focuses the edit on that row.
            list_->setCurrentRow(i);
        }
        ListClick();
        Chyba(p_.prejmenovat, edit_);
        return false;
    }
    TNMediaList& db = Databaze();
    // A failed copy-back is reported but still returns true; the database is marked as changed
    // only after a successful copy.
    if (!p_.seznam(db).Prevezmi(Pracovni()))
        seam::Chyba(Cp(p_.ulozeniSelhalo) + Cp(kPamet));
    else
        db.OznacZmenu(false, true);
    return true;
}

// Each derived page only binds the shared page to its descriptor.
TStrankaKategorie::TStrankaKategorie(TfrmUnidlg& dlg) : TStrankaCiselniku(dlg, kKategorie) {}
TStrankaKlicovaSlova::TStrankaKlicovaSlova(TfrmUnidlg& dlg) : TStrankaCiselniku(dlg, kKlicovaSlova) {}
TStrankaSeznamRegionu::TStrankaSeznamRegionu(TfrmUnidlg& dlg) : TStrankaCiselniku(dlg, kRegiony) {}
TStrankaSeznamZvuku::TStrankaSeznamZvuku(TfrmUnidlg& dlg) : TStrankaCiselniku(dlg, kZvuky) {}
TStrankaSeznamTitulku::TStrankaSeznamTitulku(TfrmUnidlg& dlg) : TStrankaCiselniku(dlg, kTitulky) {}
