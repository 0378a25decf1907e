#pragma once
// The statistics page: the overview of the catalogue, its charts (a click shows the records
// behind a bar or slice in the main window) and the loans past their return-by date.

#include <cstdint>
#include <memory>
#include <thread>

#include "core/media/Statistiky.h"
#include "ui/dialog/TStranka.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TStrankaStatistiky : public TStranka {
  public:
    explicit TStrankaStatistiky(TfrmUnidlg& dlg);
    ~TStrankaStatistiky() override;
    void Nacti() override;
    QWidget* Fokus() override;

    // The figures of the last computation; Spocitano() is false while one runs.
    bool Spocitano() const { return spocitano_; }
    const TNStatistiky& Statistiky() const { return stat_; }
    QChart* Graf() const { return graf_; }
    // The chart's answer to a click on bar or slice `index`.
    void GrafKlik(DruhGrafu druh, int index);
    void combo40GrafChange();
    void btn40PoslatEmailClick();
    void list40PozdeDoubleClick();

  private:
    void Spocti();
    void Zobraz(std::shared_ptr<TNStatistiky> s);
    void ZobrazPrehled();
    void ZobrazGraf();
    void ZobrazPozde();
    const TNPozdniPujcka* VybranaPujcka() const;

    TNStatistiky stat_;
    bool spocitano_ = false;
    std::thread vypocet_;
    QTabWidget* tab40Statistiky_ = nullptr;
    QLabel* label40Stav_ = nullptr;
    QComboBox* combo40Graf_ = nullptr;
    QChartView* chart40Graf_ = nullptr;
    QChart* graf_ = nullptr;
    QTreeWidget* list40Pozde_ = nullptr;
    QPushButton* btn40PoslatEmail_ = nullptr;
    QLabel* label40PozdeStav_ = nullptr;
};

// The page's texts of a count and of an amount, in the Czech number format.
QString CeskeCislo(int64_t n);
QString CeskaCastka(int64_t halere);
