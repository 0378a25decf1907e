#pragma once
// The universal dialog: one modal window that shows one page, with the title bar, the bottom
// buttons, the save and close rules and the text commands.

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class TPrechod;
class TStinovyText;
class TStranka;

class TfrmUnidlg : public QDialog {
  public:
    TfrmUnidlg(int slot, std::string_view stranka, int32_t index, int32_t argument, QWidget* vlastnik);
    ~TfrmUnidlg() override;

    // Set-up for the page: caption, title bar, size, buttons, position. False: no such page, or
    // the page refused.
    bool AktivujDialog();
    void NastavNadpis(const QString& titulek, const QString& podtitulek, bool zobrazit);
    void NastavMenu(std::string_view stranka);
    void NastavTlacitka(bool zobrazit);
    // Loads the page and places the focus; on showing and on return from a nested dialog.
    void FormActivate();
    void btnUlozitClick();
    void btnZavritClick();
    // Opens a nested dialog through the one stack.
    bool UniDialog(std::string_view stranka, int32_t index, int32_t argument);

    const int Slot;
    const std::string NazevStranky;
    const int32_t Index, Argument;
    bool ZavrenoUlozenim = false;
    bool Zavreno = false;
    int PocetAktivaci = 0;

    TStranka* Stranka() const { return stranka_.get(); }
    QPushButton* btnUlozit = nullptr;
    QPushButton* btnZavrit = nullptr;

    void reject() override;

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    bool SmiZavrit();
    void RozmistiTlacitka();

    std::unique_ptr<TStranka> stranka_;
    QMenuBar* menu_ = nullptr;
    TPrechod* pNadpis_ = nullptr;
    TStinovyText* labelNadpis_ = nullptr;
    TStinovyText* labelSubNadpis_ = nullptr;
    QStackedWidget* gUni_ = nullptr;
    QWidget* pBottom_ = nullptr;
    TPrechod* pBottom0_ = nullptr;
    QLabel* labelNapoveda_ = nullptr;
    bool zobrazenoPoprve_ = false;
};
