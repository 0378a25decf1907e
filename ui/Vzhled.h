#pragma once
// The look shared by both windows: colours, fonts, gradient panels and our own icons.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace vzhled {

inline const QColor Okno(239, 235, 215);      // window background
inline const QColor Razeni(245, 245, 245);    // sort column cell
inline const QColor VyberFokus(49, 106, 197); // selected row, list focused
inline const QColor VyberBezFokusu(239, 235, 215);
inline const QColor Oddelovac(239, 235, 215); // line under each row
inline const QColor SvetleModra(123, 162, 231);
inline const QColor Sediva(241, 243, 245);
inline const QColor Zakazany(141, 141, 141); // text of a disabled control or command

// Arial by pixel height, as the forms give it (8 pt = 11 px); Liberation Sans stands in.
QFont Arial(int pixelu, bool tucne = false);
QFont Tahoma(int pixelu);
// Maps the families the forms name to the fonts we ship with.
void NastavPisma();
// The application style and palette for both windows.
void NastavStyl();
// A high-contrast desktop (GTK_THEME names one of the HighContrast themes, as it does for every
// GTK program): the palette is black on white, or white on black for the inverse theme, and a text
// that has a colour of its own on the window's background takes the palette's instead.
bool VysokyKontrast();
// Our colour of a text on the window's background, or the palette's text colour under high contrast.
QColor BarvaTextu(const QColor& nase);
// Gives a label on the window's background its own text colour (BarvaTextu).
void ObarviText(QWidget* w, const QColor& nase);
// Gives a panel our background colour, or leaves it the palette's under high contrast.
void NastavPozadi(QWidget* w, const QColor& nase);

// Our own pictures, drawn in code: "audio", "video", "kniha", "osoba", "info", "novy", "otevrit",
// "ulozit", "kopirovat", "vyjmout", "vlozit", "odstranit", "zaznam", "adresar", "napoveda",
// "online0", "online1", "obal", "logo".
QPixmap Obrazek(const char* nazev, int velikost = 16);
inline QIcon Ikona(const char* nazev) {
    return QIcon(Obrazek(nazev, 16));
}

} // namespace vzhled

// A panel with a linear gradient, optionally a line at its top and a border.
class TPrechod : public QWidget {
  public:
    TPrechod(QColor od, QColor k, bool svisle, QWidget* rodic = nullptr);
    void NastavBarvy(QColor od, QColor k) {
        od_ = od;
        k_ = k;
        update();
    }
    void NastavCaruNahore(QColor c) {
        cara_ = c;
        maCaru_ = true;
    }
    void NastavOkraj(QColor c) {
        okraj_ = c;
        maOkraj_ = true;
    }
    // Steps of the gradient (0 = smooth), like the forms' banded gradients.
    void NastavKroky(int kroky) { kroky_ = kroky; }
    // A lowered bevel around the panel (status bar panels).
    void NastavZapusteny(bool z) { zapusteny_ = z; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QColor od_, k_, cara_, okraj_;
    bool svisle_;
    bool maCaru_ = false, maOkraj_ = false, zapusteny_ = false;
    int kroky_ = 0;
};

// A label over its shadow label, one pixel down and right (both real labels with their names).
class QLabel;
class TStinovyText : public QWidget {
  public:
    TStinovyText(QColor text, QColor stin, QFont pismo, QWidget* rodic = nullptr);
    void NastavJmena(const QString& text, const QString& stin);
    void NastavText(const QString& t);
    // A text wider than `sirka` wraps onto further lines; 0 keeps it on one line.
    void NastavSirku(int sirka);
    QString Text() const;
    QLabel* Popisek() const { return text_; }
    QLabel* Stin() const { return stin_; }
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    QLabel* text_;
    QLabel* stin_;
    int sirka_ = 0;
};
