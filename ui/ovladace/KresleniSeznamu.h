#pragma once
// Painting the rows of the catalogue list by the column keys of the current view.

#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <unordered_map>

#include "ui/tisk/Bunky.h"

class QPainter;
class QRect;
class TNMediaList;
class TNMediaItem;
class TNSloupce;
class TNSloupec;
class TNString;
struct TNDatumCas;

// Records whose first cover's picture could not be made into an image, until that picture
// changes: nothing is retried, and the user is told once, not at every click or paint.
class TChybneObaly {
  public:
    bool Selhal(const TNMediaItem& z) const;
    bool Oznameno(const TNMediaItem& z) const;
    void Zapamatuj(const TNMediaItem& z, bool oznameno);

  private:
    struct Stav {
        uint64_t otisk;
        bool oznameno;
    };
    const Stav* Najdi(const TNMediaItem& z) const;
    std::unordered_map<int32_t, Stav> stav_;
};

class TKresleniSeznamu {
  public:
    explicit TKresleniSeznamu(TNMediaList& db);

    void NastavPismo(const QFont& f);
    const QFont& Pismo() const { return pismo_; }
    // Height of "AÁQqp[]{}()0123456789" in the list's font, plus 1.
    int VyskaRadkuTextu() const { return l_; }
    // The row height of the column set: line height, minimum row heights and lines of the
    // visible columns.
    int VyskaRadku(const TNSloupce& s) const;
    // Paints entry `index` of the current tab into the row rectangle.
    void Kresli(QPainter& p, const QRect& r, int index, bool vybran, bool aktualni, bool fokus);
    // The columns of the current view mode.
    TNSloupce& Sloupce() const;

    TChybneObaly& ChybneObaly() { return chybne_; }

    // A cell as painted: one or two lines, the first one bold in some columns.
    using TBunka = bunky::Bunka;
    TBunka Bunka(TNMediaItem& z, const TNSloupec& s) const;
    // What a screen reader reads: the visible columns of the current view, their captions and
    // the text of entry `index` of the current tab in each of them.
    int PocetSloupcu() const;
    QString TitulekSloupce(int sloupec) const;
    QString TextBunky(int index, int sloupec) const;

    // Texts of single cells (also used by the preview and the tests).
    static QString Castka(int32_t halere);
    static QString Datum(const TNDatumCas& d);
    static QString DatumCas(const TNDatumCas& d);
    static QString KratkeDatum(const TNDatumCas& d);
    // A line of the loan column at the column's width.
    QString RadekPujcky(const QString& predpona, const TNDatumCas& d, int sirka) const;

  private:
    void Text(QPainter& p, int x, int top, int w, int vyska, bool tucne, bool vlevo, const QString& t,
              const QColor& pozadi, const QColor& barva);
    QPixmap Nahled(TNMediaItem& z);

    TNMediaList& db_;
    QFont pismo_, tucne_;
    QFontMetrics metriky_{QFont()};
    int l_ = 14;
    int ascent_ = 10;
    QPixmap ikony_[4];
    TChybneObaly chybne_;
};
