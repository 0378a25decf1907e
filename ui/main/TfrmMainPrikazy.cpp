// The main window's commands: menus, toolbar, context menus, shortcuts and what they do.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <set>

#include "app/Konstanty.h"
#include "app/TNGlobal.h"
#include "core/contacts/TNKontakty.h"
#include "app/TNCommon.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "ui/Data.h"
#include "ui/Text.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/ovladace/THlavickaSeznamu.h"
#include "ui/ovladace/TSeznam.h"
#include "ui/main/TfrmMain.h"
#include "online/TZvuk.h"

namespace fs = std::filesystem;

// Builds one action and gives it an object name. That name is how the toolbar buttons, the context
// menus, the toggle handlers and AktualizujPrikazy find the action later with findChild, so each
// name must stay unique among the window's children. An empty key sequence leaves the action
// without a shortcut. Qt::WindowShortcut makes the key work anywhere inside this window. With no
// menu given, the action is added to the window itself, so its shortcut still has a widget to live
// on. The action is returned so callers can make it checkable, replace its shortcuts or change its
// text.
QAction* TfrmMain::Akce(QMenu* menu, const char* jmeno, const char* text, const QKeySequence& zkratka) {
    auto* a = new QAction(U(text), this);
    a->setObjectName(QString::fromLatin1(jmeno));
    if (!zkratka.isEmpty()) {
        a->setShortcut(zkratka);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    if (menu)
        menu->addAction(a);
    else
        addAction(a);
    return a;
}

// Builds the fixed 32-pixel toolbar strip, kept in pFast. Its buttons hold no logic of their own:
// each one triggers the menu action named in its table row. The toolbar and the menu therefore
// always do the same thing, and a button whose action name is not found does nothing.
void TfrmMain::VytvorNastrojovouListu(QWidget* rodic) {
    auto* lista = new TPrechod(QColor(221, 217, 188), vzhled::Okno, true, rodic);
    lista->NastavCaruNahore(QColor(172, 168, 153));
    pFast = lista;
    pFast->setObjectName(QStringLiteral("pFast"));
    pFast->setFixedHeight(32);
    auto* h = new QHBoxLayout(pFast);
    h->setContentsMargins(4, 2, 4, 2);
    h->setSpacing(1);
    // One toolbar row: object name, icon key, optional visible text, tooltip, the object name of
    // the menu action to trigger, and whether a separator follows. A null text gives an icon-only
    // button; a text puts it beside the icon.
    struct B {
        const char* jmeno;
        const char* ikona;
        const char* text;
        const char* hint;
        const char* prikaz;
        bool oddelit;
    };
    const B tlacitka[] = {
        {"btnFastNovy", "novy", nullptr, "Nový soubor databáze", "mnuSouborNova", false},
        {"btnFastOtevrit", "otevrit", nullptr, "Otevřít soubor databáze", "mnuSouborOtevrit", false},
        {"btnFastUlozit", "ulozit", nullptr, "Uložit soubor databáze", "mnuSouborUlozit", true},
        {"btnFastKopirovat", "kopirovat", nullptr, "Kopírovat", "mnuKopirovat", false},
        {"btnFastVyjmout", "vyjmout", nullptr, "Vyjmout", "mnuVyjmout", false},
        {"btnFastVlozit", "vlozit", nullptr, "Vložit", "mnuVlozit", false},
        {"btnFastOdstranit", "odstranit", nullptr, "Odstranit", "mnuOdstranit", true},
        {"btnFastNovyZaznam", "zaznam", "Nový záznam", "Přidat nový záznam do databáze", "mnuDBPridat",
         false},
        {"btnFastAdresarKontaktu", "adresar", "Adresář kontaktů", "Otevít Adresář kontaktů", "mnuAdresar",
         true},
        {"btnFastNapoveda", "napoveda", "Nápověda", "Uživatelská příručka", "mnuUzivatelskaPrirucka", false},
    };
    for (const B& b : tlacitka) {
        auto* t = new QToolButton(pFast);
        t->setObjectName(QString::fromLatin1(b.jmeno));
        t->setAutoRaise(true);
        t->setIcon(vzhled::Ikona(b.ikona));
        t->setToolTip(U(b.hint));
        // Edit commands such as mnuKopirovat act on focusWidget(). Without NoFocus, a click on the
        // Copy button would take the focus, and the command would then act on the button instead
        // of the field the user was editing.
        t->setFocusPolicy(Qt::NoFocus);
        t->setFixedHeight(26);
        if (b.text) {
            t->setText(U(b.text));
            t->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        const QString prikaz = QString::fromLatin1(b.prikaz);
        // The action name is captured by value and looked up on every click. Because of this, the
        // toolbar may be built before VytvorMenu creates the actions.
        connect(t, &QToolButton::clicked, this, [this, prikaz] {
            if (auto* a = findChild<QAction*>(prikaz)) a->trigger();
        });
        h->addWidget(t);
        // A sunken vertical line with 3 pixels of space on each side divides the groups, for
        // example after Save and after Delete.
        if (b.oddelit) {
            auto* cara = new QFrame(pFast);
            cara->setFrameShape(QFrame::VLine);
            cara->setFrameShadow(QFrame::Sunken);
            h->addSpacing(3);
            h->addWidget(cara);
            h->addSpacing(3);
        }
    }
    // The stretch takes up all spare width, so the buttons stay packed at the left edge however
    // wide the window is.
    h->addStretch(1);
}

// Builds the menu bar, every command action and three context menus, and connects each action to
// its handler. The context menus are hooked to header2Seznam_ and label2doporucit, which are
// dereferenced here and so must already exist. AktualizujPrikazy and NastavZobrazeni look these
// actions up by name, so they change nothing until this has run.
void TfrmMain::VytvorMenu() {
    QMenuBar* mb = menuBar();
    // Keeps the menu bar inside the window even on platforms that have a global, system-drawn menu
    // bar.
    mb->setNativeMenuBar(false);
    // A null parent adds a top-level menu to the bar; otherwise the new menu becomes a submenu of
    // the parent.
    auto sub = [&](QMenu* rodic, const char* jmeno, const char* text) {
        QMenu* m = rodic ? rodic->addMenu(U(text)) : mb->addMenu(U(text));
        m->setObjectName(QString::fromLatin1(jmeno));
        return m;
    };
    // The window is the context object, so each connection ends when the window is destroyed.
    auto on = [this](QAction* a, auto fn) { connect(a, &QAction::triggered, this, fn); };
    // Several of the handlers below set the check mark themselves from the stored value after
    // changing it. The mark then follows the real setting rather than just the toggle caused by
    // the click.
    auto zaskrtavaci = [](QAction* a) {
        a->setCheckable(true);
        return a;
    };

    QMenu* soubor = sub(nullptr, "mnuSoubor", "Soubor");
    // A catalogue opened or made brings its own column widths: they are fitted to the header.
    on(Akce(soubor, "mnuSouborNova", "Nová databáze"), [this] {
        G().NovaDatabazePrikaz();
        ObnovSeznam();
        header2SeznamResize();
    });
    on(Akce(soubor, "mnuSouborOtevrit", "Otevřít...", QKeySequence(Qt::CTRL | Qt::Key_O)), [this] {
        G().OtevriDatabaziPrikaz();
        ObnovSeznam();
        header2SeznamResize();
    });
    // Saving changes no rows, so only the status line is redrawn; the list is not rebuilt.
    on(Akce(soubor, "mnuSouborUlozit", "Uložit", QKeySequence(Qt::CTRL | Qt::Key_S)), [this] {
        G().UlozDatabaziPrikaz();
        ZapisStavovyRadek();
    });
    on(Akce(soubor, "mnuSouborUlozitJako", "Uložit jako...", QKeySequence(Qt::CTRL | Qt::Key_D)), [this] {
        G().UlozDatabaziJakoPrikaz();
        ZapisStavovyRadek();
    });
    soubor->addSeparator();
    // Records from and to other programs' files.
    on(Akce(soubor, "mnuSouborImportovat", "Importovat...", QKeySequence(Qt::CTRL | Qt::Key_I)),
       [this] { Importovat(); });
    on(Akce(soubor, "mnuSouborExportovat", "Exportovat..."), [this] { Exportovat(); });
    soubor->addSeparator();
    on(Akce(soubor, "mnuSouborTisk", "Tisk...", QKeySequence(Qt::CTRL | Qt::Key_P)), [this] { Tisk(); });
    on(Akce(soubor, "mnuSouborTiskDetailu", "Tisk detailu záznamu"), [this] { TiskDetailu(); });
    on(Akce(soubor, "mnuSouborExportPdf", "Exportovat do PDF..."), [this] { ExportovatDoPdf(); });
    soubor->addSeparator();
    on(zaskrtavaci(Akce(soubor, "mnuFlashDisk", "Tato instalace je umístěna na přenosném flash disku...")),
       [this] {
           // After the command, the mark is read back from RezimFlashDisku(), so it shows the mode
           // as it stands rather than the toggle the click caused.
           G().mnuFlashDiskClick();
           if (auto* a = findChild<QAction*>(QStringLiteral("mnuFlashDisk")))
               a->setChecked(G().RezimFlashDisku());
       });
    on(Akce(soubor, "mnuCestaDB", "Cesta aktuálního souboru databáze..."), [] { G().CestaDatabazePrikaz(); });
    soubor->addSeparator();
    on(Akce(soubor, "mnuKonec", "Konec"), [this] { Konec(); });

    QMenu* upravy = sub(nullptr, "mnuUpravy", "Úpravy");
    // One Edit-menu row: action name, text, shortcut and the text command it runs.
    struct T {
        const char* jmeno;
        const char* text;
        QKeySequence k;
        TextovyPrikaz p;
    };
    for (const T& t :
         {T{"mnuZpet", "Zpět", QKeySequence(Qt::CTRL | Qt::Key_Z), TextovyPrikaz::Zpet},
          T{"mnuKopirovat", "Kopírovat", QKeySequence(Qt::CTRL | Qt::Key_C), TextovyPrikaz::Kopirovat},
          T{"mnuVyjmout", "Vyjmout", QKeySequence(Qt::CTRL | Qt::Key_X), TextovyPrikaz::Vyjmout},
          T{"mnuVlozit", "Vložit", QKeySequence(Qt::CTRL | Qt::Key_V), TextovyPrikaz::Vlozit},
          T{"mnuOdstranit", "Odstranit", QKeySequence(Qt::CTRL | Qt::Key_Delete), TextovyPrikaz::Odstranit},
          T{"mnuVybratVse", "Vybrat vše", QKeySequence(Qt::CTRL | Qt::Key_A), TextovyPrikaz::VybratVse},
          T{"mnuKopirovatVse", "Kopírovat vše", QKeySequence(Qt::CTRL | Qt::Key_B),
            TextovyPrikaz::KopirovatVse}}) {
        // The command is copied into a plain value for the capture. t refers into an initializer
        // list that only lives as long as the loop.
        const TextovyPrikaz p = t.p;
        QAction* a = Akce(upravy, t.jmeno, t.text, t.k);
        // Qt names the key "Delete"; the menu shows it as the user knows it.
        if (t.p == TextovyPrikaz::Odstranit) a->setText(a->text() + QStringLiteral("\tCtrl+Del"));
        // The command goes to whichever widget has the focus when it fires. The same Ctrl+C
        // therefore copies from a text field or from the list, depending on where the user is.
        on(a, [this, p] { ProvedTextovyPrikaz(focusWidget(), p); });
    }

    QMenu* zobrazit = sub(nullptr, "mnuZobrazit", "Zobrazit");
    // The loop index is the view mode itself. NastavZobrazeni rebuilds the names mnuZobrazeni0 to
    // mnuZobrazeni3 from that index to set the check marks, so the names and the order here must
    // match.
    const char* rezimy[4] = {"Základní s náhledy", "Bez náhledů", "Půjčovna", "Vlastní"};
    for (int i = 0; i < 4; ++i) {
        const std::string jmeno = "mnuZobrazeni" + std::to_string(i);
        on(zaskrtavaci(Akce(zobrazit, jmeno.c_str(), rezimy[i])), [this, i] { NastavZobrazeni(i); });
    }
    on(Akce(zobrazit, "mnuSloupce", "Sloupce..."), [this] { UpravitSloupce(); });
    zobrazit->addSeparator();
    on(Akce(zobrazit, "mnuDalsiZalozka", "Další záložku", QKeySequence(Qt::CTRL | Qt::Key_Tab)),
       [this] { DalsiZalozka(1); });
    // Shift+Tab arrives as Backtab; Qt matches it to Shift+Tab only when no Backtab shortcut
    // exists (X11 never matches a "Ctrl+Shift+Backtab" shortcut).
    on(Akce(zobrazit, "mnuPredchoziZalozka", "Předchozí záložku",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)),
       [this] { DalsiZalozka(-1); });
    zobrazit->addSeparator();
    on(zaskrtavaci(Akce(zobrazit, "mnuNahled", "Náhled záznamu")), [this] {
        // Flips the stored flag: a stored 0 becomes true (1), and any other number becomes false
        // (0).
        const bool z = Nastaveni().Cislo("ZobrazitNahled") == 0;
        Nastaveni().NastavCislo("ZobrazitNahled", z, TypFlag);
        if (auto* a = findChild<QAction*>(QStringLiteral("mnuNahled"))) a->setChecked(z);
        AktualizujNahled();
    });
    QMenu* sidebar = sub(zobrazit, "mnuPostranniPanel", "Postranní panel");
    // The group is exclusive by Qt's default, so checking one sidebar position unchecks the other
    // two.
    auto* skupina = new QActionGroup(this);
    // The numbers 0, 4 and 2 go to NastavPoziciSidebaru exactly as written here.
    for (auto [jmeno, text, hodnota] :
         {std::tuple{"mnuSidebarSkryt", "Skrýt", 0}, std::tuple{"mnuSidebarVlevo", "Vlevo", 4},
          std::tuple{"mnuSidebarVpravo", "Vpravo", 2}}) {
        QAction* a = zaskrtavaci(Akce(sidebar, jmeno, text));
        skupina->addAction(a);
        // The structured binding is copied into a plain int before the capture, because C++17
        // lambdas cannot capture structured bindings.
        const int h = hodnota;
        on(a, [this, h] { NastavPoziciSidebaru(h); });
    }
    // The status line is asked for the opposite of its stored state: a stored 0 turns it on.
    on(zaskrtavaci(Akce(zobrazit, "mnuStavovyRadek", "Stavový řádek")),
       [this] { NastavStavovyRadek(Nastaveni().Cislo("ZobrazovatStavovyRadek") == 0); });

    QMenu* db = sub(nullptr, "mnuDatabaze", "Databáze");
    on(Akce(db, "mnuDBPridat", "Přidat nový záznam...", QKeySequence(Qt::Key_F2)),
       [this] { PridatZaznam(); });
    QMenu* primo = sub(db, "mnuDBPridatPrimo", "Přidat nový záznam přímo");
    const char* typy[3] = {"Audio...", "Video...", "Kniha..."};
    const char* jmenaTypu[3] = {"mnuDBPridatAudio", "mnuDBPridatVideo", "mnuDBPridatKniha"};
    // Ctrl+1, Ctrl+2 and Ctrl+3 map in order to the Audio, Video and Kniha entries.
    const Qt::Key klavesy[3] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    for (int i = 0; i < 3; ++i) {
        // X11 never matches a shortcut that carries the keypad modifier; without it, Qt matches the
        // keypad's digit too. The menu names the keypad key as documented.
        QAction* a = Akce(primo, jmenaTypu[i], typy[i], QKeySequence(Qt::CTRL | klavesy[i]));
        a->setText(a->text() + QStringLiteral("\tCtrl+Num %1").arg(i + 1));
        a->setProperty("tag", i + 1);
        // The type is i + 1, so Audio is 1, Video is 2 and Kniha is 3. This matches the 1 to 3
        // range that PridatZaznam accepts.
        const int typ = i + 1;
        on(a, [this, typ] { PridatZaznamPrimo(typ); });
    }
    on(Akce(db, "mnuDBUpravit", "Upravit záznam / Detail..."), [this] { UpravitZaznam(); });
    on(Akce(db, "mnuDBDuplikovat", "Duplikovat záznam..."), [this] { DuplikovatZaznam(); });
    on(Akce(db, "mnuDBVymazat", "Vymazat záznam..."), [this] { VymazatZaznam(); });
    on(Akce(db, "mnuDBObnovit", "Obnovit vymazaný záznam..."), [this] { ObnovitZaznam(); });
    db->addSeparator();
    on(Akce(db, "mnuDBPrehledPujcek", "Přehled půjček..."), [this] {
        UniDialog("Pujcky", -1, -1);
        ObnovSeznam();
    });
    on(Akce(db, "mnuDBPujcitVratit", "Půjčit / Vrátit..."), [this] { PujcitVratit(); });
    on(Akce(db, "mnuDBStatistiky", "Statistiky...", QKeySequence(Qt::Key_F7)), [this] {
        UniDialog("Statistiky", 0, 0);
        ObnovSeznam();
    });
    db->addSeparator();
    on(Akce(db, "mnuDBKategorie", "Kategorie..."), [this] { UniDialog("Kategorie", 0, 0); });
    on(Akce(db, "mnuDBKlicovaSlova", "Klíčová slova..."), [this] { UniDialog("KlicovaSlova", 0, 0); });
    db->addSeparator();
    // Enter is the keypad's key in Qt's names; the main Enter key is Return.
    QAction* vlastnosti = Akce(db, "mnuDBVlastnosti", "Vlastnosti...", QKeySequence(Qt::ALT | Qt::Key_Enter));
    // setShortcuts replaces the one key given to Akce with both Alt+Enter and Alt+Return. Passing
    // a key to Akce still matters, because that call is what set the window shortcut context, and
    // the new shortcuts keep it.
    vlastnosti->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Enter), QKeySequence(Qt::ALT | Qt::Key_Return)});
    on(vlastnosti, [this] {
        UniDialog("VlastnostiDatabaze", 0, 0);
        ObnovSeznam();
    });

    QMenu* kontakty = sub(nullptr, "mnuKontakty", "Kontakty");
    on(Akce(kontakty, "mnuAdresar", "Adresář kontaktů...", QKeySequence(Qt::Key_F5)),
       [this] { UniDialog("Adresar", -1, -1); });
    QMenu* ks = sub(kontakty, "mnuSouborKontaktu", "Soubor kontaktů");
    on(Akce(ks, "mnuKontaktyNovy", "Nový..."), [] { G().NoveKontaktyPrikaz(); });
    on(Akce(ks, "mnuKontaktyOtevrit", "Otevřít..."), [] { G().OtevriKontaktyPrikaz(); });
    on(Akce(ks, "mnuKontaktyUlozit", "Uložit"), [] { G().UlozKontaktyPrikaz(); });
    on(Akce(ks, "mnuKontaktyUlozitJako", "Uložit jako..."), [] { G().UlozKontaktyJakoPrikaz(); });
    on(Akce(ks, "mnuKontaktyCesta", "Cesta aktuálního souboru kontaktů..."),
       [] { G().CestaKontaktuPrikaz(); });
    on(Akce(kontakty, "mnuNovyKontakt", "Přidat nový kontakt...",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)),
       [this] {
           // Refuses once the count has reached MaxKontaktu. With exactly MaxKontaktu contacts
           // stored, the comparison is already true, so only the message appears and the dialog
           // does not open.
           if (G().Data().kontakty->Pocet() >= MaxKontaktu) {
               seam::Informace(
                   Cp("Nelze přidat další kontakty do Adresáře!\nMaximální počet kontaktů je ") +
                       std::to_string(MaxKontaktu) +
                       Cp(".\n\nPokud Vám kapacita nestačí, kontaktujte, prosíme, naši technickou podporu."),
                   Cp("Nelze přidat další kontakty"));
               return;
           }
           UniDialog("NovyKontakt", -1, 0);
       });
    on(Akce(kontakty, "mnuSkupinyKontaktu", "Upravit skupiny kontaktů..."), [this] {
        UniDialog("SkupinyKontaktu", 0, 0);
        // After the groups dialog closes, the stored choice of contact group is set back to -1.
        Nastaveni().NastavCislo("0Kontakty_Skupina", -1, TypNum32);
    });

    QMenu* zal = sub(nullptr, "mnuZalohovani", "Zálohování");
    on(Akce(zal, "mnuZalohovatDB", "Jednorázově zálohovat databázi Katalix..."),
       [] { G().ZalohujDatabaziPrikaz(); });
    on(Akce(zal, "mnuObnovitDB", "Obnovit databázi Katalix ze zálohy..."), [this] {
        G().ObnovDatabaziPrikaz();
        ObnovSeznam();
        header2SeznamResize();
    });
    // The check mark on the backup toggles is not written back here, unlike the sound and preview
    // toggles.
    on(zaskrtavaci(Akce(zal, "mnuPovolitZalohovaniDB", "Povolit automatické zálohování DB Katalix")),
       [this] { G().PrepniZalohovaniDatabaze(); });
    on(Akce(zal, "mnuNastaveniZalohovaniDB", "Nastavení automatického zálohování DB Katalix..."),
       [this] { UniDialog("AutomatickeZalohovani", 0, 0); });
    zal->addSeparator();
    on(Akce(zal, "mnuZalohovatKontakty", "Jednorázově zálohovat databázi kontaktů..."),
       [] { G().ZalohujKontaktyPrikaz(); });
    on(Akce(zal, "mnuObnovitKontakty", "Obnovit databázi kontaktů ze zálohy..."),
       [] { G().ObnovKontaktyPrikaz(); });
    on(zaskrtavaci(Akce(zal, "mnuPovolitZalohovaniKontaktu", "Povolit automatické zálohování kontaktů")),
       [this] { G().PrepniZalohovaniKontaktu(); });
    // This is the same dialog as the database backup settings, opened with index 1 instead of 0.
    on(Akce(zal, "mnuNastaveniZalohovaniKontaktu", "Nastavení automatického zálohování kontaktů..."),
       [this] { UniDialog("AutomatickeZalohovani", 1, 0); });

    QMenu* nast = sub(nullptr, "mnuNastaveni", "Nastavení");
    on(Akce(nast, "mnuLogin", "Odhlásit / Přihlásit uživatele...", QKeySequence(Qt::Key_F9)), [this] {
        // Another account's data replaces this one's: unsaved changes go only when the user says so.
        // Uploads wait meanwhile: their marks would be set after the save, in data then replaced.
        const TNGlobal::DrzNahravani drz(G());
        // If saving fails, the user is asked. Yes goes on to the login and loses the unsaved
        // changes; No stops here. The hold object lives until the handler returns, so it also
        // covers the Login dialog.
        if (!G().UlozVse(Hodnoty()) &&
            !seam::Otazka(Cp("Databázi nebo kontakty se nepodařilo uložit.\nPřejete si přesto přihlásit "
                             "uživatele? Neuložené změny budou ztraceny."),
                          Cp("Neuloženo")))
            return;
        UniDialog("Login", 0, 0);
    });
    on(Akce(nast, "mnuProxy", "Proxy server..."), [this] { UniDialog("Proxy", 0, 0); });
    on(Akce(nast, "mnuEmailovyUcet", "E-mailový účet..."), [this] { UniDialog("EmailovyUcet", 0, 0); });
    nast->addSeparator();
    on(zaskrtavaci(Akce(nast, "mnuPovolitZvuk", "Povolit zvuk")), [this] {
        const bool z = Nastaveni().Cislo("PovolitZvuk") == 0;
        Nastaveni().NastavCislo("PovolitZvuk", z, TypFlag);
        // The setting is always stored. The live sound object only gets the new value when it
        // really is a TZvuk; otherwise only the setting changes.
        if (auto* zvuk = dynamic_cast<TZvuk*>(G().Zvuk.get())) zvuk->Povoleno = z;
        if (auto* a = findChild<QAction*>(QStringLiteral("mnuPovolitZvuk"))) a->setChecked(z);
    });
    on(zaskrtavaci(Akce(nast, "mnuOdkazDoporucit", "Zobrazovat odkaz Doporučit program známému")),
       [this] { NastavOdkazDoporucit(Nastaveni().Cislo("ZobrazovatOdkazDoporucitProgramZnamemu") == 0); });
    on(zaskrtavaci(Akce(nast, "mnuPovolitAutomatickouAktualizaci", "Povolit automatickou aktualizaci")),
       [this] {
           const bool z = Nastaveni().Cislo("PovolitAutomatickouAktualizaci") == 0;
           Nastaveni().NastavCislo("PovolitAutomatickouAktualizaci", z, TypFlag);
           if (auto* a = findChild<QAction*>(QStringLiteral("mnuPovolitAutomatickouAktualizaci")))
               a->setChecked(z);
           // Only the stored flag changes; the restart warning is shown on every toggle, whichever
           // way it goes.
           seam::Okna().Zprava(
               Cp("Změna v nastavení Automatické aktualizace se projeví až po restartu aplikace.\nProto nyní "
                  "doporučujeme program vypnout a znovu spustit."),
               Cp("Automatická aktualizace"), seam::Ikona::Varovani, seam::Tlacitka::Ok);
       });

    QMenu* napoveda = sub(nullptr, "mnuNapoveda", "Nápověda");
    QAction* prirucka =
        Akce(napoveda, "mnuUzivatelskaPrirucka", "Uživatelská příručka...", QKeySequence(Qt::Key_F1));
    // Hidden from the menu, but still found by name, which is how the toolbar's help button
    // triggers it.
    prirucka->setVisible(false);
    // The user guide does not exist; the toolbar button shows what the program is instead.
    on(prirucka, [this] { UniDialog("OProgramu", 0, 0); });
    on(Akce(napoveda, "mnuOProgramu", "O programu...", QKeySequence(Qt::SHIFT | Qt::Key_F1)),
       [this] { UniDialog("OProgramu", 0, 0); });
    on(Akce(napoveda, "mnuKontaktNaVyrobce", "Kontakt na výrobce programu...",
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1)),
       [this] { UniDialog("KontaktNaVyrobce", 0, 0); });
    on(Akce(napoveda, "mnuHomepage", "Domovská www stránka programu...", QKeySequence(Qt::CTRL | Qt::Key_H)),
       [] { OtevriWebovouAdresu(Nastaveni().Text("Homepage").Str(), true); });
    on(Akce(napoveda, "mnuDoporucit", "Doporučit program známému..."),
       [this] { UniDialog("DoporucitProgram", 0, 0); });

    // Context menus.
    popupMediaList = new QMenu(this);
    popupMediaList->setObjectName(QStringLiteral("popupMediaList"));
    // Each context-menu entry only triggers the main-menu action of the same command.
    // AktualizujPrikazy enables and disables both names separately, because they are separate
    // actions.
    struct P {
        const char* jmeno;
        const char* text;
        const char* prikaz;
    };
    for (const P& p : {P{"pmnuDBPridat", "Přidat nový záznam...", "mnuDBPridat"},
                       P{"pmnuDBUpravit", "Upravit záznam / Detail...", "mnuDBUpravit"},
                       P{"pmnuDBDuplikovat", "Duplikovat záznam...", "mnuDBDuplikovat"},
                       P{"pmnuDBVymazat", "Vymazat záznam...", "mnuDBVymazat"},
                       P{"pmnuDBObnovit", "Obnovit vymazaný záznam...", "mnuDBObnovit"},
                       P{"pmnuDBPujcitVratit", "Půjčit / Vrátit...", "mnuDBPujcitVratit"}}) {
        QAction* a = Akce(popupMediaList, p.jmeno, p.text);
        const QString cil = QString::fromLatin1(p.prikaz);
        on(a, [this, cil] {
            if (auto* m = findChild<QAction*>(cil)) m->trigger();
        });
    }
    popupSloupce = new QMenu(this);
    popupSloupce->setObjectName(QStringLiteral("popupSloupce"));
    on(Akce(popupSloupce, "pmnuNastaveniSloupcu", "Nastavení sloupců..."), [this] { UpravitSloupce(); });
    on(Akce(popupSloupce, "pmnuVychoziSloupce", "Obnovit výchozí nastavení sloupců"), [this] {
        // The stored view type is clamped to the four layouts. For example, a stored 7 restores
        // the defaults of layout 3, and a stored -2 restores those of layout 0.
        Databaze().VychoziSloupce(std::clamp(Nastaveni().Cislo("TypZobrazeniSloupcu"), 0, 3));
        Databaze().OznacZmenu(true, true);
        ObnovSeznam();
        header2SeznamResize();
    });
    // Qt only emits this signal when the header's context menu policy is Qt::CustomContextMenu.
    // The point comes in widget coordinates and is mapped to the screen for popup().
    connect(header2Seznam_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popupSloupce->popup(header2Seznam_->mapToGlobal(p)); });
    popupDoporuceni = new QMenu(this);
    popupDoporuceni->setObjectName(QStringLiteral("popupDoporuceni"));
    on(Akce(popupDoporuceni, "pmnuDoporucit", "Doporučit program známému..."),
       [this] { UniDialog("DoporucitProgram", 0, 0); });
    // Hide uses the same toggle as the Settings entry. It flips the stored flag, so from a visible
    // link it hides the link.
    on(Akce(popupDoporuceni, "pmnuSkrytDoporuceni", "Skrýt"),
       [this] { NastavOdkazDoporucit(Nastaveni().Cislo("ZobrazovatOdkazDoporucitProgramZnamemu") == 0); });
    connect(label2doporucit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popupDoporuceni->popup(label2doporucit->mapToGlobal(p)); });
}

// Forwards to the global dialog stack and returns its answer. The record commands rebuild the list
// only when this returns true.
bool TfrmMain::UniDialog(std::string_view stranka, int32_t index, int32_t argument) {
    return TZasobnikDialogu::Globalni().UniDialog(stranka, index, argument);
}

// Record commands are enabled only while a valid row is current. Restore is enabled only on tab 2,
// the deleted-records tab, which is the only tab ObnovitZaznam accepts. Menu and popup names are
// both listed because each is a separate action.
void TfrmMain::AktualizujPrikazy() {
    const bool platny = PlatnyRadek();
    const bool smazane = Databaze().AktualniZalozka == 2;
    for (const char* jmeno :
         {"mnuDBUpravit", "pmnuDBUpravit", "mnuDBVymazat", "pmnuDBVymazat", "mnuDBDuplikovat",
          "pmnuDBDuplikovat", "mnuDBPujcitVratit", "pmnuDBPujcitVratit"})
        if (auto* a = findChild<QAction*>(QString::fromLatin1(jmeno))) a->setEnabled(platny);
    for (const char* jmeno : {"mnuDBObnovit", "pmnuDBObnovit"})
        if (auto* a = findChild<QAction*>(QString::fromLatin1(jmeno))) a->setEnabled(smazane);
    btnUpravitZaznam_->setEnabled(platny);
    btnPujcitVratit_->setEnabled(platny);
}

void TfrmMain::UpravitSloupce() {
    UniDialog("Sloupce", 0, 0);
    ObnovSeznam();
    // Columns switched on are fitted to the window at once; what cannot fit scrolls sideways.
    header2SeznamResize();
}

// The mode is stored as an 8-bit number, and only the matching action is checked, so the four
// entries behave as a radio set without a QActionGroup. A mode outside 0 to 3 leaves none of them
// checked.
void TfrmMain::NastavZobrazeni(int mode) {
    Nastaveni().NastavCislo("TypZobrazeniSloupcu", mode, TypNum8);
    for (int i = 0; i < 4; ++i)
        if (auto* a = findChild<QAction*>(QStringLiteral("mnuZobrazeni%1").arg(i))) a->setChecked(i == mode);
    // The sort column belongs to the view: every tab is rebuilt in its order.
    for (auto& f : Databaze().Filtry)
        f.Prestavit = true;
    ObnovSeznam();
    header2SeznamResize();
}

namespace {
// Returns true, after telling the user, once the record count has reached MaxZaznamu. Below that
// limit it returns false and shows nothing.
bool DatabazeJePlna() {
    if (Databaze().Zaznamy.Pocet() < MaxZaznamu) return false;
    seam::Informace(Cp("Nelze přidat další záznam, databáze je plná!\nMaximální počet záznamů je ") +
                        std::to_string(MaxZaznamu) +
                        Cp(".\n\nPokud Vám kapacita nestačí, kontaktujte, prosíme, naši technickou podporu."),
                    Cp("Nelze přidat další záznam"));
    return true;
}
} // namespace

// Runs two dialogs: a chooser that writes the picked type to TypZaznamu, then the record editor
// for that type, with -1 in place of a record index.
void TfrmMain::PridatZaznam() {
    if (DatabazeJePlna()) return;
    // The type is reset first. If the chooser closes without a pick, 0 is left and fails the range
    // check, instead of a type left over from an earlier use.
    VysledkyDialogu().TypZaznamu = 0;
    UniDialog("PridatZaznam", 0, 0);
    const int typ = VysledkyDialogu().TypZaznamu;
    // For example, picking Video leaves 2 and opens the editor for type 2. The list is rebuilt
    // only when the editor returns true.
    if (typ < 1 || typ > 3) return;
    if (UniDialog("ZaznamAudioVideoKniha", -1, typ)) ObnovSeznam();
}

// Skips the chooser; typ is 1, 2 or 3 as set in the Ctrl+Num submenu.
void TfrmMain::PridatZaznamPrimo(int typ) {
    if (DatabazeJePlna()) return;
    if (UniDialog("ZaznamAudioVideoKniha", -1, typ)) ObnovSeznam();
}

void TfrmMain::UpravitZaznam() {
    // A negative index means no current record, and then nothing happens.
    const int j = AktualniIndexZaznamu();
    if (j < 0) return;
    // Only the three record types have an editor; any other type opens nothing.
    const int typ = Databaze().Zaznamy[j].Typ;
    if (typ < TypAudio || typ > TypKniha) return;
    if (UniDialog("ZaznamAudioVideoKniha", j, typ)) ObnovSeznam();
}

void TfrmMain::PujcitVratit() {
    const int j = AktualniIndexZaznamu();
    if (j < 0) return;
    const TNMediaItem& z = Databaze().Zaznamy[j];
    // For a loaned record the first argument is its loan id, otherwise -1. The record index goes
    // in as the argument.
    UniDialog("Pujcka", z.Pujceno ? z.IdPujcky : -1, j);
    ObnovSeznam();
}

namespace {

// A cover file's copy beside it under a free bare name; empty when it could not be made.
std::string KopieObalu(const std::string& slozka, const std::string& jmeno) {
    // Rejects an empty folder and any name that JeHoleJmenoSouboru refuses. The folder is joined
    // to the name directly, so it must already end with a separator.
    if (slozka.empty() || !JeHoleJmenoSouboru(jmeno)) return {};
    const fs::path p(jmeno);
    const std::string zaklad = p.stem().string(), pripona = p.extension().string();
    std::error_code ec;
    // Tries numbered names in turn. For example, for obal.jpg with obal_1.jpg already taken, the
    // copy becomes obal_2.jpg. After 9999 taken names, or a failed copy, the result is empty.
    for (int n = 1; n < 10000; ++n) {
        const std::string nove = zaklad + "_" + std::to_string(n) + pripona;
        // The error_code overload does not throw. On an error it returns false, so that name
        // counts as free and the copy is attempted.
        if (fs::exists(slozka + nove, ec)) continue;
        if (!TNCommon::Globalni().KopirujSoubor(slozka + jmeno, slozka + nove)) return {};
        return nove;
    }
    return {};
}

} // namespace

void TfrmMain::DuplikovatZaznam() {
    TNMediaList& db = Databaze();
    const int j = AktualniIndexZaznamu();
    if (j < 0) {
        seam::Chyba(Cp("Není vybrána položka k duplikaci!"));
        return;
    }
    std::string slozka;
    {
        // The whole copy is made under the record lock: a search never sees it half-made.
        auto zamek = db.ZamkniZaznamy();
        seam::BusyCursor kurzor;
        const int typ = db.Zaznamy[j].Typ;
        // Pridej returns a negative index when no record could be added. The new record takes the
        // same type as the original.
        const int novy = db.Pridej(typ);
        if (novy < 0) {
            seam::Chyba(
                Cp("Došlo k chybě při přidávání nové položky!\nProgram nemá pravděpodobně dostatek paměti "
                   "pro svou "
                   "práci.\nUkončete některé programy a opakujte akci. Případně restartujte počítač."));
            return;
        }
        TNMediaItem& kopie = db.Zaznamy[novy];
        // The new record's own Id is saved before Prevezmi copies the original's contents, then
        // restored, so the two records keep different Ids.
        const int32_t id = kopie.Id;
        kopie.Prevezmi(db.Zaznamy[j], false);
        kopie.Id = id;
        // Labels are unique, the server's record belongs to the original, and each record owns its
        // cover files: the copy gets no label, no server identity and copies of the pictures.
        kopie.Kod.Vymaz();
        kopie.IDZaznamu = -1;
        kopie.Pujceno = false;
        kopie.IdPujcky = -1;
        kopie.Vytvoreno.NastavTed();
        kopie.Zmeneno = kopie.Vytvoreno;
        // The cover folder is looked up only when there are covers to copy.
        if (kopie.Obaly.Pocet() > 0) slozka = db.VratSlozkuObalu();
        for (auto& o : kopie.Obaly) {
            if (o->Soubor.Prazdny()) continue;
            const std::string nove = KopieObalu(slozka, o->Soubor.Str());
            // An empty result is stored as an empty file name, so that cover of the copy has no
            // picture and never points at the original's file.
            o->Soubor.Nastav(nove);
        }
    }
    // The change is marked and the list rebuilt after the lock scope has ended.
    db.OznacZmenu(true, true);
    ObnovSeznam();
}

// Maps the selected rows of the current tab through that tab's filter to record indices. Rows
// beyond the filter and indices PlatnyIndex rejects are skipped, and a tab outside 0 to 3 gives no
// records. On tab 2, after a confirmation, the records are flagged KOdstraneni and Zkompaktuj
// runs. On any other tab they are only flagged Smazano.
void TfrmMain::VymazatZaznam() {
    TNMediaList& db = Databaze();
    const int t = db.AktualniZalozka;
    TNFiltr* f = (t >= 0 && t < 4) ? &db.Filtry[size_t(t)] : nullptr;
    std::vector<int> zaznamy;
    if (f)
        for (int r : list2Seznam_->Oznacene())
            if (r < f->Pocet() && db.Zaznamy.PlatnyIndex((*f)[r].Index)) zaznamy.push_back((*f)[r].Index);
    if (zaznamy.empty()) {
        seam::Chyba(Cp("Není vybrána žádná položka k označení!"));
        return;
    }
    if (t == 2) {
        if (!seam::Otazka(Cp("Přejete si trvale odstranit vybrané položky?"), Cp("Vymazání"))) return;
        seam::BusyCursor kurzor;
        auto zamek = db.ZamkniZaznamy();
        db.NastavOznaceni(false);
        for (int j : zaznamy)
            db.Zaznamy[j].KOdstraneni = true;
        db.Zkompaktuj();
    } else {
        seam::BusyCursor kurzor;
        auto zamek = db.ZamkniZaznamy();
        for (int j : zaznamy)
            db.Zaznamy[j].Smazano = true;
    }
    db.OznacZmenu(true, true);
    ObnovSeznam();
}

// Only the deleted-records tab is accepted. Its selected rows are mapped through filter 2 in the
// same way as in VymazatZaznam, and their Smazano flag is cleared.
void TfrmMain::ObnovitZaznam() {
    TNMediaList& db = Databaze();
    if (db.AktualniZalozka != 2) {
        seam::Chyba(Cp("Položky lze obnovovat pouze ze záložky Smazané!"));
        return;
    }
    TNFiltr& f = db.Filtry[2];
    std::vector<int> zaznamy;
    for (int r : list2Seznam_->Oznacene())
        if (r < f.Pocet() && db.Zaznamy.PlatnyIndex(f[r].Index)) zaznamy.push_back(f[r].Index);
    if (zaznamy.empty()) {
        seam::Chyba(Cp("Není vybrána žádná položka k obnovení!"));
        return;
    }
    {
        seam::BusyCursor kurzor;
        auto zamek = db.ZamkniZaznamy();
        for (int j : zaznamy)
            db.Zaznamy[j].Smazano = false;
    }
    db.OznacZmenu(true, true);
    ObnovSeznam();
}

// "Konec": a No to saving means the close that follows saves nothing either.
void TfrmMain::Konec() {
    // Asks about the database first, then the contacts. Cancel at either question, or a failed
    // save, returns before close(). The modified flags are cleared only after both questions are
    // answered. For example, No for the database and then Cancel for the contacts leaves the
    // database still marked as modified.
    TNMediaList& db = Databaze();
    bool zahoditDatabazi = false;
    if (db.Upraveno) {
        const auto o =
            seam::Okna().Zprava(Cp("Databáze byla změněna.\nPřejete si soubor uložit?"),
                                Cp("Uložení databáze"), seam::Ikona::Otazka, seam::Tlacitka::AnoNeZrusit);
        if (o == seam::Odpoved::Zrusit) return;
        if (o == seam::Odpoved::Ano) {
            if (!G().UlozDatabaziPrikaz()) return;
        } else {
            zahoditDatabazi = true;
        }
    }
    TNKontakty& k = *G().Data().kontakty;
    bool zahoditKontakty = false;
    if (k.Zmeneno) {
        const auto o =
            seam::Okna().Zprava(Cp("Kontakty byly změněny.\nPřejete si soubor uložit?"),
                                Cp("Uložení kontaktů"), seam::Ikona::Otazka, seam::Tlacitka::AnoNeZrusit);
        if (o == seam::Odpoved::Zrusit) return;
        if (o == seam::Odpoved::Ano) {
            if (!G().UlozKontaktyPrikaz()) return;
        } else {
            zahoditKontakty = true;
        }
    }
    // Clearing the flags here is what makes a No stick: without it, the close that follows would
    // see the changes again.
    if (zahoditDatabazi) db.Upraveno = false;
    if (zahoditKontakty) k.Zmeneno = false;
    close();
}
