#pragma once
// The columns of the catalogue list for the current view mode, and the automatic backups.

#include <functional>

#include "core/media/TNSloupce.h"
#include "ui/dialog/TStranka.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// Copies one column set into another; false when memory ran out (replaceable by tests).
using KopirujSloupceFn = std::function<bool(TNSloupce& cil, const TNSloupce& zdroj)>;
KopirujSloupceFn& KopirujSloupceHook();

class TStrankaSloupce : public TStranka {
  public:
    explicit TStrankaSloupce(TfrmUnidlg& dlg);
    bool Priprav() override;
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;

    void VypisSeznamSloupcuDoChlistu();
    void chlist34SloupceClick();
    void chlist34SloupceClickCheck();
    void btn34VysClick() { Posun(-1); }
    void btn34NizClick() { Posun(1); }

  private:
    void Posun(int smer);
    TNSloupce pracovni_;
    // The working copy could not be made: the page is empty and must not be saved over the columns.
    bool kopie_ = false;
    QListWidget* chlist34Sloupce_;
    QPlainTextEdit* memo34Popis_;
};

class TStrankaAutomatickeZalohovani : public TStranka {
  public:
    explicit TStrankaAutomatickeZalohovani(TfrmUnidlg& dlg);
    bool Priprav() override;
    QWidget* Fokus() override;
    bool Uloz() override { return UlozAutomatickeZalohovani(); }
    bool UlozAutomatickeZalohovani();

  private:
    bool Kontakty() const;
    QCheckBox* check16Povolit_;
    QLineEdit* diredit16Slozka_;
};
