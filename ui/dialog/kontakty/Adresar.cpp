// The address book page: the group column, the contact list and its commands.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/Konstanty.h"
#include "app/TNGlobal.h"
#include "core/seam/Seam.h"
#include "ui/Data.h"
#include "ui/Text.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/dialog/kontakty/StrankyKontaktu.h"
#include "ui/ovladace/TSeznam.h"

namespace {

// The contacts of the open data, shared with every page that reads `G()`.
TNKontakty& Kontakty() {
    return *G().Data().kontakty;
}
// The global contact selection: the filtered address list, the group flags and `VybranyKontakt`,
// which `Uloz` leaves for the caller.
TNVyberKontaktu& Vyber() {
    return G().VyberKontaktu;
}

// This fits the name line drawn at top + 4 and the phone line at top + 25 in `Kresli`.
constexpr int kVyskaRadku = 48;

} // namespace

// When the limit is reached this shows the message and returns true, so callers stop before
// opening the new-contact dialog.
bool AdresarJePlny() {
    if (Kontakty().Pocet() < MaxKontaktu) return false;
    seam::Informace(Cp("Nelze přidat další kontakty do Adresáře!\nMaximální počet kontaktů je ") +
                        std::to_string(MaxKontaktu) +
                        Cp(".\n\nPokud Vám kapacita nestačí, kontaktujte, prosíme, naši technickou podporu."),
                    Cp("Nelze přidat další kontakty"));
    return true;
}

// ---- painting a contact row -----------------------------------------------------------------

TKresleniKontaktu::TKresleniKontaktu() : jmeno_(vzhled::Arial(16)), telefon_(vzhled::Arial(13)) {}

// Paints one row. The text turns white only when the selected row also has focus. A null contact
// paints only the background and the bottom line that separates rows.
void TKresleniKontaktu::Kresli(QPainter& p, const QRect& r, const TNKontakt* k, bool vybran,
                               bool fokus) const {
    QColor pozadi = Qt::white, barva = Qt::black;
    if (vybran) {
        pozadi = fokus ? vzhled::VyberFokus : vzhled::VyberBezFokusu;
        if (fokus) barva = Qt::white;
    }
    p.fillRect(r, pozadi);
    if (k) {
        p.setPen(barva);
        p.setFont(jmeno_);
        p.drawText(r.left() + 6, r.top() + 4 + QFontMetrics(jmeno_).ascent(), Q(k->CeleJmeno));
        p.setFont(telefon_);
        p.drawText(r.left() + 8, r.top() + 25 + QFontMetrics(telefon_).ascent(), Q(k->MobilniTelefon));
    }
    p.setPen(vzhled::Oddelovac);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

// ---- the page -----------------------------------------------------------------------------------

TStrankaAdresar::TStrankaAdresar(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* nastroje = new TPrechod(vzhled::Okno, QColor(221, 217, 188), true, this);
    nastroje->setObjectName(QStringLiteral("pNastroje30"));
    nastroje->setFixedHeight(39);
    auto* nh = new QHBoxLayout(nastroje);
    nh->setContentsMargins(4, 3, 4, 3);
    auto tlacitko = [&](const char* jmeno, const char* text, const char* ikona) {
        auto* b = new QPushButton(vzhled::Ikona(ikona), U(text), nastroje);
        b->setObjectName(QString::fromLatin1(jmeno));
        b->setFlat(true);
        // Toolbar clicks leave the keyboard focus in the contact list.
        b->setFocusPolicy(Qt::NoFocus);
        nh->addWidget(b);
        return b;
    };
    auto* btnNovy = tlacitko("btn30NovyKontakt", "Nový kontakt", "novy");
    btn30Upravit_ = tlacitko("btn30Upravit", "Upravit / Detail", "osoba");
    btn30Vymazat_ = tlacitko("btn30Vymazat", "Vymazat", "odstranit");
    nh->addStretch(1);
    v->addWidget(nastroje);

    auto* delic = new QSplitter(Qt::Horizontal, this);
    delic->setObjectName(QStringLiteral("splitter30"));
    // Neither side can be dragged to zero width; the group column also keeps its 120-pixel
    // minimum.
    delic->setChildrenCollapsible(false);
    v->addWidget(delic, 1);

    // Group column.
    auto* sloupec = new QWidget(delic);
    sloupec->setObjectName(QStringLiteral("p30Skupiny"));
    auto* sv = new QVBoxLayout(sloupec);
    sv->setContentsMargins(3, 3, 3, 3);
    sv->setSpacing(3);
    label30Skupiny_ = new QLabel(sloupec);
    label30Skupiny_->setObjectName(QStringLiteral("label30Skupiny"));
    sv->addWidget(label30Skupiny_);
    combo30Skupiny_ = new QComboBox(sloupec);
    combo30Skupiny_->setObjectName(QStringLiteral("combo30Skupiny"));
    combo30Skupiny_->setMaxVisibleItems(32);
    sv->addWidget(combo30Skupiny_);
    chlist30Skupiny_ = new QListWidget(sloupec);
    chlist30Skupiny_->setObjectName(QStringLiteral("chlist30Skupiny"));
    chlist30Skupiny_->setAccessibleName(U("Skupiny"));
    chlist30Skupiny_->setUniformItemSizes(true);
    chlist30Skupiny_->setStyleSheet(QStringLiteral("QListWidget::item { height: 17px; }"));
    sv->addWidget(chlist30Skupiny_, 1);
    auto* bh = new QHBoxLayout;
    bh->setSpacing(2);
    auto maleTlacitko = [&](const char* jmeno, const char* text, const char* hint) {
        auto* b = new QPushButton(U(text), sloupec);
        b->setObjectName(QString::fromLatin1(jmeno));
        b->setToolTip(U(hint));
        bh->addWidget(b);
        return b;
    };
    auto* btnVse = maleTlacitko("btn30Vse", "Vše", "Vybrat všechny skupiny kontaktů");
    auto* btnNic = maleTlacitko("btn30Nic", "Nic", "Nevybrat žádnou skupinu kontaktů");
    auto* btnSkupiny =
        maleTlacitko("btn30UpravitSkupiny", "Upravit", "Přidat, odebrat nebo přejmenovat skupiny kontaktů");
    sv->addLayout(bh);
    sloupec->setMinimumWidth(120);

    // Contact list under its title bar.
    auto* prava = new QWidget(delic);
    auto* pv = new QVBoxLayout(prava);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(0);
    auto* titulek = new TPrechod(QColor(255, 253, 185), QColor(255, 220, 100), true, prava);
    titulek->setObjectName(QStringLiteral("p30Titulek"));
    titulek->setFixedHeight(26);
    auto* th = new QHBoxLayout(titulek);
    th->setContentsMargins(6, 3, 6, 3);
    label30Kontakty_ = new TStinovyText(Qt::black, Qt::white, vzhled::Arial(13, true), titulek);
    label30Kontakty_->NastavJmena(QStringLiteral("label30Kontakty"), QStringLiteral("label30KontaktyStin"));
    th->addWidget(label30Kontakty_);
    th->addStretch(1);
    pv->addWidget(titulek);
    list30Kontakty_ = new TSeznam(prava);
    list30Kontakty_->setObjectName(QStringLiteral("list30Kontakty"));
    list30Kontakty_->setAccessibleName(U("Kontakty"));
    list30Kontakty_->NastavVyskuRadku(kVyskaRadku);
    list30Kontakty_->setContextMenuPolicy(Qt::PreventContextMenu);
    pv->addWidget(list30Kontakty_, 1);
    delic->addWidget(sloupec);
    delic->addWidget(prava);
    delic->setStretchFactor(1, 1);
    delic->setSizes({149, 596});

    // The dialog's menu "Kontakty" and the list's pop-up menu.
    QMenu* menu = dlg.findChild<QMenu*>(QStringLiteral("mnuKontakty"));
    popup30Kontakty_ = new QMenu(this);
    popup30Kontakty_->setObjectName(QStringLiteral("popup30Kontakty"));
    // Actions marked as needing a contact are collected in `akceKontaktu_`, which `NastavTlacitka`
    // enables only while a contact is picked.
    auto akce = [&](QMenu* m, const char* jmeno, const char* text, auto prikaz, bool sKontaktem) {
        QAction* a = m->addAction(U(text));
        a->setObjectName(QString::fromLatin1(jmeno));
        connect(a, &QAction::triggered, this, prikaz);
        if (sKontaktem) akceKontaktu_.push_back(a);
    };
    if (menu) {
        akce(
            menu, "mnuVybratKontakt", "Vybrat tento kontakt", [this] { dlg_.btnUlozitClick(); }, true);
        menu->addSeparator();
        akce(
            menu, "mnuPridatKontakt", "Přidat nový kontakt...", [this] { NovyKontakt(); }, false);
        akce(
            menu, "mnuUpravitKontakt", "Upravit kontakt / Detail...", [this] { UpravitKontakt(); }, true);
        akce(
            menu, "mnuVymazatKontakt", "Vymazat kontakt", [this] { VymazatKontakt(); }, true);
    }
    akce(
        popup30Kontakty_, "pmnuPridatKontakt", "Přidat nový kontakt...", [this] { NovyKontakt(); }, false);
    akce(
        popup30Kontakty_, "pmnuUpravitKontakt", "Upravit kontakt / Detail...", [this] { UpravitKontakt(); },
        true);
    akce(
        popup30Kontakty_, "pmnuVymazatKontakt", "Vymazat kontakt", [this] { VymazatKontakt(); }, true);

    connect(btnNovy, &QPushButton::clicked, this, [this] { NovyKontakt(); });
    connect(btn30Upravit_, &QPushButton::clicked, this, [this] { UpravitKontakt(); });
    connect(btn30Vymazat_, &QPushButton::clicked, this, [this] { VymazatKontakt(); });
    connect(btnSkupiny, &QPushButton::clicked, this, [this] { UpravitSkupiny(); });
    // Checks or clears every item with signals blocked, then applies the result once instead of
    // once per item.
    for (auto [b, hodnota] : {std::pair{btnVse, true}, std::pair{btnNic, false}})
        connect(b, &QPushButton::clicked, this, [this, hodnota = hodnota] {
            {
                const QSignalBlocker blok(chlist30Skupiny_);
                for (int i = 0; i < chlist30Skupiny_->count(); ++i)
                    chlist30Skupiny_->item(i)->setCheckState(hodnota ? Qt::Checked : Qt::Unchecked);
            }
            chlist30SkupinyClick();
        });
    connect(chlist30Skupiny_, &QListWidget::itemChanged, this, [this] {
        // `plnim_` is set while the list is filled or re-checked, so those changes are not taken
        // as user clicks.
        if (!plnim_) chlist30SkupinyClick();
    });
    // `activated` fires only on a user's choice, not when `chlist30SkupinyClick` sets the index.
    connect(combo30Skupiny_, &QComboBox::activated, this, [this](int) { combo30SkupinyChange(); });

    TSeznam* s = list30Kontakty_;
    // Row r shows contact `Adresar.Polozky[r]`. A row past the list or an invalid index is painted
    // empty. The current row is highlighted like a selected one.
    s->KresliRadek = [this](QPainter& p, int r, const QRect& rect, bool vybran, bool aktualni, bool fokus) {
        const TNIndexyKontaktu& l = Vyber().Adresar;
        const int32_t j = r < l.Pocet ? l.Polozky[size_t(r)] : -1;
        kresleni_.Kresli(p, rect, Kontakty().PlatnyIndex(j) ? &Kontakty()[j] : nullptr, vybran || aktualni,
                         fokus);
    };
    s->PriZmeneVyberu = [this] { VyberRadek(); };
    // A row shows the name and under it the first telephone: two cells for a screen reader.
    s->PocetSloupcu = [] { return 2; };
    s->TitulekSloupce = [](int c) { return c == 0 ? U("Celé jméno") : U("Telefon 1"); };
    s->TextBunky = [](int r, int c) {
        const TNIndexyKontaktu& l = Vyber().Adresar;
        const int32_t j = r < l.Pocet ? l.Polozky[size_t(r)] : -1;
        if (!Kontakty().PlatnyIndex(j)) return QString();
        return Q(c == 0 ? Kontakty()[j].CeleJmeno : Kontakty()[j].MobilniTelefon);
    };
    // The pick is updated before the pop-up appears, so its contact actions are already enabled or
    // disabled for the clicked row.
    s->PoStiskuMysi = [this](Qt::MouseButton b, QPoint pos, bool) {
        VyberRadek();
        if (b == Qt::RightButton) popup30Kontakty_->popup(list30Kontakty_->viewport()->mapToGlobal(pos));
    };
    // On a picked contact a double click chooses it and closes; with nothing picked it opens a new
    // contact.
    s->PriDvojkliku = [this] {
        if (vybrany_ >= 0)
            dlg_.btnUlozitClick();
        else
            NovyKontakt();
    };
    // Keys other than Enter and Delete return false and are left to the list's default handling.
    s->PriKlavese = [this](int k, Qt::KeyboardModifiers) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            dlg_.btnUlozitClick();
            return true;
        }
        if (k == Qt::Key_Delete) {
            VymazatKontakt();
            return true;
        }
        return false;
    };
}

bool TStrankaAdresar::Priprav() {
    // Cleared so an index from an earlier showing is not taken for the current contacts.
    vybrany_ = -1;
    NactiAdresar();
    return true;
}

QWidget* TStrankaAdresar::Fokus() {
    return list30Kontakty_;
}

bool TStrankaAdresar::Uloz() {
    // Without a picked contact the save is refused.
    if (vybrany_ < 0) return false;
    Vyber().VybranyKontakt = vybrany_;
    return true;
}

// Rebuilds both group controls from the contacts. For N groups the combo holds "all" at 0, the
// groups at 1..N, "unassigned" at N+1 and "selected groups" at N+2. The list holds the N groups
// and then "unassigned" last. For 3 groups that gives 6 combo items and 4 list items.
void TStrankaAdresar::NactiAdresar() {
    TNKontakty& k = Kontakty();
    TNVyberKontaktu& v = Vyber();
    v.ObnovSkupiny(k);
    plnim_ = true;
    {
        const QSignalBlocker b1(combo30Skupiny_), b2(chlist30Skupiny_);
        combo30Skupiny_->clear();
        combo30Skupiny_->addItem(U("Všechny skupiny"));
        chlist30Skupiny_->clear();
        for (int32_t i = 0; i < k.Skupiny.Pocet(); ++i) {
            combo30Skupiny_->addItem(Q(k.Skupiny[i].Nazev));
            auto* it = new QListWidgetItem(Q(k.Skupiny[i].Nazev), chlist30Skupiny_);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        }
        combo30Skupiny_->addItem(U("Nezařazené"));
        combo30Skupiny_->addItem(U("Vybrané skupiny"));
        auto* it = new QListWidgetItem(U("Nezařazené"), chlist30Skupiny_);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    }
    plnim_ = false;
    // The contacts may have changed since the list was built: always build it anew here.
    v.Prestav(k, v.Adresar, true);
    // The checks are set from the stored group flags first; `chlist30SkupinyClick` then derives
    // the combo item and the list from them.
    ZaskrtejSkupiny();
    chlist30SkupinyClick();
}

void TStrankaAdresar::ZaskrtejSkupiny() {
    const TNIndexySkupin& s = Vyber().Skupiny;
    plnim_ = true;
    const QSignalBlocker b(chlist30Skupiny_);
    const int n = chlist30Skupiny_->count();
    for (int i = 0; i < n; ++i) {
        // The last item stands for the unassigned contacts. Items past the stored group count stay
        // unchecked.
        const bool ano = i < n - 1 ? (i < s.Pocet() && s[i].Vybrano) : s.Nezarazene;
        chlist30Skupiny_->item(i)->setCheckState(ano ? Qt::Checked : Qt::Unchecked);
    }
    plnim_ = false;
}

// Reads the checks back into the group flags and picks the combo item that describes them. For 3
// groups: all 3 checked gives 0, none gives 4, only the second gives 2, and two checked give 5.
// Then it re-checks, rebuilds the filtered list without a full rebuild, and redraws.
void TStrankaAdresar::chlist30SkupinyClick() {
    TNKontakty& k = Kontakty();
    TNVyberKontaktu& v = Vyber();
    TNIndexySkupin& s = v.Skupiny;
    const int n = chlist30Skupiny_->count();
    for (int i = 0; i < n - 1 && i < s.Pocet(); ++i)
        s[i].Vybrano = chlist30Skupiny_->item(i)->checkState() == Qt::Checked;
    if (n > 0) s.Nezarazene = chlist30Skupiny_->item(n - 1)->checkState() == Qt::Checked;
    const int32_t vybrano = PocetVybranych(s);
    int polozka = s.Pocet() + 2; // "Vybrané skupiny"
    if (vybrano == s.Pocet())
        polozka = 0;
    else if (vybrano == 0)
        polozka = s.Pocet() + 1;
    else if (vybrano == 1)
        for (int32_t i = 0; i < s.Pocet(); ++i)
            if (s[i].Vybrano) polozka = i + 1;
    {
        const QSignalBlocker b(combo30Skupiny_);
        combo30Skupiny_->setCurrentIndex(polozka);
    }
    ZaskrtejSkupiny();
    label30Skupiny_->setText(U(" Zobrazené skupiny (") + QString::number(vybrano) + QStringLiteral("):"));
    v.Prestav(k, v.Adresar, false);
    VypisSeznam();
}

// For the last item ("selected groups") no branch applies, and the current flags stay as they are.
void TStrankaAdresar::combo30SkupinyChange() {
    TNIndexySkupin& s = Vyber().Skupiny;
    const int i = combo30Skupiny_->currentIndex();
    if (i == 0) {
        VyberVse(s, true);
    } else if (i == s.Pocet() + 1) {
        VyberVse(s, false);
        s.Nezarazene = true;
    } else if (i >= 1 && i <= s.Pocet()) {
        VyberVse(s, false);
        s[i - 1].Vybrano = true;
    }
    ZaskrtejSkupiny();
    chlist30SkupinyClick();
}

// If the picked contact is no longer listed, the current row becomes −1, and `VyberRadek` then
// clears the pick. The title shows listed / total contacts.
void TStrankaAdresar::VypisSeznam() {
    const TNIndexyKontaktu& l = Vyber().Adresar;
    list30Kontakty_->NastavPocet(l.Pocet);
    list30Kontakty_->ObnovPristupnost();
    // The picked contact stays picked while the list still shows it.
    int radek = -1;
    for (int r = 0; vybrany_ >= 0 && r < l.Pocet; ++r)
        if (l.Polozky[size_t(r)] == vybrany_) radek = r;
    list30Kontakty_->VymazVyber();
    list30Kontakty_->NastavAktualniRadek(radek);
    if (radek >= 0) list30Kontakty_->Vyber(radek, true);
    list30Kontakty_->viewport()->update();
    label30Kontakty_->NastavText(U("Kontakty (") + QString::number(l.Pocet) + QStringLiteral(" / ") +
                                 QString::number(Kontakty().Pocet()) + QStringLiteral(")"));
    VyberRadek();
}

// Maps the list's current row to a contact index, stores the row back into the selection, and
// keeps −1 for no row or an invalid index.
void TStrankaAdresar::VyberRadek() {
    TNIndexyKontaktu& l = Vyber().Adresar;
    const int r = list30Kontakty_->AktualniRadek();
    l.VybranyRadek = r;
    const int32_t j = (r >= 0 && r < l.Pocet) ? l.Polozky[size_t(r)] : -1;
    vybrany_ = Kontakty().PlatnyIndex(j) ? j : -1;
    NastavTlacitka();
}

void TStrankaAdresar::NastavTlacitka() {
    const bool ano = vybrany_ >= 0;
    for (QAction* a : akceKontaktu_)
        a->setEnabled(ano);
    btn30Upravit_->setEnabled(ano);
    btn30Vymazat_->setEnabled(ano);
    // The dialog's save button follows the pick as well, since saving means choosing that contact.
    dlg_.btnUlozit->setEnabled(ano);
}

void TStrankaAdresar::NovyKontakt() {
    if (AdresarJePlny()) return;
    // −1 asks the nested page for a new contact. The list is reloaded afterwards because the
    // nested dialog may have changed the contacts.
    dlg_.UniDialog("NovyKontakt", -1, 0);
    NactiAdresar();
}

void TStrankaAdresar::UpravitKontakt() {
    if (vybrany_ < 0) {
        seam::Okna().Zprava(
            Cp("Není vybrán žádný kontakt k úpravě!\nKliknutím v okně Kontakty vyberte kontakt "
               "a akci opakujte."),
            Cp("Vyberte kontakt"), seam::Ikona::Varovani, seam::Tlacitka::Ok);
        return;
    }
    dlg_.UniDialog("NovyKontakt", vybrany_, 0);
    NactiAdresar();
}

void TStrankaAdresar::VymazatKontakt() {
    TNKontakty& k = Kontakty();
    if (vybrany_ < 0) {
        seam::Okna().Zprava(Cp("Není vybrán žádný kontakt k vymazání!\nKliknutím v okně Kontakty vyberte "
                               "kontakt a akci opakujte."),
                            Cp("Vyberte kontakt"), seam::Ikona::Varovani, seam::Tlacitka::Ok);
        return;
    }
    if (seam::Otazka(Cp("Opravdu si přejete vymazat kontakt ") + k[vybrany_].CeleJmeno.Str() + "?",
                     Cp("Vymazání kontaktu"))) {
        // The deletion shifts the later contacts, so the pick is cleared.
        k.SmazKontakt(vybrany_);
        k.Zmeneno = true;
        // The removal reorders the contacts: the index no longer names the same person.
        Vyber().KontaktOdebran();
        vybrany_ = -1;
    }
    // The list is reloaded whether or not the user confirmed.
    NactiAdresar();
}

void TStrankaAdresar::UpravitSkupiny() {
    // Group edits can rename or remove groups, so both group controls are rebuilt on return.
    dlg_.UniDialog("SkupinyKontaktu", 0, 0);
    NactiAdresar();
}
