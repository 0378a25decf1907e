#pragma once
// The preview of an import from another program's file: what comes in and where it goes, the
// records that look like those already in the catalogue, and for CSV the guesses and the mapping.

#include <map>
#include <string>
#include <vector>

#include "import/Csv.h"
#include "ui/dialog/TStranka.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QWidget;

class TStrankaImport : public TStranka {
  public:
    explicit TStrankaImport(TfrmUnidlg& dlg);
    bool Priprav() override;
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;

    // The CSV guesses or the mapping changed: the table and the preview again.
    void CsvZmena(bool znovuRozlozit);

  private:
    void VypisNahled();
    void VypisCsv();
    std::vector<std::string> KliceSloupcu() const;
    int32_t TypCsv() const;

    QLabel *label40Soubor_, *label40Pocty_, *label40Podobne_;
    QTreeWidget* tree40Pole_;
    QRadioButton *radio40Preskocit_, *radio40Pridat_;
    QWidget* panelCsv_;
    QComboBox *combo40Oddelovac_, *combo40Kodovani_, *combo40Typ_;
    QTableWidget* table40Nahled_;
    std::vector<QComboBox*> sloupce_;
    QProgressBar* progress40Import_;
    import::CsvTabulka tabulka_;
    // The field chosen for a column, by the column's name: kept when the table is split anew.
    std::map<std::string, std::string> volby_;
    std::vector<bool> podobne_;
};
