#include "ui/ovladace/Pristupnost.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

namespace pristupnost {

namespace {

// Set on controls whose name came from a label or a tooltip here, so a later run may refresh it.
constexpr const char* kOdvozene = "katalixOdvozeneJmeno";

bool Interaktivni(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w)) return false;
    // The edit inside a spin box or a combo box is read through its owner.
    if (qobject_cast<const QLineEdit*>(w) && (qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) ||
                                              qobject_cast<const QComboBox*>(w->parentWidget())))
        return false;
    if (qobject_cast<const QAbstractItemView*>(w) && qobject_cast<const QComboBox*>(w->parentWidget()))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

bool MaVlastniText(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return !b->text().trimmed().isEmpty();
    return false;
}

// The layout that holds w directly, searched from the parent widget's layout down.
QLayout* Obsahujici(QLayout* l, const QWidget* w, int& index) {
    if (!l) return nullptr;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* it = l->itemAt(i);
        if (it->widget() == w) {
            index = i;
            return l;
        }
        if (QLayout* vnorena = it->layout())
            if (QLayout* n = Obsahujici(vnorena, w, index)) return n;
    }
    return nullptr;
}

QLabel* JakoPopisek(QLayoutItem* it) {
    auto* l = it ? qobject_cast<QLabel*>(it->widget()) : nullptr;
    // A lone "," or "Kč" between two boxes is no caption.
    const QString t = l ? JmenoZPopisku(l->text()) : QString();
    bool pismeno = false;
    for (QChar c : t)
        pismeno = pismeno || c.isLetter();
    return l && pismeno && t != QLatin1String("Kč") && l->pixmap().isNull() ? l : nullptr;
}

// The caption of w in its layout: left of it in a grid row, or above it in a grid column, or
// the item before it in a box.
QLabel* PopisekVRozvrzeni(const QWidget* w) {
    const QWidget* rodic = w->parentWidget();
    if (!rodic) return nullptr;
    int index = -1;
    QLayout* l = Obsahujici(rodic->layout(), w, index);
    if (!l) return nullptr;
    if (auto* g = qobject_cast<QGridLayout*>(l)) {
        int r, c, rs, cs;
        g->getItemPosition(index, &r, &c, &rs, &cs);
        if (c > 0)
            if (QLabel* p = JakoPopisek(g->itemAtPosition(r, c - 1))) return p;
        if (r > 0)
            if (QLabel* p = JakoPopisek(g->itemAtPosition(r - 1, c))) return p;
        return nullptr;
    }
    if (auto* b = qobject_cast<QBoxLayout*>(l)) {
        for (int i = index - 1; i >= 0; --i) {
            QLayoutItem* it = b->itemAt(i);
            if (it->spacerItem()) continue;
            return JakoPopisek(it);
        }
    }
    return nullptr;
}

QLabel* Popisek(QWidget* w, QWidget* koren) {
    // A label already tied to the control.
    if (QWidget* rodic = w->parentWidget())
        for (auto* l : rodic->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->buddy() == w) return l;
    // A control wrapped with its buttons in a row of its own is described by the row's label.
    QWidget* kus = w;
    for (int uroven = 0; uroven < 3 && kus && kus != koren; ++uroven) {
        if (QLabel* p = PopisekVRozvrzeni(kus)) return p;
        QWidget* rodic = kus->parentWidget();
        if (!rodic || rodic == koren || rodic->isWindow()) break;
        // Only the first control of the wrapper is the one the label names.
        QWidget* prvni = nullptr;
        for (auto* d : rodic->findChildren<QWidget*>())
            if (Interaktivni(d)) {
                prvni = d;
                break;
            }
        if (prvni != w) break;
        kus = rodic;
    }
    return nullptr;
}

} // namespace

QString JmenoZPopisku(const QString& text) {
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    t.replace(QLatin1String("&&"), QLatin1String("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':')))
        t = t.chopped(1).trimmed();
    return t;
}

void Pojmenuj(QWidget* koren) {
    if (!koren) return;
    for (QWidget* w : koren->findChildren<QWidget*>()) {
        if (!Interaktivni(w) || MaVlastniText(w)) continue;
        if (!w->accessibleName().isEmpty() && !w->property(kOdvozene).toBool()) continue;
        QString jmeno;
        if (QLabel* p = Popisek(w, koren)) {
            if (!p->buddy() && w->focusPolicy() != Qt::NoFocus) p->setBuddy(w);
            jmeno = JmenoZPopisku(p->text());
        }
        // An icon-only button says what it does in its tooltip.
        if (jmeno.isEmpty() && qobject_cast<QAbstractButton*>(w)) jmeno = JmenoZPopisku(w->toolTip());
        if (jmeno.isEmpty()) continue;
        if (w->accessibleName() != jmeno) w->setAccessibleName(jmeno);
        w->setProperty(kOdvozene, true);
    }
}

} // namespace pristupnost
