/*
 * Declares the three catalogue pages. Each derives from TStranka and overrides only the hooks it
 * needs. The password-setting page overrides just Fokus and does its work in its two button
 * handlers.
 */
#pragma once
// The catalogue as a whole: its properties, its password and the password prompt at opening.

#include "ui/dialog/TStranka.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TStrankaVlastnostiDatabaze : public TStranka {
  public:
    explicit TStrankaVlastnostiDatabaze(TfrmUnidlg& dlg);
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;
    void UlozRozpracovane() override;

    void NactiVlastnostiDatabaze();
    void check9ChranitHeslemClick();
    void btn9NastavitHesloClick();

  private:
    // These widget pointers have no in-class initialisers; the constructor assigns every one of
    // them.
    QLineEdit *edit9Nazev_, *edit9Jmeno_, *edit9CestaSouboru_;
    QCheckBox *check9ChranitHeslem_, *check9PamatovatHeslo_;
    QPushButton* btn9NastavitHeslo_;
    QPlainTextEdit* memo9Poznamka_;
    QLabel *label9Vytvoreno_, *label9Aplikace_, *label9PocetZaznamu_;
    // What was typed before the password page opened on top: shown again on return.
    bool rozpracovano_ = false;
};

class TStrankaNastavitHesloDatabaze : public TStranka {
  public:
    explicit TStrankaNastavitHesloDatabaze(TfrmUnidlg& dlg);
    QWidget* Fokus() override;

    void btn11VymazatHesloClick();
    void btn11ZmenitHesloClick();

  private:
    // Used by both buttons. Returns false, after showing the error, when the typed old password
    // does not match.
    bool OverStareHeslo();
    // Built by the constructor with the password length limit.
    QLineEdit *edit11StareHeslo_, *edit11NoveHeslo_, *edit11NoveHesloZnovu_;
};

class TStrankaZadatHesloDatabaze : public TStranka {
  public:
    explicit TStrankaZadatHesloDatabaze(TfrmUnidlg& dlg);
    bool Priprav() override;
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;
    bool MuzeZavrit() override;

  private:
    // Its text goes to the global confirm call on save.
    QLineEdit* edit12Heslo_;
    QCheckBox* check12PamatovatHeslo_;
};
