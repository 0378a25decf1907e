#pragma once
// The proxy server that every server request goes through.

#include "ui/dialog/TStranka.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TStrankaProxy : public TStranka {
  public:
    explicit TStrankaProxy(TfrmUnidlg& dlg);
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;

    void NactiNastaveniProxy();
    void checkPouzivatProxyClick();
    void btnAutoProxyClick();
    void btnNastaveniProxyClick();
    void UlozNastaveniProxy();

  private:
    QCheckBox *checkPouzivatProxy_, *checkPouzivatOvereniProxy_;
    QLineEdit *editProxyHost_, *editProxyPort_, *editProxyUser_, *editProxyPass_;
    QLabel *labelHost_, *labelPort_, *labelUser_, *labelPass_;
    QPushButton *btnAutoProxy_, *btnNastaveniProxy_;
};
