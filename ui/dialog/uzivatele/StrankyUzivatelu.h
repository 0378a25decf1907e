#pragma once
// The local user accounts: logging in, a new account, and changing or deleting an account.

#include "ui/dialog/TStranka.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

class TStrankaLogin : public TStranka {
  public:
    explicit TStrankaLogin(TfrmUnidlg& dlg);
    bool Priprav() override;
    QWidget* Fokus() override;
    bool Uloz() override { return PrihlasitUzivatele(); }
    bool MuzeZavrit() override;

    void NactiLogin();
    void combo27UzivatelChange();
    bool PrihlasitUzivatele();
    void label27PridatUzivateleClick();
    void label27ZmenitNastaveniClick();

  private:
    QComboBox* combo27Uzivatel_;
    QLineEdit* edit27Heslo_;
    QCheckBox *check27PamatovatHeslo_, *check27PrihlasovatAutomaticky_;
    // The box shows the placeholder of a remembered password and nobody has typed into it.
    bool zastupce_ = false;
};

class TStrankaNovyUzivatel : public TStranka {
  public:
    explicit TStrankaNovyUzivatel(TfrmUnidlg& dlg);
    QWidget* Fokus() override;
    bool Uloz() override { return PridatNovehoUzivatele(); }
    bool PridatNovehoUzivatele();

  private:
    QLineEdit *edit28UzivatelskeJmeno_, *edit28Heslo_, *edit28HesloZnovu_, *edit28Jmeno_, *edit28NavodnyText_;
};

class TStrankaNastaveniUzivatele : public TStranka {
  public:
    explicit TStrankaNastaveniUzivatele(TfrmUnidlg& dlg);
    bool Priprav() override;
    QWidget* Fokus() override;
    bool Uloz() override { return UlozNastaveniUzivatele(); }
    bool UlozNastaveniUzivatele();

  private:
    bool OverHeslo(QLineEdit* box, const char* zpravaUtf8);
    QTabWidget* pc29Nastaveni_;
    QLineEdit *edit29PuvodniHeslo_, *edit29NoveHeslo_, *edit29NoveHesloZnovu_;
    QLineEdit *edit29NavodnyText_, *edit29HesloNavod_;
    QLineEdit *edit29Jmeno_, *edit29HesloJmeno_;
    QLineEdit* edit29HesloVymazat_;
};

// The account created on "NovyUzivatel" that the login page selects next (-1: none).
int& PredvybranyUzivatel();
