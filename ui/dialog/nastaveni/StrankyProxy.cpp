/*
 * Builds the settings page for the proxy server that connection requests use, loads and stores its
 * values in the settings file, and runs a connection test. The test runs on a worker thread held
 * in test_. A 50 ms timer polls the thread's hotovo flag and hands the result to DokonciTest. The
 * cancel button, Uloz, MuzeZavrit and the destructor each stop a running test before anything
 * else, and every path joins the thread before test_ is released. The two checkboxes drive which
 * fields are enabled, through checkPouzivatProxyClick.
 */
#include "ui/dialog/nastaveni/StrankyProxy.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/TNGlobal.h"
#include "online/Proxy.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/ovladace/OvladaceNastaveni.h"

using namespace ovladace;

TStrankaProxy::TStrankaProxy(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 8, 12, 8);
    checkPouzivatProxy_ = Check("checkPouzivatProxy", "Používat Proxy server", this);
    v->addWidget(checkPouzivatProxy_);
    auto* vnitrni = new QWidget(this);
    vnitrni->setObjectName(QStringLiteral("pProxyNastaveni"));
    auto* g = new QGridLayout(vnitrni);
    g->setContentsMargins(18, 0, 0, 0);
    g->setVerticalSpacing(3);
    labelHost_ = Popisek("Adresa serveru:", vnitrni, "labelProxyHost");
    editProxyHost_ = Edit("editProxyHost", 255, vnitrni);
    labelPort_ = Popisek("Port:", vnitrni, "labelProxyPort");
    editProxyPort_ = Edit("editProxyPort", 255, vnitrni);
    editProxyPort_->setMaximumWidth(70);
    g->addWidget(labelHost_, 0, 0);
    g->addWidget(editProxyHost_, 0, 1);
    g->addWidget(labelPort_, 0, 2);
    g->addWidget(editProxyPort_, 0, 3);
    checkPouzivatOvereniProxy_ = Check("checkPouzivatOvereniProxy", "Používat ověření uživatele", vnitrni);
    g->addWidget(checkPouzivatOvereniProxy_, 1, 0, 1, 4);
    labelUser_ = Popisek("Uživatelské jméno:", vnitrni, "labelProxyUser");
    editProxyUser_ = Edit("editProxyUser", 255, vnitrni);
    labelPass_ = Popisek("Heslo:", vnitrni, "labelProxyPass");
    editProxyPass_ = Edit("editProxyPass", 255, vnitrni, true);
    g->addWidget(labelUser_, 2, 0);
    g->addWidget(editProxyUser_, 2, 1, 1, 3);
    g->addWidget(labelPass_, 3, 0);
    g->addWidget(editProxyPass_, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    v->addWidget(vnitrni);
    btnAutoProxy_ = Tlacitko("btnAutoProxy", "Zjistit nastavení proxy serveru automaticky", this);
    v->addWidget(btnAutoProxy_);
    v->addStretch(1);
    auto* overeni = Popisek("Ověření nastavení připojení:", this);
    QFont tucne = overeni->font();
    tucne.setBold(true);
    overeni->setFont(tucne);
    v->addWidget(overeni);
    btnNastaveniProxy_ = Tlacitko("btnNastaveniProxy", "Ověřit správnost nastavení připojení", this);
    btnNastaveniProxy_->setFont(tucne);
    v->addWidget(btnNastaveniProxy_);
    auto* prubeh = new QHBoxLayout;
    progressTestProxy_ = new QProgressBar(this);
    progressTestProxy_->setObjectName(QStringLiteral("progressTestProxy"));
    progressTestProxy_->setRange(0, 0); // busy, no amount
    progressTestProxy_->setTextVisible(false);
    progressTestProxy_->setMaximumHeight(16);
    btnZrusitTestProxy_ = Tlacitko("btnZrusitTestProxy", "Zrušit ověření", this);
    prubeh->addWidget(progressTestProxy_, 1);
    prubeh->addWidget(btnZrusitTestProxy_);
    v->addLayout(prubeh);
    // The progress bar and the cancel button stay hidden until a test starts; PovolStranku shows
    // and hides them as a pair.
    progressTestProxy_->hide();
    btnZrusitTestProxy_->hide();
    casovacTestu_ = new QTimer(this);
    casovacTestu_->setInterval(50);
    // The poll runs on the GUI thread, so DokonciTest always touches the widgets from there, never
    // from the worker thread.
    connect(casovacTestu_, &QTimer::timeout, this, [this] {
        if (test_ && test_->hotovo.load()) DokonciTest(true);
    });
    connect(btnZrusitTestProxy_, &QPushButton::clicked, this, [this] { btnZrusitTestProxyClick(); });

    // toggled also follows the space bar.
    connect(checkPouzivatProxy_, &QCheckBox::toggled, this, [this] { checkPouzivatProxyClick(); });
    connect(checkPouzivatOvereniProxy_, &QCheckBox::toggled, this, [this] { checkPouzivatProxyClick(); });
    connect(btnAutoProxy_, &QPushButton::clicked, this, [this] { btnAutoProxyClick(); });
    connect(btnNastaveniProxy_, &QPushButton::clicked, this, [this] { btnNastaveniProxyClick(); });
}

// The worker thread holds a raw pointer to *test_. It must be told to stop and be joined before
// the unique_ptr frees the Test, or the thread would write into freed memory.
TStrankaProxy::~TStrankaProxy() {
    if (test_) {
        test_->zrusit = true;
        test_->vlakno.join();
    }
}

void TStrankaProxy::Nacti() {
    NactiNastaveniProxy();
    // Loading runs with the checkboxes' signals blocked, so the enabled state of the fields has to
    // be refreshed here by hand.
    checkPouzivatProxyClick();
}

QWidget* TStrankaProxy::Fokus() {
    return checkPouzivatProxy_;
}

void TStrankaProxy::NactiNastaveniProxy() {
    // Blocks toggled while the loaded values are set, so that no partial state triggers
    // checkPouzivatProxyClick; Nacti calls it once afterwards.
    const QSignalBlocker a(checkPouzivatProxy_), b(checkPouzivatOvereniProxy_);
    checkPouzivatProxy_->setChecked(Zapnuto("Proxy_Pouzivat"));
    editProxyHost_->setText(TextNastaveni("Proxy_Host"));
    editProxyPort_->setText(TextNastaveni("Proxy_Port"));
    checkPouzivatOvereniProxy_->setChecked(Zapnuto("Proxy_Overovat"));
    editProxyUser_->setText(TextNastaveni("Proxy_User"));
    editProxyPass_->setText(TextNastaveni("Proxy_Pass"));
}

void TStrankaProxy::checkPouzivatProxyClick() {
    const bool proxy = checkPouzivatProxy_->isChecked();
    // The login fields need both boxes checked. For example, with the proxy unchecked and the
    // login box still checked, overeni is false and all four login fields are disabled.
    const bool overeni = proxy && checkPouzivatOvereniProxy_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{labelHost_, editProxyHost_, labelPort_, editProxyPort_,
                                                      checkPouzivatOvereniProxy_})
        w->setEnabled(proxy);
    for (QWidget* w : std::initializer_list<QWidget*>{labelUser_, editProxyUser_, labelPass_, editProxyPass_})
        w->setEnabled(overeni);
}

void TStrankaProxy::btnAutoProxyClick() {
    int32_t vysledek;
    {
        // The busy cursor is scoped to the detection call only, so it is gone before any message
        // box opens.
        seam::BusyCursor busy;
        vysledek = ZjistiProxy(true, false);
    }
    // Results 1 and 2 both count as found and 3 as not needed; any other value gives the "not
    // found" message.
    const bool nalezeno = vysledek == 1 || vysledek == 2;
    {
        // The authentication box is cleared whatever the outcome. Signals stay blocked so that the
        // enablement is recomputed only once, on the next line.
        const QSignalBlocker a(checkPouzivatProxy_), b(checkPouzivatOvereniProxy_);
        checkPouzivatProxy_->setChecked(nalezeno);
        checkPouzivatOvereniProxy_->setChecked(false);
    }
    checkPouzivatProxyClick();
    if (nalezeno) {
        // The host and port come from the Docasne_ keys, not the permanent Proxy_ ones; they reach
        // Proxy_Host/Proxy_Port only if the page is saved.
        editProxyHost_->setText(TextNastaveni("Docasne_Proxy_Host"));
        editProxyPort_->setText(TextNastaveni("Docasne_Proxy_Port"));
        Zprava(
            "Nastavení proxy serveru bylo úspěšně zjištěno a nastaveno.\nNyní otestujte správnost nastavení.",
            "Hotovo", seam::Ikona::Zadna);
    } else if (vysledek == 3) {
        Zprava("Není potřeba nastavovat proxy server, protože spojení se vzdáleným serverem lze navázat bez "
               "něho.",
               "Nenastaveno", seam::Ikona::Zadna);
    } else {
        Zprava(
            "Nastavení proxy serveru nebylo nalezeno.\nProxy server pravděpodobně není potřeba nastavovat.",
            "Nenastaveno", seam::Ikona::Zadna);
    }
}

// The page's values as typed, not the stored ones; nothing is stored. The test starts at once on
// its own thread; a proxy that never answers keeps only this page waiting, until its time limit or
// the user's cancel.
void TStrankaProxy::btnNastaveniProxyClick() {
    // Only one test at a time; a second click while one is running does nothing.
    if (test_) return;
    test_ = std::make_unique<Test>();
    Test* t = test_.get();
    // All inputs are copied into the lambda by value, so the worker thread never reads a widget;
    // only the Test object is shared with the GUI thread.
    t->vlakno =
        std::thread([t, pouzivat = checkPouzivatProxy_->isChecked(), host = W(editProxyHost_->text()),
                     heslo = W(editProxyPass_->text()), uzivatel = W(editProxyUser_->text()),
                     overovat = checkPouzivatOvereniProxy_->isChecked(), port = W(editProxyPort_->text())] {
            // ok is a plain bool. It is safe to read only after the join in DokonciTest. hotovo is
            // atomic because the timer reads it while the thread may still be running.
            t->ok = OtestujProxy(pouzivat, host, heslo, uzivatel, overovat, port, &t->zrusit);
            t->hotovo = true;
        });
    PovolStranku(false);
    casovacTestu_->start();
}

void TStrankaProxy::btnZrusitTestProxyClick() {
    if (!test_) return;
    test_->zrusit = true;
    DokonciTest(false);
}

void TStrankaProxy::DokonciTest(bool zobrazit) {
    // The timer is stopped first so that it cannot call DokonciTest again after test_ has been
    // reset.
    casovacTestu_->stop();
    test_->vlakno.join(); // at most one poll interval once cancelled
    // A cancelled test reports failure even if the thread managed to succeed before it saw zrusit.
    const bool ok = test_->ok && !test_->zrusit.load();
    // Resetting test_ makes TestBezi false and lets btnNastaveniProxyClick start a new test.
    test_.reset();
    PovolStranku(true);
    // Focus goes back to the test button because the cancel button that held it is hidden again.
    btnNastaveniProxy_->setFocus(Qt::OtherFocusReason);
    if (!zobrazit) return;
    if (ok)
        Zprava("Spojení proběhlo úspěšně.\nUložte nastavení proxy serveru a pokračujte v práci.",
               "Úspěšné spojení", seam::Ikona::Zadna);
    else
        Zprava("Spojení se serverem se nepodařilo navázat.\nOvěřte, zda je počítač skutečně připojen k "
               "internetu, "
               "případně změňte nastavení proxy serveru.",
               "Chyba", seam::Ikona::Zadna);
}

// While the test runs the page's controls wait, so that nothing is typed that the result would
// not be about; only the cancel button works.
void TStrankaProxy::PovolStranku(bool povolit) {
    for (QWidget* w : std::initializer_list<QWidget*>{checkPouzivatProxy_, btnAutoProxy_, btnNastaveniProxy_})
        w->setEnabled(povolit);
    // Re-enabling goes through checkPouzivatProxyClick rather than enabling everything, so fields
    // that the checkboxes turn off stay disabled.
    if (povolit) {
        checkPouzivatProxyClick();
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 labelHost_, editProxyHost_, labelPort_, editProxyPort_, checkPouzivatOvereniProxy_,
                 labelUser_, editProxyUser_, labelPass_, editProxyPass_})
            w->setEnabled(false);
    }
    progressTestProxy_->setVisible(!povolit);
    btnZrusitTestProxy_->setVisible(!povolit);
    if (povolit)
        unsetCursor();
    else
        setCursor(Qt::BusyCursor);
    // Keyboard focus moves to the only control that works during the test.
    if (!povolit) btnZrusitTestProxy_->setFocus(Qt::OtherFocusReason);
}

void TStrankaProxy::UlozNastaveniProxy() {
    UlozZapnuto("Proxy_Pouzivat", checkPouzivatProxy_->isChecked());
    UlozZapnuto("Proxy_Overovat", checkPouzivatOvereniProxy_->isChecked());
    // Host and port are stored with TypText16, while the user name and password use UlozText's
    // default type.
    UlozText("Proxy_Host", editProxyHost_->text(), TypText16);
    UlozText("Proxy_Port", editProxyPort_->text(), TypText16);
    UlozText("Proxy_User", editProxyUser_->text());
    UlozText("Proxy_Pass", editProxyPass_->text());
}

// The new values reach the disk at once, with the main window's own settings.
bool TStrankaProxy::Uloz() {
    // A running test is cancelled and joined first, so no worker thread is left running past the
    // save.
    if (test_) btnZrusitTestProxyClick();
    UlozNastaveniProxy();
    // The window-values hook is optional and is called only when it is set, before the settings
    // file is written.
    if (auto& ulozOkno = TZasobnikDialogu::Globalni().UlozHodnotyOkna) ulozOkno();
    Nastaveni().UlozSoubor(G().SouborNastaveni());
    return true;
}

// Closing the dialog ends a running test: its answer would have no page to go to.
bool TStrankaProxy::MuzeZavrit() {
    // Cancelling joins the worker thread, so the close waits until the thread has returned.
    if (test_) btnZrusitTestProxyClick();
    return true;
}
