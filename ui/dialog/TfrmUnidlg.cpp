/*
 * Implements the universal dialog frame, the page registry and the stack of open dialogs.
 * TZasobnikDialogu::UniDialog builds a TfrmUnidlg for a page name. AktivujDialog then creates the
 * page from the registry and titles, sizes and centres the frame from the kStranky and kTlacitka
 * tables. exec runs the dialog, and its first show calls FormActivate, which loads the page.
 * Saving passes the date check and the page's Uloz; every other way of closing passes SmiZavrit
 * and the page's MuzeZavrit. When a nested dialog is gone, the stack reactivates the one below so
 * that it reloads its values.
 */
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/ovladace/Pristupnost.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <map>
#include <optional>
#include <string>

#include "app/Konstanty.h"
#include "core/setup/TNSetup.h"
#include "app/TNGlobal.h"
#include "ui/Data.h"
#include "ui/Pole.h"
#include "ui/Text.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TStranka.h"
#include "ui/dialog/TZasobnikDialogu.h"

namespace {

// One row of the page table. The client size in pixels covers the page only; the title bar, bottom
// bar and menu are added to it.
struct InfoStranky {
    const char* nazev;
    const char* titulekOkna; // caption; nullptr = the title
    const char* nadpis;
    const char* podnadpis;
    int sirka, vyska;
};

// Caption, title, subtitle and client size of every page; the pages themselves refine the
// captions that depend on the caller's arguments.
constexpr InfoStranky kStranky[] = {
    {"OProgramu", "O programu Katalix", "Katalix", "Copyright © Velmora, všechna práva vyhrazena", 429, 286},
    {"Proxy", nullptr, "Proxy server", "Pokud používáte proxy server, nastavte jej zde", 341, 276},
    {"KontaktNaVyrobce", nullptr, "Kontakt na výrobce", "Kontaktujte nás, rádi Vám pomůžeme", 445, 169},
    {"PridatZaznam", nullptr, "Přidat nový záznam", "Zvolte typ záznamu, který chcete přidat do databáze",
     483, 149},
    {"NovyKontakt", "Přidat nový kontakt do adresáře", "Nový kontakt",
     "Vyplňte údaje pro vytvoření nového kontaktu", 597, 374},
    {"SkupinyKontaktu", nullptr, "Skupiny kontaktů", "Zde nastavíte skupiny kontaktů", 401, 294},
    {"Narozeniny", nullptr, "Připomenutí narozenin", "Osoba z Vašeho adresáře má narozeniny, pošlete mu SMS!",
     393, 217},
    {"NastavitHesloDatabaze", nullptr, "Nastavení hesla databáze",
     "Zde můžete změnit přístupové heslo k databázi", 389, 273},
    {"ZadatHesloDatabaze", nullptr, "Databáze je chráněna heslem", "Zadejte heslo pro přístup do databáze",
     313, 113},
    {"DoporucitProgram", nullptr, "Doporučit program známému", "Zde můžete snadno a rychle doporučit Katalix",
     481, 369},
    {"ZaznamAudioVideoKniha", nullptr, "", "", 742, 425},
    {"VlastnostiDatabaze", nullptr, "Vlastnosti databáze", "Zde můžete nastavit vlastnosti Vaší databáze",
     333, 377},
    {"Login", nullptr, "Přihlášení uživatele", "Přihlašte se do aplikace nebo si vytvořte nový účet", 425,
     229},
    {"NovyUzivatel", nullptr, "Nový lokální uživatelský účet", "Zadejte údaje pro vytvoření nového účtu", 393,
     277},
    {"NastaveniUzivatele", nullptr, "Nastavení lokálního uživatelského účtu",
     "Zde můžete změnit heslo, návodný text či celé jméno", 409, 177},
    {"Adresar", nullptr, "Adresář kontaktů",
     "Zde můžete spravovat Vaše kontakty, skupiny kontaktů a příjemce pošty", 745, 433},
    {"EmailovyUcet", nullptr, "E-mailový účet", "Nastavte účet pro odesílání e-mailů a mobilních e-mailů",
     505, 293},
    {"SMTPAuth", nullptr, "SMTP Autentizace", "Nastavte přihlašovací údaje pro SMTP server", 325, 161},
    {"KlicovaSlova", nullptr, "Klíčová slova", "Zde nastavíte seznam klíčových slov obsahu", 401, 294},
    {"Kategorie", nullptr, "Kategorie", "Zde nastavíte seznam kategorií obsahu", 401, 294},
    {"SeznamRegionu", nullptr, "Seznam regionů videa", "Zde nastavíte seznam regionů videa", 401, 294},
    {"SeznamZvuku", nullptr, "Seznam zvukových stop videa", "Zde nastavíte seznam zvukových stop", 401, 294},
    {"SeznamTitulku", nullptr, "Seznam titulků videa", "Zde nastavíte seznam titulků videa", 401, 294},
    {"Sloupce", nullptr, "Sloupce zobrazení", "Zde nastavíte sloupce zobrazení záznamů", 398, 294},
    {"AutomatickeZalohovani", nullptr, "Nastavení automatického zálohování",
     "Zde zadejte složku, kam má být zálohováno", 353, 73},
    {"Pujcky", nullptr, "Přehled půjček", "Přehled půjček Vašich médií", 745, 433},
    {"Pujcka", nullptr, "Nová půjčka", "", 609, 405},
    {"Statistiky", nullptr, "Statistiky databáze", "Přehled, grafy a půjčky po termínu", 745, 470},
    {"AutomatickyZaznam", nullptr, "Byl nalezen záznam v internetové databázi",
     "Pokud Vám načtené informace vyhovují, klikněte na tlačítko Použít", 637, 409},
};

// Linear search by exact name. A page with no row gets nullptr, and AktivujDialog then uses an
// empty title and the page's own sizeHint.
const InfoStranky* Info(std::string_view nazev) {
    for (const auto& i : kStranky)
        if (nazev == i.nazev) return &i;
    return nullptr;
}

// Per-page overrides of the bottom buttons. A page with no row keeps both buttons with their
// default texts and hints and a width of 93.
struct InfoTlacitek {
    const char* nazev;
    bool ulozitSkryto;
    const char* ulozitText; // nullptr = "Uložit"
    const char* ulozitHint; // nullptr = the default hint
    int ulozitSirka;        // 0 = 93
    const char* zavritText; // nullptr = "Zavřít"
    const char* zavritHint; // nullptr = the default hint
    // 0 keeps the default 93, as for ulozitSirka.
    int zavritSirka;
};

// NastavTlacitka matches rows by name and applies only the fields that are set. The %1 in the
// Zavřít hint of OProgramu receives the window title; a hint without %1 is left as written.
constexpr InfoTlacitek kTlacitka[] = {
    {"OProgramu", true, nullptr, nullptr, 0, nullptr, "Zavře okno %1", 0},
    {"KontaktNaVyrobce", true, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"Narozeniny", true, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"PridatZaznam", true, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"NastavitHesloDatabaze", true, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"Pujcky", true, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"Statistiky", true, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"NovyKontakt", false, nullptr, nullptr, 69, nullptr, nullptr, 69},
    {"ZadatHesloDatabaze", false, "OK", nullptr, 0, nullptr, nullptr, 0},
    {"DoporucitProgram", false, "Odeslat", nullptr, 0, nullptr, nullptr, 0},
    {"Login", false, "Přihlásit", "Provede přihlášení do aplikace", 0, "Ukončit program", nullptr, 140},
    {"NovyUzivatel", false, "Vytvořit nový uživatelský účet",
     "Vytvoří nový lokální účet pro používání aplikace", 200, nullptr, nullptr, 0},
    {"NastaveniUzivatele", false, "Provést zadanou změnu", nullptr, 180, nullptr, nullptr, 0},
    {"Adresar", false, "OK", "Použít vybraný kontakt", 0, nullptr, nullptr, 0},
    {"AutomatickyZaznam", false, "Použít", nullptr, 0, nullptr, nullptr, 0},
};

// Heights added to a page's client height when the title bar or bottom bar is visible. The bottom
// bar is a 36 px button strip under a 5 px top margin.
constexpr int kVyskaNadpisu = 56;
constexpr int kVyskaSpodku = 36 + 5;

} // namespace

// Builds the whole frame but no page: menu bar, title bar, the stack widget that will hold the
// page, and the bottom bar. Slot is this dialog's depth in the stack, and the page itself comes
// later from AktivujDialog.
TfrmUnidlg::TfrmUnidlg(int slot, std::string_view stranka, int32_t index, int32_t argument, QWidget* vlastnik)
    : QDialog(vlastnik), Slot(slot), NazevStranky(stranka), Index(index), Argument(argument) {
    setObjectName(QStringLiteral("frmUnidlg"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(vzhled::Arial(11));
    vzhled::NastavPozadi(this, vzhled::Okno);
    setAutoFillBackground(true);

    auto* hlavni = new QVBoxLayout(this);
    hlavni->setContentsMargins(0, 0, 0, 0);
    hlavni->setSpacing(0);

    // The menu bar of the page "Adresar"; hidden on every other page.
    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("JvMainMenu1"));
    menu_->setNativeMenuBar(false);
    QMenu* mSoubor = menu_->addMenu(U("Soubor"));
    mSoubor->setObjectName(QStringLiteral("mnuSoubor"));
    QAction* zavrit = mSoubor->addAction(U("Zavřít toto okno"));
    zavrit->setObjectName(QStringLiteral("mnuZavritToto"));
    // This calls the overridden reject, so the page's close rules still apply to the menu command.
    connect(zavrit, &QAction::triggered, this, [this] { reject(); });
    QMenu* mUpravy = menu_->addMenu(U("Úpravy"));
    mUpravy->setObjectName(QStringLiteral("mnuUpravy"));
    struct T {
        const char* jmeno;
        const char* text;
        TextovyPrikaz p;
    };
    for (const T& t :
         {T{"mnuZpet", "Zpět", TextovyPrikaz::Zpet}, T{"mnuKopirovat", "Kopírovat", TextovyPrikaz::Kopirovat},
          T{"mnuVyjmout", "Vyjmout", TextovyPrikaz::Vyjmout}, T{"mnuVlozit", "Vložit", TextovyPrikaz::Vlozit},
          T{"mnuOdstranit", "Odstranit", TextovyPrikaz::Odstranit},
          T{"mnuVybratVse", "Vybrat vše", TextovyPrikaz::VybratVse},
          T{"mnuKopirovatVse", "Kopírovat vše", TextovyPrikaz::KopirovatVse}}) {
        QAction* a = mUpravy->addAction(U(t.text));
        a->setObjectName(QString::fromLatin1(t.jmeno));
        // p is copied out of the loop element, so the lambda keeps a value and not a reference
        // into the temporary initializer list. Each command acts on whatever widget has the focus
        // when it fires.
        const TextovyPrikaz p = t.p;
        connect(a, &QAction::triggered, this, [this, p] { ProvedTextovyPrikaz(focusWidget(), p); });
    }
    QMenu* mKontakty = menu_->addMenu(U("Kontakty"));
    mKontakty->setObjectName(QStringLiteral("mnuKontakty"));
    QMenu* mNapoveda = menu_->addMenu(U("Nápověda"));
    mNapoveda->setObjectName(QStringLiteral("mnuNapoveda"));
    QAction* oProgramu = mNapoveda->addAction(U("O programu..."));
    oProgramu->setObjectName(QStringLiteral("mnuOProgramu"));
    connect(oProgramu, &QAction::triggered, this, [this] {
        // A nested About opened from the About page itself is refused; from any other page it
        // pushes a new dialog on the stack.
        if (NazevStranky != "OProgramu") UniDialog("OProgramu", 0, 0);
    });
    QAction* kontakt = mNapoveda->addAction(U("Kontakt na výrobce programu..."));
    kontakt->setObjectName(QStringLiteral("mnuKontaktNaVyrobce"));
    connect(kontakt, &QAction::triggered, this, [this] { UniDialog("KontaktNaVyrobce", 0, 0); });
    QAction* web = mNapoveda->addAction(U("Domovská www stránka..."));
    web->setObjectName(QStringLiteral("mnuDomovskaStranka"));
    connect(web, &QAction::triggered, this,
            [] { OtevriWebovouAdresu(Nastaveni().Text("Homepage").Str(), true); });
    QAction* forum = mNapoveda->addAction(U("Diskusní fórum..."));
    forum->setObjectName(QStringLiteral("mnuDiskusniForum"));
    connect(forum, &QAction::triggered, this, [] { OtevriWebovouAdresu(G().AdresaFora, true); });
    QAction* prirucka = mNapoveda->addAction(U("Uživatelská příručka..."));
    prirucka->setObjectName(QStringLiteral("mnuUzivatelskaPrirucka"));
    // NastavMenu later shows only the menu bar's top-level actions, so this item inside Nápověda
    // stays hidden even on Adresar.
    prirucka->setVisible(false);
    // The menu bar starts hidden, so AktivujDialog adds its height only on the page that shows it.
    menu_->setVisible(false);
    hlavni->setMenuBar(menu_);

    // Title bar: horizontal gradient in 50 steps, the title and subtitle over their shadows.
    pNadpis_ = new TPrechod(QColor(127, 157, 185), vzhled::Okno, false, this);
    pNadpis_->setObjectName(QStringLiteral("pNadpis"));
    pNadpis_->NastavKroky(50);
    pNadpis_->setFixedHeight(kVyskaNadpisu);
    labelNadpis_ = new TStinovyText(Qt::white, Qt::black, vzhled::Arial(19, true), pNadpis_);
    labelNadpis_->NastavJmena(QStringLiteral("labelNadpis"), QStringLiteral("labelNadpisStin"));
    // The gradient panel has no layout, so both texts are placed by hand: the title at (7, 7) and
    // the subtitle under it at (14, 31).
    labelNadpis_->move(7, 7);
    labelSubNadpis_ = new TStinovyText(Qt::white, QColor(59, 59, 59), vzhled::Arial(12, true), pNadpis_);
    labelSubNadpis_->NastavJmena(QStringLiteral("labelSubNadpis"), QStringLiteral("labelSubNadpisStin"));
    labelSubNadpis_->move(14, 31);
    hlavni->addWidget(pNadpis_);

    gUni_ = new QStackedWidget(this);
    gUni_->setObjectName(QStringLiteral("gUni"));
    hlavni->addWidget(gUni_, 1);

    pBottom_ = new QWidget(this);
    pBottom_->setObjectName(QStringLiteral("pBottom"));
    pBottom_->setFixedHeight(kVyskaSpodku);
    auto* spodek = new QVBoxLayout(pBottom_);
    spodek->setContentsMargins(0, 5, 0, 0);
    pBottom0_ = new TPrechod(vzhled::Okno, QColor(221, 217, 188), true, pBottom_);
    pBottom0_->setObjectName(QStringLiteral("pBottom0"));
    pBottom0_->NastavCaruNahore(QColor(172, 168, 153));
    spodek->addWidget(pBottom0_);
    // The label and buttons sit in pBottom0_ without a layout, which is why RozmistiTlacitka runs
    // on every resize and show.
    labelNapoveda_ = new QLabel(pBottom0_);
    labelNapoveda_->setObjectName(QStringLiteral("labelNapoveda"));
    labelNapoveda_->move(8, 10);
    btnUlozit = new QPushButton(U("Uložit"), pBottom0_);
    btnUlozit->setObjectName(QStringLiteral("btnUlozit"));
    btnZavrit = new QPushButton(U("Zavřít"), pBottom0_);
    btnZavrit->setObjectName(QStringLiteral("btnZavrit"));
    for (QPushButton* b : {btnUlozit, btnZavrit}) {
        b->setFont(vzhled::Arial(12, true));
        b->setFixedHeight(25);
    }
    // Only Uložit is a default button, so Enter saves; Zavřít never takes that role, even while it
    // has the focus.
    btnUlozit->setDefault(true);
    btnUlozit->setAutoDefault(true);
    btnZavrit->setAutoDefault(false);
    connect(btnUlozit, &QPushButton::clicked, this, [this] { btnUlozitClick(); });
    connect(btnZavrit, &QPushButton::clicked, this, [this] { btnZavritClick(); });
    hlavni->addWidget(pBottom_);
}

TfrmUnidlg::~TfrmUnidlg() = default;

// The stack calls this once, before exec; false means an initialization error, and the dialog is
// never shown. The order matters. The title is set before Priprav so that a page can replace it.
// NastavTlacitka comes after it because its hints quote the final window title. The size is taken
// last, because it depends on which bars ended up visible.
bool TfrmUnidlg::AktivujDialog() {
    const InfoStranky* info = Info(NazevStranky);
    const TovarnaStranky* tovarna = NajdiStranku(NazevStranky);
    // An unknown name, or a factory that returns null, fails the set-up.
    if (!tovarna) return false;
    stranka_ = (*tovarna)(*this);
    if (!stranka_) return false;
    stranka_->setObjectName(QString::fromStdString(NazevStranky));
    gUni_->addWidget(stranka_.get());
    gUni_->setCurrentWidget(stranka_.get());

    const QString nadpis = info ? U(info->nadpis) : QString();
    setWindowTitle(info && info->titulekOkna ? U(info->titulekOkna) : nadpis);
    // The Adresar page never gets the title bar; NastavNadpis shows the menu bar there instead.
    NastavNadpis(nadpis, info ? U(info->podnadpis) : QString(), NazevStranky != "Adresar");
    labelNapoveda_->clear();
    if (!stranka_->Priprav()) return false;

    NastavTlacitka(true);
    QSize klient = info ? QSize(info->sirka, info->vyska) : stranka_->sizeHint();
    // Fonts differ from the forms' fonts: a page may ask for more room, never for less.
    klient = klient.expandedTo(stranka_->minimumSizeHint());
    // Example: Login asks for 425 x 229. With the title and bottom bars visible, the window is 425
    // wide and 229 + 56 + 41 = 326 high; the menu's height is added only on Adresar.
    int vyska = klient.height();
    if (pNadpis_->isVisibleTo(this)) vyska += kVyskaNadpisu;
    if (pBottom_->isVisibleTo(this)) vyska += kVyskaSpodku;
    if (menu_->isVisibleTo(this)) vyska += menu_->sizeHint().height();
    resize(klient.width(), vyska);

    // Centred over the window below; at start the main window has no size or place yet, so the
    // login page takes the middle of the screen where that window will appear.
    QRect g;
    if (QWidget* p = parentWidget(); p && p->window()->isVisible())
        g = p->window()->frameGeometry();
    else if (QScreen* obrazovka =
                 parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        g = obrazovka->availableGeometry();
    // Example: a 400 x 300 dialog over a frame at (100, 50) that is 800 x 600 moves to (100 + 400
    // - 200, 50 + 300 - 150) = (300, 200).
    if (g.isValid()) move(g.left() + g.width() / 2 - width() / 2, g.top() + g.height() / 2 - height() / 2);
    NastavTextovePopupMenu(this);
    return true;
}

// zobrazit false hides the title bar whatever the settings say. Otherwise
// ZobrazovatRozsirenyTitulek decides, and 0 hides it.
void TfrmUnidlg::NastavNadpis(const QString& titulek, const QString& podtitulek, bool zobrazit) {
    labelNadpis_->NastavText(titulek);
    labelSubNadpis_->NastavText(podtitulek);
    NastavMenu(NazevStranky);
    pNadpis_->setVisible(zobrazit && Nastaveni().Cislo("ZobrazovatRozsirenyTitulek") != 0);
}

// Only Adresar gets a menu, shown with every top-level menu enabled; on other pages it stays
// hidden.
void TfrmUnidlg::NastavMenu(std::string_view stranka) {
    if (stranka != "Adresar") return;
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    menu_->setVisible(true);
    for (QAction* a : menu_->actions()) {
        a->setVisible(true);
        a->setEnabled(true);
    }
}

// Resets both buttons to their defaults and then applies the page's kTlacitka row, so nothing from
// an earlier call remains. The hints quote the current window title.
void TfrmUnidlg::NastavTlacitka(bool zobrazit) {
    const QString titulek = windowTitle();
    btnUlozit->setText(U("Uložit"));
    btnUlozit->setToolTip(U("Uloží provedené změny a zavře okno ") + titulek);
    btnUlozit->setVisible(true);
    btnUlozit->setFixedWidth(93);
    btnZavrit->setText(U("Zavřít"));
    btnZavrit->setToolTip(U("Zavře okno ") + titulek + U(" bez uložení změn"));
    btnZavrit->setFixedWidth(93);
    for (const auto& t : kTlacitka) {
        if (NazevStranky != t.nazev) continue;
        if (t.ulozitSkryto) btnUlozit->setVisible(false);
        if (t.ulozitText) btnUlozit->setText(U(t.ulozitText));
        if (t.ulozitHint) btnUlozit->setToolTip(U(t.ulozitHint));
        if (t.ulozitSirka) btnUlozit->setFixedWidth(t.ulozitSirka);
        if (t.zavritText) btnZavrit->setText(U(t.zavritText));
        if (t.zavritHint) btnZavrit->setToolTip(U(t.zavritHint).arg(titulek));
        if (t.zavritSirka) btnZavrit->setFixedWidth(t.zavritSirka);
    }
    // A caption longer than the form's width still fits.
    for (QPushButton* b : {btnUlozit, btnZavrit})
        b->setFixedWidth(std::max(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 16));
    // Zavřít is always shown and enabled, whatever was done to it before.
    btnZavrit->setVisible(true);
    btnZavrit->setEnabled(true);
    pBottom_->setFixedHeight(kVyskaSpodku);
    // zobrazit false hides the whole bottom bar, and AktivujDialog then leaves its height out.
    pBottom_->setVisible(zobrazit);
    RozmistiTlacitka();
}

// Right-aligns the buttons: Zavřít 5 px from the right edge and Uložit 3 px to its left, both at y
// = 6 in the 36 px strip. Example: at a width of 429 with 93 px buttons, Zavřít goes to x 331 and
// Uložit to x 235. Before the panel has a width, the dialog's width is used.
void TfrmUnidlg::RozmistiTlacitka() {
    const int w = pBottom0_->width() > 0 ? pBottom0_->width() : width();
    const int y = (36 - 25) / 2 + 1;
    btnZavrit->move(w - 5 - btnZavrit->width(), y);
    btnUlozit->move(btnZavrit->x() - 3 - btnUlozit->width(), y);
}

void TfrmUnidlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    RozmistiTlacitka();
}

void TfrmUnidlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RozmistiTlacitka();
    // The page is loaded from here on the first show only; later loads come from the stack when a
    // dialog above this one closes.
    if (!zobrazenoPoprve_) {
        zobrazenoPoprve_ = true;
        FormActivate();
    }
}

// Loads the page, names its controls for accessibility, sets the tab order and gives the page's
// chosen control the focus. PocetAktivaci counts every load, the first one included.
void TfrmUnidlg::FormActivate() {
    if (!stranka_) return;
    ++PocetAktivaci;
    stranka_->Nacti();
    // After loading: a label may have changed with the record's type.
    pristupnost::Pojmenuj(this);
    pristupnost::UvolniTabulator(this);
    if (QWidget* f = stranka_->Fokus()) f->setFocus(Qt::OtherFocusReason);
}

void TfrmUnidlg::btnUlozitClick() {
    // A hidden Uložit never saves, however it gets triggered.
    if (!stranka_ || !btnUlozit->isVisible()) return;
    // A date typed but not finished is never saved as the date shown before.
    if (!TDatum::ZkontrolujVse(stranka_.get())) return;
    // A page that refuses keeps the dialog open. ZavrenoUlozenim then tells the stack that the
    // dialog closed by saving.
    if (!stranka_->Uloz()) return;
    ZavrenoUlozenim = true;
    accept();
}

// A dialog already closing by save or by the page's own close passes at once. Otherwise the page
// may veto. Once the close is allowed, Zavreno is set, so a second close request skips MuzeZavrit.
bool TfrmUnidlg::SmiZavrit() {
    if (ZavrenoUlozenim || Zavreno) return true;
    if (stranka_ && !stranka_->MuzeZavrit()) return false;
    Zavreno = true;
    return true;
}

void TfrmUnidlg::btnZavritClick() {
    if (SmiZavrit()) QDialog::reject();
}

// Escape, the title bar's close button and "Zavřít toto okno" all come here.
void TfrmUnidlg::reject() {
    if (SmiZavrit()) QDialog::reject();
}

// Nested dialogs go through the global stack, which makes this dialog the owner of the new one.
bool TfrmUnidlg::UniDialog(std::string_view stranka, int32_t index, int32_t argument) {
    return TZasobnikDialogu::Globalni().UniDialog(stranka, index, argument);
}

// ---------------------------------------------------------------------------------------------

TStranka::TStranka(TfrmUnidlg& dlg) : QWidget(&dlg), dlg_(dlg) {}

namespace {
// A function-local static, so the registry exists before any registration, whatever the order of
// static initialization. std::less<> lets find take a string_view without building a string.
std::map<std::string, TovarnaStranky, std::less<>>& Registr() {
    static std::map<std::string, TovarnaStranky, std::less<>> r;
    return r;
}
} // namespace

void RegistrujStranku(std::string_view nazev, TovarnaStranky tovarna) {
    Registr()[std::string(nazev)] = std::move(tovarna);
}

namespace {
void ZajistiRegistraci() {
    // The comma expression runs RegistrujStrankyProgramu exactly once, on the first look-up or
    // listing; C++ makes this initialization thread-safe.
    static const bool registrovano = (RegistrujStrankyProgramu(), true);
    (void)registrovano;
}
} // namespace

const TovarnaStranky* NajdiStranku(std::string_view nazev) {
    ZajistiRegistraci();
    auto it = Registr().find(nazev);
    return it == Registr().end() ? nullptr : &it->second;
}

// The map is ordered by std::string comparison, so the names come out in byte order.
std::vector<std::string> NazvyStranek() {
    ZajistiRegistraci();
    std::vector<std::string> v;
    for (const auto& [nazev, tovarna] : Registr())
        v.push_back(nazev);
    return v;
}

// ---------------------------------------------------------------------------------------------

TZasobnikDialogu& TZasobnikDialogu::Globalni() {
    static TZasobnikDialogu z;
    return z;
}

// One result record is shared by all dialogs; a page resets its field before use, as PridatZaznam
// does in Priprav.
TVysledkyDialogu& VysledkyDialogu() {
    static TVysledkyDialogu v;
    return v;
}

// Pushes one dialog, runs it modally and pops it. It returns true only when the dialog closed by
// saving.
bool TZasobnikDialogu::UniDialog(std::string_view stranka, int32_t index, int32_t argument) {
    std::optional<seam::BusyCursor> kurzor;
    kurzor.emplace();
    if (Hloubka >= kMax) {
        // At 32 open dialogs a further one is refused. The busy cursor is dropped first, so the
        // message box shows the normal cursor.
        kurzor.reset();
        seam::Okna().Zprava(Cp("Dialogové okno se nepodařilo otevřít!"), "CHYBA", seam::Ikona::Chyba,
                            seam::Tlacitka::Ok);
        return false;
    }
    TfrmUnidlg* pod = Horni();
    // The page below keeps what the user typed: the reload after this dialog shows it.
    if (pod && pod->Stranka()) pod->Stranka()->UlozRozpracovane();
    // d is both this dialog's slot in frmUnidlg and its Slot. The depth is raised before
    // construction and lowered only after the dialog is destroyed.
    const int d = Hloubka++;
    // The owner is the dialog below, or the main window for the first dialog; each dialog is modal
    // over its owner and centred on it.
    QWidget* vlastnik = pod ? static_cast<QWidget*>(pod) : HlavniOkno;
    auto dlg = std::make_unique<TfrmUnidlg>(d, stranka, index, argument, vlastnik);
    frmUnidlg[size_t(d)] = dlg.get();
    bool ulozeno = false;
    const bool ok = dlg->AktivujDialog();
    // The busy cursor ends before exec, whether or not the set-up worked.
    kurzor.reset();
    if (ok) {
        dlg->exec();
        ulozeno = dlg->ZavrenoUlozenim;
    } else {
        seam::Okna().Zprava(Cp("Chyba při inicializaci dialogového okna!"), "CHYBA", seam::Ikona::Chyba,
                            seam::Tlacitka::Ok);
    }
    // The dialog, and its page with it, is destroyed before its slot is cleared and the depth
    // lowered.
    dlg.reset();
    frmUnidlg[size_t(d)] = nullptr;
    --Hloubka;
    // Returning to the dialog below is its activation: it reloads its stored values.
    if (TfrmUnidlg* horni = Horni(); horni && horni->isVisible()) horni->FormActivate();
    return ulozeno;
}
