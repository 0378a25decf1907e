#pragma once
// The record editor driven through the main window's dialog stack, by control name.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <map>

#include "UiSupport.h"
#include "core/media/Jpeg.h"
#include "ui/dialog/TZasobnikDialogu.h"
#include "ui/dialog/TfrmUnidlg.h"

namespace editor {

inline TfrmUnidlg* Horni() {
    return TZasobnikDialogu::Globalni().Horni();
}

template <class T = QWidget> T* Ov(QWidget* d, const char* jmeno) {
    T* w = d->findChild<T*>(QString::fromLatin1(jmeno));
    if (!w) ADD_FAILURE() << "no control " << jmeno;
    return w;
}

inline void Klik(QWidget* d, const char* jmeno) {
    if (auto* b = Ov<QPushButton>(d, jmeno)) b->click();
}
inline void Napis(QWidget* d, const char* jmeno, const char* utf8) {
    if (auto* e = Ov<QLineEdit>(d, jmeno)) e->setText(QString::fromUtf8(utf8));
}

// Runs krok inside the dialog that the next UniDialog opens (closing it with "Zavřít" when krok
// leaves it open), and returns whether the dialog closed by saving.
inline bool VDialogu(std::string_view stranka, int32_t index, int32_t argument,
                     std::function<void(TfrmUnidlg*)> krok) {
    QTimer::singleShot(0, [krok] {
        TfrmUnidlg* d = Horni();
        ASSERT_NE(d, nullptr);
        // Leaving an edit is a focus change inside the active window.
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d, 2000));
        krok(d);
        if (Horni() == d && d->isVisible()) d->btnZavritClick();
    });
    return TZasobnikDialogu::Globalni().UniDialog(stranka, index, argument);
}
inline bool Editor(int32_t index, int32_t typ, std::function<void(TfrmUnidlg*)> krok) {
    return VDialogu("ZaznamAudioVideoKniha", index, typ, std::move(krok));
}

// What the page shows: every named edit, memo, combo, check box, date and check list.
inline std::map<QString, QString> Stav(QWidget* d) {
    std::map<QString, QString> s;
    auto jmeno = [](QWidget* w) {
        const QString n = w->objectName();
        return n.contains(QLatin1String("15")) && !n.startsWith(QLatin1String("qt_")) && w->isEnabled();
    };
    for (auto* e : d->findChildren<QLineEdit*>())
        if (jmeno(e) && !e->isReadOnly() && !qobject_cast<QDateEdit*>(e->parentWidget()))
            s[e->objectName()] = e->text();
    for (auto* m : d->findChildren<QPlainTextEdit*>())
        if (jmeno(m)) s[m->objectName()] = m->toPlainText();
    for (auto* c : d->findChildren<QComboBox*>())
        if (jmeno(c)) s[c->objectName()] = c->currentText();
    for (auto* c : d->findChildren<QCheckBox*>())
        if (jmeno(c)) s[c->objectName()] = c->isChecked() ? "1" : "0";
    for (auto* c : d->findChildren<QDateEdit*>())
        if (jmeno(c) && !c->isReadOnly()) s[c->objectName()] = c->date().toString(Qt::ISODate);
    for (auto* l : d->findChildren<QListWidget*>()) {
        if (!jmeno(l) || !l->objectName().startsWith(QLatin1String("chlist"))) continue;
        QString t;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked) t += l->item(i)->text() + ";";
        s[l->objectName()] = t;
    }
    return s;
}

// A real JPEG picture of the size, as bytes.
inline std::string Jpeg(int w, int h) {
    TNBitmapa b;
    b.Sirka = w;
    b.Vyska = h;
    b.Rgb.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &b.Rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = uint8_t(x * 255 / std::max(w - 1, 1));
            p[1] = uint8_t(y * 255 / std::max(h - 1, 1));
            p[2] = 90;
        }
    std::string out;
    EXPECT_TRUE(jpeg::Koduj(b, 90, out));
    return out;
}

} // namespace editor
