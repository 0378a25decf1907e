#pragma once
// The three small pages of the frame itself: about the program, the maker, the record type.

#include "ui/dialog/TStranka.h"

class QPushButton;

class TStrankaOProgramu : public TStranka {
  public:
    explicit TStrankaOProgramu(TfrmUnidlg& dlg);
};

class TStrankaKontaktNaVyrobce : public TStranka {
  public:
    explicit TStrankaKontaktNaVyrobce(TfrmUnidlg& dlg);
};

class TStrankaPridatZaznam : public TStranka {
  public:
    explicit TStrankaPridatZaznam(TfrmUnidlg& dlg);
    bool Priprav() override;
    QWidget* Fokus() override;

  private:
    QPushButton* tlacitka_[3] = {};
};

// The maker's own web address behind the "KontaktNaVyrobce" link.
inline constexpr const char* kAdresaVyrobce = "https://www.velmora.cz/";
