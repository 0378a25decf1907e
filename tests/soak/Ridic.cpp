/*
 * Drives the program from inside its own process. A chain of single-shot timers calls Tik, which
 * finds the window that would get the user's next input. Tik then either sends one random event
 * through Nahodne or, once the event budget is spent, takes one closing step through Zavirani.
 * Keys and clicks go in through Qt's window-system entry points, so each arrives at once, and
 * Zapis writes each action to stdout before it is sent. All choices come from rng_, so a seed
 * repeats its choices as long as the same windows appear. Log lines start with "E" and dalsi_ for
 * random events, or with "Z" and kroky_ for closing steps.
 */
#include "Ridic.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <unistd.h>
#include <vector>

namespace {

// Source literals are UTF-8, so Czech texts and button captions must be converted with fromUtf8 to
// compare or display correctly.
QString U8(const char* s) {
    return QString::fromUtf8(s);
}

// The window a user's next key or click reaches: an open pop-up, the topmost modal dialog, the
// active window, else the main window.
QWidget* Horni() {
    if (QWidget* p = QApplication::activePopupWidget()) return p;
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    // activeWindow may be a hidden window. It is then skipped and the search falls back to a
    // visible frmMain.
    if (QWidget* a = QApplication::activeWindow(); a && a->isVisible()) return a;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("frmMain")) return w;
    // With no visible window Tik does nothing on this tick and tries again on the next.
    return nullptr;
}

// The name used in log lines: the object name, the class name when that is empty or Qt-internal,
// and "-" for null (no focus widget, or no child under a point).
QString Jmeno(const QWidget* w) {
    if (!w) return QStringLiteral("-");
    QString n = w->objectName();
    if (n.isEmpty() || n.startsWith(QLatin1String("qt_")))
        n = QString::fromLatin1(w->metaObject()->className());
    return n;
}

// A message box without a title is named by the first 40 characters of its text, with newlines
// turned to spaces so each event stays on one log line.
QString Okno(const QWidget* w) {
    QString t = w->windowTitle();
    if (t.isEmpty())
        if (auto* b = qobject_cast<const QMessageBox*>(w)) t = b->text().left(40).replace('\n', ' ');
    return Jmeno(w) + (t.isEmpty() ? QString() : " \"" + t + "\"");
}

// Formats a key with its modifiers as QKeySequence text, e.g. "Ctrl+C", for the log.
QString Klavesy(Qt::Key k, Qt::KeyboardModifiers m) {
    return QKeySequence(QKeyCombination(m, k)).toString();
}

// What a click may meet: controls, links, lists' viewports, headers; not bare containers.
bool Klikatelny(QWidget* w, QWidget* horni) {
    // Rejects widgets that are hidden, disabled, inside another top-level window or under 2 px
    // wide or high.
    if (!w->isVisible() || !w->isEnabled() || w->window() != horni || w->width() < 2 || w->height() < 2)
        return false;
    // Anything that takes focus, and every button, counts.
    if (w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w)) return true;
    // A scroll area's viewport takes no focus but still counts, so item views and text areas get
    // clicks.
    if (auto* s = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); s && s->viewport() == w) return true;
    const QByteArray c = w->metaObject()->className();
    // Other widgets count unless their class is exactly one of these plain containers; subclasses
    // have their own class names and count.
    return c != "QWidget" && c != "QFrame" && c != "QStackedWidget" && c != "QGroupBox" && c != "QScrollArea";
}

// Keys and clicks as the window system hands them over, delivered at once. QTest's own functions
// also run the event loop afterwards, which would send the next event in the middle of this one.
ulong gCas = 1000;

// QPointer because the press may close the window and destroy its QWindow; the release is then not
// sent.
void Klavesa(QWidget* okno, Qt::Key k, const QString& text, Qt::KeyboardModifiers m) {
    QPointer<QWindow> w(okno->windowHandle());
    qt_handleKeyEvent(w, QEvent::KeyPress, k, m, text);
    if (w) qt_handleKeyEvent(w, QEvent::KeyRelease, k, m, text);
}

void Mys(QWidget* okno, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint bod, bool dvojity) {
    QPointer<QWindow> w(okno->windowHandle());
    const QPointF global = w->mapToGlobal(bod);
    // Clicks apart in time, except the two of a double click.
    gCas += 2000;
    // The check on w stops a double click once its first press or release has closed the window.
    for (int i = 0; i < (dvojity ? 2 : 1) && w; ++i) {
        // Timestamps only ever grow. Separate calls are 2000 ms apart, far beyond the usual
        // double-click interval, so they are never merged, while the two clicks of a double click
        // are 1 ms apart.
        qt_handleMouseEvent(w, bod, global, b, b, QEvent::MouseButtonPress, m, int(++gCas));
        if (w) qt_handleMouseEvent(w, bod, global, {}, b, QEvent::MouseButtonRelease, m, int(++gCas));
    }
}

// The named keys for the half of Klavesa's events that are not typed characters.
const Qt::Key kKlavesy[] = {
    Qt::Key_Tab,      Qt::Key_Backtab, Qt::Key_Return,    Qt::Key_Enter,  Qt::Key_Escape, Qt::Key_Left,
    Qt::Key_Right,    Qt::Key_Up,      Qt::Key_Down,      Qt::Key_Home,   Qt::Key_End,    Qt::Key_PageUp,
    Qt::Key_PageDown, Qt::Key_Delete,  Qt::Key_Backspace, Qt::Key_Insert, Qt::Key_Space,  Qt::Key_F1,
    Qt::Key_F2,       Qt::Key_F3,      Qt::Key_F4,        Qt::Key_F5,     Qt::Key_F6,     Qt::Key_F7,
    Qt::Key_F8,       Qt::Key_F9,      Qt::Key_F10,       Qt::Key_F11,    Qt::Key_F12,
};

// Holds multibyte UTF-8 letters, so it is turned into a QString and indexed by QChar, never by
// byte.
const char* const kZnaky = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                           "ěščřžýáíéúůťďňóĚŠČŘŽÝÁÍÉÚŮŤĎŇÓäöüß .,-/:@";

// The standard edit keys and the menus' Alt letters besides the windows' own shortcuts.
const QKeySequence kStandardni[] = {
    QKeySequence(Qt::CTRL | Qt::Key_C),
    QKeySequence(Qt::CTRL | Qt::Key_V),
    QKeySequence(Qt::CTRL | Qt::Key_X),
    QKeySequence(Qt::CTRL | Qt::Key_Z),
    QKeySequence(Qt::CTRL | Qt::Key_A),
    QKeySequence(Qt::SHIFT | Qt::Key_Insert),
    QKeySequence(Qt::CTRL | Qt::Key_Insert),
    QKeySequence(Qt::SHIFT | Qt::Key_Delete),
    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert),
    QKeySequence(Qt::CTRL | Qt::Key_Tab),
    QKeySequence(Qt::ALT | Qt::Key_F4),
    QKeySequence(Qt::CTRL | Qt::Key_Return),
};

} // namespace

// Each run of a seed gets its own reproducible stream, e.g. seed 1 and run 2 give 1000005. konec_
// = od + udalosti, so event numbers continue from one run to the next.
TRidic::TRidic(uint64_t seminko, int beh, int64_t od, int64_t udalosti, QString domov, int pauzaMs)
    : rng_(seminko * 1000003u + uint64_t(beh)), beh_(beh), dalsi_(od), konec_(od + udalosti),
      domov_(std::move(domov)), pauza_(pauzaMs) {}

// Only arms the first timer; nothing happens until the program's event loop runs.
void TRidic::Start() {
    QTimer::singleShot(pauza_, this, [this] { Tik(); });
}

// Flushed after every line, so whoever reads the output sees an event before it is delivered, even
// if the process hangs or dies while handling it.
void TRidic::Zapis(const QString& text) {
    const QByteArray b = text.toUtf8();
    std::fprintf(stdout, "%s\n", b.constData());
    std::fflush(stdout);
}

void TRidic::Tik() {
    // The next tick first: this event may open a modal window whose own loop runs the next ones.
    QTimer::singleShot(pauza_, this, [this] { Tik(); });
    QWidget* horni = Horni();
    // A window without a native handle cannot receive injected events, so the tick is skipped.
    if (!horni || !horni->windowHandle()) return;
    // zavira_ never goes back to false, so no new window restarts random events after closing has
    // begun. With udalosti 0 the very first tick starts closing.
    if (zavira_ || dalsi_ >= konec_) {
        zavira_ = true;
        Zavirani(horni);
        return;
    }
    Nahodne(horni);
}

// File dialogs always get OdpovezSouboru rather than random keys and clicks.
void TRidic::Nahodne(QWidget* horni) {
    if (auto* d = qobject_cast<QFileDialog*>(horni)) {
        OdpovezSouboru(d, false);
        return;
    }
    // An open menu has an item picked half the time; otherwise it gets random events like any
    // window.
    if (qobject_cast<QMenu*>(horni) && Nahoda(2) == 0) {
        Menu(horni);
        return;
    }
    // Out of 100: 35 keys, 10 shortcuts, 28 left clicks on controls, 6 double clicks, 7 right and
    // 2 middle clicks, 6 left clicks anywhere, and 6 clipboard changes.
    const int r = Nahoda(100);
    if (r < 35)
        Klavesa(horni);
    else if (r < 45)
        Zkratka(horni);
    else if (r < 73)
        Klik(horni, Qt::LeftButton, false, false);
    else if (r < 79)
        Klik(horni, Qt::LeftButton, true, false);
    else if (r < 86)
        Klik(horni, Qt::RightButton, false, false);
    else if (r < 88)
        Klik(horni, Qt::MiddleButton, false, false);
    else if (r < 94)
        Klik(horni, Qt::LeftButton, false, true);
    else
        Schranka();
}

// Half the time a character from kZnaky, sent with its text; otherwise a named key, which in 3
// cases out of 10 gets Shift, Ctrl or Alt.
void TRidic::Klavesa(QWidget* horni) {
    Qt::Key k;
    QString text;
    Qt::KeyboardModifiers m;
    if (Nahoda(2) == 0) {
        static const QString znaky = U8(kZnaky);
        const QChar c = znaky[Nahoda(int(znaky.size()))];
        text = c;
        // Digits map to Key_0..Key_9. Other characters use their upper-case code point, which is
        // the Qt key code, so 'a' gives Key_A. Shift is added only for upper-case letters.
        if (c.isDigit())
            k = Qt::Key(Qt::Key_0 + c.digitValue());
        else if (c == ' ')
            k = Qt::Key_Space;
        else
            k = Qt::Key(c.toUpper().unicode());
        if (c.isUpper()) m = Qt::ShiftModifier;
    } else {
        k = kKlavesy[Nahoda(int(std::size(kKlavesy)))];
        const int r = Nahoda(10);
        if (r == 0) m = Qt::ShiftModifier;
        if (r == 1) m = Qt::ControlModifier;
        if (r == 2) m = Qt::AltModifier;
        // Backtab always carries Shift, as it does when typed.
        if (k == Qt::Key_Backtab) m |= Qt::ShiftModifier;
    }
    Zapis(QStringLiteral("E %1 %2 | key %3%4")
              .arg(dalsi_)
              .arg(Okno(horni), text.isEmpty() ? Klavesy(k, m) : "'" + text + "'",
                   " -> " + Jmeno(QApplication::focusWidget())));
    // The number is taken before sending, because delivery may open a modal window whose loop runs
    // further ticks. The call below is the file-level function, not this member.
    ++dalsi_;
    ::Klavesa(horni, k, text, m);
}

// Half the time it collects the shortcuts of the actions under the top window. When there are
// none, or in the other half, it uses Alt plus a letter one time in three, else one of the
// standard edit keys.
void TRidic::Zkratka(QWidget* horni) {
    std::vector<QKeySequence> v;
    if (Nahoda(2) == 0) {
        for (QAction* a : horni->findChildren<QAction*>())
            for (const QKeySequence& s : a->shortcuts())
                if (!s.isEmpty()) v.push_back(s);
    }
    if (v.empty()) {
        if (Nahoda(3) == 0) {
            v.push_back(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_A + Nahoda(26)))));
        } else {
            for (const QKeySequence& s : kStandardni)
                v.push_back(s);
        }
    }
    // Only the first key combination of a multi-key sequence is sent, with no text, so nothing
    // gets typed as a character.
    const QKeyCombination c = v[size_t(Nahoda(int(v.size())))][0];
    Zapis(QStringLiteral("E %1 %2 | shortcut %3 -> %4")
              .arg(dalsi_)
              .arg(Okno(horni), Klavesy(c.key(), c.keyboardModifiers()), Jmeno(QApplication::focusWidget())));
    ++dalsi_;
    ::Klavesa(horni, c.key(), QString(), c.keyboardModifiers());
}

// Unless kamkoli is set, it clicks at a random point of a random clickable widget. It falls back
// to any point of the window when there is no such widget or the widget lies outside the window.
void TRidic::Klik(QWidget* horni, Qt::MouseButton tlacitko, bool dvojity, bool kamkoli) {
    const QRect okno = horni->rect();
    if (okno.width() < 1 || okno.height() < 1) return;
    QPoint bod;
    bool nalezeno = false;
    if (!kamkoli) {
        std::vector<QWidget*> v;
        for (QWidget* w : horni->findChildren<QWidget*>())
            if (Klikatelny(w, horni)) v.push_back(w);
        if (!v.empty()) {
            QWidget* w = v[size_t(Nahoda(int(v.size())))];
            // Clips the widget to the window, e.g. a 30x20 widget at (-10,5) gives a 20x20 area at
            // (0,5).
            const QRect r = QRect(w->mapTo(horni, QPoint(0, 0)), w->size()).intersected(okno);
            if (r.width() > 0 && r.height() > 0) {
                bod = r.topLeft() + QPoint(Nahoda(r.width()), Nahoda(r.height()));
                nalezeno = true;
            }
        }
    }
    if (!nalezeno) bod = QPoint(Nahoda(okno.width()), Nahoda(okno.height()));
    Qt::KeyboardModifiers m;
    // Ctrl in 1 click out of 12, Shift in another 1 out of 12.
    if (const int r = Nahoda(12); r == 0)
        m = Qt::ControlModifier;
    else if (r == 1)
        m = Qt::ShiftModifier;
    const char* jak = tlacitko == Qt::RightButton    ? "right"
                      : tlacitko == Qt::MiddleButton ? "middle"
                                                     : "left";
    Zapis(QStringLiteral("E %1 %2 | %3%4 click %5,%6 -> %7")
              .arg(dalsi_)
              .arg(Okno(horni), QString::fromLatin1(dvojity ? "double " : ""), QString::fromLatin1(jak))
              .arg(bod.x())
              .arg(bod.y())
              .arg(Jmeno(horni->childAt(bod))));
    ++dalsi_;
    Mys(horni, tlacitko, m, bod, dvojity);
}

// Clicks the centre of a visible, enabled, non-separator item. A menu with no such item gets
// Escape so it does not stay open.
void TRidic::Menu(QWidget* w) {
    auto* menu = static_cast<QMenu*>(w);
    std::vector<QAction*> v;
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator()) v.push_back(a);
    if (v.empty()) {
        Zapis(QStringLiteral("E %1 %2 | key Esc").arg(dalsi_).arg(Okno(w)));
        ++dalsi_;
        ::Klavesa(w, Qt::Key_Escape, QString(), {});
        return;
    }
    QAction* a = v[size_t(Nahoda(int(v.size())))];
    const QPoint bod = menu->actionGeometry(a).center();
    Zapis(QStringLiteral("E %1 %2 | menu item \"%3\"").arg(dalsi_).arg(Okno(w), a->text()));
    ++dalsi_;
    Mys(w, Qt::LeftButton, {}, bod, false);
}

// Puts one of nine kinds of content on the clipboard. One time in three, where the platform has a
// selection clipboard, it goes there instead. "no format" is an empty QMimeData, left by the
// default case.
void TRidic::Schranka() {
    static const char* const druhy[] = {"emptied",    "no format",        "image",
                                        "HTML only",  "file list",        "text outside windows-1250",
                                        "Czech text", "lines with CR LF", "HTML and text"};
    const int d = Nahoda(int(std::size(druhy)));
    QClipboard* c = QApplication::clipboard();
    const QClipboard::Mode rezim =
        c->supportsSelection() && Nahoda(3) == 0 ? QClipboard::Selection : QClipboard::Clipboard;
    Zapis(QStringLiteral("E %1 clipboard%2: %3")
              .arg(dalsi_)
              .arg(QString::fromLatin1(rezim == QClipboard::Selection ? " (selection)" : ""),
                   QString::fromLatin1(druhy[d])));
    ++dalsi_;
    if (d == 0) {
        c->clear(rezim);
        return;
    }
    // QClipboard takes ownership of the mime data given to setMimeData.
    auto* m = new QMimeData;
    switch (d) {
    case 2: {
        QImage i(16, 16, QImage::Format_RGB32);
        i.fill(Qt::blue);
        m->setImageData(i);
        break;
    }
    case 3:
        m->setHtml(U8("<p>Žluťoučký <b>kůň</b></p>"));
        break;
    case 4:
        m->setUrls({QUrl::fromLocalFile(domov_ + "/soubory/obal.jpg"),
                    QUrl::fromLocalFile(domov_ + U8("/soubory/příliš.dtb"))});
        break;
    case 5:
        m->setText(U8("日本語 ✓ € Ω"));
        break;
    case 6:
        m->setText(U8("Příliš žluťoučký kůň úpěl ďábelské ódy 123"));
        break;
    case 7:
        m->setText(U8("první řádek\r\ndruhý řádek\r\n\tTab\r\n"));
        break;
    case 8:
        m->setHtml(U8("<i>Čeština</i>"));
        m->setText(U8("Čeština"));
        break;
    default:
        break;
    }
    c->setMimeData(m, rezim);
}

// With navrh it keeps the proposed name when the dialog shows a folder inside the home, else it
// uses a fixed catalogue path in the home. Otherwise it answers 7 times in 10: a folder in
// Directory mode, a name from a fixed list when saving, or an existing file under the home when
// opening.
void TRidic::OdpovezSouboru(QFileDialog* d, bool navrh) {
    auto* jmeno = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const bool vDomove = d->directory().absolutePath().startsWith(domov_);
    QString cesta;
    if (navrh) {
        if (vDomove && jmeno && !jmeno->text().isEmpty())
            cesta = d->directory().absoluteFilePath(jmeno->text());
        else
            cesta = domov_ + "/soubory/katalog.dtb";
    } else if (Nahoda(10) >= 3 && jmeno) {
        if (d->fileMode() == QFileDialog::Directory) {
            static const char* const slozky[] = {"", "/soubory", "/soubory/zalohy"};
            QDir().mkpath(domov_ + "/soubory/zalohy");
            cesta = domov_ + slozky[Nahoda(3)];
        } else if (d->acceptMode() == QFileDialog::AcceptSave) {
            static const char* const nazvy[] = {"katalog.dtb", "kontakty.dat", "zaloha.dtb", "novy",
                                                "export.csv",  "obal.jpg",     "č ř.dtb",    "poskozeny.dtb"};
            cesta = domov_ + "/soubory/" + U8(nazvy[Nahoda(int(std::size(nazvy)))]);
        } else {
            QStringList soubory;
            QDirIterator it(domov_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                soubory << it.next();
            // Sorted so the pick does not depend on the order in which the file system lists
            // files.
            soubory.sort();
            if (!soubory.isEmpty()) cesta = soubory[Nahoda(int(soubory.size()))];
        }
    }
    // An empty path or a missing name field cancels with Escape.
    if (cesta.isEmpty() || !jmeno) {
        Zapis(QStringLiteral("%1 %2 %3 | file dialog cancelled")
                  .arg(QLatin1String(zavira_ ? "Z" : "E"))
                  .arg(zavira_ ? kroky_ : dalsi_)
                  .arg(Okno(d)));
        // Closing steps use no event number: they are logged with "Z" and kroky_.
        if (!zavira_) ++dalsi_;
        ::Klavesa(d, Qt::Key_Escape, QString(), {});
        return;
    }
    // The home's name differs from run to run; the log of a seed does not.
    Zapis(QStringLiteral("%1 %2 %3 | file dialog answered %4")
              .arg(QLatin1String(zavira_ ? "Z" : "E"))
              .arg(zavira_ ? kroky_ : dalsi_)
              .arg(Okno(d), QString(cesta).replace(domov_, QStringLiteral("~"))));
    if (!zavira_) ++dalsi_;
    // The full path goes into the name field and Return accepts it, as a user would.
    jmeno->setText(cesta);
    jmeno->setFocus();
    ::Klavesa(d, Qt::Key_Return, QStringLiteral("\r"), {});
}

// One closing step per tick. After 1000 steps this is a finding, and _Exit(3) ends the process at
// once without running destructors or atexit handlers.
void TRidic::Zavirani(QWidget* horni) {
    if (++kroky_ > 1000) {
        Zapis(QStringLiteral("NALEZ the program does not close through \"Konec\" (%1)").arg(Okno(horni)));
        nalez_ = true;
        std::_Exit(3);
    }
    if (auto* d = qobject_cast<QFileDialog*>(horni)) {
        // Saving at the first close goes where the program proposes (inside the home).
        if (beh_ == 0)
            OdpovezSouboru(d, true);
        else {
            Zapis(QStringLiteral("Z %1 %2 | key Esc").arg(kroky_).arg(Okno(horni)));
            ::Klavesa(horni, Qt::Key_Escape, QString(), {});
        }
        return;
    }
    if (qobject_cast<QMenu*>(horni)) {
        Zapis(QStringLiteral("Z %1 %2 | key Esc").arg(kroky_).arg(Okno(horni)));
        ::Klavesa(horni, Qt::Key_Escape, QString(), {});
        return;
    }
    // Two counts are kept: tentyz counts tries on this one window object, and pokus counts tries
    // on every window logged under the same name, which druh_ keeps for the whole run.
    if (horni == QApplication::activeModalWidget()) {
        // The same window object: the finding when it outlives Escape and every button. The same
        // kind of window (a question asked again after "Storno"): what to try next.
        if (zaviraneOkno_ != horni) {
            zaviraneOkno_ = horni;
            pokusy_ = 0;
        }
        const int tentyz = pokusy_++;
        const int pokus = druh_[Okno(horni)]++;
        std::vector<QAbstractButton*> tlacitka;
        for (QAbstractButton* b : horni->findChildren<QAbstractButton*>())
            if (qobject_cast<QPushButton*>(b) && b->isVisible() && b->isEnabled()) tlacitka.push_back(b);
        // The first close saves: Yes and OK first. Later ones leave: the closing buttons first.
        static const char* const uloz[] = {"Ano", "OK", "Uložit"};
        static const char* const odejdi[] = {"Zavřít", "Storno", "Ne", "Cancel", "Close", "No"};
        // Ranks a button by its caption without '&': its index in this run's preferred list, or
        // 100. stable_sort keeps the dialog's own order among equal ranks.
        auto poradi = [&](const QAbstractButton* b) {
            const QString t = b->text().remove('&');
            int i = 0;
            for (const char* n : beh_ == 0 ? std::vector<const char*>(std::begin(uloz), std::end(uloz))
                                           : std::vector<const char*>(std::begin(odejdi), std::end(odejdi))) {
                if (t == U8(n)) return i;
                ++i;
            }
            return 100;
        };
        std::stable_sort(
            tlacitka.begin(), tlacitka.end(),
            [&](const QAbstractButton* a, const QAbstractButton* b) { return poradi(a) < poradi(b); });
        // Run 0 tries the buttons first when a preferred one exists; otherwise two Escapes come
        // first.
        const int escapy = beh_ == 0 && !tlacitka.empty() && poradi(tlacitka.front()) < 100 ? 0 : 2;
        // With 2 Escapes and 3 buttons, six tries on one window object are allowed, and the
        // seventh is a finding.
        if (tentyz >= escapy + int(tlacitka.size()) + 1) {
            Zapis(QStringLiteral("NALEZ modal window %1 is closed neither by Escape nor by its buttons")
                      .arg(Okno(horni)));
            nalez_ = true;
            std::_Exit(3);
        }
        // The first escapy tries on a kind press Escape, then the buttons in turn. With escapy 2
        // and 3 buttons, tries 2, 3 and 4 press buttons 0, 1 and 2, and try 5 presses button 0
        // again.
        if (pokus < escapy || tlacitka.empty()) {
            Zapis(QStringLiteral("Z %1 %2 | key Esc").arg(kroky_).arg(Okno(horni)));
            ::Klavesa(horni, Qt::Key_Escape, QString(), {});
        } else {
            QAbstractButton* b = tlacitka[size_t(pokus - escapy) % tlacitka.size()];
            const QPoint bod = b->mapTo(horni, b->rect().center());
            Zapis(QStringLiteral("Z %1 %2 | button \"%3\"").arg(kroky_).arg(Okno(horni), b->text()));
            Mys(horni, Qt::LeftButton, {}, bod, false);
        }
        return;
    }
    // More than 30 tries of "Konec" without the program ending is a finding.
    if (++konecPokusy_ > 30) {
        Zapis(QStringLiteral("NALEZ \"Konec\" does not end the program"));
        nalez_ = true;
        std::_Exit(3);
    }
    QAction* konec = nullptr;
    // The action is looked up in frmMain whether it is visible or not.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            if (auto* a = w->findChild<QAction*>(QStringLiteral("mnuKonec"))) konec = a;
    if (!konec) {
        // The start-up's own windows (the login page) are closed by Escape.
        Zapis(QStringLiteral("Z %1 %2 | key Esc").arg(kroky_).arg(Okno(horni)));
        ::Klavesa(horni, Qt::Key_Escape, QString(), {});
        return;
    }
    Zapis(QStringLiteral("Z %1 menu \"Konec\"").arg(kroky_));
    // trigger runs the action as choosing it from the menu would.
    konec->trigger();
}
