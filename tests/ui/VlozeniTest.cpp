// Pasting into the editors' text boxes by every way a user has, with whatever another program left
// on the clipboard. A clipboard without any format (X11 when nobody owns it) used to end the
// program at the first Ctrl+V into a memo.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include "StrankySupport.h"
#include "UiSupport.h"

namespace {

using stranky::Horni;
using stranky::Potom;

struct Obsah {
    const char* nazev;
    QMimeData* (*data)(); // nullptr: the clipboard emptied
    const char* text;     // what a text box takes, UTF-8; nullptr: nothing
    bool mimoCp1250;      // text that windows-1250 cannot hold
};

QMimeData* BezFormatu() {
    return new QMimeData;
}
QMimeData* Obrazek() {
    auto* d = new QMimeData;
    QImage i(8, 8, QImage::Format_RGB32);
    i.fill(Qt::red);
    d->setImageData(i);
    return d;
}
QMimeData* JenHtml() {
    auto* d = new QMimeData;
    d->setHtml(QStringLiteral("<b>tučně</b>"));
    return d;
}
QMimeData* Soubory() {
    auto* d = new QMimeData;
    d->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/obal.jpg")),
                QUrl::fromLocalFile(QString::fromUtf8("/tmp/přebal.png"))});
    return d;
}
QMimeData* Cizi() {
    auto* d = new QMimeData;
    d->setText(QString::fromUtf8("日本語 ✓"));
    return d;
}
QMimeData* Cesky() {
    auto* d = new QMimeData;
    d->setText(QString::fromUtf8("Žluťoučký kůň"));
    return d;
}

const Obsah kObsahy[] = {
    {"nothing", nullptr, nullptr, false},
    {"no format", BezFormatu, nullptr, false},
    {"image", Obrazek, nullptr, false},
    {"HTML only", JenHtml, nullptr, false},
    {"file list", Soubory, nullptr, false},
    {"text outside windows-1250", Cizi, nullptr, true},
    {"Czech text", Cesky, "Žluťoučký kůň", false},
};

enum class Zpusob { CtrlV, ShiftInsert, Menu, Prostredni, Pretazeni };
const struct {
    Zpusob z;
    const char* nazev;
} kZpusoby[] = {{Zpusob::CtrlV, "Ctrl+V"},
                {Zpusob::ShiftInsert, "Shift+Insert"},
                {Zpusob::Menu, "pop-up menu"},
                {Zpusob::Prostredni, "middle button"},
                {Zpusob::Pretazeni, "drop"}};

void NastavSchranku(const Obsah& o, QClipboard::Mode rezim) {
    QClipboard* c = QApplication::clipboard();
    if (o.data)
        c->setMimeData(o.data(), rezim);
    else
        c->clear(rezim);
}

// Where the mouse meets the box: a memo's viewport, a line edit itself.
QWidget* Plocha(QWidget* w) {
    auto* s = qobject_cast<QAbstractScrollArea*>(w);
    return s ? s->viewport() : w;
}

// A click as the window system delivers it (a right click brings the context menu).
void Mys(QWidget* w, Qt::MouseButton tlacitko) {
    QWidget* okno = w->window();
    QTest::mouseClick(okno->windowHandle(), tlacitko, {}, w->mapTo(okno, QPoint(5, 5)));
}

// Brings the box into view as a user does: a click on the tab of the page that holds it.
void Ukaz(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        auto* z = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
        if (!z || z->indexOf(p) < 0 || z->currentWidget() == p) continue;
        QTabBar* t = z->tabBar();
        QWidget* okno = t->window();
        QTest::mouseClick(okno->windowHandle(), Qt::LeftButton, {},
                          t->mapTo(okno, t->tabRect(z->indexOf(p)).center()));
    }
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
}

QString Text(QWidget* w) {
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    return static_cast<QLineEdit*>(w)->text();
}

// Clears the box and types into it, as a user does.
void Prepis(QWidget* w, const char* text) {
    Mys(Plocha(w), Qt::LeftButton);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
}

// Pastes by the way; false when the platform has no such way (the selection outside X11).
bool Vloz(QWidget* w, Zpusob z, const Obsah& o) {
    QClipboard* c = QApplication::clipboard();
    switch (z) {
    case Zpusob::CtrlV:
        NastavSchranku(o, QClipboard::Clipboard);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        return true;
    case Zpusob::ShiftInsert:
        NastavSchranku(o, QClipboard::Clipboard);
        QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
        return true;
    case Zpusob::Menu: {
        NastavSchranku(o, QClipboard::Clipboard);
        Mys(Plocha(w), Qt::RightButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        if (!menu) return false;
        auto* a = menu->findChild<QAction*>(QStringLiteral("pmnuVlozit"));
        EXPECT_NE(a, nullptr);
        if (a) QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(a).center());
        return true;
    }
    case Zpusob::Prostredni:
        if (!c->supportsSelection()) return false;
        NastavSchranku(o, QClipboard::Selection);
        Mys(Plocha(w), Qt::MiddleButton);
        return true;
    case Zpusob::Pretazeni: {
        // What the window system hands over when something is dragged from another program.
        std::unique_ptr<QMimeData> d(o.data ? o.data() : new QMimeData);
        QWidget* cil = Plocha(w);
        const QPoint bod(5, 5);
        QDragEnterEvent vstup(bod, Qt::CopyAction, d.get(), Qt::LeftButton, {});
        QApplication::sendEvent(cil, &vstup);
        if (vstup.isAccepted()) {
            QDragMoveEvent pohyb(bod, Qt::CopyAction, d.get(), Qt::LeftButton, {});
            QApplication::sendEvent(cil, &pohyb);
            QDropEvent pusteni(bod, Qt::CopyAction, d.get(), Qt::LeftButton, {});
            QApplication::sendEvent(cil, &pusteni);
        } else {
            QDragLeaveEvent odchod;
            QApplication::sendEvent(cil, &odchod);
        }
        return true;
    }
    }
    return false;
}

// Every way with every clipboard, in the named boxes of the topmost dialog.
void ZkusBoxy(std::initializer_list<const char*> jmena) {
    for (const char* jmeno : jmena) {
        QWidget* w = stranky::Ovl<QWidget>(jmeno);
        if (!w) continue;
        Ukaz(w);
        const bool memo = qobject_cast<QPlainTextEdit*>(w) != nullptr;
        for (const auto& zp : kZpusoby)
            for (const Obsah& o : kObsahy) {
                SCOPED_TRACE(std::string(jmeno) + ", " + zp.nazev + ", " + o.nazev);
                Prepis(w, "abc");
                ASSERT_EQ(Text(w), QStringLiteral("abc"));
                if (!Vloz(w, zp.z, o)) continue;
                ASSERT_TRUE(Horni() && Horni()->isVisible()) << "the editor stays open";
                const QString t = Text(w);
                if (o.text) {
                    EXPECT_EQ(t.size(), 3 + QString::fromUtf8(o.text).size()) << t.toStdString();
                    EXPECT_TRUE(t.contains(QString::fromUtf8(o.text))) << t.toStdString();
                } else if (!o.mimoCp1250 || !memo) {
                    // A memo's own filter decides what it keeps of text outside windows-1250.
                    EXPECT_EQ(t, QStringLiteral("abc"));
                }
            }
    }
}

class VlozeniTest : public OknoTest {
  protected:
    void Start() {
        Otevri();
        // Without a window manager (X11 under Xvfb) nobody activates the window but the program.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(okno.get(), 5000));
        okno->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(okno.get(), 5000));
    }
    void TearDown() override {
        QApplication::clipboard()->clear();
        OknoTest::TearDown();
    }
    // Runs krok in the dialog that otevri opens, then closes it with "Zavřít".
    void VDialogu(std::function<void()> otevri, std::function<void()> krok) {
        bool probehlo = false;
        Potom([&] {
            ASSERT_NE(Horni(), nullptr);
            Horni()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Horni(), 2000));
            krok();
            probehlo = true;
            if (Horni() && Horni()->isVisible()) stranky::Zavrit();
        });
        otevri();
        EXPECT_TRUE(probehlo);
    }
};

} // namespace

TEST_F(VlozeniTest, RecordEditorTakesOnlyTextFromAnyPaste) {
    Start();
    VDialogu([this] { QTest::keyClick(okno.get(), Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier); },
             [] {
                 ZkusBoxy({"memo15Poznamka", "edit15Nazev"});
             });
}

TEST_F(VlozeniTest, ContactEditorTakesOnlyTextFromAnyPaste) {
    Start();
    VDialogu([this] { QTest::keyClick(okno.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); },
             [] {
                 ZkusBoxy({"memo7Poznamka", "edit7CeleJmeno"});
             });
}

TEST_F(VlozeniTest, LoanEditorTakesOnlyTextFromAnyPaste) {
    Pridej(TypKniha, "Babička");
    Start();
    QTest::mouseClick(okno->Seznam()->viewport(), Qt::LeftButton, {},
                      QPoint(30, okno->Seznam()->VyskaRadku() / 2));
    ASSERT_EQ(okno->AktualniIndexZaznamu(), 0);
    VDialogu([this] { QTest::mouseClick(Najdi<QPushButton>("btnPujcitVratit"), Qt::LeftButton); },
             [] {
                 ZkusBoxy({"memo21Poznamka", "edit21CeleJmeno"});
             });
}
