#pragma once
// The main window: the catalogue list with its header, tabs and preview, the side panel, the
// information bar, the status bar, the menus and the toolbar.

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/TNGlobal.h"
#include "core/seam/Seam.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;
class THlavickaSeznamu;
class THledani;
class TKresleniSeznamu;
class TNMediaItem;
class TPrechod;
class TSeznam;
class TStinovyText;

class TfrmMain : public QMainWindow, public seam::IHlavniOkno {
  public:
    // Builds the window and runs the start-up steps; `spustit` false leaves the application
    // steps to the caller (tests prepare their own catalogue).
    explicit TfrmMain(bool spustit = true);
    ~TfrmMain() override;

    // ---- the catalogue list ----
    void ZobrazZalozku(int t);
    void ObnovSeznam() override;
    void list2SeznamClick();
    void header2SeznamSectionClick(int sekce);
    void header2SeznamSectionResize();
    void header2SeznamResize();
    void ZapisStavovyRadek();
    int VyskaRadku() const;

    // ---- side panel, tabs, information bar, status bar ----
    void NastavPoziciSidebaru(int pozice);
    void NastavSirkuSidebaru(int sirka);
    void btnNajitClick();
    void comboFiltrChange();
    void comboFiltrPujceneChange();
    void btnZrusitFiltrClick();
    void DalsiZalozka(int smer);
    void ZobrazInformaci(int32_t index) override;
    void SkryjInformace() override;
    void VymazAktivniInformaci(int index);
    void labelInfoClick();
    void timerAnimaceTimer();
    void NastavStavovyText(const QString& text);
    void NastavAkci(const QString& text, bool viditelna, int ikona);
    void NastavVerzi(bool viditelna) override;
    void NastavOnline(bool pripojeno, bool viditelne) override;
    // The application's side of the same operations (windows-1250 texts).
    void NastavStavovyText(std::string_view text) override;
    void NastavAkci(std::string_view text, bool viditelna, int32_t ikona) override;
    void NastavTitulky(std::string_view titulekOkna, std::string_view nadpis) override;
    void ObnovNahled() override { AktualizujNahled(); }
    void ZaskrtniMenu(std::string_view polozka, bool zaskrtnuto) override;
    void ZobrazStranku(std::string_view stranka) override;
    void NastavStavovyRadek(bool zobrazit);
    void NastavOdkazDoporucit(bool zobrazit);
    void NastavTitulky(const QString& titulekOkna, const QString& nadpis);

    // ---- commands ----
    void AktualizujPrikazy();
    void PridatZaznam();
    void PridatZaznamPrimo(int typ);
    void UpravitZaznam();
    void DuplikovatZaznam();
    void VymazatZaznam();
    // Other programs' files: "Soubor" > "Importovat..." and "Exportovat...".
    void Importovat();
    void Exportovat();
    void ObnovitZaznam();
    void PujcitVratit();
    void NastavZobrazeni(int mode);
    void UpravitSloupce();
    void Konec();
    // Printing: the list with a print preview, the current record as the preview shows it, and
    // the list as a PDF file.
    void Tisk();
    void TiskDetailu();
    void ExportovatDoPdf();
    int TiskniNahled(QPagedPaintDevice& zarizeni);
    // The list's title: the tab's prefix, a selection's name and the catalogue's name.
    QString TitulekSeznamu() const;
    bool UniDialog(std::string_view stranka, int32_t index, int32_t argument);

    // ---- preview ----
    void AktualizujNahled();
    void NastavNahled(bool zobrazit);

    // ---- life cycle ----
    void AktivujNastaveni() override;
    void DokonciInicializaciProgramu();
    void PrepocitejRozlozeni() override;
    void ZobrazVyber(const std::vector<int32_t>& id, std::string_view popis) override;
    void timerStartTimer();
    void timerHodinyTimer();
    void FormActivate();
    void UlozHodnotyNastaveni();
    HodnotyOkna Hodnoty() const;

    // A valid row: the current row lies inside the current tab's entries.
    bool PlatnyRadek() const;
    // The record of the current row, or nullptr.
    TNMediaItem* AktualniZaznam() const;
    int AktualniIndexZaznamu() const;
    TSeznam* Seznam() const { return list2Seznam_; }
    THlavickaSeznamu* Hlavicka() const { return header2Seznam_; }
    TKresleniSeznamu& Kresleni() const { return *kresleni_; }
    THledani* Hledani() const { return hledani_.get(); }

    // Set once the close query allowed the close.
    bool Zavreno = false;

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void VytvorMenu();
    void VytvorNastrojovouListu(QWidget* rodic);
    QWidget* VytvorSidebar();
    QWidget* VytvorPlochu();
    QWidget* VytvorNahled();
    QWidget* VytvorStavovyRadek();
    QWidget* VytvorInformacniPruh();
    QAction* Akce(QMenu* menu, const char* jmeno, const char* text, const QKeySequence& zkratka = {});
    void NastavTitulekSeznamu();
    void UlozPoziciZalozky();
    void ZarovnejHodnoceni();
    void RozmistiNahled();
    void OmezVyskuNahledu();
    void ZapisStav();
    void PoStiskuMysi(Qt::MouseButton b, QPoint pos, bool radek);
    bool KlavesaSeznamu(int klavesa);
    void UkazPopupSeznamu(QPoint globalne);
    int PocetZaznamu() const;

  public:
    // Controls that the commands and tests reach by name as well.
    QWidget* pFast = nullptr;
    QWidget* pInfo = nullptr;
    QLabel* labelInfo = nullptr;
    QToolButton* btnInfoZavrit = nullptr;
    QStackedWidget* gPlocha = nullptr;
    QSplitter* splitSidebar = nullptr;
    QWidget* pSidebar = nullptr;
    QWidget* p2Plocha2 = nullptr;
    TStinovyText* label2Nadpis = nullptr;
    QSplitter* split2Detail = nullptr;
    QWidget* p2Detail = nullptr;
    QScrollArea* scrollNahled = nullptr;
    QWidget* p2Detail0 = nullptr;
    QTabBar* tabset2Zalozky = nullptr;
    QWidget* p2Doporucit = nullptr;
    QLabel* label2doporucit = nullptr;
    QProgressBar* progresHledani = nullptr;
    QLineEdit* editHledat = nullptr;
    QComboBox* comboKdeHledat = nullptr;
    QPushButton* btnNajit = nullptr;
    QComboBox* comboFiltr = nullptr;
    QComboBox* comboFiltrPujcene = nullptr;
    QPushButton* btnZrusitFiltr = nullptr;
    QWidget* pBottom = nullptr;
    QLabel* labelStatusText = nullptr;
    QWidget* pStatusAkce = nullptr;
    QLabel* labelStatusAkce = nullptr;
    QLabel* imgStatusAkce = nullptr;
    QWidget* pStatusVerze = nullptr;
    QLabel* labelStatusVerze = nullptr;
    QWidget* pStatusOnline = nullptr;
    QLabel* labelStatusOnline = nullptr;
    QLabel* imgStatusOnline = nullptr;
    QLabel* labelStahuji = nullptr;
    QMenu* popupMediaList = nullptr;
    QMenu* popupSloupce = nullptr;
    QMenu* popupDoporuceni = nullptr;
    QTimer* timerStart = nullptr;
    QTimer* timerHodiny = nullptr;
    QTimer* timerLogin = nullptr;
    QTimer* timerHeslo = nullptr;
    QTimer* timerAnimace = nullptr;

  private:
    TSeznam* list2Seznam_ = nullptr;
    THlavickaSeznamu* header2Seznam_ = nullptr;
    std::unique_ptr<TKresleniSeznamu> kresleni_;
    std::unique_ptr<THledani> hledani_;
    void SpustOnline();
    class Dispecer;
    std::unique_ptr<Dispecer> dispecer_;
    seam::IHlavniOkno* predchoziOkno_ = nullptr;
    TStinovyText* sidebarNadpis_ = nullptr;
    // Preview labels.
    QLabel* imgNahled_ = nullptr;
    QLabel* imgNahledTyp_ = nullptr;
    QLabel* labelNahledTyp_ = nullptr;
    QLabel* labelNahledHodnoceni2_ = nullptr;
    TStinovyText* labelNahledHodnoceni_ = nullptr;
    TStinovyText* labelNahledNazev_ = nullptr;
    TStinovyText* labelNahledInterpret_ = nullptr;
    QLabel* labelNahledPuvodniNazev_ = nullptr;
    QLabel* labelNahledRok_ = nullptr;
    QLabel* labelNahledJazyk_ = nullptr;
    QLabel* labelNahledZemePuvodu_ = nullptr;
    QLabel* labelNahledWww_ = nullptr;
    QLabel* labelNahledPopis_ = nullptr;
    QLabel* labelNahledSnimko_ = nullptr;
    QPushButton* btnPujcitVratit_ = nullptr;
    QPushButton* btnUpravitZaznam_ = nullptr;
    int animace_ = 0;
    bool zalozkaTag_ = false;
    bool nahledSkryt_ = false;
    int vyskaNahledu_ = 145;
    int jednaRadkaNazvu_ = 0;
    bool vRozlozeni_ = false;
    bool zobrazeno_ = false;
};
