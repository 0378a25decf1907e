// The main window: building the controls, applying the settings, the timers, start and close.
#include "ui/main/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/media/THledani.h"
#include "core/media/TNMediaList.h"
#include "core/setup/TNSetup.h"
#include "online/TNUpdate.h"
#include "online/TNWeb.h"
#include "online/TOnline.h"
#include "online/TZvuk.h"
#include "ui/Data.h"
#include "ui/ovladace/Odkaz.h"
#include "ui/Text.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/ovladace/THlavickaSeznamu.h"
#include "ui/ovladace/Pristupnost.h"
#include "ui/ovladace/TSeznam.h"

namespace {

// Creates a label with its own font, owned by rodic through Qt's parent chain, so the caller never
// deletes it.
QLabel* Popisek(const QString& t, QWidget* rodic, const QFont& f) {
    auto* l = new QLabel(t, rodic);
    l->setFont(f);
    return l;
}

// Builds a block's 24-pixel gradient title strip with a shadowed caption placed by hand at (8, 5),
// not in a layout. When text is non-null it receives the caption so the caller can change the
// heading later, as the sidebar does with sidebarNadpis_; the search and filter blocks pass
// nullptr because their headings never change.
TPrechod* TitulekBloku(TStinovyText** text, const QString& nadpis, QWidget* rodic) {
    auto* t = new TPrechod(QColor(241, 243, 245), vzhled::SvetleModra, true, rodic);
    t->setFixedHeight(24);
    auto* s = new TStinovyText(Qt::black, Qt::white, vzhled::Arial(12, true), t);
    s->NastavText(nadpis);
    s->move(8, 5);
    if (text) *text = s;
    return t;
}

} // namespace

// The main-thread dispatcher and the timers by name, for the layers below the windows.
//
// A hand-over is a task posted to the main thread that the calling thread waits for. The wait is
// never unconditional: while the task has not started, the caller looks at the closing flag every
// 20 ms and withdraws the task once the program closes. So a thread that passed the closing check
// just before the window closed cannot hold up the main thread that joins it; a task that has
// started runs to its end (the main thread is running it, not joining).
class TfrmMain::Dispecer : public seam::IDispecer {
  public:
    // Registers this dispatcher with the seam layer and keeps the one it replaced; the destructor
    // puts that one back, so registrations unwind as a stack when windows are destroyed in reverse
    // order.
    explicit Dispecer(TfrmMain& okno) : okno_(okno) { predchozi_ = seam::NastavDispecer(this); }
    ~Dispecer() override { seam::NastavDispecer(predchozi_); }
    // Returns true only if prace ran to its end. On the window's own thread it runs inline.
    // Elsewhere it returns false without running when the closing flag is already set, when the
    // post fails, or when the task is withdrawn before it started.
    bool NaHlavnimVlakne(const std::function<void()>& prace) override {
        if (QThread::currentThread() == okno_.thread()) {
            prace();
            return true;
        }
        if (G().Zavira.load()) return false;
        // The task record is shared between the waiting caller and the queued lambda. After a
        // withdrawal the caller returns while the lambda may still be queued, and the lambda must
        // still find a live Ukol to read Stazeno from. prace points into the caller's frame; the
        // state check under the lock keeps the lambda from touching it after the caller has left.
        auto ukol = std::make_shared<Ukol>();
        ukol->prace = &prace;
        // The queued connection puts the lambda on the event loop of the window's thread.
        // invokeMethod returns false if the call cannot be queued.
        const bool poslano = QMetaObject::invokeMethod(
            &okno_,
            [ukol] {
                {
                    std::lock_guard z(ukol->zamek);
                    if (ukol->stav != Ukol::Ceka) return; // withdrawn by the closing thread
                    ukol->stav = Ukol::Bezi;
                }
                // Every exception is swallowed so the state always reaches Hotovo. A task left in
                // Bezi would never be withdrawn, and the waiting thread would loop forever.
                try {
                    (*ukol->prace)();
                } catch (...) {
                }
                // Hotovo is set and announced under the lock, so the waiter cannot test the state
                // between the change and the notification.
                std::lock_guard z(ukol->zamek);
                ukol->stav = Ukol::Hotovo;
                ukol->hotovo.notify_all();
            },
            Qt::QueuedConnection);
        if (!poslano) return false;
        // The caller holds the lock between waits, so the main thread's switch from Ceka to Bezi
        // and this thread's switch from Ceka to Stazeno exclude each other. Only one of them takes
        // the task.
        std::unique_lock z(ukol->zamek);
        while (ukol->stav != Ukol::Hotovo) {
            // Example: closing starts while the task is still queued. At the next 20 ms wake-up
            // the state is still Ceka, so it becomes Stazeno and the caller gets false. When the
            // main thread later reaches the lambda, it sees Stazeno and returns without running
            // prace. A task already in Bezi is waited for regardless of closing.
            if (ukol->stav == Ukol::Ceka && G().Zavira.load()) {
                ukol->stav = Ukol::Stazeno;
                return false;
            }
            // The closing flag is never signalled through this condition variable, so a timed wait
            // is what lets the loop notice it.
            ukol->hotovo.wait_for(z, std::chrono::milliseconds(20));
        }
        return true;
    }
    // Starts or stops a timer found by its object name among the window's children. Unknown names
    // do nothing. The names are those set in the constructor: timerStart, timerHodiny, timerLogin,
    // timerHeslo and timerAnimace. The explicit length is passed because a string_view need not
    // end with a null character.
    void Casovac(std::string_view nazev, bool zapnout) override {
        auto* t = okno_.findChild<QTimer*>(QString::fromLatin1(nazev.data(), qsizetype(nazev.size())));
        if (!t) return;
        if (zapnout)
            t->start();
        else
            t->stop();
    }

  private:
    // One hand-over. stav moves Ceka to Bezi to Hotovo on the main thread, or Ceka to Stazeno on
    // the waiting thread. zamek guards stav, and hotovo wakes the waiter when the task finishes.
    struct Ukol {
        enum Stav { Ceka, Bezi, Hotovo, Stazeno } stav = Ceka;
        const std::function<void()>* prace = nullptr;
        std::mutex zamek;
        std::condition_variable hotovo;
    };
    // The window whose thread runs the tasks and which owns the timers that Casovac looks up.
    TfrmMain& okno_;
    // Restored by the destructor.
    seam::IDispecer* predchozi_ = nullptr;
};

TfrmMain::TfrmMain(bool spustit) {
    setObjectName(QStringLiteral("frmMain"));
    // The common utilities come first: every sort of the catalogue and the contacts needs the
    // collation table.
    TNCommon::Globalni().NactiKolaciPriStartu();
    // Constructor step 1: no dialog open, no on-line thread, the password timer off.
    TZasobnikDialogu::Globalni().HlavniOkno = this;
    // The closure captures this; the destructor clears it, but only while this window is still the
    // one registered.
    TZasobnikDialogu::Globalni().UlozHodnotyOkna = [this] { UlozHodnotyNastaveni(); };
    // The previous main window is kept so the destructor can restore it.
    predchoziOkno_ = seam::NastavHlavniOkno(this);
    // Step 4 ahead of the controls that show the version.
    G().NastavVerzi("Katalix", 1, "", 7);
    dispecer_ = std::make_unique<Dispecer>(*this);
    kresleni_ = std::make_unique<TKresleniSeznamu>(Databaze());
    setFont(vzhled::Arial(11));

    // All five timers are children of the window, so Qt deletes them with it. Their object names
    // matter because the dispatcher's Casovac finds them by name.
    for (QTimer** t : {&timerStart, &timerHodiny, &timerLogin, &timerHeslo, &timerAnimace})
        *t = new QTimer(this);
    timerStart->setObjectName(QStringLiteral("timerStart"));
    // Fires once, 5 ms after the event loop is running, so the search, on-line and sound threads
    // start only after construction has finished.
    timerStart->setInterval(5);
    timerStart->setSingleShot(true);
    timerHodiny->setObjectName(QStringLiteral("timerHodiny"));
    timerHodiny->setInterval(1000);
    timerLogin->setObjectName(QStringLiteral("timerLogin"));
    // 15 s. The handler stops the timer, so each start gives one login retry.
    timerLogin->setInterval(15000);
    timerHeslo->setObjectName(QStringLiteral("timerHeslo"));
    timerHeslo->setInterval(5);
    timerAnimace->setObjectName(QStringLiteral("timerAnimace"));
    timerAnimace->setInterval(30);
    // The window is the context object of each connection, so the connections end when the window
    // is destroyed.
    connect(timerStart, &QTimer::timeout, this, [this] { timerStartTimer(); });
    connect(timerHodiny, &QTimer::timeout, this, [this] { timerHodinyTimer(); });
    connect(timerAnimace, &QTimer::timeout, this, [this] { timerAnimaceTimer(); });
    connect(timerHeslo, &QTimer::timeout, this, [this] {
        G().timerHesloTimer();
        header2SeznamResize(); // the protected catalogue is open now
    });
    // The login retry: the on-line thread logs in again when asked.
    connect(timerLogin, &QTimer::timeout, this, [this] {
        timerLogin->stop();
        G().PozadovatPrihlaseni = true;
    });

    auto* stred = new QWidget(this);
    stred->setObjectName(QStringLiteral("pHlavni"));
    auto* v = new QVBoxLayout(stred);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    VytvorNastrojovouListu(stred);
    v->addWidget(pFast);

    auto* plocha = new QWidget(stred);
    plocha->setObjectName(QStringLiteral("pPlocha"));
    auto* pv = new QVBoxLayout(plocha);
    pv->setContentsMargins(6, 6, 6, 6);
    pv->setSpacing(0);
    pv->addWidget(VytvorInformacniPruh());
    // Page 0 is the catalogue page "KatalixDVD" and page 1 is the hidden "Pomocne". ZobrazStranku
    // picks a page by these object names, while AktivujNastaveni and FormActivate assume the
    // catalogue is index 0.
    gPlocha = new QStackedWidget(plocha);
    gPlocha->setObjectName(QStringLiteral("gPlocha"));
    auto* stranka = new QWidget(gPlocha);
    stranka->setObjectName(QStringLiteral("KatalixDVD"));
    auto* sh = new QHBoxLayout(stranka);
    sh->setContentsMargins(0, 0, 0, 0);
    // The sidebar has stretch 0 and the list area has stretch 1, so resizing the window only
    // widens the list area. Neither side can collapse. Each drag stores the sidebar's new width
    // through NastavSirkuSidebaru.
    splitSidebar = new QSplitter(Qt::Horizontal, stranka);
    splitSidebar->setObjectName(QStringLiteral("splitSidebar"));
    splitSidebar->setHandleWidth(5);
    splitSidebar->setChildrenCollapsible(false);
    splitSidebar->addWidget(VytvorSidebar());
    splitSidebar->addWidget(VytvorPlochu());
    splitSidebar->setStretchFactor(0, 0);
    splitSidebar->setStretchFactor(1, 1);
    connect(splitSidebar, &QSplitter::splitterMoved, this,
            [this](int, int) { NastavSirkuSidebaru(pSidebar->width()); });
    sh->addWidget(splitSidebar);
    gPlocha->addWidget(stranka);
    // The hidden page with the pictures used elsewhere.
    auto* pomocne = new QWidget(gPlocha);
    pomocne->setObjectName(QStringLiteral("Pomocne"));
    struct Obr {
        const char* jmeno;
        const char* obrazek;
    };
    // Each label gets an object name so it can be found by name. The page is never made current,
    // so the labels are never shown.
    for (const Obr& o :
         {Obr{"imgTypAudio", "audio"}, Obr{"imgTypVideo", "video"}, Obr{"imgTypKniha", "kniha"},
          Obr{"imgTypOsoba", "osoba"}, Obr{"imgTypInformace", "info"}}) {
        auto* l = new QLabel(pomocne);
        l->setObjectName(QString::fromLatin1(o.jmeno));
        l->setPixmap(vzhled::Obrazek(o.obrazek));
    }
    auto* obal = new QLabel(pomocne);
    obal->setObjectName(QStringLiteral("imgObalPomocny"));
    obal->setPixmap(vzhled::Obrazek("obal", 135));
    obal->setToolTip(U("Kliknutím přepnete do nastavení obalů..."));
    auto* neni = new QLabel(pomocne);
    neni->setObjectName(QStringLiteral("imgNahledNeni"));
    // This built-in picture stays only if neni.bmp below cannot be found or loaded.
    neni->setPixmap(vzhled::Obrazek("obal", 135));
    gPlocha->addWidget(pomocne);
    // The catalogue page is shown first.
    gPlocha->setCurrentIndex(0);
    pv->addWidget(gPlocha, 1);
    v->addWidget(plocha, 1);
    v->addWidget(VytvorStavovyRadek());
    setCentralWidget(stred);
    // The menu actions carry object names that ZaskrtniMenu and AktivujNastaveni look up with
    // findChild.
    VytvorMenu();
    NastavTextovePopupMenu(this);

    // Step 7: the status bar's initial state; step 8: the one notebook tab; step 9: the
    // information bar hidden.
    G().NastavStavovyText(0, Cp("Připraven"));
    NastavStavovyText(U("Připraven"));
    NastavAkci(QString(), false, -1);
    NastavVerzi(true);
    NastavOnline(false, true);
    // A height of 0 hides the bar but keeps it in the layout; SkryjInformace returns it to this
    // same state. btnInfoZavrit passes the tag to VymazAktivniInformaci, and -1 is its value
    // before any information has been shown.
    pInfo->setFixedHeight(0);
    labelInfo->setProperty("tag", -1);

    // Step 10: the picture of a record without covers, from the program folder.
    const std::string neniBmp = TNCommon::Globalni().NastavSlozkuProgramu() + "neni.bmp";
    QPixmap bmp;
    // The picture is replaced only when the file exists and loads as a pixmap.
    if (TNCommon::Globalni().SouborExistuje(neniBmp) && bmp.load(QString::fromStdString(neniBmp)))
        neni->setPixmap(bmp);

    // A first tab is added only when none exist; tab 0 is then activated in either case.
    if (G().Zalozky.Pocet() == 0) G().PridejZalozku("Katalix", "KatalixDVD", "fastKatalixDVD");
    G().AktivujZalozku(0);

    // With spustit false the window is built but the program is not started: no SpustProgram, no
    // titles and no final initialisation.
    if (spustit) {
        G().SpustProgram();
        if (G().KonecPriPrihlaseni) return; // "Ukončit program" on the login page at start
        G().NastavTitulky();
        DokonciInicializaciProgramu();
        PrepocitejRozlozeni();
    }
}

// Order matters. The search thread is ended first, and the other threads are ended in this body,
// before the dispecer_ member is destroyed. Any hand-over they make while ending still finds this
// window's dispatcher.
TfrmMain::~TfrmMain() {
    if (hledani_) hledani_->Ukonci();
    // No thread outlives the window, also one destroyed without its close (their hand-overs go
    // through this window's dispatcher).
    if (G().Online || G().Aktualizace || G().Zvuk) {
        // Network requests in flight are aborted so the threads can end. The flag is cleared again
        // once they are joined and released.
        PrerusitSit() = true;
        G().UkonciVlakna();
        G().Online.reset();
        G().Aktualizace.reset();
        G().Zvuk.reset();
        PrerusitSit() = false;
    }
    seam::NastavHlavniOkno(predchoziOkno_);
    // The registration is cleared only if it still points to this window, so a newer window's
    // registration survives.
    if (TZasobnikDialogu::Globalni().HlavniOkno == this) {
        TZasobnikDialogu::Globalni().HlavniOkno = nullptr;
        TZasobnikDialogu::Globalni().UlozHodnotyOkna = nullptr;
    }
}

// The information bar is a 24-pixel gradient row with an icon, a clickable TOdkaz that calls
// labelInfoClick, and a close button. The 5-pixel bottom margin separates it from the page
// beneath.
QWidget* TfrmMain::VytvorInformacniPruh() {
    pInfo = new QWidget(this);
    pInfo->setObjectName(QStringLiteral("pInfo"));
    auto* v = new QVBoxLayout(pInfo);
    v->setContentsMargins(0, 0, 0, 5);
    auto* vnitrni = new TPrechod(vzhled::VyberFokus, QColor(0, 64, 128), true, pInfo);
    vnitrni->setObjectName(QStringLiteral("pInfo0"));
    vnitrni->setFixedHeight(24);
    auto* h = new QHBoxLayout(vnitrni);
    h->setContentsMargins(6, 0, 1, 0);
    auto* ikona = new QLabel(vnitrni);
    ikona->setPixmap(vzhled::Obrazek("info"));
    h->addWidget(ikona);
    auto* odkaz = new TOdkaz(
        QString(), [this] { labelInfoClick(); }, vnitrni, Qt::white, Qt::yellow, true);
    odkaz->setFont(vzhled::Arial(11, true));
    labelInfo = odkaz;
    labelInfo->setObjectName(QStringLiteral("labelInfo"));
    h->addWidget(labelInfo, 1);
    btnInfoZavrit = new QToolButton(vnitrni);
    btnInfoZavrit->setObjectName(QStringLiteral("btnInfoZavrit"));
    btnInfoZavrit->setText(QStringLiteral("X"));
    btnInfoZavrit->setToolTip(U("Zavřít informační pruh"));
    btnInfoZavrit->setAutoRaise(true);
    btnInfoZavrit->setFixedSize(20, 20);
    connect(btnInfoZavrit, &QToolButton::clicked, this,
            [this] { VymazAktivniInformaci(labelInfo->property("tag").toInt()); });
    h->addWidget(btnInfoZavrit);
    v->addWidget(vnitrni);
    return pInfo;
}

// Builds three stacked blocks: navigation, search and filter. Only the filter block stretches to
// take the remaining height.
QWidget* TfrmMain::VytvorSidebar() {
    pSidebar = new QWidget(this);
    pSidebar->setObjectName(QStringLiteral("pSidebar"));
    pSidebar->setMinimumWidth(30);
    pSidebar->setAutoFillBackground(true);
    vzhled::NastavPozadi(pSidebar, vzhled::Sediva);
    auto* v = new QVBoxLayout(pSidebar);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Block 1: the program and the navigation buttons.
    v->addWidget(TitulekBloku(&sidebarNadpis_, Q(G().TitulekProgramu(true, true)), pSidebar));
    struct Nav {
        const char* jmeno;
        const char* text;
        const char* ikona;
        int tag;
    };
    // A tag of 1, 2 or 3 is the record type passed to PridatZaznamPrimo. A tag of 0 means the
    // click handler is chosen by the button's name below. Each button also keeps its tag as the
    // "tag" property.
    for (const Nav& n : {Nav{"btnNoveAudio", "Přidat nové Audio", "audio", 1},
                         Nav{"btnNoveVideo", "Přidat nové Video", "video", 2},
                         Nav{"btnNovaKniha", "Přidat novou Knihu", "kniha", 3},
                         Nav{"btnUpravitZaznam", "Upravit záznam / Detail", "zaznam", 0},
                         Nav{"btnPujcitVratit", "Půjčit / Vrátit", "osoba", 0},
                         Nav{"btnPrehledPujcek", "Přehled půjček", "novy", 0},
                         Nav{"btnAdresarKontaktu", "Adresář kontaktů", "adresar", 0}}) {
        auto* b = new QPushButton(vzhled::Ikona(n.ikona), U(n.text), pSidebar);
        b->setObjectName(QString::fromLatin1(n.jmeno));
        b->setFlat(true);
        b->setFixedHeight(24);
        b->setFont(vzhled::Arial(11, true));
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty("tag", n.tag);
        // Under high contrast the panel takes the palette's background, so the texts take its colours.
        b->setStyleSheet(
            vzhled::VysokyKontrast()
                ? QStringLiteral(
                      "QPushButton { text-align: left; padding-left: 8px; border: none; color: "
                      "palette(window-text); }"
                      "QPushButton:hover { text-decoration: underline; }"
                      "QPushButton:focus { border: 1px dotted palette(window-text); padding-left: 7px; }"
                      "QPushButton:disabled { color: palette(mid); }")
                : QStringLiteral(
                      "QPushButton { text-align: left; padding-left: 8px; border: none; color: black; }"
                      "QPushButton:hover { color: navy; text-decoration: underline; }"
                      "QPushButton:focus { color: navy; border: 1px dotted navy; padding-left: 7px; }"
                      "QPushButton:disabled { color: rgb(192,192,192); }"));
        v->addWidget(b);
        // Buttons with tag 0 are told apart by name; the last branch is btnAdresarKontaktu.
        const std::string jmeno = n.jmeno;
        if (n.tag > 0) {
            const int typ = n.tag;
            connect(b, &QPushButton::clicked, this, [this, typ] { PridatZaznamPrimo(typ); });
        } else if (jmeno == "btnUpravitZaznam") {
            // The edit and lend buttons are kept in members so the window can reach them later;
            // the others are reachable only by object name.
            btnUpravitZaznam_ = b;
            connect(b, &QPushButton::clicked, this, [this] { UpravitZaznam(); });
        } else if (jmeno == "btnPujcitVratit") {
            btnPujcitVratit_ = b;
            connect(b, &QPushButton::clicked, this, [this] { PujcitVratit(); });
        } else if (jmeno == "btnPrehledPujcek") {
            connect(b, &QPushButton::clicked, this, [this] {
                // The list is refreshed once UniDialog returns.
                UniDialog("Pujcky", -1, -1);
                ObnovSeznam();
            });
        } else {
            connect(b, &QPushButton::clicked, this, [this] { UniDialog("Adresar", -1, -1); });
        }
    }
    v->addSpacing(5);

    // Block 2: search.
    auto* hledani = new QWidget(pSidebar);
    hledani->setObjectName(QStringLiteral("pHledani"));
    // A fixed 112 px holds the title strip, the edit, the combo and the button row.
    hledani->setFixedHeight(112);
    auto* hv = new QVBoxLayout(hledani);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->addWidget(TitulekBloku(nullptr, U("Hledání"), hledani));
    auto* hvn = new QVBoxLayout;
    hvn->setContentsMargins(8, 4, 8, 4);
    hvn->setSpacing(4);
    editHledat = new QLineEdit(hledani);
    editHledat->setObjectName(QStringLiteral("editHledat"));
    editHledat->setAccessibleName(U("Hledání"));
    editHledat->setMaxLength(512);
    hvn->addWidget(editHledat);
    comboKdeHledat = new QComboBox(hledani);
    comboKdeHledat->setObjectName(QStringLiteral("comboKdeHledat"));
    // Index 0 means all items; AktivujNastaveni resets the combo to it.
    for (const char* t : {"Všechny položky", "Název", "Původní název", "Interpret / Režie / Autor", "Popis",
                          "Poznámka", "Jazyk", "Země původu"})
        comboKdeHledat->addItem(U(t));
    comboKdeHledat->setMaxVisibleItems(22);
    hvn->addWidget(comboKdeHledat);
    auto* hb = new QHBoxLayout;
    hb->addStretch(1);
    // The extended search button exists but stays disabled and hidden.
    auto* rozsirene = new QPushButton(U("Rozšířené"), hledani);
    rozsirene->setObjectName(QStringLiteral("btnRozsireneHledani"));
    rozsirene->setEnabled(false);
    rozsirene->setVisible(false);
    hb->addWidget(rozsirene);
    hb->addSpacing(4);
    btnNajit = new QPushButton(U("Najít"), hledani);
    btnNajit->setObjectName(QStringLiteral("btnNajit"));
    btnNajit->setFont(vzhled::Arial(11, true));
    hb->addWidget(btnNajit);
    hvn->addLayout(hb);
    hv->addLayout(hvn);
    hv->addStretch(1);
    v->addWidget(hledani);
    // Najít is enabled only while W(...) of the entered text has a size of 2 or more. Otherwise it
    // is disabled and its tooltip asks for a longer term.
    auto najitStav = [this] {
        const bool ok = W(editHledat->text()).size() >= 2;
        btnNajit->setEnabled(ok);
        btnNajit->setToolTip(ok ? U("Klikněte pro vyhledání výrazu.")
                                : U("Nejprve zadejte minimálně dvoupísmenný hledaný výraz."));
    };
    connect(editHledat, &QLineEdit::textChanged, this, [najitStav](const QString&) { najitStav(); });
    // Enter in the edit calls btnNajitClick directly, without going through the button's enabled
    // state.
    connect(editHledat, &QLineEdit::returnPressed, this, [this] { btnNajitClick(); });
    connect(btnNajit, &QPushButton::clicked, this, [this] { btnNajitClick(); });
    // textChanged is not emitted for the initial empty text, so the state is set once here.
    najitStav();
    v->addSpacing(5);

    // Block 3: filter.
    auto* filtr = new QWidget(pSidebar);
    filtr->setObjectName(QStringLiteral("pFiltr"));
    auto* fv = new QVBoxLayout(filtr);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->addWidget(TitulekBloku(nullptr, U("Filtr"), filtr));
    auto* fvn = new QVBoxLayout;
    fvn->setContentsMargins(8, 4, 8, 4);
    fvn->setSpacing(4);
    comboFiltr = new QComboBox(filtr);
    comboFiltr->setObjectName(QStringLiteral("comboFiltr"));
    for (const char* t : {"Žádný filtr", "Audio", "Video", "Knihy"})
        comboFiltr->addItem(U(t));
    comboFiltrPujcene = new QComboBox(filtr);
    comboFiltrPujcene->setObjectName(QStringLiteral("comboFiltrPujcene"));
    for (const char* t : {"Půjčené i nepůjčené", "Jen nepůjčené", "Jen půjčené"})
        comboFiltrPujcene->addItem(U(t));
    for (QComboBox* c : {comboFiltr, comboFiltrPujcene}) {
        c->setMaxVisibleItems(22);
        fvn->addWidget(c);
    }
    auto* fb = new QHBoxLayout;
    fb->addStretch(1);
    auto* rozsirenyFiltr = new QPushButton(U("Rozšířený filtr"), filtr);
    rozsirenyFiltr->setObjectName(QStringLiteral("btnRozsirenyFiltr"));
    rozsirenyFiltr->setEnabled(false);
    rozsirenyFiltr->setVisible(false);
    fb->addWidget(rozsirenyFiltr);
    fb->addSpacing(4);
    btnZrusitFiltr = new QPushButton(U("Zrušit filtr"), filtr);
    btnZrusitFiltr->setObjectName(QStringLiteral("btnZrusitFiltr"));
    fb->addWidget(btnZrusitFiltr);
    fvn->addLayout(fb);
    fv->addLayout(fvn);
    fv->addStretch(1);
    v->addWidget(filtr, 1);
    // activated is emitted only on a user's choice, not on setCurrentIndex. Resetting the combos
    // in AktivujNastaveni therefore does not run these handlers.
    connect(comboFiltr, &QComboBox::activated, this, [this](int) { comboFiltrChange(); });
    connect(comboFiltrPujcene, &QComboBox::activated, this, [this](int) { comboFiltrPujceneChange(); });
    connect(btnZrusitFiltr, &QPushButton::clicked, this, [this] { btnZrusitFiltrClick(); });
    return pSidebar;
}

QWidget* TfrmMain::VytvorPlochu() {
    p2Plocha2 = new QWidget(this);
    p2Plocha2->setObjectName(QStringLiteral("p2Plocha2"));
    auto* v = new QVBoxLayout(p2Plocha2);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The heading is moved into nadpisPanel and placed by hand at (2, 3), not through a layout.
    // The panel's height is the bold 16-point font's height plus 8, which leaves room for the
    // shadow.
    label2Nadpis = new TStinovyText(Qt::black, Qt::white, vzhled::Arial(16, true), p2Plocha2);
    label2Nadpis->NastavJmena(QStringLiteral("label2Nadpis"), QStringLiteral("label2NadpisStin"));
    label2Nadpis->setContentsMargins(0, 0, 0, 0);
    auto* nadpisPanel = new QWidget(p2Plocha2);
    nadpisPanel->setFixedHeight(QFontMetrics(vzhled::Arial(16, true)).height() + 8);
    label2Nadpis->setParent(nadpisPanel);
    label2Nadpis->move(2, 3);
    v->addWidget(nadpisPanel);

    // The list sits above the preview. The list has stretch 1 and the preview 0, so extra height
    // goes to the list.
    split2Detail = new QSplitter(Qt::Vertical, p2Plocha2);
    split2Detail->setObjectName(QStringLiteral("split2Detail"));
    split2Detail->setHandleWidth(5);
    split2Detail->setChildrenCollapsible(false);
    auto* seznamPanel = new QFrame(split2Detail);
    seznamPanel->setObjectName(QStringLiteral("p2Seznam"));
    seznamPanel->setFrameShape(QFrame::Box);
    seznamPanel->setStyleSheet(QStringLiteral("QFrame#p2Seznam { border: 1px solid rgb(123,162,231); }"));
    auto* sv = new QVBoxLayout(seznamPanel);
    sv->setContentsMargins(1, 1, 1, 1);
    sv->setSpacing(0);
    header2Seznam_ = new THlavickaSeznamu(seznamPanel);
    header2Seznam_->setObjectName(QStringLiteral("header2Seznam"));
    header2Seznam_->setFont(vzhled::Arial(11));
    header2Seznam_->setContextMenuPolicy(Qt::CustomContextMenu);
    header2Seznam_->setFixedHeight(QFontMetrics(vzhled::Arial(11)).height() + 6);
    sv->addWidget(header2Seznam_);
    list2Seznam_ = new TSeznam(seznamPanel);
    list2Seznam_->setObjectName(QStringLiteral("list2Seznam"));
    list2Seznam_->setFont(vzhled::Arial(11));
    sv->addWidget(list2Seznam_, 1);
    // The progress bar is a child of the list, so it floats over the rows. It stays hidden and
    // zero-width until ZobrazPrubeh sizes and shows it.
    progresHledani = new QProgressBar(list2Seznam_);
    progresHledani->setObjectName(QStringLiteral("progresHledani"));
    progresHledani->setTextVisible(false);
    progresHledani->setGeometry(20, 20, 0, 16);
    progresHledani->hide();
    split2Detail->addWidget(seznamPanel);
    split2Detail->addWidget(VytvorNahled());
    split2Detail->setStretchFactor(0, 1);
    split2Detail->setStretchFactor(1, 0);
    // After a drag the preview height is first limited by OmezVyskuNahledu, then remembered in
    // vyskaNahledu_. Hodnoty reports that value, and the settings store it.
    connect(split2Detail, &QSplitter::splitterMoved, this, [this](int, int) {
        OmezVyskuNahledu();
        vyskaNahledu_ = p2Detail->height();
    });
    v->addWidget(split2Detail, 1);

    auto* spodek = new QWidget(p2Plocha2);
    spodek->setFixedHeight(21);
    auto* sh = new QHBoxLayout(spodek);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(0);
    tabset2Zalozky = new QTabBar(spodek);
    tabset2Zalozky->setObjectName(QStringLiteral("tabset2Zalozky"));
    tabset2Zalozky->setShape(QTabBar::RoundedSouth);
    tabset2Zalozky->setDrawBase(false);
    tabset2Zalozky->setExpanding(false);
    tabset2Zalozky->setFont(vzhled::Arial(11));
    // Tab indices 0 to 3 match the four Filtry entries that PriDvojkliku indexes. PoHledani
    // switches to index 3, the search results.
    for (const char* t : {" Databáze ", " Seznam přání ", " Smazané ", " Hledání "})
        tabset2Zalozky->addTab(U(t));
    tabset2Zalozky->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: white; color: black; border: 1px solid "
                       "rgb(160,160,160); border-top: none; padding: 1px 6px; "
                       "margin-right: -1px; height: 17px; }"
                       "QTabBar::tab:selected { background: rgb(239,235,215); }"));
    // When zalozkaTag_ is set, the next tab change is swallowed once and the flag cleared, so a
    // tab set from code does not run ZobrazZalozku. The i >= 0 test skips the -1 that QTabBar
    // reports when it has no current tab.
    connect(tabset2Zalozky, &QTabBar::currentChanged, this, [this](int i) {
        if (zalozkaTag_) {
            zalozkaTag_ = false;
            return;
        }
        if (i >= 0) ZobrazZalozku(i);
    });
    sh->addWidget(tabset2Zalozky, 1);
    p2Doporucit = new TPrechod(QColor(255, 253, 185), Qt::white, true, spodek);
    p2Doporucit->setObjectName(QStringLiteral("p2Doporucit"));
    p2Doporucit->setFixedWidth(154);
    auto* dh = new QHBoxLayout(p2Doporucit);
    dh->setContentsMargins(0, 0, 0, 0);
    auto* doporucit = new TOdkaz(
        U("Doporučit program známému"), [this] { UniDialog("DoporucitProgram", 0, 0); }, p2Doporucit);
    doporucit->setAlignment(Qt::AlignCenter);
    doporucit->setFont(vzhled::Arial(11));
    label2doporucit = doporucit;
    label2doporucit->setObjectName(QStringLiteral("label2doporucit"));
    label2doporucit->setContextMenuPolicy(Qt::CustomContextMenu);
    dh->addWidget(label2doporucit);
    sh->addWidget(p2Doporucit);
    v->addWidget(spodek);
    // The narrowest list area in which nothing overlaps: all four tabs beside the recommend link,
    // and the preview's type beside its right-aligned rating.
    tabset2Zalozky->ensurePolished();
    const QFontMetrics tucne(vzhled::Arial(13, true));
    const int nahled = labelNahledTyp_->x() + tucne.horizontalAdvance(QStringLiteral("VIDEO")) + 12 +
                       labelNahledHodnoceni2_->width() + 4 + tucne.horizontalAdvance(QStringLiteral("100%")) +
                       16 + scrollNahled->verticalScrollBar()->sizeHint().width() + 4;
    p2Plocha2->setMinimumWidth(
        std::max(nahled, tabset2Zalozky->sizeHint().width() + p2Doporucit->width() + 2));

    // The list's wiring.
    TSeznam* s = list2Seznam_;
    // The row is drawn by kresleni_, which takes the rectangle before the row index.
    s->KresliRadek = [this](QPainter& p, int r, const QRect& rect, bool vybran, bool aktualni, bool fokus) {
        kresleni_->Kresli(p, rect, r, vybran, aktualni, fokus);
    };
    s->PriZmeneVyberu = [this] { list2SeznamClick(); };
    s->PoStiskuMysi = [this](Qt::MouseButton b, QPoint pos, bool radek) { PoStiskuMysi(b, pos, radek); };
    s->PriUvolneniMysi = [this] { ZapisStavovyRadek(); };
    // With no current row, or one marked BezAktualnihoRadku, a double-click adds a record;
    // otherwise it edits the current one. The clamp keeps the index inside Filtry, so an
    // AktualniZalozka of 5 reads entry 3.
    s->PriDvojkliku = [this] {
        const TNFiltr& f = Databaze().Filtry[size_t(std::clamp(Databaze().AktualniZalozka, 0, 3))];
        if (f.AktualniRadek < 0 || f.BezAktualnihoRadku)
            PridatZaznam();
        else
            UpravitZaznam();
    };
    // Keys with Ctrl or Alt return false without reaching KlavesaSeznamu.
    s->PriKlavese = [this](int k, Qt::KeyboardModifiers m) {
        if (m & (Qt::ControlModifier | Qt::AltModifier)) return false;
        return KlavesaSeznamu(k);
    };
    // Horizontal scrolling of the list shifts the header by the same amount, keeping the columns
    // aligned.
    s->PriVodorovnemPosunu = [this](int posun) { header2Seznam_->setOffset(posun); };
    s->PocetSloupcu = [this] { return kresleni_->PocetSloupcu(); };
    s->TitulekSloupce = [this](int c) { return kresleni_->TitulekSloupce(c); };
    s->TextBunky = [this](int r, int c) { return kresleni_->TextBunky(r, c); };
    // Column widths are read from the header sections, so the header is the single source of the
    // widths.
    s->SirkaSloupce = [this](int c) { return header2Seznam_->sectionSize(c); };
    header2Seznam_->PriKliknuti = [this](int k) { header2SeznamSectionClick(k); };
    header2Seznam_->PriZmeneSirkySekce = [this] { header2SeznamSectionResize(); };
    header2Seznam_->PriZmeneVelikosti = [this] { header2SeznamResize(); };
    return p2Plocha2;
}

// The status row is a fixed 27-pixel strip of sunken gradient panels. Only the text panel
// stretches; the action, version and on-line panels take their natural width.
QWidget* TfrmMain::VytvorStavovyRadek() {
    pBottom = new QWidget(this);
    pBottom->setObjectName(QStringLiteral("pBottom"));
    pBottom->setFixedHeight(27);
    auto* h = new QHBoxLayout(pBottom);
    h->setContentsMargins(0, 2, 0, 1);
    h->setSpacing(2);
    auto panel = [this](const char* jmeno) {
        auto* p = new TPrechod(vzhled::Okno, QColor(222, 217, 188), true, pBottom);
        p->setObjectName(QString::fromLatin1(jmeno));
        p->NastavKroky(23);
        p->NastavZapusteny(true);
        return p;
    };
    auto* p0 = panel("pStatus0");
    labelStatusText = Popisek(QString(), p0, vzhled::Tahoma(11));
    labelStatusText->setObjectName(QStringLiteral("labelStatusText"));
    labelStatusText->move(6, 5);
    auto* p0l = new QHBoxLayout(p0);
    p0l->setContentsMargins(6, 0, 6, 0);
    p0l->addWidget(labelStatusText);
    h->addWidget(p0, 1);
    pStatusAkce = panel("pStatusAkce");
    imgStatusAkce = new QLabel(pStatusAkce);
    imgStatusAkce->setGeometry(5, 3, 16, 16);
    labelStatusAkce = Popisek(QString(), pStatusAkce, vzhled::Tahoma(11));
    labelStatusAkce->setObjectName(QStringLiteral("labelStatusAkce"));
    h->addWidget(pStatusAkce);
    pStatusVerze = panel("pStatusVerze");
    labelStatusVerze = Popisek(QString(), pStatusVerze, vzhled::Tahoma(11));
    labelStatusVerze->setObjectName(QStringLiteral("labelStatusVerze"));
    h->addWidget(pStatusVerze);
    pStatusOnline = panel("pStatusOnline");
    imgStatusOnline = new QLabel(pStatusOnline);
    imgStatusOnline->setGeometry(5, 4, 16, 16);
    labelStatusOnline = Popisek(QString(), pStatusOnline, vzhled::Tahoma(11));
    labelStatusOnline->setObjectName(QStringLiteral("labelStatusOnline"));
    // The asterisk starts hidden. timerHodinyTimer shows or hides it each second from
    // StahujeAktualizaci.
    labelStahuji = Popisek(QStringLiteral("*"), pStatusOnline, vzhled::Arial(19, true));
    labelStahuji->setObjectName(QStringLiteral("labelStahuji"));
    vzhled::ObarviText(labelStahuji, QColor(128, 128, 0));
    labelStahuji->setToolTip(U("Stahuji data pro automatickou aktualizaci"));
    labelStahuji->hide();
    h->addWidget(pStatusOnline);
    return pBottom;
}

// ---- life cycle ------------------------------------------------------------------------------

void TfrmMain::DokonciInicializaciProgramu() {
    G().DokonciInicializaciProgramu();
}

// A name that matches no action is ignored.
void TfrmMain::ZaskrtniMenu(std::string_view polozka, bool zaskrtnuto) {
    if (auto* a = findChild<QAction*>(QString::fromLatin1(polozka.data(), qsizetype(polozka.size()))))
        a->setChecked(zaskrtnuto);
}

// The loop does not stop at the first match. A name that matches no page leaves the current page
// unchanged.
void TfrmMain::ZobrazStranku(std::string_view stranka) {
    for (int i = 0; i < gPlocha->count(); ++i)
        if (gPlocha->widget(i)->objectName() ==
            QString::fromLatin1(stranka.data(), qsizetype(stranka.size())))
            gPlocha->setCurrentIndex(i);
}

// These string_view overloads only convert their text and forward to the QString overloads.
void TfrmMain::NastavStavovyText(std::string_view text) {
    NastavStavovyText(Q(text));
}
void TfrmMain::NastavAkci(std::string_view text, bool viditelna, int32_t ikona) {
    NastavAkci(Q(text), viditelna, int(ikona));
}
void TfrmMain::NastavTitulky(std::string_view titulekOkna, std::string_view nadpis) {
    NastavTitulky(Q(titulekOkna), Q(nadpis));
}

// Stopping the animation first keeps it from growing the bar again after it collapses.
void TfrmMain::SkryjInformace() {
    timerAnimace->stop();
    pInfo->setFixedHeight(0);
}

// The window size has floors of 200 × 150, so a stored width of 0 becomes 200. When OknoX and
// OknoY are both -1, the window is centred on its screen's available area. For example, a 1920 ×
// 1040 area at (0, 0) and an 800 × 600 window give the position (560, 220). If only one of them is
// -1, the stored pair is used as it is.
void TfrmMain::AktivujNastaveni() {
    TNSetup& s = Nastaveni();
    gPlocha->setCurrentIndex(0);
    NastavStavovyRadek(s.Cislo("ZobrazovatStavovyRadek") != 0);
    NastavSirkuSidebaru(s.Cislo("SirkaSidebaru"));
    NastavPoziciSidebaru(s.Cislo("PoziceSidebaru2"));
    const int w = std::max(200, s.Cislo("SirkaOkna")), h = std::max(150, s.Cislo("VyskaOkna"));
    resize(w, h);
    const int x = s.Cislo("OknoX"), y = s.Cislo("OknoY");
    if (x == -1 && y == -1) {
        if (QScreen* scr = screen()) {
            const QRect a = scr->availableGeometry();
            move(a.left() + (a.width() - w) / 2, a.top() + (a.height() - h) / 2);
        }
    } else {
        move(x, y);
    }
    // The window is maximised only after its normal size and position are set, so leaving the
    // maximised state returns to them.
    if (s.Cislo("Maximalizovano")) setWindowState(windowState() | Qt::WindowMaximized);
    if (auto* a = findChild<QAction*>(QStringLiteral("mnuPovolitZvuk")))
        a->setChecked(s.Cislo("PovolitZvuk") != 0);
    // After a switch of account the running sound thread follows the new account's setting.
    if (auto* zvuk = dynamic_cast<TZvuk*>(G().Zvuk.get())) zvuk->Povoleno = s.Cislo("PovolitZvuk") != 0;
    NastavOdkazDoporucit(s.Cislo("ZobrazovatOdkazDoporucitProgramZnamemu") != 0);
    G().NastavTitulky();
    if (auto* a = findChild<QAction*>(QStringLiteral("mnuPovolitAutomatickouAktualizaci")))
        a->setChecked(s.Cislo("PovolitAutomatickouAktualizaci") != 0);
    if (auto* a = findChild<QAction*>(QStringLiteral("mnuFlashDisk"))) a->setChecked(G().RezimFlashDisku());
    // The column view mode is clamped to 0 to 3. Exactly the matching one of mnuZobrazeni0 to
    // mnuZobrazeni3 is checked.
    const int mode = std::clamp(s.Cislo("TypZobrazeniSloupcu"), 0, 3);
    for (int i = 0; i < 4; ++i)
        if (auto* a = findChild<QAction*>(QStringLiteral("mnuZobrazeni%1").arg(i))) a->setChecked(i == mode);
    Databaze().TypZobrazeniSloupcu = mode;
    if (auto* a = findChild<QAction*>(QStringLiteral("mnuPovolitZalohovaniDB")))
        a->setChecked(s.Cislo("PovolitZalohovaniMediaListu") != 0);
    if (auto* a = findChild<QAction*>(QStringLiteral("mnuPovolitZalohovaniKontaktu")))
        a->setChecked(s.Cislo("PovolitZalohovaniKontaktu") != 0);
    vyskaNahledu_ = s.Cislo("VyskaNahledu");
    nahledSkryt_ = true; // the stored height is applied when the panel shows
    if (auto* a = findChild<QAction*>(QStringLiteral("mnuNahled")))
        a->setChecked(s.Cislo("ZobrazitNahled") != 0);
    // Search and both filters are reset before the list is rebuilt, so the new list is unfiltered.
    editHledat->clear();
    comboKdeHledat->setCurrentIndex(0);
    comboFiltr->setCurrentIndex(0);
    comboFiltrPujcene->setCurrentIndex(0);
    ObnovSeznam();
    pristupnost::Pojmenuj(this);
}

// The preview height is limited first, then the header's columns are fitted to the resulting
// width.
void TfrmMain::PrepocitejRozlozeni() {
    OmezVyskuNahledu();
    header2SeznamResize();
}

void TfrmMain::timerStartTimer() {
    timerStart->stop();
    // The search thread is created only once. Later runs of this handler skip to the thread
    // checks.
    if (!hledani_) {
        hledani_ = std::make_unique<THledani>(Databaze());
        // Work from the search thread runs on the main thread, posted: the thread never waits for
        // the window, so it cannot block a command that waits for the record lock.
        hledani_->Dispecer = [this](std::function<void()> prace) {
            if (G().Zavira.load()) return false;
            // Returns false when closing has begun or the call cannot be queued. The work is
            // queued and never waited for.
            return QMetaObject::invokeMethod(this, std::move(prace), Qt::QueuedConnection);
        };
        hledani_->ZobrazPrubeh = [this](int32_t maximum) {
            // A negative maximum hides the bar and zeroes its width. Otherwise the range is at
            // least 0 to 1, because a 0 to 0 range would make QProgressBar show a busy indicator.
            // The bar is the list's width less 40, so a 600 px list gives 560 and a list under 40
            // px gives 0.
            if (maximum < 0) {
                progresHledani->hide();
                progresHledani->resize(0, progresHledani->height());
                return;
            }
            progresHledani->setRange(0, std::max(1, maximum));
            progresHledani->setValue(0);
            progresHledani->setGeometry(20, 20, std::max(0, list2Seznam_->width() - 40), 16);
            progresHledani->show();
            progresHledani->raise();
        };
        hledani_->NastavPrubeh = [this](int32_t i) { progresHledani->setValue(i); };
        hledani_->PoHledani = [this] {
            ZobrazZalozku(3);
            list2Seznam_->setFocus();
        };
        hledani_->Spust();
    }
    // The on-line and sound threads belong to the application object, which ends them at close.
    if (!G().Online) SpustOnline();
    // The sound thread reads its Povoleno setting before Spust, so it starts in the configured
    // state.
    if (!G().Zvuk) {
        auto zvuk = std::make_unique<TZvuk>(G().Data().common->NastavSlozkuProgramu());
        zvuk->Povoleno = Nastaveni().Cislo("PovolitZvuk") != 0;
        zvuk->Spust();
        G().Zvuk = std::move(zvuk);
    }
}

void TfrmMain::SpustOnline() {
    // No new on-line thread is started once closing has begun. The thread is started before
    // G().Online takes ownership of it.
    if (G().Zavira.load()) return;
    auto online = std::make_unique<TOnline>(G());
    online->Spust();
    G().Online = std::move(online);
}

void TfrmMain::timerHodinyTimer() {
    // The upload waits until the pause counter reaches 15.
    const int32_t pauza = G().PauzaNahravani.load();
    // Values 1 to 14 go up by one each second, while 0 and anything from 15 up are left alone. A
    // counter set to 1 therefore reaches 15 after 14 ticks.
    if (pauza >= 1 && pauza <= 14) G().PauzaNahravani = pauza + 1;
    // A search thread that ended through an error is replaced here.
    if (hledani_) hledani_->ObsluzHodiny();
    // An on-line thread that ended through an error is replaced.
    if (G().RestartOnline.exchange(false)) {
        if (G().Online) G().Online->Ukonci();
        SpustOnline();
    }
    labelStahuji->setVisible(G().StahujeAktualizaci.load());
}

void TfrmMain::FormActivate() {
    // Focus goes to the list only while the catalogue page is showing.
    if (isVisible() && gPlocha->currentIndex() == 0) list2Seznam_->setFocus(Qt::ActiveWindowFocusReason);
}

void TfrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The layout knows its sizes only now: the stored preview height and the column fit.
    if (!zobrazeno_) {
        // The first showing is the only time this runs; later shows keep the user's layout.
        zobrazeno_ = true;
        nahledSkryt_ = true;
        AktualizujNahled();
        PrepocitejRozlozeni();
    }
}

// The "aktivni" property stays true while a modal dialog or popup holds the focus. Returning from
// it is therefore not counted as a new activation, and FormActivate runs only when the window
// regains activation from outside.
bool TfrmMain::event(QEvent* e) {
    // Only the main window's own activation, never the return from a message box.
    if (e->type() == QEvent::WindowActivate && !QApplication::activeModalWidget() &&
        !property("aktivni").toBool()) {
        setProperty("aktivni", true);
        FormActivate();
    } else if (e->type() == QEvent::WindowDeactivate) {
        setProperty("aktivni", QApplication::activeModalWidget() != nullptr ||
                                   QApplication::activePopupWidget() != nullptr);
    }
    return QMainWindow::event(e);
}

// A maximised window reports its normal geometry, so the saved size is the one it returns to.
// ramec is the frame's offset from the client area. Example: pos() (100, 80) with a client
// top-left at (108, 111) gives (-8, -31), so normal geometry at (108, 111) is saved as (100, 80).
HodnotyOkna TfrmMain::Hodnoty() const {
    HodnotyOkna h;
    h.maximalizovano = isMaximized();
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    // The frame's position, which move() places at start; the size is the client's, as resize() sets.
    const QPoint ramec = pos() - geometry().topLeft();
    h.x = g.x() + ramec.x();
    h.y = g.y() + ramec.y();
    h.sirka = g.width();
    h.vyska = g.height();
    h.vyskaNahledu = vyskaNahledu_;
    return h;
}

// The preview height is stored as a 16-bit number; the position and size are stored as 32-bit
// numbers.
void TfrmMain::UlozHodnotyNastaveni() {
    const HodnotyOkna h = Hodnoty();
    TNSetup& s = Nastaveni();
    s.NastavCislo("Maximalizovano", h.maximalizovano, TypFlag);
    s.NastavCislo("OknoX", h.x, TypNum32);
    s.NastavCislo("OknoY", h.y, TypNum32);
    s.NastavCislo("SirkaOkna", h.sirka, TypNum32);
    s.NastavCislo("VyskaOkna", h.vyska, TypNum32);
    s.NastavCislo("VyskaNahledu", h.vyskaNahledu, TypNum16);
}

// Zavreno makes a repeated close skip FormCloseQuery, and a refusal from FormCloseQuery keeps the
// window open. Setting Zavira is what makes threads waiting in a dispatcher hand-over withdraw
// their tasks, so UkonciVlakna can join them. Unlike the destructor, this path leaves PrerusitSit
// set. FormClose gets the window values only after every thread has ended.
void TfrmMain::closeEvent(QCloseEvent* e) {
    if (!Zavreno) {
        if (!G().FormCloseQuery()) {
            e->ignore();
            return;
        }
        Zavreno = true;
    }
    // FormClose: the closing flag first, then the threads end, then the data is written.
    timerHodiny->stop();
    timerAnimace->stop();
    timerStart->stop();
    G().Zavira = true;
    // Requests on their way are aborted; the threads end and are joined before anything is saved.
    PrerusitSit() = true;
    G().UkonciVlakna();
    if (hledani_) hledani_->Ukonci();
    G().FormClose(Hodnoty());
    DokonciAktualizaci(G());
    e->accept();
}
