#pragma once
// Driving the pages of the universal dialog by control name: a step runs once the dialog's own
// event loop runs, and finds the controls of the topmost dialog.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "UiSupport.h"
#include "ui/dialog/TStranka.h"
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

// Opens every page the universal dialog knows, with the arguments that make it show what it shows
// in use (a contact and an account for the pages about one), shows each of its tabs in turn and
// calls naKartu on each; then closes the page past its own close questions. Returns the pages, with
// their arguments, that did not open.
inline std::string ProjdiStranky(int32_t kontakt, int32_t ucet,
                                 const std::function<void(TfrmUnidlg*, const std::string&)>& naKartu) {
    struct Otevreni {
        int32_t index, argument;
    };
    const std::map<std::string, std::vector<Otevreni>> argumenty = {
        {"ZaznamAudioVideoKniha", {{-1, TypAudio}, {-1, TypVideo}, {-1, TypKniha}}},
        {"Adresar", {{-1, -1}}},
        {"Pujcky", {{-1, -1}}},
        {"Pujcka", {{-1, -1}}},
        {"NovyKontakt", {{-1, 0}, {kontakt, 0}}},
        {"Narozeniny", {{kontakt, 0}}},
        {"NastaveniUzivatele", {{ucet, 0}}},
    };
    std::string neotevreno;
    for (const std::string& nazev : NazvyStranek()) {
        const auto it = argumenty.find(nazev);
        const std::vector<Otevreni> jak = it != argumenty.end() ? it->second : std::vector<Otevreni>{{0, 0}};
        for (const Otevreni& o : jak) {
            const std::string popis =
                nazev + " " + std::to_string(o.index) + " " + std::to_string(o.argument);
            bool videno = false;
            QTimer::singleShot(0, [&] {
                TfrmUnidlg* d = Horni();
                if (!d || d->NazevStranky != nazev) return;
                videno = true;
                naKartu(d, popis);
                for (QTabWidget* t : d->findChildren<QTabWidget*>())
                    for (int i = 0; i < t->count(); ++i)
                        if (t->isTabVisible(i) && t->isVisible()) {
                            t->setCurrentIndex(i);
                            naKartu(d, popis);
                        }
                if (Horni() == d) {
                    d->Zavreno = true;
                    d->reject();
                }
            });
            TZasobnikDialogu::Globalni().UniDialog(nazev, o.index, o.argument);
            if (!videno) neotevreno += popis + "\n";
        }
    }
    return neotevreno;
}

} // namespace stranky
