/*
 * Declares the two loan pages, both derived from TStranka and built against the dialog passed to
 * their constructors. TStrankaPujcky shows loans in a TSeznam under a THlavickaSeznamu header and
 * paints each row itself through KresliRadek, with edit and delete buttons and two context menus.
 * TStrankaPujcka holds one line edit, date box or label per loan field. It moves text between
 * those widgets and a TNMediaPujcka through the fixed table that TextovaPole returns. Its amount
 * fields and DatumyZmeneny flag are public, so code outside the class can read or set them
 * directly.
 */
#pragma once
// The loan pages: the loans overview and the loan editor.

#include <QFont>
#include <array>
#include <utility>
#include <cstdint>
#include <vector>

#include "ui/dialog/TStranka.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TNString;
struct TNMediaPujcka;
class THlavickaSeznamu;
class TSeznam;
class TCastka;

class TStrankaPujcky : public TStranka {
  public:
    explicit TStrankaPujcky(TfrmUnidlg& dlg);
    bool Priprav() override;
    void Nacti() override;
    QWidget* Fokus() override;

    void ZobrazPujcky();
    void NastavTlacitkaMediaPujcky();
    void header17PujckySectionClick(int sekce);
    void header17PujckySectionResize();
    void pmnuObnovitSloupceClick();
    void list17PujckyClick();
    void UpravitPujcku();
    void VymazatPujcky();

  private:
    // Paints row `radek` into rectangle `r`; the two flags say whether the row is selected and
    // whether it has the focus, so one routine covers every row state.
    void KresliRadek(QPainter& p, int radek, const QRect& r, bool oznacen, bool fokus);
    void ZapisStatus();

    THlavickaSeznamu* header17Pujcky_ = nullptr;
    TSeznam* list17Pujcky_ = nullptr;
    QLabel* label17Status_ = nullptr;
    QPushButton* btn17Upravit_ = nullptr;
    QPushButton* btn17Vymazat_ = nullptr;
    QMenu* popupMediaPujcky_ = nullptr;
    QMenu* popupSloupce_ = nullptr;
    std::vector<QAction*> akce_;
    QFont pismo_, tucne_;
    // The row's text height in pixels: 14 until the page sets another value.
    int vyskaRadkuTextu_ = 14;
};

class TStrankaPujcka : public TStranka {
  public:
    explicit TStrankaPujcka(TfrmUnidlg& dlg);
    ~TStrankaPujcka() override;
    bool Priprav() override;
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;
    void UlozRozpracovane() override;

    void ZobrazAktivniPujcku();
    bool UlozAktivniPujcku();
    void check21VracenoClick();
    void btn21SplacenoVseClick();
    void btn21NajitVAdresariKontaktuClick();
    void btn21EmailClick();

    // Each amount is kept as two separate 32-bit integers, and all four start at zero.
    int32_t PujcovneKc = 0, PujcovneHalere = 0, SplacenoKc = 0, SplacenoHalere = 0;
    bool DatumyZmeneny = false;

  private:
    QLineEdit* Edit(const char* jmeno, int delka);
    void UlozPole();
    // The return-by date not before the lent-on date; false after the message.
    bool ZkontrolujTermin();
    // Pairs line edits with TNString members of loan `l`; the count 15 is part of the return type,
    // so adding or removing a paired field means changing it here too.
    std::array<std::pair<QLineEdit*, TNString*>, 15> TextovaPole(TNMediaPujcka& l) const;

    // Starts at -1 and stays there until the page is given a loan index.
    int32_t indexPujcky_ = -1;
    bool prvni_ = true;
    QLabel* nav21Typ_ = nullptr;
    QLabel* label21Interpret_ = nullptr;
    QLineEdit *edit21Kod_ = nullptr, *edit21Nazev_ = nullptr, *edit21PuvodniNazev_ = nullptr,
              *edit21Interpret_ = nullptr, *edit21RokVydani_ = nullptr;
    QDateEdit *date21PujcenoDne_ = nullptr, *date21MaVratitDne_ = nullptr, *date21VracenoDne_ = nullptr;
    QCheckBox* check21Vraceno_ = nullptr;
    QLineEdit *edit21Pujcovne_ = nullptr, *edit21PujcovneHalere_ = nullptr, *edit21Splaceno_ = nullptr,
              *edit21SplacenoHalere_ = nullptr;
    QLineEdit *edit21CeleJmeno_ = nullptr, *edit21Ulice_ = nullptr, *edit21PSC_ = nullptr,
              *edit21Obec_ = nullptr, *edit21Okres_ = nullptr, *edit21Kraj_ = nullptr, *edit21Stat_ = nullptr,
              *edit21PevnaLinka_ = nullptr, *edit21CisloPrukazu_ = nullptr, *edit21Telefon_ = nullptr,
              *edit21Email_ = nullptr;
    QPlainTextEdit* memo21Poznamka_ = nullptr;
    QLabel *label21Pujceno_ = nullptr, *label21PujcovniMoralka2_ = nullptr,
           *label21PujcovniMoralka_ = nullptr;
    TCastka *pujcovne_ = nullptr, *splaceno_ = nullptr;
    std::vector<QObject*> filtry_; // gone before the edits: leaving them while the page dies does nothing
    int32_t rokPosledni_ = 0;
};

// The mailto: address of an e-mail typed by the user (UTF-8, percent-encoded), with the subject
// and text of a prepared message when given.
std::string AdresaEmailu(const QString& email, const QString& predmet = {}, const QString& text = {});
