#pragma once
// Driving the pages of the universal dialog by control name: a step runs once the dialog's own
// event loop runs, and finds the controls of the topmost dialog.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "UiSupport.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/dialog/TfrmUnidlg.h"

namespace stranky {

// Runs the step once the event loop of the next dialog runs.
inline void Potom(std::function<void()> krok) {
    QTimer::singleShot(0, std::move(krok));
}

inline TfrmUnidlg* Horni() {
    return TZasobnikDialogu::Globalni().Horni();
}

template <class T = QWidget> T* Ovl(const char* jmeno) {
    TfrmUnidlg* d = Horni();
    T* w = d ? d->findChild<T*>(QString::fromLatin1(jmeno)) : nullptr;
    EXPECT_NE(w, nullptr) << jmeno;
    return w;
}

// Types the text key by key; letters outside ASCII come as their own key events.
inline void Pis(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Leaving a box for the next field of the page with Tab.
inline void Opust(const char* jmeno) {
    if (QWidget* w = Ovl<QWidget>(jmeno)) {
        w->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->window(), 2000));
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Tab);
    }
}

// Replaces the text as if typed.
inline void Napis(const char* jmeno, const QString& text) {
    if (auto* e = Ovl<QLineEdit>(jmeno)) {
        e->setFocus();
        e->selectAll();
        e->del();
        e->insert(text); // an edit of the user's (keyClicks knows no Czech letters)
    }
}
inline void Napis(const char* jmeno, const char* utf8) {
    Napis(jmeno, QString::fromUtf8(utf8));
}

// A check box is hit on its box, whatever width the layout gave it.
inline void Klik(const char* jmeno) {
    if (auto* b = Ovl<QAbstractButton>(jmeno))
        QTest::mouseClick(b, Qt::LeftButton, {},
                          qobject_cast<QCheckBox*>(b) ? QPoint(6, b->height() / 2) : QPoint());
}
inline void Ulozit() {
    QTest::mouseClick(Horni()->btnUlozit, Qt::LeftButton);
}
inline void Zavrit() {
    QTest::mouseClick(Horni()->btnZavrit, Qt::LeftButton);
}
inline bool Otevreno() {
    return Horni() && Horni()->isVisible();
}

// The app asks the windows for a page: the recorder opens the real one.
inline void OtevritSkutecnouStranku(Recorder& rec) {
    rec.setNextPage([](const ZaznamStranky& z) {
        return TZasobnikDialogu::Globalni().UniDialog(z.stranka, z.index, z.argument);
    });
}

} // namespace stranky
