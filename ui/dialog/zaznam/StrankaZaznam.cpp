/*
 * Builds and runs the record page of the catalogue dialog, which edits one audio, video or book
 * item through the database's active record used as a working copy. The constructor lays out the
 * header, the left panel and one tab per kZalozky entry, and each tab builder registers
 * widget-to-member bindings in poleObecna_, poleAudio_, poleVideo_, poleKniha_ and checkListy_.
 * Priprav picks the type and fills or clears the working record,
 * ZobrazAktivniZaznamAudioVideoKniha pushes it into the widgets, and UlozPole pulls it back.
 * Saving validates the record, then copies it into the catalogue under the records lock.
 */
#include "ui/dialog/zaznam/StrankaZaznam.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/TNGlobal.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/types/Castka.h"
#include "ui/Data.h"
#include "ui/ovladace/Odkaz.h"
#include "ui/Pole.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "online/Pozadavky.h"
#include "ui/dialog/zaznam/AutomatickeVyplneni.h"
#include "ui/dialog/zaznam/EditorMedii.h"

using namespace zaznam;

namespace {

// Captions that change with the record type; Priprav and VyhledatAutora read them as kTexty[typ_ -
// 1], so the rows stay in the order Audio, Video, Kniha.
struct TextyTypu {
    const char *typ, *autor, *hledat, *hledatHint, *mamLabel, *mamCheck, *novy, *upravit, *chybiAutor;
};
constexpr TextyTypu kTexty[3] = {
    {"AUDIO", "Interpret: ", "Vyhledat interpreta...", "Vyhledat interpreta na internetu Googlem", "Poslech:",
     "Mám poslechnuto", "Přidat nový audio záznam", "Upravit Audio záznam", "Interpret není vyplněn!"},
    {"VIDEO", "Režie: ", "Vyhledat režiséra...", "Vyhledat režiséra na internetu Googlem", "Shlédnutí:",
     "Mám shlédnuto", "Přidat nový video záznam", "Upravit Video záznam", "Režisér není vyplněn!"},
    {"KNIHA", "Autor: ", "Vyhledat autora...", "Vyhledat autora na internetu Googlem",
     "Přečtení:", "Mám přečteno", "Přidat novou knihu", "Upravit záznam Kniha", "Autor není vyplněn!"},
};

// The tabs in their order and the types that show them (bit 1 Audio, 2 Video, 4 Kniha).
struct Zalozka {
    // Object name given to the tab page, so the page can be found by name.
    const char* jmeno;
    const char* titulek;
    // Tested against 1 << (typ_ - 1); for example 6 shows the shared "Popis" tab for video and
    // book only, while audio gets its own tab15AudioPopis with bit 1.
    int typy;
};
// The position in this table is the tab index: the constructor's switch maps each index to its
// builder, the show code reads kZalozky[i] for tab i, and the cover image jumps to index 12.
// Inserting a row means updating all three.
constexpr Zalozka kZalozky[] = {
    {"tab15Zakladni", "Základní údaje", 7},
    {"tab15Popis", "Popis", 6},
    {"tab15AudioPopis", "Popis", 1},
    {"tab15AudioMedia", "Média", 1},
    {"tab15AudioStopy", "Stopy", 1},
    {"tab15VideoInfo", "Film", 2},
    {"tab15VideoZvuk", "Zvuk", 2},
    {"tab15VideoPostavy", "Postavy", 2},
    {"tab15VideoMedia", "Média", 2},
    {"tab15VideoStopy", "Stopy", 2},
    {"tab15KnihaInfo", "Kniha", 4},
    {"tab15KnihaKapitoly", "Kapitoly", 4},
    {"tab15Obaly", "Obaly", 7},
    {"tab15KlicovaSlova", "Klíčová slova", 7},
    {"tab15Ostatni", "Ostatní", 7},
};

// The largest amount in haléře that the catalogue file keeps for a price or a rent fee.
constexpr int32_t kMaxCastkaVSouboru = 65535;
// Upper bound passed with the book's number fields (edition number, page count, volume count);
// MimoRozsah checks against it when saving.
constexpr int32_t kMaxNum16 = 65535;
constexpr int32_t kMaxNum8 = 255;

// Every getter lambda and handler on this page goes through this call instead of keeping a
// pointer, so it always reaches the active record that is current at call time.
TNMediaItem& Zaznam() {
    return Databaze().AktivniZaznam;
}

// A label and a control in a grid row.
void Radek(QGridLayout* g, int r, int c, QWidget* rodic, const char* popisek, QWidget* w, int span = 1) {
    // The label goes in column c and the control in column c + 1, stretched over span columns.
    g->addWidget(Popisek(rodic, popisek), r, c);
    g->addWidget(w, r, c + 1, 1, span);
}

// An address edit with its ">" button.
QWidget* SAdresou(QWidget* rodic, QLineEdit* e, QPushButton* b) {
    // The wrapper has no margins, so an address row lines up with the plain edits above and below
    // it; the edit takes the spare width and the button stays at 28 px.
    auto* w = new QWidget(rodic);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(e, 1);
    b->setFixedWidth(28);
    h->addWidget(b);
    return w;
}

// An empty string passes because the loop never runs, so clearing a numeric edit is accepted. Only
// ASCII 0-9 count, which means a minus sign or a space is refused.
bool JenCislice(const QString& t) {
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

namespace zaznam {
// The message is joined from its parts, with a single space between ceho and uJednoho; limit is
// printed in decimal. coPridat is also reused in the box's title.
void ZpravaPlno(const char* coPridat, const char* ceho, int32_t limit, const char* uJednoho) {
    seam::Informace(Cp("Nelze přidat další ") + Cp(coPridat) + Cp(", databáze je plná!\nMaximální počet ") +
                        Cp(ceho) + " " + Cp(uJednoho) + Cp(" je ") + std::to_string(limit) +
                        Cp(".\n\nPokud Vám kapacita nestačí, kontaktujte, prosíme, naši technickou podporu."),
                    Cp("Nelze přidat další ") + Cp(coPridat));
}

// Both colour groups are set so a selected row stays visible after the list loses focus: the focus
// colour with white text while active, and VyberBezFokusu with black text while inactive.
void NastavBarvyVyberu(QWidget* list) {
    QPalette p = list->palette();
    p.setColor(QPalette::Active, QPalette::Highlight, vzhled::VyberFokus);
    p.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Inactive, QPalette::Highlight, vzhled::VyberBezFokusu);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    list->setPalette(p);
}
} // namespace zaznam

// The order matters. The tab builders called in the loop below create the member edits (the
// amounts, the rating, the year, the release date), so the TCastka objects, PripojCiselnyEdit and
// the date connection have to come after the loop.
TStrankaZaznam::TStrankaZaznam(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* hlavni = new QVBoxLayout(this);
    hlavni->setContentsMargins(6, 4, 6, 2);
    hlavni->setSpacing(4);

    // Top: the type over its shadow, title, original title, performer, web search, automatic filling.
    auto* horni = new QGridLayout;
    horni->setHorizontalSpacing(6);
    horni->setVerticalSpacing(2);
    // Navy text over a grey shadow; NastavJmena names the text and shadow parts separately.
    label15Typ = new TStinovyText(QColor(0, 0, 128), QColor(192, 192, 192), vzhled::Arial(22, true), this);
    label15Typ->NastavJmena(QStringLiteral("label15Typ"), QStringLiteral("label15TypStin"));
    // The type caption spans both header rows in column 0.
    horni->addWidget(label15Typ, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    edit15Nazev = Edit(this, "edit15Nazev", 255);
    edit15PuvodniNazev = Edit(this, "edit15PuvodniNazev", 255);
    edit15Autor = Edit(this, "edit15Autor", 255);
    horni->addWidget(Popisek(this, "Název: "), 0, 1);
    horni->addWidget(edit15Nazev, 0, 2);
    horni->addWidget(Popisek(this, "Původní název: "), 0, 3);
    horni->addWidget(edit15PuvodniNazev, 0, 4);
    label15Autor = Popisek(this, "Interpret: ", "label15Autor");
    horni->addWidget(label15Autor, 1, 1);
    horni->addWidget(edit15Autor, 1, 2);
    // Created without text; Priprav sets the caption and tooltip for the current type.
    auto* hledat = new TOdkaz(
        QString(), [this] { VyhledatAutora(); }, this);
    hledat->setObjectName(QStringLiteral("label15VyhledatAutoraGooglem"));
    label15VyhledatAutoraGooglem = hledat;
    horni->addWidget(hledat, 1, 3);
    btn15AutomatickyVyplnit =
        Tlacitko(this, "btn15AutomatickyVyplnit", "Automaticky vyplnit",
                 "Vyhledá název a originální název v internetové databázi a umožní automatické vyplnění "
                 "nalezených údajů.");
    connect(btn15AutomatickyVyplnit, &QPushButton::clicked, this, [this] { btn15AutomatickyVyplnitClick(); });
    horni->addWidget(btn15AutomatickyVyplnit, 1, 4, Qt::AlignRight);
    // Only the two edit columns grow, so the labels and the button keep their natural widths.
    horni->setColumnStretch(2, 1);
    horni->setColumnStretch(4, 1);
    hlavni->addLayout(horni);

    auto* stred = new QHBoxLayout;
    stred->setSpacing(6);
    // Left panel: the code, the wish list, the categories.
    auto* levy = new QVBoxLayout;
    levy->setSpacing(2);
    levy->addWidget(Popisek(this, "Označení:"));
    edit15Kod = Edit(this, "edit15Kod", 128);
    levy->addWidget(edit15Kod);
    check15NaSeznamuPrani = Check(this, "check15NaSeznamuPrani", "Na seznamu přání");
    levy->addWidget(check15NaSeznamuPrani);
    levy->addWidget(Popisek(this, " Kategorie:"));
    auto* chKategorie = CheckList(this, "chlist15Kategorie");
    levy->addWidget(chKategorie, 1);
    auto* btnKategorie = Tlacitko(this, "btn15Kategorie", "Upravit kategorie");
    connect(btnKategorie, &QPushButton::clicked, this, [this] { UpravCiselnik("Kategorie"); });
    levy->addWidget(btnKategorie);
    auto* levyPanel = new QWidget(this);
    levyPanel->setLayout(levy);
    // The fixed width keeps the category list from taking space from the tabs.
    levyPanel->setFixedWidth(150);
    stred->addWidget(levyPanel);

    pagec15Vlastnosti = new QTabWidget(this);
    pagec15Vlastnosti->setObjectName(QStringLiteral("pagec15Vlastnosti"));
    stred->addWidget(pagec15Vlastnosti, 1);
    hlavni->addLayout(stred, 1);

    // Categories are registered first. VytvorVideoZvuk and VytvorKlicovaSlova append the sound
    // tracks, subtitles, regions and keywords later. Each entry pairs a list with a getter for its
    // dictionary and a getter for the record's id vector.
    checkListy_.push_back({chKategorie, [] { return static_cast<TNCiselnik*>(&Databaze().Kategorie); },
                           [] { return &Zaznam().Kategorie; }});

    audio_ = std::make_unique<TEditorMedii<TNMediaAudioMedium, TNMediaAudioStopa>>();
    // The getter returns null when the working record has no audio part, so the editor has nothing
    // to edit for a video or a book.
    audio_->media = [] { return Zaznam().Audio ? &Zaznam().Audio->Media : nullptr; };
    video_ = std::make_unique<TEditorMedii<TNMediaVideoMedium, TNMediaVideoStopa>>();
    video_->media = [] { return Zaznam().Video ? &Zaznam().Video->Media : nullptr; };

    // The indexes follow kZalozky. The flag passed to VytvorMedia and VytvorStopy picks video
    // (true) or audio (false), and the default case builds index 14, "Ostatní".
    auto vytvor = [this](size_t i) -> QWidget* {
        switch (i) {
        case 0:
            return VytvorZakladni();
        case 1:
            return VytvorPopis();
        case 2:
            return VytvorAudioPopis();
        case 3:
            return VytvorMedia(false);
        case 4:
            return VytvorStopy(false);
        case 5:
            return VytvorVideoInfo();
        case 6:
            return VytvorVideoZvuk();
        case 7:
            return VytvorPostavy();
        case 8:
            return VytvorMedia(true);
        case 9:
            return VytvorStopy(true);
        case 10:
            return VytvorKnihaInfo();
        case 11:
            return VytvorKapitoly();
        case 12:
            return VytvorObaly();
        case 13:
            return VytvorKlicovaSlova();
        default:
            return VytvorOstatni();
        }
    };
    // Each builder also fills the binding vectors and member pointers as it runs, so they are
    // complete only after this loop.
    for (size_t i = 0; i < std::size(kZalozky); ++i) {
        QWidget* w = vytvor(i);
        w->setObjectName(QString::fromLatin1(kZalozky[i].jmeno));
        pagec15Vlastnosti->addTab(w, U(kZalozky[i].titulek));
    }
    // Both media editors share the tab widget. Pripoj runs only now, when every tab exists.
    audio_->zalozky = video_->zalozky = pagec15Vlastnosti;
    audio_->Pripoj(this);
    video_->Pripoj(this);

    // The check lists write the working record on every check.
    for (const TCheckList& c : checkListy_) {
        NastavBarvyVyberu(c.list);
        connect(c.list, &QListWidget::itemChanged, this, [this, c] { ZaskrtejPodleChlistu(c); });
    }

    // Money, rating and year: digits only, range checks when left.
    porizovaciCena_ = new TCastka(edit15PorizovaciCena, edit15PorizovaciCenaHalere, "Pořizovací cena",
                                  kMaxCastkaVSouboru, &PorizovaciCenaKc, &PorizovaciCenaHalere);
    pujcovne_ = new TCastka(edit15Pujcovne, edit15PujcovneHalere, "Půjčovné", kMaxCastkaVSouboru, &PujcovneKc,
                            &PujcovneHalere);
    // The rating reaches the working record on every accepted keystroke; the range check comes
    // later, when the field is left.
    PripojCiselnyEdit(edit15Hodnoceni, &hodnoceni_, [](int32_t v) { Zaznam().Hodnoceni = v; });
    // The year is clamped to the uint16_t range of Rok. A year of 0 means "no release date", so
    // the flag follows it. For example, typing "2004" sets Rok 2004, sets the flag to true and
    // redraws the date edit.
    PripojCiselnyEdit(edit15RokVydani, &rok_, [this](int32_t v) {
        Zaznam().DatumVydani.Rok = uint16_t(std::clamp(v, 0, 65535));
        DatumVydaniNastaveno = v != 0;
        ZobrazDatum(date15DatumVydani, Zaznam().DatumVydani);
    });
    // Picking a date by hand marks the release date as set, so UlozPole stores the whole date and
    // not just the year.
    connect(date15DatumVydani, &QDateEdit::dateChanged, this, [this] { DatumVydaniNastaveno = true; });
}

TStrankaZaznam::~TStrankaZaznam() = default;

// The left grid (stretch 3) holds the fields and the right column (stretch 2) holds the cover and
// the note. The builder creates the amount, year and rating edits that the constructor wires up
// after the tab loop.
QWidget* TStrankaZaznam::VytvorZakladni() {
    auto* w = new QWidget(this);
    auto* hl = new QHBoxLayout(w);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    hl->addLayout(g, 3);
    auto* pravy = new QVBoxLayout;
    hl->addLayout(pravy, 2);
    date15DatumPorizeni = Datum(w, "date15DatumPorizeni");
    Radek(g, 0, 0, w, "Datum pořízení:", date15DatumPorizeni);

    // The edits are created into the caller's member pointers through the reference parameters.
    // The koruna edit takes at most 5 characters and the haléř edit at most 2.
    auto castka = [&](const char* kc, const char* hal, QLineEdit*& eKc, QLineEdit*& eHal) {
        auto* box = new QWidget(w);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        eKc = Edit(box, kc, 5);
        eHal = Edit(box, hal, 2);
        eKc->setAlignment(Qt::AlignRight);
        eHal->setFixedWidth(28);
        h->addWidget(eKc, 1);
        h->addWidget(new QLabel(QStringLiteral(","), box));
        h->addWidget(eHal);
        h->addWidget(new QLabel(U("Kč"), box));
        return box;
    };
    Radek(g, 1, 0, w, "Pořizovací cena:",
          castka("edit15PorizovaciCena", "edit15PorizovaciCenaHalere", edit15PorizovaciCena,
                 edit15PorizovaciCenaHalere));
    // Four characters match the 9999 limit that PriOpusteni checks.
    edit15RokVydani = Edit(w, "edit15RokVydani", 4);
    Radek(g, 2, 0, w, "Rok vydání:", edit15RokVydani);
    auto* jazyk = Edit(w, "edit15Jazyk", 255);
    Radek(g, 3, 0, w, "Jazyk:", jazyk);
    auto* zeme = Edit(w, "edit15ZemePuvodu", 255);
    Radek(g, 4, 0, w, "Země původu:", zeme);
    auto* homepage = Edit(w, "edit15Homepage", 255);
    auto* btnHomepage = Tlacitko(w, "btn15Homepage", ">", "Otevřít www stránku");
    Radek(g, 5, 0, w, "Www stránky:", SAdresou(w, homepage, btnHomepage));
    auto* fan = Edit(w, "edit15FanClubHomepage", 255);
    auto* btnFan = Tlacitko(w, "btn15FanClubHomepage", ">", "Otevřít www stránku");
    Radek(g, 6, 0, w, "Fan club:", SAdresou(w, fan, btnFan));
    Radek(g, 7, 0, w, "Půjčovné:",
          castka("edit15Pujcovne", "edit15PujcovneHalere", edit15Pujcovne, edit15PujcovneHalere));
    auto* hodn = new QWidget(w);
    auto* hh = new QHBoxLayout(hodn);
    hh->setContentsMargins(0, 0, 0, 0);
    // Three characters allow the maximum of 100 that PriOpusteni checks.
    edit15Hodnoceni = Edit(hodn, "edit15Hodnoceni", 3);
    edit15Hodnoceni->setFixedWidth(40);
    hh->addWidget(edit15Hodnoceni);
    hh->addWidget(new QLabel(QStringLiteral("%"), hodn));
    hh->addStretch(1);
    Radek(g, 8, 0, w, "Hodnocení:", hodn);
    check15PovolitOdeslaniNaInternet = Check(w, "check15PovolitOdeslaniNaInternet", "Povolit odeslání");
    check15PovolitOdeslaniNaInternet->setToolTip(
        U("Povolit odeslání záznamu do internetové databáze (bez osobních údajů)"));
    g->addWidget(check15PovolitOdeslaniNaInternet, 9, 1);

    // A click jumps to tab index 12, which is tab15Obaly in kZalozky.
    img15Obal = new TOdkaz(
        QString(), [this] { pagec15Vlastnosti->setCurrentIndex(12); }, w);
    img15Obal->setObjectName(QStringLiteral("img15Obal"));
    img15Obal->setToolTip(U("Kliknutím otevřete sekci pro nastavení obalů..."));
    img15Obal->setFixedSize(137, 137);
    img15Obal->setAlignment(Qt::AlignCenter);
    img15Obal->setFrameShape(QFrame::Box);
    pravy->addWidget(img15Obal, 0, Qt::AlignHCenter);
    pravy->addWidget(Popisek(w, "Poznámka:"));
    auto* poznamka = Memo(w, "memo15Poznamka", 2048);
    pravy->addWidget(poznamka, 1);
    g->setColumnStretch(1, 1);
    // The empty stretching row keeps the field rows packed at the top.
    g->setRowStretch(10, 1);

    connect(btnHomepage, &QPushButton::clicked, this, [this, homepage] { OtevriWeb(homepage); });
    connect(btnFan, &QPushButton::clicked, this, [this, fan] { OtevriWeb(fan); });

    using I = TNMediaItem;
    // The header edits made in the constructor are bound here, so their values are shown and saved
    // only because this builder runs. zaznam::Zobraz and zaznam::Uloz walk this vector in both
    // directions.
    poleObecna_.push_back({edit15Nazev, &I::Nazev});
    poleObecna_.push_back({edit15PuvodniNazev, &I::PuvodniNazev});
    poleObecna_.push_back({edit15Autor, &I::Interpret});
    poleObecna_.push_back({edit15Kod, &I::Kod});
    poleObecna_.push_back({check15NaSeznamuPrani, &I::NaSeznamuPrani});
    poleObecna_.push_back({jazyk, &I::Jazyk});
    poleObecna_.push_back({zeme, &I::ZemePuvodu});
    poleObecna_.push_back({homepage, &I::Homepage});
    poleObecna_.push_back({fan, &I::FanClubHomepage});
    poleObecna_.push_back({poznamka, &I::Poznamka});
    poleObecna_.push_back({check15PovolitOdeslaniNaInternet, &I::PovolitOdeslaniNaInternet});
    return w;
}

QWidget* TStrankaZaznam::VytvorPopis() {
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    // The shared description binds to TNMediaItem::Popis. The audio tab's memo writes the same
    // member, and UlozPole relies on its order for that.
    memo15Popis = Memo(w, "memo15Popis", 32000);
    memo15Popis->setAccessibleName(QStringLiteral("Popis"));
    v->addWidget(memo15Popis);
    poleObecna_.push_back({memo15Popis, &TNMediaItem::Popis});
    return w;
}

QWidget* TStrankaZaznam::VytvorAudioPopis() {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    auto* vydavatel = Edit(w, "edit15AudioVydavatel", 255);
    Radek(g, 0, 0, w, "Vydavatel:", vydavatel);
    auto* www = Edit(w, "edit15AudioWwwStrankyVydavatele", 255);
    auto* btn = Tlacitko(w, "btn15AudioWwwStrankyVydavatele", ">", "Otevřít www stránku");
    connect(btn, &QPushButton::clicked, this, [this, www] { OtevriWeb(www); });
    Radek(g, 1, 0, w, "Www stránky vydavatele:", SAdresou(w, www, btn));
    auto* osa = Edit(w, "edit15AudioOSA", 255);
    Radek(g, 2, 0, w, "OSA:", osa);
    auto* ochrana = Check(w, "check15AudioOchranaProtiKopirovani", "Ochrana proti kopírování");
    g->addWidget(ochrana, 3, 1);
    g->addWidget(Popisek(w, "Popis:"), 4, 0, Qt::AlignTop);
    memo15AudioPopis = Memo(w, "memo15AudioPopis", 32000);
    g->addWidget(memo15AudioPopis, 4, 1);
    g->setRowStretch(4, 1);
    using A = TNMediaAudio;
    // Assigned, not appended, so the audio bindings are exactly these four.
    poleAudio_ = {{vydavatel, &A::Vydavatel},
                  {www, &A::WwwStrankyVydavatele},
                  {osa, &A::OSA},
                  {ochrana, &A::OchranaProtiKopirovani}};
    return w;
}

QWidget* TStrankaZaznam::VytvorVideoInfo() {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setVerticalSpacing(3);
    using V = TNMediaVideo;
    struct T {
        const char *jmeno, *popisek;
        TNString V::*clen;
    };
    const T texty[] = {{"edit15VideoDistributor", "Distributor:", &V::Distributor},
                       {"edit15VideoWwwStrankyDistributora", "Www distributora:", &V::WwwStrankyDistributora},
                       {"edit15VideoProducent", "Producent:", &V::Producent},
                       {"edit15VideoNamet", "Námět:", &V::Namet},
                       {"edit15VideoScenar", "Scénář:", &V::Scenar},
                       {"edit15VideoKamera", "Kamera:", &V::Kamera},
                       {"edit15VideoHudba", "Hudba:", &V::Hudba},
                       {"edit15VideoZvuk", "Zvuk:", &V::Zvuk},
                       {"edit15VideoOSA", "OSA:", &V::OSA},
                       {"edit15VideoWwwStrankyIMDB", "Www IMDB:", &V::WwwStrankyIMDB}};
    int r = 0;
    for (const T& t : texty) {
        QLineEdit* e = Edit(w, t.jmeno, 255);
        QWidget* pole = e;
        // Only the two address fields get an open button.
        if (t.clen == &V::WwwStrankyDistributora || t.clen == &V::WwwStrankyIMDB) {
            const bool imdb = t.clen == &V::WwwStrankyIMDB;
            auto* b = Tlacitko(w, imdb ? "btn15VideoWwwStrankyIMDB" : "btn15VideoWwwStrankyDistributora", ">",
                               "Otevřít www stránku");
            connect(b, &QPushButton::clicked, this, [this, e] { OtevriWeb(e); });
            pole = SAdresou(w, e, b);
        }
        // The first five fields fill columns 0-1 and the rest fill columns 2-3; r % 5 gives the
        // row. For example, entry 7 (Zvuk) lands at row 2, column 2.
        const int sloupec = r < 5 ? 0 : 2;
        Radek(g, r % 5, sloupec, w, t.popisek, pole);
        poleVideo_.push_back({e, t.clen});
        ++r;
    }
    // The length and the combos continue column 0 from row 5, and the check boxes sit beside them
    // in the control column of the right pair.
    auto* delka = Edit(w, "edit15VideoDelka", 5);
    Radek(g, 5, 0, w, "Délka (minuty):", delka);
    poleVideo_.push_back({delka, &V::Delka});
    auto* norma = Combo(w, "combo15VideoNormaObrazu", hodnoty::NormaObrazu);
    Radek(g, 6, 0, w, "Norma obrazu:", norma);
    auto* format = Combo(w, "combo15VideoFormatObrazu", hodnoty::FormatObrazu);
    Radek(g, 7, 0, w, "Formát obrazu:", format);
    auto* kvalita = Combo(w, "combo15VideoKvalitaObrazu", hodnoty::KvalitaObrazu);
    Radek(g, 8, 0, w, "Kvalita obrazu:", kvalita);
    auto* barevny = Check(w, "check15VideoBarevny", "Video je barevné");
    auto* menu = Check(w, "check15VideoObsahujeMenu", "Obsahuje menu");
    auto* ochrana = Check(w, "check15VideoOchranaProtiKopirovani", "Ochrana proti kopírování");
    g->addWidget(barevny, 5, 3);
    g->addWidget(menu, 6, 3);
    g->addWidget(ochrana, 7, 3);
    g->setRowStretch(9, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    poleVideo_.push_back({norma, &V::NormaObrazu});
    poleVideo_.push_back({format, &V::FormatObrazu});
    poleVideo_.push_back({kvalita, &V::KvalitaObrazu});
    poleVideo_.push_back({barevny, &V::Barevny});
    poleVideo_.push_back({menu, &V::ObsahujeMenu});
    poleVideo_.push_back({ochrana, &V::OchranaProtiKopirovani});
    return w;
}

QWidget* TStrankaZaznam::VytvorVideoZvuk() {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    // Plain function pointers are enough because the getters capture nothing; they read the
    // current record each time they are called.
    struct T {
        const char *popisek, *list, *tlacitko, *text, *stranka;
        TNCiselnik* (*ciselnik)();
        std::vector<int32_t>* (*pole)();
    };
    const T listy[] = {
        {"Zvukové stopy:", "chlist15VideoZvuky", "btn15VideoUpravitZvuky", "Upravit zvukové stopy",
         "SeznamZvuku", [] { return static_cast<TNCiselnik*>(&Databaze().Zvuky); },
         [] { return Zaznam().Video ? &Zaznam().Video->Zvuky : nullptr; }},
        {"Titulky:", "chlist15VideoTitulky", "btn15VideoUpravitTitulky", "Upravit titulky", "SeznamTitulku",
         [] { return static_cast<TNCiselnik*>(&Databaze().Titulky); },
         [] { return Zaznam().Video ? &Zaznam().Video->Titulky : nullptr; }},
        {"DVD regiony:", "chlist15VideoRegiony", "btn15VideoUpravitRegiony", "Upravit regiony",
         "SeznamRegionu", [] { return static_cast<TNCiselnik*>(&Databaze().Regiony); },
         [] { return Zaznam().Video ? &Zaznam().Video->Regiony : nullptr; }},
    };
    int c = 0;
    for (const T& t : listy) {
        g->addWidget(Popisek(w, t.popisek), 0, c);
        QListWidget* l = CheckList(w, t.list);
        // Long names (the regions') wrap instead of ending in an ellipsis.
        l->setUniformItemSizes(false);
        l->setWordWrap(true);
        l->setTextElideMode(Qt::ElideNone);
        l->setResizeMode(QListView::Adjust);
        g->addWidget(l, 1, c);
        QPushButton* b = Tlacitko(w, t.tlacitko, t.text);
        // The pointer is copied out so the lambda does not refer to the loop variable t.
        const char* stranka = t.stranka;
        connect(b, &QPushButton::clicked, this, [this, stranka] { UpravCiselnik(stranka); });
        g->addWidget(b, 2, c);
        checkListy_.push_back({l, t.ciselnik, t.pole});
        ++c;
    }
    return w;
}

QWidget* TStrankaZaznam::VytvorKnihaInfo() {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setVerticalSpacing(2);
    using K = TNMediaKniha;
    // Each book text field is bound into poleKniha_. A field that has a button name becomes an
    // address row.
    auto text = [&](int r, int c, const char* jmeno, const char* popisek, TNString K::*clen,
                    const char* tlacitko = nullptr) {
        QLineEdit* e = Edit(w, jmeno, 255);
        QWidget* pole = e;
        int span = 1;
        if (tlacitko) {
            auto* b = Tlacitko(w, tlacitko, ">", "Otevřít www stránku");
            connect(b, &QPushButton::clicked, this, [this, e] { OtevriWeb(e); });
            pole = SAdresou(w, e, b);
            span = 5; // an address gets the whole row: a third of it shows only its end
        }
        Radek(g, r, c, w, popisek, pole, span);
        poleKniha_.push_back({e, clen});
    };
    // The number edits carry kMaxNum16 and a display name in their binding; ZkontrolujRozsahy uses
    // both for the range message.
    auto cislo = [&](int r, int c, const char* jmeno, const char* popisek, int32_t K::*clen,
                     const char* nazev) {
        QLineEdit* e = Edit(w, jmeno, 6);
        Radek(g, r, c, w, popisek, e);
        poleKniha_.push_back({e, clen, kMaxNum16, nazev});
    };
    auto combo = [&](int r, int c, const char* jmeno, const char* popisek, TNString (*polozky)(int32_t),
                     int32_t K::*clen) {
        QComboBox* cb = Combo(w, jmeno, polozky);
        Radek(g, r, c, w, popisek, cb);
        poleKniha_.push_back({cb, clen});
    };
    auto check = [&](int r, int c, const char* jmeno, const char* popisek, bool K::*clen) {
        QCheckBox* ch = Check(w, jmeno, popisek);
        // A check box carries its own caption, so it goes straight into the control column with no
        // label.
        g->addWidget(ch, r, c + 1);
        poleKniha_.push_back({ch, clen});
    };
    combo(0, 0, "combo15KnihaTypKnihy", "Typ knihy:", hodnoty::TypKnihy, &K::TypKnihy);
    text(1, 0, "edit15KnihaNarodnostAutora", "Národnost autora:", &K::NarodnostAutora);
    date15KnihaDatumNarozeniAutora = Datum(w, "date15KnihaDatumNarozeniAutora");
    Radek(g, 2, 0, w, "Narození autora:", date15KnihaDatumNarozeniAutora);
    text(3, 0, "edit15KnihaMistoNarozeniAutora", "Místo narození:", &K::MistoNarozeniAutora);
    text(4, 0, "edit15KnihaPrekladatel", "Překladatel:", &K::Prekladatel);
    text(5, 0, "edit15KnihaIlustrator", "Ilustrátor:", &K::Ilustrator);
    text(6, 0, "edit15KnihaNakladatelstvi", "Nakladatelství:", &K::Nakladatelstvi);
    text(0, 2, "edit15KnihaISBN", "ISBN:", &K::ISBN);
    cislo(1, 2, "edit15KnihaCisloVydani", "Číslo vydání:", &K::CisloVydani, "Číslo vydání");
    date15KnihaDatumVydaniOriginalu = Datum(w, "date15KnihaDatumVydaniOriginalu");
    Radek(g, 2, 2, w, "Vydání originálu:", date15KnihaDatumVydaniOriginalu);
    text(3, 2, "edit15KnihaFormatKnihy", "Formát knihy:", &K::FormatKnihy);
    cislo(4, 2, "edit15KnihaPocetStran", "Počet stran:", &K::PocetStran, "Počet stran");
    combo(5, 2, "combo15KnihaDesky", "Desky:", hodnoty::Desky, &K::Desky);
    combo(6, 2, "combo15KnihaVazba", "Vazba:", hodnoty::Vazba, &K::Vazba);
    combo(7, 2, "combo15KnihaPapir", "Papír:", hodnoty::Papir, &K::Papir);
    combo(8, 2, "combo15KnihaObrazky", "Obrázky:", hodnoty::Obrazky, &K::Obrazky);
    combo(0, 4, "combo15KnihaStavKnihy", "Stav knihy:", hodnoty::StavKnihy, &K::StavKnihy);
    cislo(1, 4, "edit15KnihaPocetSvazku", "Počet svazků:", &K::PocetSvazku, "Počet svazků");
    check(2, 4, "check15KnihaVicesvazkovaKniha", "Vícesvazková kniha", &K::VicesvazkovaKniha);
    check(3, 4, "check15KnihaPapirovaObalka", "Papírová obálka", &K::PapirovaObalka);
    check(4, 4, "check15KnihaZalozka", "Záložka", &K::Zalozka);
    check(5, 4, "check15KnihaBarevna", "Barevná", &K::Barevna);
    // The two address rows sit below both column pairs and span the full width.
    text(9, 0, "edit15KnihaWwwStrankyAutora", "Www autora:", &K::WwwStrankyAutora,
         "btn15KnihaWwwStrankyAutora");
    text(10, 0, "edit15KnihaWwwStrankyNakladatelstvi", "Www nakladatelství:", &K::WwwStrankyNakladatelstvi,
         "btn15KnihaWwwStrankyNakladatelstvi");
    g->setRowStretch(11, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    return w;
}

QWidget* TStrankaZaznam::VytvorKlicovaSlova() {
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->addWidget(Popisek(w, "Klíčová slova:"));
    QListWidget* l = CheckList(w, "chlist15KlicovaSlova");
    v->addWidget(l, 1);
    auto* b = Tlacitko(w, "btn15UpravitKlicovaSlova", "Upravit klíčová slova");
    connect(b, &QPushButton::clicked, this, [this] { UpravCiselnik("KlicovaSlova"); });
    v->addWidget(b, 0, Qt::AlignLeft);
    checkListy_.push_back({l, [] { return static_cast<TNCiselnik*>(&Databaze().KeyWords); },
                           [] { return &Zaznam().Keywords; }});
    return w;
}

QWidget* TStrankaZaznam::VytvorOstatni() {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setVerticalSpacing(3);
    auto* ean = Edit(w, "edit15EAN", 128);
    Radek(g, 0, 0, w, "EAN:", ean);
    auto* original = Combo(w, "combo15Original", hodnoty::Original);
    Radek(g, 1, 0, w, "Originál:", original);
    // The label and the check box are created with the video wording; Priprav replaces both texts
    // for the current type.
    label15MamShlednuto = Popisek(w, "Shlédnutí:", "label15MamShlednuto");
    g->addWidget(label15MamShlednuto, 2, 0);
    check15MamShlednuto = Check(w, "check15MamShlednuto", "Mám shlédnuto");
    g->addWidget(check15MamShlednuto, 2, 1);
    auto* umisteni = Edit(w, "edit15Umisteni", 255);
    Radek(g, 3, 0, w, "Umístění:", umisteni);
    date15DatumVydani = Datum(w, "date15DatumVydani");
    Radek(g, 4, 0, w, "Datum vydání:", date15DatumVydani);

    // The loan state, display only.
    edit15Pujceno = Edit(w, "edit15Pujceno", 255);
    // The loan fields are read-only; ZobrazPujcku fills them from the catalogue's loans.
    edit15Pujceno->setReadOnly(true);
    Radek(g, 0, 2, w, "Půjčeno:", edit15Pujceno);
    edit15Pujcujici = Edit(w, "edit15Pujcujici", 255);
    edit15Pujcujici->setReadOnly(true);
    Radek(g, 1, 2, w, "Půjčující:", edit15Pujcujici);
    label15PujcenoDne = Popisek(w, "Půjčeno dne:", "label15PujcenoDne");
    date15PujcenoDne = Datum(w, "date15PujcenoDne");
    date15PujcenoDne->setReadOnly(true);
    g->addWidget(label15PujcenoDne, 2, 2);
    g->addWidget(date15PujcenoDne, 2, 3);
    label15MaVratitDne = Popisek(w, "Má vrátit dne:", "label15MaVratitDne");
    date15MaVratitDne = Datum(w, "date15MaVratitDne");
    date15MaVratitDne->setReadOnly(true);
    g->addWidget(label15MaVratitDne, 3, 2);
    g->addWidget(date15MaVratitDne, 3, 3);
    // Hidden and disabled by ZobrazPujcku unless the record is lent.
    btn15Pujcka = Tlacitko(w, "btn15Pujcka", "Upravit půjčku");
    connect(btn15Pujcka, &QPushButton::clicked, this, [this] { btn15PujckaClick(); });
    g->addWidget(btn15Pujcka, 4, 3);
    g->setRowStretch(5, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    using I = TNMediaItem;
    poleObecna_.push_back({ean, &I::EAN});
    poleObecna_.push_back({original, &I::Original});
    poleObecna_.push_back({check15MamShlednuto, &I::MamShlednuto});
    poleObecna_.push_back({umisteni, &I::Umisteni});
    return w;
}

// ---------------------------------------------------------------------------------------------

bool TStrankaZaznam::Priprav() {
    // Returns false for a dialog argument outside the three types. An index that is not a valid
    // record index means a new record.
    TNMediaList& db = Databaze();
    typ_ = dlg_.Argument;
    if (typ_ < TypAudio || typ_ > TypKniha) return false;
    const TextyTypu& t = kTexty[typ_ - 1];
    novy_ = !db.Zaznamy.PlatnyIndex(dlg_.Index);
    if (novy_) {
        // A new record starts from a cleared working copy given the chosen type's part.
        Zaznam().Vycisti();
        Zaznam().NastavTyp(typ_);
        dlg_.setWindowTitle(U(t.novy));
        dlg_.NastavNadpis(U(t.novy), U("Vyplňte údaje pro vytvoření nového záznamu"), true);
    } else {
        // An existing record is copied into the working copy, so edits stay off the catalogue
        // until saving.
        Zaznam().Prevezmi(db.Zaznamy[dlg_.Index], true);
        // A record whose stored type part is missing still edits as its type.
        if ((typ_ == TypAudio && !Zaznam().Audio) || (typ_ == TypVideo && !Zaznam().Video) ||
            (typ_ == TypKniha && !Zaznam().Kniha))
            Zaznam().NastavTyp(typ_);
        dlg_.setWindowTitle(U(t.upravit));
        dlg_.NastavNadpis(Q(Zaznam().Nazev), U("Upravte údaje záznamu, které chcete změnit"), true);
    }
    // Images left behind in an earlier opening are forgotten here; SmazOpusteneObrazky deletes the
    // ones collected in this session once a save succeeds.
    opusteneObrazky_.clear();
    label15Typ->NastavText(U(t.typ));
    label15Autor->setText(U(t.autor));
    label15VyhledatAutoraGooglem->setText(U(t.hledat));
    label15VyhledatAutoraGooglem->setToolTip(U(t.hledatHint));
    label15MamShlednuto->setText(U(t.mamLabel));
    check15MamShlednuto->setText(U(t.mamCheck));
    return true;
}

void TStrankaZaznam::Nacti() {
    // Every opening starts on the first tab, even if the dialog was left elsewhere last time.
    pagec15Vlastnosti->setCurrentIndex(0);
    ZobrazAktivniZaznamAudioVideoKniha();
}

QWidget* TStrankaZaznam::Fokus() {
    return edit15Nazev;
}

// The general bindings are shown first, then the parts that depend on the record. Each type part
// is shown only when the record has it, and Priprav ensures the part for typ_ exists.
void TStrankaZaznam::ZobrazAktivniZaznamAudioVideoKniha() {
    TNMediaItem& z = Zaznam();
    for (const auto& p : poleObecna_)
        zaznam::Zobraz(p, &z);
    {
        // Blocked so that filling the memo emits no change signal. The memo shows the same Popis
        // as the shared description.
        const QSignalBlocker b(memo15AudioPopis);
        ZobrazMemo(memo15AudioPopis, z.Popis);
    }
    ZobrazDatum(date15DatumPorizeni, z.DatumPorizeni);
    porizovaciCena_->Zobraz(z.PorizovaciCena);
    pujcovne_->Zobraz(z.Pujcovne);
    // hodnoceni_ and rok_ hold the last accepted values. The "prijato" property is reset to the
    // loaded text, so a refused keystroke falls back to it and not to the previous record.
    hodnoceni_ = z.Hodnoceni;
    rok_ = z.DatumVydani.Rok;
    DatumVydaniNastaveno = z.DatumVydani.Rok != 0;
    {
        const QSignalBlocker b5(edit15Hodnoceni), b6(edit15RokVydani);
        ZobrazText(edit15Hodnoceni, Cislo(hodnoceni_));
        ZobrazText(edit15RokVydani, rok_ ? Cislo(rok_) : QString());
        for (QLineEdit* e : {edit15Hodnoceni, edit15RokVydani})
            e->setProperty("prijato", e->text());
    }
    ZobrazDatum(date15DatumVydani, z.DatumVydani);

    ZobrazPujcku();
    for (const TCheckList& c : checkListy_)
        VypisCheckList(c);
    ZobrazObaly();

    // For example, typ_ 2 gives bit 2: "Popis" (6) is shown and "Popis" for audio (1) is hidden.
    // Hidden tabs are disabled too, so they cannot be reached.
    const int bit = 1 << (typ_ - 1);
    // pagec15Vlastnosti holds exactly one tab per kZalozky entry, so indexing the table by tab
    // index stays in bounds.
    for (int i = 0; i < pagec15Vlastnosti->count(); ++i) {
        const bool ano = (kZalozky[i].typy & bit) != 0;
        pagec15Vlastnosti->setTabVisible(i, ano);
        pagec15Vlastnosti->setTabEnabled(i, ano);
    }

    if (z.Audio) {
        for (const auto& p : poleAudio_)
            zaznam::Zobraz(p, z.Audio.get());
        audio_->Zobraz();
    }
    if (z.Video) {
        for (const auto& p : poleVideo_)
            zaznam::Zobraz(p, z.Video.get());
        video_->Zobraz();
        // The cast list is filled and then its click handler runs, so the detail fields match the
        // first selection.
        VypisSeznamPostavDoListboxu();
        list15VideoPostavyClick();
    }
    if (z.Kniha) {
        for (const auto& p : poleKniha_)
            zaznam::Zobraz(p, z.Kniha.get());
        ZobrazDatum(date15KnihaDatumNarozeniAutora, z.Kniha->DatumNarozeniAutora);
        ZobrazDatum(date15KnihaDatumVydaniOriginalu, z.Kniha->DatumVydaniOriginalu);
        VypisSeznamKapitolDoListboxu();
        list15KnihaKapitolyClick();
    }
}

// Copies every widget back into the working record without any checks; ZkontrolujRozsahy runs
// before it when saving.
void TStrankaZaznam::UlozPole() {
    TNMediaItem& z = Zaznam();
    for (const auto& p : poleObecna_)
        zaznam::Uloz(p, z);
    UlozDatum(date15DatumPorizeni, z.DatumPorizeni);
    z.PorizovaciCena = porizovaciCena_->Hodnota();
    z.Pujcovne = pujcovne_->Hodnota();
    z.Hodnoceni = CisloZ(edit15Hodnoceni);
    // Without a set release date only the year is cleared, so the rest of the stored date is not
    // taken from the date edit.
    if (DatumVydaniNastaveno)
        UlozDatum(date15DatumVydani, z.DatumVydani);
    else
        z.DatumVydani.Rok = 0;
    if (z.PovolitOdeslaniNaInternet) z.OdeslanoCas = 1;
    if (z.Audio) {
        // This runs after the general bindings on purpose: for audio the audio tab's memo
        // overwrites the Popis just taken from the hidden shared description.
        z.Popis = TextMemo(memo15AudioPopis);
        for (const auto& p : poleAudio_)
            zaznam::Uloz(p, *z.Audio);
    }
    if (z.Video)
        for (const auto& p : poleVideo_)
            zaznam::Uloz(p, *z.Video);
    if (z.Kniha) {
        for (const auto& p : poleKniha_)
            zaznam::Uloz(p, *z.Kniha);
        UlozDatum(date15KnihaDatumNarozeniAutora, z.Kniha->DatumNarozeniAutora);
        UlozDatum(date15KnihaDatumVydaniOriginalu, z.Kniha->DatumVydaniOriginalu);
    }
}

void TStrankaZaznam::UlozRozpracovane() {
    UlozPole();
}

bool TStrankaZaznam::ZkontrolujRozsahy() {
    // Walks up from the widget to the page that the tab widget holds and switches to that tab, so
    // the message appears next to the field.
    auto naZalozce = [this](QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (int i = pagec15Vlastnosti->indexOf(p); i >= 0) {
                pagec15Vlastnosti->setCurrentIndex(i);
                break;
            }
    };
    // The leaving checks of the edits, run again: a value typed and saved without leaving the edit.
    for (TCastka* c : {porizovaciCena_, pujcovne_}) {
        if (c->Platna()) continue;
        naZalozce(edit15PorizovaciCena);
        return c->Zkontroluj();
    }
    for (QLineEdit* e : {edit15Hodnoceni, edit15RokVydani}) {
        // Passing true leaves valid values untouched and only corrects and reports one that is out
        // of range.
        if (PriOpusteni(e, true)) continue;
        naZalozce(e);
        return false;
    }
    TNMediaItem& z = Zaznam();
    if (z.Kniha)
        for (const auto& p : poleKniha_) {
            // Each binding is stored into a scratch book, so the range test leaves the working
            // record unchanged when it fails.
            TNMediaKniha k;
            zaznam::Uloz(p, k);
            if (!MimoRozsah(p, k)) continue;
            naZalozce(p.w);
            seam::Chyba(ZpravaRozsahu(p.nazev, p.max, false));
            p.w->setFocus();
            return false;
        }
    return true;
}

bool TStrankaZaznam::Uloz() {
    return UlozAktivniZaznamAudioVideoKniha();
}

// The checks run in this order: non-empty title, free code (excluding the record's own index when
// editing), field ranges, then the sublists. Nothing reaches the catalogue until all of them pass.
bool TStrankaZaznam::UlozAktivniZaznamAudioVideoKniha() {
    TNMediaList& db = Databaze();
    if (edit15Nazev->text().isEmpty()) {
        seam::Chyba(Cp("Není vyplněn název záznamu!"));
        edit15Nazev->setFocus();
        return false;
    }
    const std::string kod = W(edit15Kod->text());
    if (!db.KodJeVolny(kod, novy_ ? -1 : dlg_.Index)) {
        seam::Chyba(Cp(
            "Označení záznamu se již v databázi nachází!\nPoložka Označení musí být unikátní nebo prázdná."));
        edit15Kod->setFocus();
        return false;
    }
    if (!ZkontrolujRozsahy() || !ZkontrolujPodseznamy()) return false;

    TNMediaItem& z = Zaznam();
    // The creation date is stamped only for a new record; the change time is stamped on every
    // save.
    if (novy_) z.Vytvoreno.NastavDnes();
    z.Zmeneno.NastavTed();
    UlozPole();

    auto zamek = db.ZamkniZaznamy();
    int32_t cil = novy_ ? -1 : dlg_.Index;
    // A target that is no longer valid, whether new or removed in the meantime, gets a freshly
    // added record of this type. A negative result means the add failed.
    if (!db.Zaznamy.PlatnyIndex(cil)) cil = db.Pridej(typ_);
    if (cil < 0) {
        seam::Chyba(
            Cp("Záznam se nepodařilo uložit do databáze!\nProgram pravděpodobně nemá dostatek paměti.\n"
               "Ukončete některé aplikace a opakujte akci. Případně restartujte počítač."));
        return false;
    }
    // Passing false here, where Priprav passed true, selects a different copying mode; the lock is
    // held until the change is marked.
    db.Zaznamy[cil].Prevezmi(z, false);
    db.OznacZmenu(true, true);
    // Unlocked before the abandoned images are deleted, so the file work happens outside the
    // records lock.
    zamek.unlock();
    SmazOpusteneObrazky();
    return true;
}

// ---------------------------------------------------------------------------------------------

void TStrankaZaznam::PripojCiselnyEdit(QLineEdit* e, int32_t* posledni,
                                       std::function<void(int32_t)> prijato) {
    // Each numeric edit keeps its last accepted text in the "prijato" property. The event filter
    // adds the range check when focus leaves the edit.
    e->setProperty("prijato", e->text());
    e->installEventFilter(this);
    connect(e, &QLineEdit::textChanged, this, [this, e, posledni, prijato](const QString& t) {
        // An all-digit text is accepted: it is parsed, remembered, stored as the new fallback and
        // handed to the callback. For example, after "12" an edit to "12a" is refused and
        // VratPrijatyText puts "12" back.
        if (JenCislice(t)) {
            *posledni = CisloZTextu(W(t));
            e->setProperty("prijato", t);
            if (prijato) prijato(*posledni);
            return;
        }
        // A non-digit never stays.
        VratPrijatyText(e, t);
    });
}

// The base filter always runs after this check, so focus events still reach TStranka.
bool TStrankaZaznam::eventFilter(QObject* o, QEvent* e) {
    // Only a move to another field of the page checks: a cancelled dialog shows nothing.
    if (e->type() == QEvent::FocusOut && PresunNaStrance(static_cast<QWidget*>(o))) {
        // The track-seconds edit has its own leave handler. Any other line edit goes to
        // PriOpusteni, which returns at once for edits not in its table.
        if (o == edit15AudioStopyDelkaSekundy)
            SekundyExit();
        else if (auto* edit = qobject_cast<QLineEdit*>(o))
            PriOpusteni(edit);
    }
    return TStranka::eventFilter(o, e);
}

// Checks only the rating (0-100) and the year (0-9999). A value out of range is reset to 0 with a
// message and the focus goes back to the edit. For example, a rating of 150 becomes 0 in both the
// edit and the record, and false is returned.
bool TStrankaZaznam::PriOpusteni(QLineEdit* e, bool jenKontrola) {
    struct Pravidlo {
        QLineEdit* e;
        const char* nazev;
        int32_t max;
    };
    const Pravidlo pravidla[] = {{edit15Hodnoceni, "Hodnocení", 100}, {edit15RokVydani, "Rok vydání", 9999}};
    for (const Pravidlo& p : pravidla) {
        if (p.e != e) continue;
        // The edits hold digits only, so v >= 0 normally holds; the lower bound still covers any
        // value that is not.
        int32_t v = CisloZ(e);
        const bool ok = v >= 0 && v <= p.max;
        // At saving only a value out of range changes anything: a picked release date stays.
        if (ok && jenKontrola) return true;
        if (!ok) {
            v = 0;
            const QSignalBlocker b(e);
            e->setText(QStringLiteral("0"));
            seam::Chyba(ZpravaRozsahu(p.nazev, p.max, true));
            e->setFocus();
        }
        QString text = Cislo(v);
        // A year of 0 clears the release date flag and is shown as an empty edit, matching how the
        // record is shown.
        if (e == edit15RokVydani) {
            DatumVydaniNastaveno = v != 0;
            Zaznam().DatumVydani.Rok = uint16_t(v);
            if (v == 0) text.clear();
            rok_ = v;
        }
        if (e == edit15Hodnoceni) Zaznam().Hodnoceni = hodnoceni_ = v;
        const QSignalBlocker b(e);
        // The edit is rewritten only when its text differs from Cislo(v), with signals blocked so
        // the textChanged handler does not run again.
        if (e->text() != text) e->setText(text);
        e->setProperty("prijato", text);
        return ok;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

void TStrankaZaznam::ZobrazPujcku() {
    TNMediaList& db = Databaze();
    const TNMediaItem& z = Zaznam();
    const TNMediaPujcka* pujcka = nullptr;
    if (z.Pujceno) {
        for (const auto& r : db.Zaznamy)
            if (r->Id == z.Id) {
                const int32_t i = db.Pujcky.IndexPujcky(r->IdPujcky);
                if (i >= 0) pujcka = &db.Pujcky[i];
                break;
            }
    }
    edit15Pujceno->setText(z.Pujceno ? U("ANO") : U("NE"));
    edit15Pujcujici->setText(pujcka ? Q(pujcka->CeleJmeno) : QString());
    if (pujcka) {
        ZobrazDatum(date15PujcenoDne, pujcka->PujcenoDne);
        ZobrazDatum(date15MaVratitDne, pujcka->MaVratitDne);
    }
    // The date rows and the loan button are shown and enabled only for a lent record.
    for (QWidget* w : std::initializer_list<QWidget*>{label15PujcenoDne, date15PujcenoDne, label15MaVratitDne,
                                                      date15MaVratitDne, btn15Pujcka}) {
        w->setVisible(z.Pujceno);
        w->setEnabled(z.Pujceno);
    }
}

// Does nothing unless the record is lent and its catalogue entry points to an existing loan.
void TStrankaZaznam::btn15PujckaClick() {
    TNMediaList& db = Databaze();
    if (!Zaznam().Pujceno) return;
    int32_t idPujcky = -1;
    for (const auto& r : db.Zaznamy)
        if (r->Id == Zaznam().Id) {
            idPujcky = r->IdPujcky;
            break;
        }
    if (db.Pujcky.IndexPujcky(idPujcky) < 0) return;
    const bool ulozeno = dlg_.UniDialog("Pujcka", idPujcky, -1);
    // The loan is looked up again after the loan dialog, which may have changed the loan list.
    const int32_t i = db.Pujcky.IndexPujcky(idPujcky);
    if (i >= 0) {
        // Lent means the loan is not marked returned. The catalogue record is changed only when
        // the loan id still matches and the flag really differs, so an unchanged loan marks no
        // change.
        Zaznam().Pujceno = !db.Pujcky[i].Vraceno;
        // The loan page saved on its own: the catalogue's record agrees with the loans at once, so
        // "Zavřít" here cannot leave a returned item marked lent.
        if (ulozeno) {
            auto zamek = db.ZamkniZaznamy();
            for (auto& r : db.Zaznamy)
                if (r->Id == Zaznam().Id && r->IdPujcky == idPujcky) {
                    if (r->Pujceno != Zaznam().Pujceno) {
                        r->Pujceno = Zaznam().Pujceno;
                        db.OznacZmenu(true, true);
                    }
                    break;
                }
        }
    }
    ZobrazPujcku();
}

// Whitespace around the address is dropped; an empty address is reported and the focus returns to
// the edit.
void TStrankaZaznam::OtevriWeb(QLineEdit* e) {
    QString adresa = e->text().trimmed();
    if (adresa.isEmpty()) {
        seam::Chyba(Cp("Adresa www stránek není vyplněna!"));
        e->setFocus();
        return;
    }
    // "www.example.cz" is meant as a web page; any other scheme is not opened.
    if (!adresa.contains(QStringLiteral("://"))) adresa.prepend(QStringLiteral("http://"));
    if (!OtevriWebovouAdresu(W(adresa), false)) {
        seam::Chyba(Cp("Adresu nelze otevřít!\nOtevřít lze jen www stránky (http:// nebo https://)."));
        e->setFocus();
    }
}

void TStrankaZaznam::VyhledatAutora() {
    // The message names the missing author, performer or director according to the record type.
    if (edit15Autor->text().isEmpty()) {
        seam::Chyba(Cp(kTexty[typ_ - 1].chybiAutor));
        edit15Autor->setFocus();
        return;
    }
    OtevriAdresu(AdresaHledani(edit15Autor->text()), false);
}

void TStrankaZaznam::btn15AutomatickyVyplnitClick() {
    // The merge works over what the user typed so far, not over the last saved values.
    UlozPole();
    // Returns when fewer than one match was found. The search uses the title, the original title
    // and the author as typed.
    if (NactiAutomatickeVyplneni(G(), typ_, -1, W(edit15Nazev->text()), W(edit15PuvodniNazev->text()),
                                 W(edit15Autor->text())) < 1)
        return;
    // Returns if the chooser dialog reports false. Otherwise the selected items are merged into
    // the working record, shown again, and the page returns to the first tab with the title
    // focused.
    if (!dlg_.UniDialog("AutomatickyZaznam", 0, 0)) return;
    PrevezmiNalezene(Zaznam(), Databaze().InternetovyZaznam, G().PolozkyAutomatickehoVyplneni);
    ZobrazAktivniZaznamAudioVideoKniha();
    pagec15Vlastnosti->setCurrentIndex(0);
    edit15Nazev->setFocus();
}

void TStrankaZaznam::UpravCiselnik(const char* stranka) {
    // The frame stores this page's typing into the working record first; the reload shows it.
    dlg_.UniDialog(stranka, 0, 0);
}

// Signals are blocked while the list is rebuilt; otherwise each check state set here would fire
// ZaskrtejPodleChlistu and overwrite the record's ids with a half-built list.
void TStrankaZaznam::VypisCheckList(const TCheckList& c) {
    const QSignalBlocker b(c.list);
    c.list->clear();
    const TNCiselnik* ciselnik = c.ciselnik();
    const std::vector<int32_t>* pole = c.pole();
    for (const auto& p : *ciselnik) {
        auto* it = new QListWidgetItem(Q(p->Nazev), c.list);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The dictionary Id rides in UserRole; ZaskrtejPodleChlistu reads it back.
        it->setData(Qt::UserRole, p->Id);
        // Without an id vector (a type part missing) every item shows unchecked.
        const bool ano = pole && std::find(pole->begin(), pole->end(), p->Id) != pole->end();
        it->setCheckState(ano ? Qt::Checked : Qt::Unchecked);
    }
    // The first row is selected, so the list shows a current item as soon as it has any.
    if (c.list->count() > 0) c.list->setCurrentRow(0);
}

// Rebuilds the whole id vector in list order, which is dictionary order, dropping any previous
// order. For example, checking the items with Ids 7 and 3 stores {3, 7} if 3 comes first in the
// dictionary.
void TStrankaZaznam::ZaskrtejPodleChlistu(const TCheckList& c) {
    std::vector<int32_t>* pole = c.pole();
    // Ignored when the record lacks the part that owns this list.
    if (!pole) return;
    std::vector<int32_t> nove;
    for (int i = 0; i < c.list->count(); ++i)
        if (c.list->item(i)->checkState() == Qt::Checked)
            nove.push_back(c.list->item(i)->data(Qt::UserRole).toInt());
    *pole = std::move(nove);
}
