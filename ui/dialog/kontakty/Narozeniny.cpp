// The birthday reminder opened from the information bar.
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/TNGlobal.h"
#include "ui/Data.h"
#include "ui/Text.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/dialog/kontakty/StrankyKontaktu.h"

namespace {

// Three balloons on their strings.
QPixmap Balonky() {
    // Every coordinate below is in this fixed 90 by 110 pixel space, and the fill makes the area
    // outside the balloons transparent on the label.
    QPixmap pm(90, 110);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    struct B {
        int x, y;
        QColor c;
    };
    for (const B& b :
         {B{8, 14, QColor(220, 40, 40)}, B{46, 4, QColor(40, 110, 220)}, B{30, 30, QColor(250, 190, 20)}}) {
        // Each string is drawn before its balloon, so the ellipse painted afterwards covers the
        // top end of the string.
        p.setPen(QPen(QColor(90, 90, 90), 1));
        QPainterPath provazek;
        // A string starts under the middle of its balloon: x + 17 is half the 34-pixel width and y
        // + 44 is just below the 42-pixel height. For the red balloon this is (25, 58).
        provazek.moveTo(b.x + 17, b.y + 44);
        // All three strings end at the same point (45, 106), so they meet near the bottom centre
        // of the picture.
        provazek.cubicTo(b.x + 10, b.y + 60, b.x + 28, b.y + 70, 45, 106);
        p.drawPath(provazek);
        // The gradient is centred near the upper left of the ellipse. It runs from a lighter tint
        // there to the plain colour at radius 26, which gives each balloon a highlight.
        QRadialGradient g(b.x + 12, b.y + 12, 26);
        g.setColorAt(0, b.c.lighter(170));
        g.setColorAt(1, b.c);
        p.setBrush(g);
        p.setPen(b.c.darker(130));
        p.drawEllipse(QRect(b.x, b.y, 34, 42));
    }
    return pm;
}

} // namespace

TStrankaNarozeniny::TStrankaNarozeniny(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(14, 8, 14, 8);
    auto* obrazek = new QLabel(this);
    obrazek->setObjectName(QStringLiteral("img10Balonky"));
    obrazek->setPixmap(Balonky());
    h->addWidget(obrazek, 0, Qt::AlignTop);
    auto* v = new QVBoxLayout;
    label10CeleJmeno_ = new QLabel(this);
    label10CeleJmeno_->setObjectName(QStringLiteral("label10CeleJmeno"));
    label10CeleJmeno_->setFont(vzhled::Arial(19, true));
    label10CeleJmeno_->setWordWrap(true);
    v->addWidget(label10CeleJmeno_);
    auto* text = new QLabel(U("má dnes narozeniny!"), this);
    text->setObjectName(QStringLiteral("label10Text"));
    text->setFont(vzhled::Arial(15));
    v->addWidget(text);
    label10Dnes_ = new QLabel(this);
    label10Dnes_->setObjectName(QStringLiteral("label10Dnes"));
    v->addWidget(label10Dnes_);
    v->addStretch(1);
    btn10Upravit_ = new QPushButton(vzhled::Ikona("osoba"), U("Upravit kontakt"), this);
    btn10Upravit_->setObjectName(QStringLiteral("btn10UpravitKontakt"));
    v->addWidget(btn10Upravit_, 0, Qt::AlignLeft);
    h->addLayout(v, 1);
    // After the contact editor closes, the labels are filled again from the list, because the name
    // may have been changed there.
    connect(btn10Upravit_, &QPushButton::clicked, this, [this] {
        dlg_.UniDialog("NovyKontakt", dlg_.Index, 0);
        Zobraz();
    });
}

bool TStrankaNarozeniny::Priprav() {
    // The page is refused when dlg_.Index names no contact, so Zobraz is first reached with a
    // valid index.
    if (!G().Data().kontakty->PlatnyIndex(dlg_.Index)) return false;
    Zobraz();
    return true;
}

QWidget* TStrankaNarozeniny::Fokus() {
    return btn10Upravit_;
}

void TStrankaNarozeniny::Zobraz() {
    const TNKontakty& k = *G().Data().kontakty;
    // The index is checked again because Zobraz also runs after the editor returns. An invalid
    // index shows an empty name rather than indexing the list.
    label10CeleJmeno_->setText(k.PlatnyIndex(dlg_.Index) ? Q(k[dlg_.Index].CeleJmeno) : QString());
    // The date is read at each call and uses the short format of the default locale.
    label10Dnes_->setText(U("Dnes je ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}
