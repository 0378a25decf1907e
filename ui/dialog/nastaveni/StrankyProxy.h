#pragma once
// The proxy server that every server request goes through.

#include <atomic>
#include <memory>
#include <thread>

#include "ui/dialog/TStranka.h"

class QCheckBox;
class QProgressBar;
class QTimer;
class QLabel;
class QLineEdit;
class QPushButton;

class TStrankaProxy : public TStranka {
  public:
    explicit TStrankaProxy(TfrmUnidlg& dlg);
    ~TStrankaProxy() override;
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;
    bool MuzeZavrit() override;

    void NactiNastaveniProxy();
    void checkPouzivatProxyClick();
    void btnAutoProxyClick();
    void btnNastaveniProxyClick();
    void UlozNastaveniProxy();
    // Ends a running connection test without its message.
    void btnZrusitTestProxyClick();
    bool TestBezi() const { return test_ != nullptr; }

  private:
    // The connection test runs on a thread of its own; the window stays responsive and the page
    // waits for the result (or the user cancels it).
    struct Test {
        std::atomic<bool> zrusit{false}, hotovo{false};
        bool ok = false;
        std::thread vlakno;
    };
    void DokonciTest(bool zobrazit);
    void PovolStranku(bool povolit);
    std::unique_ptr<Test> test_;
    QTimer* casovacTestu_;
    QProgressBar* progressTestProxy_;
    QPushButton* btnZrusitTestProxy_;
    QCheckBox *checkPouzivatProxy_, *checkPouzivatOvereniProxy_;
    QLineEdit *editProxyHost_, *editProxyPort_, *editProxyUser_, *editProxyPass_;
    QLabel *labelHost_, *labelPort_, *labelUser_, *labelPass_;
    QPushButton *btnAutoProxy_, *btnNastaveniProxy_;
};
