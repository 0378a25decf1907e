// The loan editor: one loan in the working copy AktivniPujcka, copied into the loans on save.
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "app/TNGlobal.h"
#include "core/contacts/TNKontakty.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "ui/Data.h"
#include "ui/Pole.h"
#include "ui/Text.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/dialog/pujcky/StrankyPujcek.h"

namespace {

// Shorthands for the database's loans and their working loan. The editor changes Aktivni() in
// place, and the loans list itself changes only when Databaze().UlozPujcku runs in
// UlozAktivniPujcku.
TNMediaPujcky& Pujcky() {
    return Databaze().Pujcky;
}
TNMediaPujcka& Aktivni() {
    return Databaze().Pujcky.AktivniPujcka;
}

// What the loans section's 16-bit amount fields hold.
constexpr int32_t kMaxCastka = 65535;
// What the loans section keeps of the note (a one-byte length).
constexpr int kMaxPoznamka = 255;

// An impossible stored date, such as 31 February or a zero month, makes QDate invalid, so 1
// January 1980 is shown instead and the date edits always receive a valid date.
QDate DoQDate(const TNDatumCas& d) {
    const QDate q(d.Rok, d.Mesic, d.Den);
    return q.isValid() ? q : QDate(1980, 1, 1);
}

// Only day, month and year are written; any other fields of TNDatumCas keep their values.
void NastavDatum(TNDatumCas& d, const QDate& q) {
    d.Den = uint16_t(q.day());
    d.Mesic = uint16_t(q.month());
    d.Rok = uint16_t(q.year());
}

// Accepts only ASCII digits and returns true for an empty string, so a cleared year box passes:
// toInt() of an empty string gives 0, which is how year 0 is stored.
bool JenCislice(const QString& t) {
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Event filter that runs its step each time the watched widget loses focus; returning false lets
// the widget still handle the event itself.
class TPriOpusteni : public QObject {
  public:
    TPriOpusteni(QObject* rodic, std::function<void()> krok) : QObject(rodic), krok_(std::move(krok)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) krok_();
        return false;
    }

  private:
    std::function<void()> krok_;
};

} // namespace

// The trimmed address is percent-encoded with '@' kept literal. Subject and body are added only
// when non-empty, the first with '?' and the next with '&'. Example: address " a b@c ", empty
// subject and body "x\ny" give "mailto:a%20b@c?body=x%0D%0Ay".
std::string AdresaEmailu(const QString& email, const QString& predmet, const QString& text) {
    std::string a = "mailto:" + QUrl::toPercentEncoding(email.trimmed(), "@").toStdString();
    char oddelovac = '?';
    for (const auto& [jmeno, hodnota] : {std::pair{"subject", &predmet}, std::pair{"body", &text}}) {
        if (hodnota->isEmpty()) continue;
        // Mail programs expect CR LF line ends in a mailto: body.
        QString h = *hodnota;
        // Turning CR LF into LF first keeps existing CR LF pairs from becoming CR CR LF in the
        // second replace.
        h.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        a += oddelovac + std::string(jmeno) + "=" + QUrl::toPercentEncoding(h).toStdString();
        oddelovac = '&';
    }
    return a;
}

// Each line edit is a child of the page with an object name and a length limit in characters; the
// seam::Chyba calls below pass the same names to point at the failing field.
QLineEdit* TStrankaPujcka::Edit(const char* jmeno, int delka) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(jmeno));
    e->setMaxLength(delka);
    return e;
}

// Builds a left column (item, dates, amounts, status lines) and a right group for the borrower,
// then sets the Tab order, creates the two amount helpers and connects the handlers.
TStrankaPujcka::TStrankaPujcka(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 4, 6, 4);

    // ---- the lent item, the dates and the amounts ----
    auto* levy = new QVBoxLayout;
    nav21Typ_ = new QLabel(this);
    nav21Typ_->setObjectName(QStringLiteral("nav21Typ"));
    nav21Typ_->setFont(vzhled::Arial(12, true));
    nav21Typ_->setAutoFillBackground(true);
    // White on our blue; under high contrast the palette's pair.
    if (!vzhled::VysokyKontrast()) {
        QPalette p = nav21Typ_->palette();
        p.setColor(QPalette::Window, vzhled::SvetleModra);
        p.setColor(QPalette::WindowText, Qt::white);
        nav21Typ_->setPalette(p);
    }
    nav21Typ_->setContentsMargins(4, 2, 4, 2);
    levy->addWidget(nav21Typ_);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    int r = 0;
    // Puts the label in column 0 and the widget in column 1 of row r, then advances r, so rows
    // appear in call order.
    auto radek = [&](QLabel* l, QWidget* w) {
        g->addWidget(l, r, 0);
        g->addWidget(w, r++, 1);
    };
    auto popisek = [this](const char* t) { return new QLabel(U(t), this); };
    edit21Kod_ = Edit("edit21Kod", 255);
    radek(popisek("Kód:"), edit21Kod_);
    edit21Nazev_ = Edit("edit21Nazev", 255);
    radek(popisek("Název:"), edit21Nazev_);
    edit21PuvodniNazev_ = Edit("edit21PuvodniNazev", 255);
    radek(popisek("Originální:"), edit21PuvodniNazev_);
    label21Interpret_ = popisek("Interpret:");
    label21Interpret_->setObjectName(QStringLiteral("label21Interpret"));
    edit21Interpret_ = Edit("edit21Interpret", 255);
    radek(label21Interpret_, edit21Interpret_);
    // Four characters with no validator; the textEdited handler below keeps the box to digits.
    edit21RokVydani_ = Edit("edit21RokVydani", 4);
    edit21RokVydani_->setFixedWidth(60);
    radek(popisek("Rok vydání:"), edit21RokVydani_);
    // Date edits are TDatum objects; the focus-out filter below asks the due-date edit for
    // Rozepsano.
    auto datum = [this](const char* jmeno) {
        auto* d = new TDatum(this);
        d->setObjectName(QString::fromLatin1(jmeno));
        d->setDisplayFormat(FormatDataEditoru());
        d->setCalendarPopup(true);
        return d;
    };
    date21PujcenoDne_ = datum("date21PujcenoDne");
    radek(popisek("Půjčeno dne:"), date21PujcenoDne_);
    date21MaVratitDne_ = datum("date21MaVratitDne");
    radek(popisek("Má vrátit dne:"), date21MaVratitDne_);
    check21Vraceno_ = new QCheckBox(U("Vráceno"), this);
    check21Vraceno_->setObjectName(QStringLiteral("check21Vraceno"));
    // The checkbox takes its own row in column 1, with no label.
    g->addWidget(check21Vraceno_, r++, 1);
    date21VracenoDne_ = datum("date21VracenoDne");
    radek(popisek("Vráceno dne:"), date21VracenoDne_);
    // An amount row is a crowns box of 5 characters (up to 99999, more than kMaxCastka, so TCastka
    // checks the limit), a comma, a two-character hellers box and the currency label. The row
    // layout is returned so a button can be added to it.
    auto castka = [&](const char* text, const char* kc, const char* hal, QLineEdit*& eKc, QLineEdit*& eH) {
        eKc = Edit(kc, 5);
        eKc->setAlignment(Qt::AlignRight);
        eKc->setFixedWidth(60);
        eH = Edit(hal, 2);
        eH->setFixedWidth(30);
        auto* hh = new QHBoxLayout;
        hh->addWidget(eKc);
        hh->addWidget(new QLabel(QStringLiteral(","), this));
        hh->addWidget(eH);
        hh->addWidget(new QLabel(U("Kč"), this));
        hh->addStretch(1);
        g->addWidget(popisek(text), r, 0);
        g->addLayout(hh, r++, 1);
        return hh;
    };
    castka("Půjčovné:", "edit21Pujcovne", "edit21PujcovneHalere", edit21Pujcovne_, edit21PujcovneHalere_);
    QHBoxLayout* splaceno =
        castka("Splaceno:", "edit21Splaceno", "edit21SplacenoHalere", edit21Splaceno_, edit21SplacenoHalere_);
    auto* btnVse = new QPushButton(U("Splaceno vše"), this);
    btnVse->setObjectName(QStringLiteral("btn21SplacenoVse"));
    btnVse->setToolTip(U("Nastaví položku Splaceno shodně s položkou Půjčovné"));
    // Index 4 puts the button after the crowns box, comma, hellers box and currency label, in
    // front of the stretch added last.
    splaceno->insertWidget(4, btnVse);
    levy->addLayout(g);

    auto* stav = new QHBoxLayout;
    // Text, colours and visibility of this label are set only by check21VracenoClick.
    label21Pujceno_ = new QLabel(this);
    label21Pujceno_->setObjectName(QStringLiteral("label21Pujceno"));
    label21Pujceno_->setFont(vzhled::Arial(13, true));
    label21Pujceno_->setAutoFillBackground(true);
    label21Pujceno_->setContentsMargins(6, 2, 6, 2);
    stav->addWidget(label21Pujceno_);
    stav->addStretch(1);
    levy->addLayout(stav);
    auto* moralka = new QHBoxLayout;
    label21PujcovniMoralka2_ = new QLabel(U("Půjčovní morálka:"), this);
    label21PujcovniMoralka2_->setObjectName(QStringLiteral("label21PujcovniMoralka2"));
    // Filled and coloured by check21VracenoClick, and shown only for a returned loan.
    label21PujcovniMoralka_ = new QLabel(this);
    label21PujcovniMoralka_->setObjectName(QStringLiteral("label21PujcovniMoralka"));
    label21PujcovniMoralka_->setFont(vzhled::Arial(11, true));
    moralka->addWidget(label21PujcovniMoralka2_);
    moralka->addWidget(label21PujcovniMoralka_);
    moralka->addStretch(1);
    levy->addLayout(moralka);
    levy->addStretch(1);
    h->addLayout(levy, 1);

    // ---- the borrower ----
    auto* box = new QGroupBox(U(" Půjčeno komu:"), this);
    box->setObjectName(QStringLiteral("group21Osoba"));
    auto* bg = new QGridLayout(box);
    bg->setVerticalSpacing(3);
    int br = 0;
    // With a widget in vedle, the edit and that widget share the row, and the edit takes the spare
    // width (stretch 1).
    auto osoba = [&](const char* text, QLineEdit* e, QWidget* vedle = nullptr) {
        bg->addWidget(new QLabel(U(text), box), br, 0);
        if (vedle) {
            auto* hh = new QHBoxLayout;
            hh->addWidget(e, 1);
            hh->addWidget(vedle);
            bg->addLayout(hh, br++, 1);
        } else {
            bg->addWidget(e, br++, 1);
        }
    };
    edit21CeleJmeno_ = Edit("edit21CeleJmeno", 255);
    osoba("Celé jméno:", edit21CeleJmeno_);
    auto* btnNajit = new QPushButton(vzhled::Ikona("adresar"), U("Najít v adresáři kontaktů"), box);
    btnNajit->setObjectName(QStringLiteral("btn21NajitVAdresariKontaktu"));
    // The search button takes its own row in column 1, aligned left, with no label.
    bg->addWidget(btnNajit, br++, 1, Qt::AlignLeft);
    edit21Ulice_ = Edit("edit21Ulice", 255);
    osoba("Ulice:", edit21Ulice_);
    edit21PSC_ = Edit("edit21PSC", 6);
    osoba("PSČ:", edit21PSC_);
    edit21Obec_ = Edit("edit21Obec", 255);
    osoba("Místo:", edit21Obec_);
    edit21Okres_ = Edit("edit21Okres", 255);
    osoba("Okres:", edit21Okres_);
    edit21Kraj_ = Edit("edit21Kraj", 255);
    osoba("Kraj:", edit21Kraj_);
    edit21Stat_ = Edit("edit21Stat", 255);
    osoba("Stát:", edit21Stat_);
    edit21PevnaLinka_ = Edit("edit21PevnaLinka", 255);
    osoba("Pevná linka:", edit21PevnaLinka_);
    edit21CisloPrukazu_ = Edit("edit21CisloPrukazu", 255);
    osoba("Průkaz:", edit21CisloPrukazu_);
    edit21Telefon_ = Edit("edit21Telefon", 255);
    osoba("Telefon:", edit21Telefon_);
    edit21Email_ = Edit("edit21Email", 255);
    auto* btnEmail = new QPushButton(QStringLiteral(">>"), box);
    btnEmail->setObjectName(QStringLiteral("btn21Email"));
    btnEmail->setFixedWidth(30);
    osoba("E-mail:", edit21Email_, btnEmail);
    edit21Email_->setAccessibleName(QStringLiteral("E-mail"));
    bg->addWidget(new QLabel(U("Poznámka:"), box), br, 0, Qt::AlignTop);
    memo21Poznamka_ = new QPlainTextEdit(box);
    memo21Poznamka_->setObjectName(QStringLiteral("memo21Poznamka"));
    // The note is capped at kMaxPoznamka characters because the loans section keeps a one-byte
    // length.
    NastavDelkuMemo(memo21Poznamka_, kMaxPoznamka);
    bg->addWidget(memo21Poznamka_, br++, 1);
    h->addWidget(box, 1);

    // Tab order of the page.
    QWidget* poradi[] = {edit21Kod_,
                         edit21Nazev_,
                         edit21PuvodniNazev_,
                         edit21Interpret_,
                         edit21RokVydani_,
                         date21PujcenoDne_,
                         date21MaVratitDne_,
                         check21Vraceno_,
                         date21VracenoDne_,
                         edit21Pujcovne_,
                         edit21PujcovneHalere_,
                         edit21Splaceno_,
                         edit21SplacenoHalere_,
                         btnVse,
                         edit21CeleJmeno_,
                         btnNajit,
                         edit21Ulice_,
                         edit21PSC_,
                         edit21Obec_,
                         edit21Okres_,
                         edit21Kraj_,
                         edit21Stat_,
                         edit21PevnaLinka_,
                         edit21CisloPrukazu_,
                         edit21Telefon_,
                         edit21Email_,
                         btnEmail,
                         memo21Poznamka_};
    // Starting at 1 chains each widget to the one before it, so the array order alone is the Tab
    // order. A widget added to the page needs an entry in poradi to take part in it.
    for (size_t i = 1; i < std::size(poradi); ++i)
        setTabOrder(poradi[i - 1], poradi[i]);

    // Each TCastka gets its two boxes, a caption and kMaxCastka. This page calls only Zobraz,
    // Hodnota, Prevezmi and Zkontroluj on them.
    pujcovne_ = new TCastka(edit21Pujcovne_, edit21PujcovneHalere_, "Půjčovné", kMaxCastka, &PujcovneKc,
                            &PujcovneHalere);
    splaceno_ = new TCastka(edit21Splaceno_, edit21SplacenoHalere_, "Splaceno", kMaxCastka, &SplacenoKc,
                            &SplacenoHalere);
    // A loan is due on or after the day it was lent.
    filtry_.push_back(new TPriOpusteni(this, [this] {
        // The error is raised only when both conditions hold. If it is skipped here,
        // UlozAktivniPujcku still runs ZkontrolujTermin before saving.
        if (PresunNaStrance(date21MaVratitDne_) && !static_cast<TDatum*>(date21MaVratitDne_)->Rozepsano())
            ZkontrolujTermin();
    }));
    // The filter is kept in filtry_ and deleted in the destructor.
    date21MaVratitDne_->installEventFilter(filtry_.back());
    // textEdited fires only on user edits, not on setText, so the revert below does not re-enter.
    // A rejected keystroke restores the last accepted year (empty for 0) and moves the cursor back
    // one. Example: typing "x" after "198" gives "198x", which is rejected, so the box shows "198"
    // with the cursor at 3.
    connect(edit21RokVydani_, &QLineEdit::textEdited, this, [this] {
        const QString t = edit21RokVydani_->text();
        if (JenCislice(t)) {
            rokPosledni_ = t.toInt();
            return;
        }
        const int kurzor = edit21RokVydani_->cursorPosition();
        edit21RokVydani_->setText(rokPosledni_ ? QString::number(rokPosledni_) : QString());
        edit21RokVydani_->setCursorPosition(std::max(0, kurzor - 1));
    });
    connect(check21Vraceno_, &QCheckBox::toggled, this, [this] { check21VracenoClick(); });
    // Any date change by the user marks DatumyZmeneny and refreshes the status.
    // ZobrazAktivniPujcku blocks these signals, so loading alone does not set the flag.
    for (QDateEdit* d : {date21PujcenoDne_, date21MaVratitDne_, date21VracenoDne_})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            DatumyZmeneny = true;
            check21VracenoClick();
        });
    connect(btnVse, &QPushButton::clicked, this, [this] { btn21SplacenoVseClick(); });
    connect(btnNajit, &QPushButton::clicked, this, [this] { btn21NajitVAdresariKontaktuClick(); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { btn21EmailClick(); });
}

TStrankaPujcka::~TStrankaPujcka() {
    qDeleteAll(filtry_);
}

// dlg_.Index is resolved to a list position, and a negative result means a new loan. For an
// existing loan the working copy takes over the stored one before Nacti shows it.
bool TStrankaPujcka::Priprav() {
    indexPujcky_ = Pujcky().IndexPujcky(dlg_.Index);
    if (indexPujcky_ < 0) {
        dlg_.setWindowTitle(U("Nová půjčka"));
        dlg_.NastavNadpis(U("Nová půjčka"), U("Vyplňte údaje pro přidání nové půjčky"), true);
    } else {
        dlg_.setWindowTitle(U("Upravit půjčku"));
        dlg_.NastavNadpis(U("Upravit půjčku"), U("Upravte údaje půjčky, které chcete změnit"), true);
        Aktivni().Prevezmi(Pujcky()[indexPujcky_], true);
    }
    return true;
}

void TStrankaPujcka::Nacti() {
    // A new loan starts afresh once; a return from the address book keeps what was typed.
    if (prvni_ && indexPujcky_ < 0) {
        TNMediaPujcka& l = Aktivni();
        l.Vycisti();
        TNMediaList& db = Databaze();
        // The working copy is cleared and, when dlg_.Argument is a valid record, filled with that
        // record's type, code, titles, performer, release date and rental fee. The borrower fields
        // stay empty.
        if (db.Zaznamy.PlatnyIndex(dlg_.Argument)) {
            const TNMediaItem& z = db.Zaznamy[dlg_.Argument];
            l.Typ = z.Typ;
            l.Kod = z.Kod;
            l.Nazev = z.Nazev;
            l.PuvodniNazev = z.PuvodniNazev;
            l.Interpret = z.Interpret;
            l.RokVydani = z.DatumVydani;
            l.Pujcovne = z.Pujcovne;
        }
    }
    ZobrazAktivniPujcku();
    // Only the first load resets DatumyZmeneny; a later Nacti keeps a date change the user already
    // made.
    if (prvni_) DatumyZmeneny = false;
    prvni_ = false;
    // Recomputed after the flag is settled, because the call at the end of ZobrazAktivniPujcku ran
    // before it.
    check21VracenoClick();
}

QWidget* TStrankaPujcka::Fokus() {
    // Focus starts on the borrower's name, since the item fields may already be filled from the
    // record.
    return edit21CeleJmeno_;
}

// The text boxes and the loan's fields they show, for loading and storing alike.
std::array<std::pair<QLineEdit*, TNString*>, 15> TStrankaPujcka::TextovaPole(TNMediaPujcka& l) const {
    // ZobrazAktivniPujcku and UlozPole walk this same table, so a text field added here is both
    // loaded and saved. Year, dates, flag, amounts and note are handled separately.
    return {{{edit21Kod_, &l.Kod},
             {edit21Nazev_, &l.Nazev},
             {edit21PuvodniNazev_, &l.PuvodniNazev},
             {edit21Interpret_, &l.Interpret},
             {edit21CeleJmeno_, &l.CeleJmeno},
             {edit21Ulice_, &l.Ulice},
             {edit21PSC_, &l.PSC},
             {edit21Obec_, &l.Obec},
             {edit21Okres_, &l.Okres},
             {edit21Kraj_, &l.Kraj},
             {edit21Stat_, &l.Stat},
             {edit21PevnaLinka_, &l.PevnaLinka},
             {edit21CisloPrukazu_, &l.CisloPrukazu},
             {edit21Telefon_, &l.Telefon},
             {edit21Email_, &l.Email}}};
}

void TStrankaPujcka::ZobrazAktivniPujcku() {
    const TNMediaPujcka& l = Aktivni();
    static const char* const typy[4] = {
        " Půjčené médium:", " Půjčené audio:", " Půjčené video:", " Půjčená kniha:"};
    static const char* const interpreti[4] = {"Interpret:", "Interpret:", "Režie:", "Autor:"};
    // Typ 1 to 3 picks its own header and performer caption; any other value, including 0, uses
    // entry 0. Example: Typ 2 gives " Půjčené video:" and "Režie:".
    const int t = (l.Typ >= 1 && l.Typ <= 3) ? l.Typ : 0;
    nav21Typ_->setText(U(typy[t]));
    label21Interpret_->setText(U(interpreti[t]));
    // Blocking the dates and checkbox keeps the dateChanged and toggled handlers from running on
    // half-loaded values and from setting DatumyZmeneny. The blockers are released when the
    // function returns.
    const QSignalBlocker b1(date21PujcenoDne_), b2(date21MaVratitDne_), b3(date21VracenoDne_),
        b4(check21Vraceno_);
    for (const auto& [e, t] : TextovaPole(Aktivni()))
        ZobrazText(e, *t);
    // Keeps the year box's revert in step with the loaded year; year 0 is shown as an empty box.
    rokPosledni_ = l.RokVydani.Rok;
    ZobrazText(edit21RokVydani_, l.RokVydani.Rok ? QString::number(l.RokVydani.Rok) : QString());
    date21PujcenoDne_->setDate(DoQDate(l.PujcenoDne));
    date21MaVratitDne_->setDate(DoQDate(l.MaVratitDne));
    date21VracenoDne_->setDate(DoQDate(l.VracenoDne));
    check21Vraceno_->setChecked(l.Vraceno);
    pujcovne_->Zobraz(l.Pujcovne);
    splaceno_->Zobraz(l.Splaceno);
    ZobrazMemo(memo21Poznamka_, l.Poznamka);
    check21VracenoClick();
}

// Copies the three date edits into the working loan, then derives the status. Morale reads as late
// when Porovnej of due date against return date is negative. The return date and the morale lines
// are active only while the box is checked. Unreturned loans show the red PŮJČENO only when the
// due date compares at or after the lent date and the user has changed a date; otherwise the
// status label is hidden.
void TStrankaPujcka::check21VracenoClick() {
    TNMediaPujcka& l = Aktivni();
    NastavDatum(l.PujcenoDne, date21PujcenoDne_->date());
    NastavDatum(l.MaVratitDne, date21MaVratitDne_->date());
    NastavDatum(l.VracenoDne, date21VracenoDne_->date());
    const bool vraceno = check21Vraceno_->isChecked();
    const bool pozde = Porovnej(l.MaVratitDne, l.VracenoDne) < 0;
    label21PujcovniMoralka_->setText(pozde ? U("ŠPATNÁ, vráceno pozdě") : U("DOBRÁ"));
    QPalette p = label21PujcovniMoralka_->palette();
    p.setColor(QPalette::WindowText, vzhled::BarvaTextu(pozde ? QColor(128, 0, 0) : QColor(0, 128, 0)));
    label21PujcovniMoralka_->setPalette(p);
    date21VracenoDne_->setEnabled(vraceno);
    label21PujcovniMoralka_->setVisible(vraceno);
    label21PujcovniMoralka2_->setVisible(vraceno);
    QPalette s = label21Pujceno_->palette();
    if (vraceno) {
        label21Pujceno_->setText(U("VRÁCENO"));
        s.setColor(QPalette::Window, QColor(0, 255, 0));
        s.setColor(QPalette::WindowText, Qt::black);
        label21Pujceno_->setVisible(true);
    } else if (Porovnej(l.MaVratitDne, l.PujcenoDne) >= 0 && DatumyZmeneny) {
        label21Pujceno_->setText(U("PŮJČENO"));
        s.setColor(QPalette::Window, QColor(255, 0, 0));
        s.setColor(QPalette::WindowText, Qt::white);
        label21Pujceno_->setVisible(true);
    } else {
        label21Pujceno_->setVisible(false);
    }
    label21Pujceno_->setPalette(s);
}

void TStrankaPujcka::btn21SplacenoVseClick() {
    // Copies the rental fee, crowns and hellers, into the repaid amount through TCastka::Prevezmi.
    splaceno_->Prevezmi(*pujcovne_);
}

// Compares the edits' dates directly, so equal dates pass. On failure it shows the error, moves
// focus back to the due date and returns false, which stops a save.
bool TStrankaPujcka::ZkontrolujTermin() {
    if (date21MaVratitDne_->date() >= date21PujcenoDne_->date()) return true;
    seam::Chyba(Cp("Datum \"Má vrátit dne\" nemůže být dřívější než datum \"Půjčeno dne\"!\nOpravte datum, "
                   "do kdy má být půjčka vrácena."),
                "date21MaVratitDne");
    date21MaVratitDne_->setFocus();
    return false;
}

// Writes every box into the working loan with no checks. UlozAktivniPujcku validates before
// calling it.
void TStrankaPujcka::UlozPole() {
    TNMediaPujcka& l = Aktivni();
    for (const auto& [e, t] : TextovaPole(l))
        t->Nastav(W(e->text()));
    // A non-numeric year is stored as 0. The box holds at most four digits, so the value fits
    // uint16_t.
    l.RokVydani.Rok = uint16_t(JenCislice(edit21RokVydani_->text()) ? edit21RokVydani_->text().toInt() : 0);
    NastavDatum(l.PujcenoDne, date21PujcenoDne_->date());
    NastavDatum(l.MaVratitDne, date21MaVratitDne_->date());
    NastavDatum(l.VracenoDne, date21VracenoDne_->date());
    l.Vraceno = check21Vraceno_->isChecked();
    l.Pujcovne = pujcovne_->Hodnota();
    l.Splaceno = splaceno_->Hodnota();
    l.Poznamka = TextMemo(memo21Poznamka_);
}

// Stores the boxes without any check and does not touch the loans list.
void TStrankaPujcka::UlozRozpracovane() {
    UlozPole();
}

bool TStrankaPujcka::Uloz() {
    return UlozAktivniPujcku();
}

// Checks run in order: title, borrower name, both amounts, due date. The first failure shows its
// message, moves focus and returns false with nothing stored. Only then are the fields copied and
// UlozPujcku called; a negative result counts as failure.
bool TStrankaPujcka::UlozAktivniPujcku() {
    TNMediaList& db = Databaze();
    if (edit21Nazev_->text().isEmpty()) {
        seam::Chyba(Cp("Zadejte název půjčovaného média!"), "edit21Nazev");
        // With an empty title and a valid record in dlg_.Argument, the record's title is put back
        // into the box.
        if (db.Zaznamy.PlatnyIndex(dlg_.Argument)) edit21Nazev_->setText(Q(db.Zaznamy[dlg_.Argument].Nazev));
        edit21Nazev_->setFocus();
        return false;
    }
    if (edit21CeleJmeno_->text().isEmpty()) {
        seam::Chyba(Cp("Zadejte jméno půjčujícího!"), "edit21CeleJmeno");
        edit21CeleJmeno_->setFocus();
        return false;
    }
    // The loans section keeps amounts in 16 bits: the checks of leaving the edits, run again.
    if (!pujcovne_->Zkontroluj() || !splaceno_->Zkontroluj() || !ZkontrolujTermin()) return false;
    UlozPole();
    return db.UlozPujcku(indexPujcky_, dlg_.Argument) >= 0;
}

// VybranyKontakt is reset to -1 before the address book opens, so if no contact is chosen the
// index stays invalid and the fields are left as typed. A chosen contact fills only the boxes,
// with its mobile number going into the telephone box; the working loan changes only when the
// fields are stored.
void TStrankaPujcka::btn21NajitVAdresariKontaktuClick() {
    TNVyberKontaktu& v = G().VyberKontaktu;
    v.VybranyKontakt = -1;
    dlg_.UniDialog("Adresar", -1, -1);
    const TNKontakty& k = *G().Data().kontakty;
    if (!k.PlatnyIndex(v.VybranyKontakt)) return;
    const TNKontakt& c = k[v.VybranyKontakt];
    const struct {
        QLineEdit* e;
        const TNString& t;
    } pole[] = {{edit21CeleJmeno_, c.CeleJmeno},
                {edit21Ulice_, c.Ulice},
                {edit21PSC_, c.PSC},
                {edit21Obec_, c.Obec},
                {edit21Okres_, c.Okres},
                {edit21Kraj_, c.Kraj},
                {edit21Stat_, c.Stat},
                {edit21PevnaLinka_, c.PevnaLinka},
                {edit21CisloPrukazu_, c.CisloPrukazu},
                {edit21Telefon_, c.MobilniTelefon},
                {edit21Email_, c.Email}};
    for (const auto& p : pole)
        ZobrazText(p.e, p.t);
}

void TStrankaPujcka::btn21EmailClick() {
    // Uses trimmed text, so an address made only of spaces is refused like an empty one.
    if (edit21Email_->text().trimmed().isEmpty()) {
        seam::Chyba(Cp("Zadejte e-mailovou adresu!"), "edit21Email");
        edit21Email_->setFocus();
        return;
    }
    OtevriAdresu(AdresaEmailu(edit21Email_->text()), false);
}
