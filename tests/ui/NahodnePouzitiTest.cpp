// What the random-use test (tests/soak) found, each as the few user events that caused it.
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFrame>

#include "StrankySupport.h"
#include "UiSupport.h"

namespace {

using stranky::Horni;
using stranky::Potom;

// A click or key as the window system delivers it to the window under it.
void Klik(QWidget* w, QPoint bod) {
    QWidget* okno = w->window();
    QTest::mouseClick(okno->windowHandle(), Qt::LeftButton, {}, w->mapTo(okno, bod));
}
void Klavesa(QWidget* okno, Qt::Key k, const QString& text = {}) {
    QTest::sendKeyEvent(QTest::Click, okno->windowHandle(), k, text, Qt::NoModifier);
}

class NahodnePouzitiTest : public OknoTest {};

} // namespace

// Seed 101 (its calendars from event 1051 on): a digit typed into a date box's open calendar, the calendar
// left by a click elsewhere and the editor closed within the next second and a half. Qt's calendar kept the
// typed date in an editor of its own that only its timer freed: the sanitizer reported it as a leak when the
// program ended.
TEST_F(NahodnePouzitiTest, DigitTypedIntoTheCalendarOfAClosedEditorLeavesNothingBehind) {
    Otevri();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(okno.get(), 5000));
    okno->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get(), 5000));
    bool probehlo = false;
    Potom([&] {
        TfrmUnidlg* d = Horni();
        ASSERT_NE(d, nullptr);
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d, 5000));
        auto* datum = stranky::Ovl<QDateEdit>("date15DatumPorizeni");
        ASSERT_NE(datum, nullptr);
        // The arrow at the right end opens the calendar.
        Klik(datum, QPoint(datum->width() - 6, datum->height() / 2));
        QWidget* kalendar = QApplication::activePopupWidget();
        ASSERT_NE(kalendar, nullptr) << "the calendar is open";
        Klavesa(kalendar, Qt::Key_1, QStringLiteral("1"));
        int editory = 0;
        for (QFrame* f : datum->calendarWidget()->findChildren<QFrame*>())
            if (f->isVisible() && f->frameShape() == QFrame::Box) ++editory;
        EXPECT_EQ(editory, 0) << "the calendar takes no typed date";
        // A click outside the calendar closes it; Escape closes the editor.
        Klik(kalendar, QPoint(-20, -20));
        if (QApplication::activePopupWidget()) Klavesa(QApplication::activePopupWidget(), Qt::Key_Escape);
        Klavesa(d, Qt::Key_Escape);
        probehlo = true;
    });
    QTest::keyClick(okno.get(), Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(probehlo);
    EXPECT_EQ(Horni(), nullptr) << "Escape closed the editor";
    // The leak itself shows as the sanitizer's report when this test's process ends.
}
