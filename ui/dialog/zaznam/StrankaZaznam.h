#pragma once
// The record editor: one Audio, Video or Kniha record edited in the catalogue's working record,
// with its sub-lists, covers and code-list memberships. "Uložit" validates and copies the working
// record into the catalogue; "Zavřít" leaves the catalogue as it was.

#include <memory>
#include <string>
#include <vector>

#include "core/media/TNMediaItem.h"
#include "ui/dialog/TStranka.h"
#include "ui/ovladace/OvladaceZaznamu.h"

class QTabWidget;
class QHeaderView;
class TStinovyText;
class TNCiselnik;
class TCastka;
template <class Medium, class Stopa> class TEditorMedii;

class TStrankaZaznam : public TStranka {
  public:
    explicit TStrankaZaznam(TfrmUnidlg& dlg);
    ~TStrankaZaznam() override;

    bool Priprav() override;
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;
    void UlozRozpracovane() override;

    void ZobrazAktivniZaznamAudioVideoKniha();
    bool UlozAktivniZaznamAudioVideoKniha();
    void ZobrazPujcku();

    // Covers.
    void ZobrazObaly();
    void ZobrazNahledObalu(int32_t index, QLabel* img);

    int32_t TypZaznamu() const { return typ_; }

  private:
    QWidget* VytvorZakladni();
    QWidget* VytvorPopis();
    QWidget* VytvorAudioPopis();
    QWidget* VytvorVideoInfo();
    QWidget* VytvorVideoZvuk();
    QWidget* VytvorPostavy();
    QWidget* VytvorKnihaInfo();
    QWidget* VytvorKapitoly();
    QWidget* VytvorObaly();
    QWidget* VytvorKlicovaSlova();
    QWidget* VytvorOstatni();
    QWidget* VytvorMedia(bool video);
    QWidget* VytvorStopy(bool video);

    // The general and type fields: controls into the working record (no checks).
    void UlozPole();
    // Ranges checked at saving; false after the message (focus on the control).
    bool ZkontrolujRozsahy();
    bool ZkontrolujPodseznamy();

    // The digits-only edits (money, rating, year) and their leaving checks.
    void PripojCiselnyEdit(QLineEdit* e, int32_t* posledni, std::function<void(int32_t)> prijato);
    bool eventFilter(QObject* o, QEvent* e) override;
    // The range check of a rating or year edit when it is left; false after its message.
    bool PriOpusteni(QLineEdit* e, bool jenKontrola = false);
    // The seconds of an audio track when left: 0-59, shown with two digits.
    void SekundyExit();

    void OtevriWeb(QLineEdit* e);
    void VyhledatAutora();
    void btn15PujckaClick();
    void btn15AutomatickyVyplnitClick();
    void UpravCiselnik(const char* stranka);

    // Code-list check lists.
    struct TCheckList {
        QListWidget* list;
        TNCiselnik* (*ciselnik)();
        std::vector<int32_t>* (*pole)();
    };
    void VypisCheckList(const TCheckList& c);
    void ZaskrtejPodleChlistu(const TCheckList& c);

    // Characters and chapters.
    void VypisSeznamPostavDoListboxu();
    void list15VideoPostavyClick();
    void VypisSeznamKapitolDoListboxu();
    void list15KnihaKapitolyClick();

    // Covers.
    void list15ObalyClick();
    void btn15PridatObalClick();
    void btn15VlozitObalPridatClick();
    void btn15VymazatObalClick();
    void PosunObal(int smer);
    void img15ObalNahledClick();
    // Removed covers' files: deleted once the record is saved without them and nothing uses them.
    void SmazOpusteneObrazky();

    int32_t typ_ = 0;
    bool novy_ = true;
    int32_t PorizovaciCenaKc = 0, PorizovaciCenaHalere = 0, PujcovneKc = 0, PujcovneHalere = 0;
    int32_t hodnoceni_ = 0, rok_ = 0;
    bool DatumVydaniNastaveno = false;
    std::vector<std::string> opusteneObrazky_;
    int32_t cekajiciObal_ = -1;

    QTabWidget* pagec15Vlastnosti = nullptr;
    TStinovyText* label15Typ = nullptr;
    QLabel *label15Autor = nullptr, *label15VyhledatAutoraGooglem = nullptr, *label15MamShlednuto = nullptr;
    QLineEdit *edit15Nazev = nullptr, *edit15PuvodniNazev = nullptr, *edit15Autor = nullptr,
              *edit15Kod = nullptr;
    QCheckBox *check15NaSeznamuPrani = nullptr, *check15MamShlednuto = nullptr,
              *check15PovolitOdeslaniNaInternet = nullptr;
    QDateEdit *date15DatumPorizeni = nullptr, *date15DatumVydani = nullptr;
    QLineEdit *edit15PorizovaciCena = nullptr, *edit15PorizovaciCenaHalere = nullptr,
              *edit15Pujcovne = nullptr, *edit15PujcovneHalere = nullptr, *edit15Hodnoceni = nullptr,
              *edit15RokVydani = nullptr;
    TCastka *porizovaciCena_ = nullptr, *pujcovne_ = nullptr;
    QPlainTextEdit *memo15Popis = nullptr, *memo15AudioPopis = nullptr;
    QLineEdit *edit15Pujceno = nullptr, *edit15Pujcujici = nullptr;
    QLabel *label15PujcenoDne = nullptr, *label15MaVratitDne = nullptr;
    QDateEdit *date15PujcenoDne = nullptr, *date15MaVratitDne = nullptr;
    QPushButton* btn15Pujcka = nullptr;
    QPushButton* btn15AutomatickyVyplnit = nullptr;
    QDateEdit *date15KnihaDatumNarozeniAutora = nullptr, *date15KnihaDatumVydaniOriginalu = nullptr;

    std::vector<zaznam::TPole<TNMediaItem>> poleObecna_;
    std::vector<zaznam::TPole<TNMediaAudio>> poleAudio_;
    std::vector<zaznam::TPole<TNMediaVideo>> poleVideo_;
    std::vector<zaznam::TPole<TNMediaKniha>> poleKniha_;
    std::vector<TCheckList> checkListy_;

    std::unique_ptr<TEditorMedii<TNMediaAudioMedium, TNMediaAudioStopa>> audio_;
    std::unique_ptr<TEditorMedii<TNMediaVideoMedium, TNMediaVideoStopa>> video_;

    // Characters.
    QListWidget* list15VideoPostavy = nullptr;
    std::vector<zaznam::TPole<TNMediaVideoPostava>> polePostavy_;
    QPushButton *btn15VideoPostavySmazat = nullptr, *btn15VideoPostavyVys = nullptr,
                *btn15VideoPostavyNiz = nullptr, *btn15VideoPostavyPodleHercu = nullptr,
                *btn15VideoPostavyPodlePostav = nullptr;
    // Chapters.
    QListWidget* list15KnihaKapitoly = nullptr;
    std::vector<zaznam::TPole<TNMediaKnihaKapitola>> poleKapitoly_;
    QLineEdit* edit15AudioStopyDelkaSekundy = nullptr;
    QPushButton *btn15KnihaKapitolySmazat = nullptr, *btn15KnihaKapitolyVys = nullptr,
                *btn15KnihaKapitolyNiz = nullptr;
    // Covers.
    QListWidget* list15Obaly = nullptr;
    QLineEdit* edit15ObalNazev = nullptr;
    QPlainTextEdit* memo15ObalPoznamka = nullptr;
    QLabel *img15ObalNahled = nullptr, *img15Obal = nullptr, *img15ObalPomocny = nullptr;
    QPushButton *btn15ObalVys = nullptr, *btn15ObalNiz = nullptr, *btn15VlozitObalZDisku = nullptr,
                *btn15VymazatObal = nullptr;

    template <class M, class S> friend class TEditorMedii;
};
