// The contact editor: three tabs over the working contact.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/TNGlobal.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "ui/Data.h"
#include "ui/Pole.h"
#include "ui/Text.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/dialog/kontakty/StrankyKontaktu.h"

namespace {

// Dereferences the shared contact list without a null check, so the contact data must already be
// loaded.
TNKontakty& Kontakty() {
    return *G().Data().kontakty;
}

// The limit passed to NastavDelkuMemo for the notes box.
constexpr int kMaxPoznamka = 32000;

// An impossible stored date, such as month 0 or 31 February, falls back to 1 January 1980. This
// means the date editor is always given a valid date.
QDate DoQDate(const TNDatumCas& d) {
    const QDate q(d.Rok, d.Mesic, d.Den);
    return q.isValid() ? q : QDate(1980, 1, 1);
}

QLabel* Popisek(const char* text, QWidget* rodic) {
    return new QLabel(U(text), rodic);
}

} // namespace

// Creates a line edit owned by the page, with the given object name and maximum length. The layout
// it is added to only places it.
QLineEdit* TStrankaNovyKontakt::Edit(const char* jmeno, int delka) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(jmeno));
    e->setMaxLength(delka);
    return e;
}

TStrankaNovyKontakt::TStrankaNovyKontakt(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(5, 5, 5, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs7Kontakt"));
    v->addWidget(tabs_);

    // Registers each text box together with the TNKontakt member it mirrors. ZobrazKontakt and
    // UlozKontakt both walk pole_, so a box registered here is loaded and saved with no further
    // code.
    auto pridej = [this](QLineEdit* e, TNString TNKontakt::*pole) {
        pole_.push_back({e, pole});
        return e;
    };

    // ---- "Obecné" ----
    auto* obecne = new QWidget(tabs_);
    obecne->setObjectName(QStringLiteral("tab7Obecne"));
    auto* h = new QHBoxLayout(obecne);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    int r = 0;
    // Adds a label and widget at row r of grid g, then advances r. With w2, both widgets share
    // column 1 and w takes the spare width. The label's buddy is w, so the label's shortcut
    // focuses the first box.
    auto radek = [&](const char* text, QWidget* w, QWidget* w2 = nullptr) {
        auto* l = Popisek(text, obecne);
        l->setBuddy(w);
        g->addWidget(l, r, 0);
        if (w2) {
            auto* hh = new QHBoxLayout;
            hh->addWidget(w, 1);
            hh->addWidget(w2);
            g->addLayout(hh, r, 1);
        } else {
            g->addWidget(w, r, 1);
        }
        ++r;
    };
    edit7CeleJmeno_ = pridej(Edit("edit7CeleJmeno", 512), &TNKontakt::CeleJmeno);
    QFont tucne = vzhled::Tahoma(11);
    tucne.setBold(true);
    edit7CeleJmeno_->setFont(tucne);
    radek("Celé jméno:", edit7CeleJmeno_);
    radek("Telefon 1:", pridej(Edit("edit7Telefon1", 16), &TNKontakt::MobilniTelefon));
    radek("Telefon 2:", pridej(Edit("edit7Telefon2", 16), &TNKontakt::MobilniTelefon2));
    radek("Telefon 3:", pridej(Edit("edit7Telefon3", 16), &TNKontakt::MobilniTelefon3));
    radek("E-mail 1:", pridej(Edit("edit7Email1", 255), &TNKontakt::Email));
    radek("E-mail 2:", pridej(Edit("edit7Email2", 255), &TNKontakt::Email2));
    radek("Mobilní e-mail:", pridej(Edit("edit7MobilniEmail", 255), &TNKontakt::MobilniEmail));
    // Makes the fixed-width ">>>" button that sits beside an address box. Its click is connected
    // at the end of the constructor.
    auto web = [&](const char* jmeno) {
        auto* b = new QPushButton(QStringLiteral(">>>"), this);
        b->setObjectName(QString::fromLatin1(jmeno));
        b->setToolTip(U("Přejít na zadanou www stránku"));
        b->setFixedWidth(36);
        return b;
    };
    QLineEdit* internet = pridej(Edit("edit7Internet", 2048), &TNKontakt::Internet);
    QPushButton* btnInternet = web("btn7Internet");
    radek("Www stránky:", internet, btnInternet);
    QLineEdit* icq = pridej(Edit("edit7ICQ", 255), &TNKontakt::ICQ);
    // The contacts file keeps 255 characters of these boxes (a one-byte length).
    QLineEdit* skype = pridej(Edit("edit7Skype", 255), &TNKontakt::Skype);
    radek("ICQ / Skype:", icq, skype);
    // One label for two boxes: each box says which of the two it is.
    icq->setAccessibleName(QStringLiteral("ICQ"));
    skype->setAccessibleName(QStringLiteral("Skype"));
    combo7Pohlavi_ = new QComboBox(obecne);
    combo7Pohlavi_->setObjectName(QStringLiteral("combo7Pohlavi"));
    // Item indexes 0 to 2 are stored straight into Pohlavi by UlozKontakt, so index 0 ("Vyberte")
    // means that nothing is chosen.
    for (const char* t : {"Vyberte", "Žena", "Muž"})
        combo7Pohlavi_->addItem(U(t));
    radek("Pohlaví:", combo7Pohlavi_);
    date7DatumNarozeni_ = new TDatum(obecne);
    date7DatumNarozeni_->setObjectName(QStringLiteral("date7DatumNarozeni"));
    date7DatumNarozeni_->setDisplayFormat(FormatDataEditoru());
    date7DatumNarozeni_->setCalendarPopup(true);
    radek("Datum narození:", date7DatumNarozeni_);
    check7Upozornovat_ = new QCheckBox(U("Upozorňovat na narozeniny"), obecne);
    check7Upozornovat_->setObjectName(QStringLiteral("check7Upozornovat"));
    // The check box goes in column 1 under the fields. The empty row after it takes all spare
    // height, which keeps the rows packed at the top.
    g->addWidget(check7Upozornovat_, r++, 1);
    g->setRowStretch(r, 1);
    // The fields take three parts of the tab's width, and the group column takes two.
    h->addLayout(g, 3);

    auto* skupiny = new QVBoxLayout;
    skupiny->addWidget(Popisek(" Skupiny:", obecne));
    // VypisSkupiny fills this list. Row i always stands for k.Skupiny[i], and UlozKontakt depends
    // on that.
    chlist7Skupiny_ = new QListWidget(obecne);
    chlist7Skupiny_->setObjectName(QStringLiteral("chlist7Skupiny"));
    skupiny->addWidget(chlist7Skupiny_, 1);
    auto* sh = new QHBoxLayout;
    auto* btnVse = new QPushButton(U("Vše"), obecne);
    btnVse->setObjectName(QStringLiteral("btn7Vse"));
    auto* btnNic = new QPushButton(U("Nic"), obecne);
    btnNic->setObjectName(QStringLiteral("btn7Nic"));
    auto* btnSkupiny = new QPushButton(U("Upravit skupiny"), obecne);
    btnSkupiny->setObjectName(QStringLiteral("btn7UpravitSkupiny"));
    btnSkupiny->setToolTip(U("Přidat, odebrat nebo přejmenovat skupiny kontaktů"));
    for (QPushButton* b : {btnVse, btnNic, btnSkupiny})
        sh->addWidget(b);
    skupiny->addLayout(sh);
    h->addLayout(skupiny, 2);
    tabs_->addTab(obecne, U("Obecné"));

    // ---- "Poštovní adresy a ostatní informace" ----
    auto* adresy = new QWidget(tabs_);
    adresy->setObjectName(QStringLiteral("tab7Adresy"));
    auto* ag = new QGridLayout(adresy);
    ag->setVerticalSpacing(2);
    struct Blok {
        const char* nadpis;
        int sloupec, radek;
    };
    // Places a group box in cell (radekBloku, sloupec) of the second tab's grid. It returns the
    // inner grid so that pole can add rows to it.
    auto blok = [&](const char* nadpis, int sloupec, int radekBloku) {
        auto* box = new QGroupBox(U(nadpis), adresy);
        auto* bg = new QGridLayout(box);
        bg->setVerticalSpacing(2);
        bg->setContentsMargins(4, 4, 4, 4);
        ag->addWidget(box, radekBloku, sloupec);
        return bg;
    };
    // Adds a registered text box and its label on the next row of bg. The optional hint becomes
    // the box's tooltip.
    auto pole = [&](QGridLayout* bg, const char* text, const char* jmeno, int delka, TNString TNKontakt::*p,
                    const char* hint = nullptr) {
        QLineEdit* e = pridej(Edit(jmeno, delka), p);
        if (hint) e->setToolTip(U(hint));
        const int rr = bg->rowCount();
        // The label takes the box's parent, which is the page itself, because Edit creates every
        // box with this as parent.
        bg->addWidget(Popisek(text, e->parentWidget()), rr, 0);
        bg->addWidget(e, rr, 1);
        return e;
    };
    QGridLayout* jmeno = blok(" Detaily jména:", 0, 0);
    pole(jmeno, "Křestní jméno:", "edit7KrestniJmeno", 128, &TNKontakt::KrestniJmeno);
    pole(jmeno, "Druhé jméno:", "edit7DruheJmeno", 128, &TNKontakt::DruheJmeno);
    pole(jmeno, "Příjmení:", "edit7Prijmeni", 128, &TNKontakt::Prijmeni);
    pole(jmeno, "Tituly před:", "edit7TitulyPred", 64, &TNKontakt::TitulyPred, "Tituly před jménem");
    pole(jmeno, "Tituly za:", "edit7TitulyZa", 64, &TNKontakt::TitulyZa, "Tituly za jménem");
    QGridLayout* posta = blok(" Poštovní adresa:", 1, 0);
    pole(posta, "Ulice:", "edit7Ulice", 255, &TNKontakt::Ulice);
    {
        // PSČ and Obec share one row, so they are registered here by hand instead of through pole.
        QLineEdit* psc = pridej(Edit("edit7PSC", 6), &TNKontakt::PSC);
        psc->setFixedWidth(60);
        QLineEdit* obec = pridej(Edit("edit7Obec", 255), &TNKontakt::Obec);
        const int rr = posta->rowCount();
        posta->addWidget(Popisek("PSČ / Obec:", adresy), rr, 0);
        auto* hh = new QHBoxLayout;
        hh->addWidget(psc);
        hh->addWidget(obec, 1);
        posta->addLayout(hh, rr, 1);
    }
    pole(posta, "Okres:", "edit7Okres", 255, &TNKontakt::Okres);
    pole(posta, "Kraj:", "edit7Kraj", 255, &TNKontakt::Kraj);
    pole(posta, "Stát:", "edit7Stat", 255, &TNKontakt::Stat);
    pole(posta, "Pevná linka:", "edit7PevnaLinka", 255, &TNKontakt::PevnaLinka);
    QGridLayout* prace = blok(" Zaměstnání:", 0, 1);
    pole(prace, "Firma:", "edit7Firma", 255, &TNKontakt::Firma);
    pole(prace, "Pozice:", "edit7Pozice", 255, &TNKontakt::Pozice);
    pole(prace, "Obor:", "edit7Obor", 255, &TNKontakt::Obor);
    pole(prace, "Telefon:", "edit7TelefonFirmy", 255, &TNKontakt::TelefonFirmy);
    QPushButton* btnInternetFirmy = web("btn7InternetFirmy");
    QLineEdit* internetFirmy;
    {
        // Built by hand like the PSČ row, because the box shares its row with the web button.
        internetFirmy = pridej(Edit("edit7InternetFirmy", 2048), &TNKontakt::InternetFirmy);
        const int rr = prace->rowCount();
        prace->addWidget(Popisek("Internet:", adresy), rr, 0);
        auto* hh = new QHBoxLayout;
        hh->addWidget(internetFirmy, 1);
        hh->addWidget(btnInternetFirmy);
        prace->addLayout(hh, rr, 1);
    }
    QGridLayout* ostatni = blok(" Ostatní informace:", 1, 1);
    pole(ostatni, "Číslo průkazu:", "edit7CisloPrukazu", 255, &TNKontakt::CisloPrukazu);
    pole(ostatni, "Bankovní spojení:", "edit7BankovniSpojeni", 255, &TNKontakt::BankovniSpojeni);
    pole(ostatni, "Pomocné 1:", "edit7Pomocne1", 255, &TNKontakt::Pomocne1);
    pole(ostatni, "Pomocné 2:", "edit7Pomocne2", 255, &TNKontakt::Pomocne2);
    pole(ostatni, "Pomocné 3:", "edit7Pomocne3", 255, &TNKontakt::Pomocne3);
    tabs_->addTab(adresy, U("Poštovní adresy a ostatní informace"));

    // ---- "Poznámky" ----
    auto* poznamky = new QWidget(tabs_);
    poznamky->setObjectName(QStringLiteral("tab7Poznamky"));
    auto* pv = new QVBoxLayout(poznamky);
    pv->addWidget(Popisek("Poznámky:", poznamky));
    memo7Poznamka_ = new QPlainTextEdit(poznamky);
    memo7Poznamka_->setObjectName(QStringLiteral("memo7Poznamka"));
    pv->addWidget(memo7Poznamka_, 1);
    tabs_->addTab(poznamky, U("Poznámky"));
    // Limits the notes box to kMaxPoznamka characters.
    NastavDelkuMemo(memo7Poznamka_, kMaxPoznamka);

    connect(btnInternet, &QPushButton::clicked, this, [this, internet] { OtevriWeb(internet); });
    connect(btnInternetFirmy, &QPushButton::clicked, this,
            [this, internetFirmy] { OtevriWeb(internetFirmy); });
    // Vše checks and Nic unchecks every row. hodnota is captured by copy because a C++17 lambda
    // cannot capture a structured binding directly.
    for (auto [b, hodnota] : {std::pair{btnVse, true}, std::pair{btnNic, false}})
        connect(b, &QPushButton::clicked, this, [this, hodnota = hodnota] {
            for (int i = 0; i < chlist7Skupiny_->count(); ++i)
                chlist7Skupiny_->item(i)->setCheckState(hodnota ? Qt::Checked : Qt::Unchecked);
        });
    // After the group editor returns, the list is rebuilt from k.Skupiny. The check marks are
    // taken again from the working contact's group ids.
    connect(btnSkupiny, &QPushButton::clicked, this, [this] {
        dlg_.UniDialog("SkupinyKontaktu", 0, 0);
        VypisSkupiny();
    });
}

// For an existing contact, copies it into PracovniKontakt and retitles the dialog as an edit. For
// a new contact, the working copy is left for Nacti to reset. The page always opens.
bool TStrankaNovyKontakt::Priprav() {
    TNKontakty& k = Kontakty();
    if (k.PlatnyIndex(dlg_.Index)) {
        k.PracovniKontakt = k[dlg_.Index];
        dlg_.setWindowTitle(U("Upravit kontakt"));
        dlg_.NastavNadpis(U("Upravit kontakt"), U("Upravte údaje kontaktu, které chcete změnit"), true);
    }
    return true;
}

void TStrankaNovyKontakt::Nacti() {
    // The editor always opens on the first tab.
    tabs_->setCurrentIndex(0);
    // Only the first activation starts a new contact afresh: a return from the group editor
    // keeps what was typed.
    if (prvni_ && !Kontakty().PlatnyIndex(dlg_.Index)) Kontakty().PracovniKontakt = TNKontakt();
    prvni_ = false;
    ZobrazKontakt();
}

QWidget* TStrankaNovyKontakt::Fokus() {
    return edit7CeleJmeno_;
}

// Only copies the widgets into the working contact. There is no name check and nothing is written
// into the contact list.
void TStrankaNovyKontakt::UlozRozpracovane() {
    UlozKontakt();
}

void TStrankaNovyKontakt::ZobrazKontakt() {
    const TNKontakt& c = Kontakty().PracovniKontakt;
    for (const Pole& p : pole_) {
        // Blocking signals keeps the programmatic text changes from reaching handlers as if the
        // user had typed them.
        const QSignalBlocker b(p.edit);
        ZobrazText(p.edit, c.*p.pole);
    }
    const QSignalBlocker b1(combo7Pohlavi_), b2(date7DatumNarozeni_), b3(check7Upozornovat_),
        b4(memo7Poznamka_);
    // An out-of-range Pohlavi shows index 0 instead of leaving the combo box without a selection.
    combo7Pohlavi_->setCurrentIndex(c.Pohlavi >= 0 && c.Pohlavi <= 2 ? c.Pohlavi : 0);
    date7DatumNarozeni_->setDate(DoQDate(c.DatumNarozeni));
    check7Upozornovat_->setChecked(c.Upozornovat);
    ZobrazMemo(memo7Poznamka_, c.Poznamka);
    VypisSkupiny();
}

void TStrankaNovyKontakt::VypisSkupiny() {
    const TNKontakty& k = Kontakty();
    const QSignalBlocker b(chlist7Skupiny_);
    // The list is rebuilt from scratch each time, so it follows renamed, added or deleted groups.
    chlist7Skupiny_->clear();
    for (int32_t i = 0; i < k.Skupiny.Pocet(); ++i) {
        auto* it = new QListWidgetItem(Q(k.Skupiny[i].Nazev), chlist7Skupiny_);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        it->setCheckState(k.PracovniKontakt.PatriDoSkupiny(k.Skupiny[i].Id) ? Qt::Checked : Qt::Unchecked);
    }
}

// The reverse of ZobrazKontakt: every widget is copied into PracovniKontakt.
void TStrankaNovyKontakt::UlozKontakt() {
    TNKontakty& k = Kontakty();
    TNKontakt& c = k.PracovniKontakt;
    for (const Pole& p : pole_)
        (c.*p.pole).Nastav(W(p.edit->text()));
    c.Pohlavi = combo7Pohlavi_->currentIndex();
    const QDate d = date7DatumNarozeni_->date();
    // The date editor's day, month and year are stored as uint16_t.
    c.DatumNarozeni.Den = uint16_t(d.day());
    c.DatumNarozeni.Mesic = uint16_t(d.month());
    c.DatumNarozeni.Rok = uint16_t(d.year());
    c.Upozornovat = check7Upozornovat_->isChecked();
    c.Poznamka = TextMemo(memo7Poznamka_);
    // Membership is rebuilt from the check marks as group ids. Both counts bound the loop: with
    // five rows but four groups, only the first four rows are read.
    c.Skupiny.clear();
    for (int i = 0; i < chlist7Skupiny_->count() && i < k.Skupiny.Pocet(); ++i)
        if (chlist7Skupiny_->item(i)->checkState() == Qt::Checked) c.Skupiny.push_back(k.Skupiny[i].Id);
}

// Validates the working contact, then writes it into the contact list. It returns false and keeps
// the dialog open when validation or the write fails.
bool TStrankaNovyKontakt::Uloz() {
    TNKontakty& k = Kontakty();
    UlozKontakt();
    if (k.PracovniKontakt.CeleJmeno.Delka() == 0) {
        // Switches to the first tab so the name box that gets the focus is visible.
        tabs_->setCurrentIndex(0);
        seam::Chyba(
            Cp("Není vyplněna položka \"Celé jméno!\"\nTato položka je povinná.\nVyplňte ji a opakujte "
               "uložení kontaktu."),
            "edit7CeleJmeno");
        edit7CeleJmeno_->setFocus();
        return false;
    }
    if (k.PlatnyIndex(dlg_.Index)) {
        // The whole record is overwritten, but the contact's Id is put back. Editing therefore
        // never changes which contact this is.
        const int32_t id = k[dlg_.Index].Id;
        k[dlg_.Index] = k.PracovniKontakt;
        k[dlg_.Index].Id = id;
    } else {
        // Pridej returns the new index, or a negative value on failure. The working contact is
        // then copied in, keeping the Id that Pridej gave.
        const int32_t i = k.Pridej(k.PracovniKontakt.CeleJmeno.View());
        if (i < 0) {
            seam::Chyba(
                Cp("Kontakt se nepodařilo přidat!\nNedostatek paměti.\nUkončete některé programy a akci "
                   "opakujte."));
            return false;
        }
        const int32_t id = k[i].Id;
        k[i] = k.PracovniKontakt;
        k[i].Id = id;
    }
    // Marks both the list and the data as changed.
    k.SeznamZmenen = true;
    k.Zmeneno = true;
    // The frame writes the named contacts file after a contact was saved.
    if (Nastaveni().Text("SouborKontakty").Delka() >= 4) G().UlozKontaktyPrikaz();
    return true;
}

void TStrankaNovyKontakt::OtevriWeb(QLineEdit* e) {
    // The text is trimmed, so a box holding only spaces counts as empty.
    QString adresa = e->text().trimmed();
    if (adresa.isEmpty()) {
        seam::Chyba(Cp("Adresa www stránek není vyplněna!"));
        e->setFocus();
        return;
    }
    // A bare "www.example.cz" is a web page too; other schemes are never opened from data.
    if (!adresa.contains(QStringLiteral("://"))) adresa.prepend(QStringLiteral("http://"));
    OtevriWebovouAdresu(adresa.toStdString(), false);
}
