#pragma once
// The virtual list: a row count, a row height, the selection, the current row and the top row.
// It holds no items; rows are painted by the owner on demand, only those that are visible.

#include <QAbstractScrollArea>
#include <cstdint>
#include <QString>
#include <functional>
#include <vector>

#include "ui/TextovePrikazy.h"

class TSeznam : public QAbstractScrollArea, public IVybratVse {
  public:
    explicit TSeznam(QWidget* rodic = nullptr);

    int Pocet() const { return pocet_; }
    // Changes the row count only when it differs; a change clears the selection.
    void NastavPocet(int n);
    int VyskaRadku() const { return vyska_; }
    void NastavVyskuRadku(int h);
    // The caret; -1 = none.
    int AktualniRadek() const { return aktualni_; }
    void NastavAktualniRadek(int r);
    int HorniRadek() const { return horni_; }
    void NastavHorniRadek(int r);
    // Rows that fit fully in the visible height (at least 1).
    int RadkuNaStranku() const;
    int SirkaObsahu() const { return sirkaObsahu_; }
    void NastavSirkuObsahu(int w);

    bool JeVybran(int r) const { return r >= 0 && r < pocet_ && vyber_[size_t(r)]; }
    void Vyber(int r, bool ano);
    void VymazVyber();
    void VybratVse() override;
    // Rows that count as marked: selected or current, ascending.
    std::vector<int> Oznacene() const;
    int PocetOznacenych() const;

    // The owner paints one row into the rectangle (row coordinates, left edge scrolled).
    std::function<void(QPainter&, int radek, const QRect& r, bool vybran, bool aktualni, bool fokus)>
        KresliRadek;
    // The selection-changed step.
    std::function<void()> PriZmeneVyberu;
    // After the list handled a mouse press: the button, the position and whether a row was hit.
    // The menu key and Shift+F10 come as a right button on the current row.
    std::function<void(Qt::MouseButton, QPoint, bool radek)> PoStiskuMysi;
    std::function<void()> PriUvolneniMysi;
    std::function<void()> PriDvojkliku;
    // Keys the owner handles (Delete, Enter); true when handled.
    std::function<bool(int klavesa, Qt::KeyboardModifiers)> PriKlavese;
    std::function<void(int posun)> PriVodorovnemPosunu;

    // What a screen reader reads of the list as a table: the column count, a column's caption
    // and a cell's text as the painting shows it. Without them the list is one column of empty
    // cells.
    std::function<int()> PocetSloupcu;
    std::function<QString(int sloupec)> TitulekSloupce;
    std::function<QString(int radek, int sloupec)> TextBunky;
    std::function<int(int sloupec)> SirkaSloupce;
    // The columns or the rows' texts changed (a new view mode, a rebuilt tab).
    void ObnovPristupnost();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void AktualizujPosuvniky();
    void ZajistiViditelnost(int r);
    void Zmena();
    void NabidkaZKlavesnice();
    // Tells a screen reader that the current row moved.
    void OznamAktualni();

    int pocet_ = 0;
    int vyska_ = 16;
    int aktualni_ = -1;
    int horni_ = 0;
    int kotva_ = 0;
    int sirkaObsahu_ = 0;
    std::vector<uint8_t> vyber_;
    bool posouvam_ = false;
};
