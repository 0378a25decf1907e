#pragma once
// The outgoing e-mail account with its SMTP login, and recommending the program to a friend.

#include "ui/dialog/TStranka.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TStrankaEmailovyUcet : public TStranka {
  public:
    explicit TStrankaEmailovyUcet(TfrmUnidlg& dlg);
    void Nacti() override { NactiEmailovyUcet(); }
    QWidget* Fokus() override;
    bool Uloz() override { return UlozEmailovyUcet(); }
    void UlozRozpracovane() override;

    void NactiEmailovyUcet();
    bool UlozEmailovyUcet();
    void btn31TestClick();
    void btn31SMTPAuthClick();
    // Enables or disables every control of the page and the dialog's two buttons.
    void Enable31(bool povolit);

  private:
    QLineEdit *edit31Jmeno_, *edit31Email_, *edit31Username_, *edit31Heslo_, *edit31SMTP_, *edit31Port_,
        *edit31Organizace_, *edit31EmailProOdpoved_;
    QCheckBox* check31PamatovatHeslo_;
    bool rozpracovano_ = false;
};

class TStrankaSMTPAuth : public TStranka {
  public:
    explicit TStrankaSMTPAuth(TfrmUnidlg& dlg);
    void Nacti() override { NactiSMTPAuth(); }
    QWidget* Fokus() override;
    bool Uloz() override { return UlozSMTPAuth(); }

    void NactiSMTPAuth();
    void check32SMTPAuthClick();
    bool UlozSMTPAuth();

  private:
    QCheckBox *check32SMTPAuth_, *check32PamatovatHeslo_;
    QLineEdit *edit32Username_, *edit32Heslo_;
    QLabel *label32Username_, *label32Heslo_;
};

class TStrankaDoporucitProgram : public TStranka {
  public:
    explicit TStrankaDoporucitProgram(TfrmUnidlg& dlg);
    void Nacti() override { NactiDoporucitProgram(); }
    QWidget* Fokus() override;
    bool Uloz() override { return OdesliDoporucujiciEmail(); }

    void NactiDoporucitProgram();
    void btn13VychoziTextClick();
    bool OdesliDoporucujiciEmail();

  private:
    QLineEdit *edit13EmailDoporucujiciho_, *edit13EmailZnameho_;
    QPlainTextEdit* memo13Text_;
};

// The default recommendation text ("Vložit výchozí text doporučení"), windows-1250 free: UTF-8.
QString VychoziTextDoporuceni();
