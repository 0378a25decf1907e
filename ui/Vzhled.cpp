/*
 * Sets up how the application looks and draws its own icons and two custom widgets. NastavStyl is
 * the entry point: it registers font substitutes, installs a proxy over Fusion that shows the
 * focus mark from the start, and applies either the normal palette or a two-colour high-contrast
 * one. VysokyKontrast reads the desktop theme from GTK_THEME, and the colour helpers, the icon
 * painters and the widgets all consult it. Obrazek draws each named icon with QPainter into a
 * square measured in fractions of its size. TPrechod paints a gradient or banded panel, and
 * TStinovyText stacks two labels to draw text with a shadow.
 */
#include "ui/Vzhled.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace vzhled {

// The size is set in pixels, not points, so the text keeps the same pixel size whatever the
// screen's DPI. The SansSerif hint lets font matching fall back to some sans face when neither
// Arial nor its substitutes are installed.
QFont Arial(int pixelu, bool tucne) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixelu);
    f.setBold(tucne);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont Tahoma(int pixelu) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelu);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// Substitutes are tried in the order listed when the family is missing. NastavStyl calls this
// before it sets any font, so the fonts it builds already resolve through these lists.
void NastavPisma() {
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

namespace {

// Fusion draws the focus mark only after the user pressed a key in the window; a control that has
// the focus shows it from the start, as the user expects of a dialog's first button.
class TStylFokusu : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    // SFokusem adds the keyboard-focus flag only for this one call. The high-contrast outline is
    // drawn after the base drawing, so it lies on top of Fusion's indicator.
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p,
                       const QWidget* w = nullptr) const override {
        SFokusem f(o);
        QProxyStyle::drawPrimitive(pe, o, p, w);
        // Fusion outlines a check box a shade off the window's colour: under high contrast on
        // black that outline vanishes, and with it where the box is.
        if (o && (pe == PE_IndicatorCheckBox || pe == PE_IndicatorRadioButton) && VysokyKontrast()) {
            p->save();
            // Only the circle is antialiased: a square's one-pixel edges stay crisp, while a
            // circle without antialiasing would look jagged.
            p->setRenderHint(QPainter::Antialiasing, pe == PE_IndicatorRadioButton);
            p->setPen(o->palette.color(QPalette::WindowText));
            p->setBrush(Qt::NoBrush);
            // A 1-pixel pen on the full rect would run one pixel past the right and bottom edges,
            // for example 14 pixels for a 13-pixel indicator. Shrinking the rect keeps the outline
            // inside the indicator.
            const QRect r = o->rect.adjusted(0, 0, -1, -1);
            if (pe == PE_IndicatorCheckBox)
                p->drawRect(r);
            else
                p->drawEllipse(r);
            p->restore();
        }
    }
    // This wrapper is the same as in drawPrimitive, applied to whole controls such as push
    // buttons.
    void drawControl(ControlElement ce, const QStyleOption* o, QPainter* p,
                     const QWidget* w = nullptr) const override {
        SFokusem f(o);
        QProxyStyle::drawControl(ce, o, p, w);
    }
    // This wrapper is the same again, applied to complex controls such as combo boxes and spin
    // boxes.
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w = nullptr) const override {
        SFokusem f(o);
        QProxyStyle::drawComplexControl(cc, o, p, w);
    }

  private:
    // The option's own type must survive (the style casts it), so its state is changed in place
    // for the one call.
    struct SFokusem {
        // The const_cast is needed because Qt hands the option over as const. The destructor
        // restores the state, so the caller's option is unchanged once the call returns.
        QStyleOption* o;
        // The state is only read back when o is non-null, which is also the only case in which it
        // is saved.
        QStyle::State puvodni;
        explicit SFokusem(const QStyleOption* opt) : o(const_cast<QStyleOption*>(opt)) {
            if (!o) return;
            puvodni = o->state;
            // Only a control that already has focus gets the flag; every other state passes
            // through unchanged.
            if (o->state & State_HasFocus) o->state |= State_KeyboardFocusChange;
        }
        ~SFokusem() {
            if (o) o->state = puvodni;
        }
    };
};

} // namespace

// The static is initialised once, so a theme change while the program runs is not seen. Any value
// that starts with HighContrast, in any letter case, counts: "HighContrastInverse" gives true,
// "Adwaita" gives false.
bool VysokyKontrast() {
    // Read once: every panel asks at every paint, and the desktop's theme is the process's.
    static const bool kontrast =
        qEnvironmentVariable("GTK_THEME").startsWith(QLatin1String("HighContrast"), Qt::CaseInsensitive);
    return kontrast;
}

// Under high contrast the caller's colour is ignored in favour of the palette's text colour, so
// the text matches the two-colour scheme.
QColor BarvaTextu(const QColor& nase) {
    return VysokyKontrast() ? QApplication::palette().color(QPalette::WindowText) : nase;
}

// Only the Active and Inactive groups are changed. The Disabled group keeps the palette's colour,
// so a disabled widget still looks disabled.
void ObarviText(QWidget* w, const QColor& nase) {
    QPalette p = w->palette();
    p.setColor(QPalette::Active, QPalette::WindowText, BarvaTextu(nase));
    p.setColor(QPalette::Inactive, QPalette::WindowText, BarvaTextu(nase));
    w->setPalette(p);
}

// Under high contrast the widget keeps the palette's window colour instead of a custom background.
void NastavPozadi(QWidget* w, const QColor& nase) {
    if (VysokyKontrast()) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, nase);
    w->setPalette(p);
}

namespace {

// Two colours only, as the desktop's high-contrast themes have them; the selection inverts.
QPalette PaletaKontrastu(bool inverzni) {
    // With inverzni the result is a black background, white text, and a yellow selection with
    // black text. Otherwise it is white, black text, and a navy selection with white text.
    const QColor pozadi = inverzni ? Qt::black : Qt::white;
    const QColor text = inverzni ? Qt::white : Qt::black;
    const QColor vyber = inverzni ? QColor(255, 255, 0) : QColor(0, 0, 128);
    const QColor textVyberu = inverzni ? Qt::black : Qt::white;
    // The two-colour constructor derives every other role with its own shades. The loops below
    // overwrite those shades, so bevels and shadows (Light, Midlight, Dark, Mid, Shadow) come out
    // in exactly the two colours.
    QPalette p(text, pozadi);
    for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase,
                                  QPalette::ToolTipBase, QPalette::Light, QPalette::Midlight})
        p.setColor(r, pozadi);
    for (QPalette::ColorRole r :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
          QPalette::BrightText, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
        p.setColor(r, text);
    p.setColor(QPalette::Highlight, vyber);
    p.setColor(QPalette::HighlightedText, textVyberu);
    p.setColor(QPalette::Link, inverzni ? QColor(0, 255, 255) : QColor(0, 0, 200));
    // Visited links use the same colour as unvisited ones, which avoids a third hue.
    p.setColor(QPalette::LinkVisited, p.color(QPalette::Link));
    p.setColor(QPalette::PlaceholderText, text);
    // A disabled command stays readable: the middle grey has 4.5:1 on either background.
    const QColor zakazany = inverzni ? QColor(160, 160, 160) : QColor(100, 100, 100);
    // Only the Disabled group is set here, so enabled text keeps the full contrast colour.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, zakazany);
    return p;
}

} // namespace

// If Fusion cannot be created the platform's default style stays, and the palette is still
// applied. The proxy takes the Fusion style as its base, and the application takes over the proxy.
void NastavStyl() {
    NastavPisma();
    if (QStyle* s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new TStylFokusu(s));
    if (VysokyKontrast()) {
        // A theme name that contains Inverse, such as HighContrastInverse, selects the
        // black-background palette.
        QApplication::setPalette(PaletaKontrastu(
            qEnvironmentVariable("GTK_THEME").contains(QLatin1String("Inverse"), Qt::CaseInsensitive)));
        QApplication::setFont(Arial(11));
        // Fusion draws a box's frame a shade off the window's colour: on black that is no frame.
        qApp->setStyleSheet(QStringLiteral("QLineEdit, QAbstractSpinBox, QPlainTextEdit, QTextEdit "
                                           "{ border: 1px solid palette(window-text); }"));
        return;
    }
    // Starting from the current palette means any role not set below keeps Fusion's value.
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, Okno);
    p.setColor(QPalette::Button, Okno);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Highlight, VyberFokus);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    // setColor(role, colour) sets every group: a disabled command must not look enabled.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, r, Zakazany);
    p.setColor(QPalette::Disabled, QPalette::Light, Qt::white);
    // A disabled box shows the window's colour, not the white of one that takes input.
    p.setColor(QPalette::Disabled, QPalette::Base, Okno);
    QApplication::setPalette(p);
    QApplication::setFont(Arial(11));
}

namespace {

// Each icon painter works in an s by s square with every coordinate a fraction of s, so one
// drawing serves every size. A pen of s/16 gives a 1-pixel line at 16 and a 2-pixel line at 32.
void Kniha(QPainter& p, double s) {
    p.setPen(QPen(QColor(90, 40, 20), s / 16));
    p.setBrush(QColor(170, 60, 40));
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.1, s * 0.62, s * 0.8), s * 0.05, s * 0.05);
    p.setBrush(QColor(250, 245, 225));
    p.drawRect(QRectF(s * 0.3, s * 0.75, s * 0.55, s * 0.12));
    p.setPen(QPen(QColor(240, 220, 150), s / 16));
    p.drawLine(QPointF(s * 0.35, s * 0.3), QPointF(s * 0.7, s * 0.3));
}

// The gradient's centre is moved up and to the left of the disc's middle, giving a highlight. The
// hole is filled with the window colour rather than cut out.
void Disk(QPainter& p, double s, QColor c) {
    QRadialGradient g(QPointF(s * 0.4, s * 0.4), s * 0.5);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(160), s / 16));
    p.setBrush(g);
    p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
    p.setBrush(Okno);
    p.drawEllipse(QRectF(s * 0.4, s * 0.4, s * 0.2, s * 0.2));
}

// The four holes on each side sit at 0.16, 0.35, 0.54 and 0.73 of s, each 0.08 tall. The last one
// ends at 0.81, inside the strip, which ends at 0.88.
void Film(QPainter& p, double s) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(s * 0.1, s * 0.12, s * 0.8, s * 0.76));
    p.setBrush(QColor(120, 170, 230));
    p.drawRect(QRectF(s * 0.25, s * 0.25, s * 0.5, s * 0.5));
    p.setBrush(Qt::white);
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(s * 0.13, s * (0.16 + i * 0.19), s * 0.07, s * 0.08));
        p.drawRect(QRectF(s * 0.8, s * (0.16 + i * 0.19), s * 0.07, s * 0.08));
    }
}

// The note is drawn over a grey disc, so the icon reads as a sound carrier.
void Nota(QPainter& p, double s) {
    Disk(p, s, QColor(200, 200, 215));
    p.setPen(QPen(QColor(20, 60, 150), s / 10));
    p.drawLine(QPointF(s * 0.62, s * 0.22), QPointF(s * 0.62, s * 0.7));
    p.drawLine(QPointF(s * 0.62, s * 0.22), QPointF(s * 0.82, s * 0.3));
    p.setBrush(QColor(20, 60, 150));
    p.drawEllipse(QRectF(s * 0.44, s * 0.62, s * 0.2, s * 0.15));
}

// This draws a page with its top right corner cut off. The default QColor() is invalid, so without
// roh the page is plain; a valid colour adds a filled circle with a white plus over the lower
// right.
void List(QPainter& p, double s, QColor roh = QColor()) {
    p.setPen(QPen(QColor(100, 100, 120), s / 16));
    p.setBrush(Qt::white);
    QPainterPath path;
    path.moveTo(s * 0.2, s * 0.08);
    path.lineTo(s * 0.62, s * 0.08);
    path.lineTo(s * 0.82, s * 0.28);
    path.lineTo(s * 0.82, s * 0.92);
    path.lineTo(s * 0.2, s * 0.92);
    path.closeSubpath();
    p.drawPath(path);
    p.setPen(QPen(QColor(170, 170, 190), s / 20));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(s * 0.3, s * (0.45 + i * 0.13)), QPointF(s * 0.72, s * (0.45 + i * 0.13)));
    if (roh.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(roh);
        p.drawEllipse(QRectF(s * 0.5, s * 0.5, s * 0.45, s * 0.45));
        p.setPen(QPen(Qt::white, s / 10));
        p.drawLine(QPointF(s * 0.725, s * 0.58), QPointF(s * 0.725, s * 0.87));
        p.drawLine(QPointF(s * 0.58, s * 0.725), QPointF(s * 0.87, s * 0.725));
    }
}

// The chord spans angles 0 to 180 degrees in Qt's sixteenths of a degree, which is the upper half
// of the ellipse and forms the shoulders under the head.
void Osoba(QPainter& p, double s, QColor c) {
    p.setPen(QPen(c.darker(150), s / 16));
    p.setBrush(c);
    p.drawEllipse(QRectF(s * 0.32, s * 0.08, s * 0.36, s * 0.36));
    p.drawChord(QRectF(s * 0.12, s * 0.5, s * 0.76, s * 0.8), 0, 180 * 16);
}

} // namespace

// The pixmap is allocated in device pixels and given the device ratio, so it lays out at velikost
// logical pixels while the painter works in logical units. Example: velikost 16 at ratio 2 gives a
// 32 by 32 pixmap drawn with s = 16. Without an application the ratio is 1. An unknown name
// returns a transparent square.
QPixmap Obrazek(const char* nazev, int velikost) {
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(int(velikost * dpr), int(velikost * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = velikost;
    const std::string n(nazev);
    if (n == "audio")
        Nota(p, s);
    else if (n == "video")
        Film(p, s);
    else if (n == "kniha")
        Kniha(p, s);
    else if (n == "osoba")
        Osoba(p, s, QColor(240, 190, 80));
    else if (n == "info") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
        p.setBrush(QColor(0, 64, 128));
        p.drawEllipse(QRectF(s * 0.44, s * 0.18, s * 0.14, s * 0.14));
        p.drawRect(QRectF(s * 0.44, s * 0.4, s * 0.14, s * 0.42));
    } else if (n == "novy")
        List(p, s);
    else if (n == "zaznam")
        List(p, s, QColor(40, 150, 60));
    else if (n == "otevrit") {
        p.setPen(QPen(QColor(150, 110, 20), s / 16));
        p.setBrush(QColor(250, 210, 90));
        p.drawRect(QRectF(s * 0.08, s * 0.25, s * 0.8, s * 0.6));
        p.setBrush(QColor(255, 232, 140));
        QPolygonF v{{s * 0.2, s * 0.45}, {s * 0.98, s * 0.45}, {s * 0.88, s * 0.85}, {s * 0.08, s * 0.85}};
        p.drawPolygon(v);
    } else if (n == "ulozit") {
        p.setPen(QPen(QColor(20, 40, 90), s / 16));
        p.setBrush(QColor(60, 90, 170));
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8), s * 0.06, s * 0.06);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.25, s * 0.12, s * 0.5, s * 0.3));
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(s * 0.3, s * 0.6, s * 0.4, s * 0.28));
    } else if (n == "kopirovat") {
        // The first page is shifted up and left and shrunk to 0.8. The transform is then reset so
        // the second page's shift and scale start from scratch, and that page is drawn over the
        // first, lower right.
        p.translate(-s * 0.1, -s * 0.05);
        p.scale(0.8, 0.8);
        List(p, s);
        p.resetTransform();
        p.translate(s * 0.22, s * 0.22);
        p.scale(0.78, 0.78);
        List(p, s);
    } else if (n == "vyjmout") {
        p.setPen(QPen(QColor(80, 80, 80), s / 12));
        p.drawLine(QPointF(s * 0.3, s * 0.1), QPointF(s * 0.62, s * 0.62));
        p.drawLine(QPointF(s * 0.7, s * 0.1), QPointF(s * 0.38, s * 0.62));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 40, 40), s / 10));
        p.drawEllipse(QRectF(s * 0.12, s * 0.6, s * 0.28, s * 0.28));
        p.drawEllipse(QRectF(s * 0.6, s * 0.6, s * 0.28, s * 0.28));
    } else if (n == "vlozit") {
        p.setPen(QPen(QColor(110, 80, 30), s / 16));
        p.setBrush(QColor(200, 150, 80));
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.16, s * 0.62, s * 0.76), s * 0.06, s * 0.06);
        p.setBrush(QColor(150, 150, 160));
        p.drawRect(QRectF(s * 0.3, s * 0.08, s * 0.26, s * 0.14));
        // The page is shrunk to 0.62 and moved to the board's lower right, so it lies on the
        // clipboard.
        p.translate(s * 0.35, s * 0.35);
        p.scale(0.62, 0.62);
        List(p, s);
    } else if (n == "odstranit") {
        p.setPen(QPen(QColor(200, 30, 30), s / 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.22, s * 0.22), QPointF(s * 0.78, s * 0.78));
        p.drawLine(QPointF(s * 0.78, s * 0.22), QPointF(s * 0.22, s * 0.78));
    } else if (n == "adresar") {
        p.setPen(QPen(QColor(30, 70, 40), s / 16));
        p.setBrush(QColor(70, 140, 90));
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.06, s * 0.72, s * 0.88), s * 0.06, s * 0.06);
        p.translate(s * 0.2, s * 0.18);
        p.scale(0.6, 0.6);
        Osoba(p, s, QColor(250, 230, 180));
    } else if (n == "napoveda") {
        p.setPen(QPen(QColor(20, 60, 150), s / 16));
        p.setBrush(QColor(90, 140, 220));
        p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
        // The font is sized in pixels at three quarters of the icon: 12 pixels for a 16-pixel
        // icon.
        QFont f = Arial(int(s * 0.75), true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
    } else if (n == "online0" || n == "online1") {
        // Only "online1" gets green; "online0" is grey.
        const QColor c = n == "online1" ? QColor(40, 170, 60) : QColor(170, 170, 170);
        p.setPen(QPen(c.darker(140), s / 16));
        p.setBrush(c);
        p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
    } else if (n == "obal") {
        p.fillRect(QRectF(0, 0, s, s), QColor(245, 245, 245));
        // The added 1 keeps the frame at least one pixel wide at small sizes.
        p.setPen(QPen(QColor(180, 180, 190), s / 60 + 1));
        p.drawRect(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        Disk(p, s, QColor(205, 210, 225));
    } else if (n == "logo") {
        QLinearGradient g(0, 0, s, s);
        g.setColorAt(0, QColor(49, 106, 197));
        g.setColorAt(1, QColor(0, 64, 128));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
        p.setPen(Qt::white);
        p.setFont(Arial(int(s * 0.7), true));
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("K"));
    }
    return pm;
}

} // namespace vzhled

// The opaque attribute tells Qt not to clear the background first. Every branch of paintEvent
// fills the whole rectangle, so nothing stale shows through.
TPrechod::TPrechod(QColor od, QColor k, bool svisle, QWidget* rodic)
    : QWidget(rodic), od_(od), k_(k), svisle_(svisle) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPrechod::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    // Under high contrast the gradient, the colours of the line and the frame, and the sunken look
    // are all replaced by the palette's two colours.
    if (vzhled::VysokyKontrast()) {
        // The palette's two colours instead of our gradient: the texts on it follow the palette too.
        p.fillRect(r, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        if (maCaru_) p.drawLine(0, 0, r.width(), 0);
        if (maOkraj_ || zapusteny_) p.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    // This paints kroky_ solid bands instead of a smooth gradient. For a height of 100 and 4
    // steps, the bands are 0–25, 25–50, 50–75 and 75–100 with t = 0, 1/3, 2/3 and 1, so the first
    // band is exactly od_ and the last exactly k_. The test kroky_ > 1 keeps kroky_ - 1 from being
    // zero.
    if (kroky_ > 1) {
        const int delka = svisle_ ? r.height() : r.width();
        for (int i = 0; i < kroky_; ++i) {
            // Integer division spreads the remainder over the bands: a height of 10 in 3 steps
            // gives 0–3, 3–6 and 6–10.
            const int a = delka * i / kroky_, b = delka * (i + 1) / kroky_;
            const double t = double(i) / (kroky_ - 1);
            const QColor c = QColor::fromRgbF(od_.redF() + (k_.redF() - od_.redF()) * t,
                                              od_.greenF() + (k_.greenF() - od_.greenF()) * t,
                                              od_.blueF() + (k_.blueF() - od_.blueF()) * t);
            p.fillRect(svisle_ ? QRect(0, a, r.width(), b - a) : QRect(a, 0, b - a, r.height()), c);
        }
    } else {
        // The gradient runs along one axis only: top to bottom when svisle_ is set, left to right
        // otherwise.
        QLinearGradient g(0, 0, svisle_ ? 0 : r.width(), svisle_ ? r.height() : 0);
        g.setColorAt(0, od_);
        g.setColorAt(1, k_);
        p.fillRect(r, g);
    }
    if (maCaru_) {
        p.setPen(cara_);
        p.drawLine(0, 0, r.width(), 0);
    }
    if (maOkraj_) {
        p.setPen(okraj_);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // A dark top and left edge with a white bottom and right edge make the panel look pressed in.
    if (zapusteny_) {
        p.setPen(QColor(160, 155, 135));
        p.drawLine(0, 0, r.width() - 1, 0);
        p.drawLine(0, 0, 0, r.height() - 1);
        p.setPen(Qt::white);
        p.drawLine(0, r.height() - 1, r.width() - 1, r.height() - 1);
        p.drawLine(r.width() - 1, 0, r.width() - 1, r.height() - 1);
    }
}

// Two labels share the widget: the shadow is offset by one pixel and the text is raised above it,
// so the widget is one pixel larger than the text both ways.
TStinovyText::TStinovyText(QColor text, QColor stin, QFont pismo, QWidget* rodic) : QWidget(rodic) {
    stin_ = new QLabel(this);
    text_ = new QLabel(this);
    for (QLabel* l : {stin_, text_}) {
        l->setFont(pismo);
        l->setAutoFillBackground(false);
        l->setAttribute(Qt::WA_TranslucentBackground);
    }
    QPalette p = text_->palette();
    // Under high contrast the text takes the palette's colour and casts no shadow.
    if (vzhled::VysokyKontrast()) {
        // The shadow takes the background colour, which makes it invisible.
        text = p.color(QPalette::WindowText);
        stin = p.color(QPalette::Window);
    }
    p.setColor(QPalette::WindowText, text);
    text_->setPalette(p);
    p.setColor(QPalette::WindowText, stin);
    stin_->setPalette(p);
    stin_->move(1, 1);
    text_->raise();
}

void TStinovyText::NastavJmena(const QString& text, const QString& stin) {
    text_->setObjectName(text);
    stin_->setObjectName(stin);
}

// Both labels get the same text. resizeEvent is called directly because resize sends no event when
// the size does not change, and only defers it for a hidden widget, while the labels must still
// match.
void TStinovyText::NastavText(const QString& t) {
    text_->setText(t);
    stin_->setText(t);
    updateGeometry();
    resize(sizeHint());
    resizeEvent(nullptr);
}

QString TStinovyText::Text() const {
    return text_->text();
}

// A width of zero or less turns word wrap off. An unchanged width returns early and skips the
// relayout.
void TStinovyText::NastavSirku(int sirka) {
    if (sirka == sirka_) return;
    sirka_ = sirka;
    for (QLabel* l : {text_, stin_})
        l->setWordWrap(sirka > 0);
    updateGeometry();
    resize(sizeHint());
    resizeEvent(nullptr);
}

// A text narrower than sirka_ keeps its natural size. A wider one is wrapped: natural width 300
// with sirka_ 200 gives 200 by heightForWidth(200). The extra pixel each way makes room for the
// shadow.
QSize TStinovyText::sizeHint() const {
    QSize s = text_->sizeHint();
    if (sirka_ > 0 && s.width() > sirka_) s = {sirka_, text_->heightForWidth(sirka_)};
    return {s.width() + 1, s.height() + 1};
}

// The labels are one pixel smaller than the widget, so the shadow at (1,1) ends exactly at the
// widget's edge.
void TStinovyText::resizeEvent(QResizeEvent*) {
    text_->resize(width() - 1, height() - 1);
    stin_->resize(width() - 1, height() - 1);
}
