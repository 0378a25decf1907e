/*
 * Builds the three simplest pages of the universal dialog: the about page, the maker contact page
 * and the record type chooser. Each constructor lays out its widgets directly on the page, which
 * TStranka has already parented to the dialog, and gives most of them fixed object names. The
 * first two only show text and links, and they keep the default hooks. The chooser also overrides
 * Priprav and Fokus, closes the dialog itself from a button click, and leaves its answer in the
 * shared dialog results.
 */
#include "ui/dialog/StrankyZakladni.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Konstanty.h"
#include "core/setup/TNSetup.h"
#include "ui/Data.h"
#include "ui/ovladace/Odkaz.h"
#include "ui/Text.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/dialog/TfrmUnidlg.h"

namespace {

// Makes a label for running text. Word wrap is on by default so that paragraphs follow the page
// width; the one-line captions pass false to keep their natural width.
QLabel* Text(const QString& t, QWidget* rodic, bool zalamovat = true) {
    auto* l = new QLabel(t, rodic);
    l->setWordWrap(zalamovat);
    return l;
}

} // namespace

// About page: a 48 px logo beside the shadowed name and the version band, then a description and a
// link to the homepage.
TStrankaOProgramu::TStrankaOProgramu(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 8);
    auto* radek = new QHBoxLayout;
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("img1Logo"));
    logo->setPixmap(vzhled::Obrazek("logo", 48));
    radek->addWidget(logo, 0, Qt::AlignTop);
    auto* nazev = new TStinovyText(QColor(0, 0, 128), QColor(192, 192, 192), vzhled::Arial(19, true), this);
    nazev->NastavJmena(QStringLiteral("label1Nazev"), QStringLiteral("label1NazevStin"));
    nazev->NastavText(Q(NazevAVerze));
    auto* sloupec = new QVBoxLayout;
    sloupec->addWidget(nazev);
    auto* verze = new QLabel(U("  verze 1.07  "), this);
    verze->setObjectName(QStringLiteral("label1Verze"));
    verze->setAutoFillBackground(true);
    // The version gets a grey band with white text. Without autoFillBackground the palette's
    // Window colour would never be painted.
    QPalette p = verze->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    verze->setPalette(p);
    sloupec->addWidget(verze, 0, Qt::AlignLeft);
    radek->addLayout(sloupec, 1);
    v->addLayout(radek);
    auto* popis =
        Text(U("Aplikace Katalix slouží k organizaci filmů, hudby, knih a dalších multimediálních datových "
               "typů s podporou půjčování. Zapisujte si, co máte doma, komu jste co půjčili a kdy se to "
               "má vrátit; obaly, hodnocení a poznámky máte stále po ruce."),
             this);
    popis->setObjectName(QStringLiteral("label1Popis"));
    v->addWidget(popis);
    // The link reads the Homepage setting when it is clicked, not when the page is built, so a
    // setting changed in between is used.
    auto* odkaz = new TOdkaz(
        U("Domovská stránka aplikace"), [] { OtevriWebovouAdresu(Nastaveni().Text("Homepage").Str(), true); },
        this);
    odkaz->setObjectName(QStringLiteral("label1Homepage"));
    odkaz->setToolTip(U("Otevře domovskou www stránku aplikace"));
    v->addWidget(odkaz);
    // The stretch keeps the content at the top when the dialog's fixed client height is more than
    // the page needs.
    v->addStretch(1);
}

// Maker contact page: a 64 px logo on the left; beside it the maker's name in a larger bold font,
// a short text and a link to kAdresaVyrobce.
TStrankaKontaktNaVyrobce::TStrankaKontaktNaVyrobce(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(12, 10, 12, 8);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("img3Logo"));
    logo->setPixmap(vzhled::Obrazek("logo", 64));
    h->addWidget(logo, 0, Qt::AlignTop);
    auto* v = new QVBoxLayout;
    v->addWidget(Text(U("Výrobcem aplikace \"Katalix\" je firma"), this, false));
    auto* firma = Text(Q(NazevVyrobce), this, false);
    firma->setFont(vzhled::Arial(13, true));
    v->addWidget(firma);
    v->addWidget(Text(U("Vyvíjíme programy pro domácnosti i firmy, staráme se o jejich uživatele a rádi "
                        "vyslechneme Vaše přání i připomínky."),
                      this));
    auto* odkaz = new TOdkaz(
        Q(kAdresaVyrobce), [] { OtevriAdresu(kAdresaVyrobce, true); }, this);
    odkaz->setObjectName(QStringLiteral("label3Web"));
    odkaz->setToolTip(U("Vstupte na naše www stránky..."));
    v->addWidget(odkaz);
    v->addStretch(1);
    h->addLayout(v, 1);
}

// Record type chooser: three flat buttons, one per type, built from three parallel arrays whose
// order must agree, because index i also gives the type i + 1.
TStrankaPridatZaznam::TStrankaPridatZaznam(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 8, 10, 8);
    v->setSpacing(4);
    auto* popisek = Text(U("Kliknutím vyberte typ přidávaného záznamu:"), this, false);
    popisek->setObjectName(QStringLiteral("label4Vyberte"));
    v->addWidget(popisek);
    static const char* const texty[3] = {"HUDBA - Audio CD a DVD, MP3, audiokazety a gramodesky",
                                         "VIDEO - Filmy na DVD či CD, seriály, domácí video...",
                                         "KNIHA - Knihy, časopisy, noviny..."};
    static const char* const ikony[3] = {"audio", "video", "kniha"};
    static const char* const jmena[3] = {"btn4Audio", "btn4Video", "btn4Kniha"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(vzhled::Ikona(ikony[i]), U(texty[i]), this);
        b->setObjectName(QString::fromLatin1(jmena[i]));
        b->setFlat(true);
        b->setProperty("tag", i + 1);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 8px;"));
        b->setFont(vzhled::Arial(12, true));
        b->setCursor(Qt::PointingHandCursor);
        // A click is the choice itself. It stores i + 1 (audio 1, video 2, book 3) and sets
        // Zavreno, which SmiZavrit treats as already allowed to close, and then accepts.
        // ZavrenoUlozenim stays false, so UniDialog returns false even after a choice, and callers
        // must read TypZaznamu instead.
        connect(b, &QPushButton::clicked, this, [this, i] {
            VysledkyDialogu().TypZaznamu = i + 1;
            dlg_.Zavreno = true;
            dlg_.accept();
        });
        tlacitka_[i] = b;
        v->addWidget(b);
    }
    v->addStretch(1);
}

// Runs at set-up, before the dialog shows. The result record is shared and lives for the whole
// program, so clearing it here makes a close by Zavřít or Escape report 0 and not a choice left
// from an earlier use.
bool TStrankaPridatZaznam::Priprav() {
    VysledkyDialogu().TypZaznamu = 0;
    return true;
}

// The audio button takes the focus after loading, so the keyboard starts on the choices.
QWidget* TStrankaPridatZaznam::Fokus() {
    return tlacitka_[0];
}
