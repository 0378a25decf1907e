#pragma once
// Automatic filling on the editor's side: the page that shows what the server found, and taking
// the found record over into the working record.

#include <set>
#include <string>

#include "ui/dialog/TStranka.h"

class QPlainTextEdit;
class TNMediaItem;

// Merges into `cil` the fields of `nalez` that the server's answer held (item names in `polozky`)
// and that carry a value: a non-empty text, a number above 0, a flag that is on, a date part
// other than 0. The type part merged is the one of cil's type.
void PrevezmiNalezene(TNMediaItem& cil, const TNMediaItem& nalez, const std::set<std::string>& polozky);

class TStrankaAutomatickyZaznam : public TStranka {
  public:
    explicit TStrankaAutomatickyZaznam(TfrmUnidlg& dlg);
    void Nacti() override;
    QWidget* Fokus() override;

  private:
    QPlainTextEdit* memo22Text;
};
