/*
 * Provides the text commands of the context menu and an application-wide guard on text input.
 * TStrazVkladani, installed once by HlidejVkladani, filters keys, input-method commits, middle
 * clicks and drags, so that only plain text that windows-1250 can hold reaches text controls.
 * ProvedTextovyPrikaz chooses how to run a command by the control's type, through PrikazTextu for
 * real edits. NastavTextovePopupMenu builds one menu per window and attaches it, together with a
 * windows-1250 validator, to each text control not yet marked. Web addresses open through a
 * replaceable hook.
 */
#include "ui/TextovePrikazy.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QValidator>
#include <cctype>
#include <type_traits>

#include "app/TNCommon.h"
#include "core/seam/Seam.h"
#include "platform/Platforma.h"
#include "ui/Pole.h"
#include "ui/Text.h"

OtevriAdresuFn& OtevriAdresuHook() {
    // A function-local static: built on first use, and callers can replace it through the returned
    // reference.
    static OtevriAdresuFn fn = [](const std::string& adresa, bool referent) {
        return TNCommon::Globalni().OtevriWebovouStranku(adresa, referent);
    };
    return fn;
}

bool JeWebovaAdresa(std::string_view a) {
    // An address counts as a web address when the platform layer yields a non-empty address to
    // open for it.
    return !platforma::AdresaKOtevreni(a).empty();
}

bool OtevriWebovouAdresu(const std::string& adresa, bool referent) {
    if (!JeWebovaAdresa(adresa)) return false;
    return OtevriAdresu(adresa, referent);
}

namespace {

class TValidatorCp1250 : public QValidator {
  public:
    using QValidator::QValidator;
    // Invalid, not Intermediate, so the line edit refuses the keystroke or paste outright.
    State validate(QString& vstup, int&) const override { return JdeDoCp1250(vstup) ? Acceptable : Invalid; }
};

QString TextData(const QDateTimeEdit* d) {
    const QLocale l = QLocale();
    // The date in the locale's short format when the box shows any date section; otherwise the
    // time.
    if (d->displayedSections() & QDateTimeEdit::DateSections_Mask)
        return l.toString(d->date(), QLocale::ShortFormat);
    return l.toString(d->time(), QLocale::ShortFormat);
}

void DoSchranky(const QString& t) {
    QApplication::clipboard()->setText(t);
}

template <class Edit> void PrikazTextu(Edit* e, TextovyPrikaz p) {
    switch (p) {
    case TextovyPrikaz::Zpet:
        e->undo();
        break;
    case TextovyPrikaz::Kopirovat:
        e->copy();
        break;
    case TextovyPrikaz::Vyjmout:
        e->cut();
        break;
    case TextovyPrikaz::Vlozit: {
        // A clipboard without plain text, or with characters windows-1250 lacks, pastes nothing;
        // LzeVlozitText shows the message for the latter.
        if (!MaTextKVlozeni(QApplication::clipboard()->mimeData())) break;
        const QString text = QApplication::clipboard()->text();
        if (!LzeVlozitText(text)) break;
        // A memo takes as much as its limit leaves room for.
        if constexpr (std::is_same_v<Edit, QPlainTextEdit>)
            VlozDoMemo(e, text);
        else
            e->paste();
        break;
    }
    case TextovyPrikaz::Odstranit:
        // QLineEdit has del(); the multi-line edits remove the selection through their cursor.
        if constexpr (std::is_same_v<Edit, QLineEdit>)
            e->del();
        else
            e->textCursor().removeSelectedText();
        break;
    case TextovyPrikaz::VybratVse:
        e->selectAll();
        break;
    case TextovyPrikaz::KopirovatVse:
        // Leaves everything selected after copying.
        e->selectAll();
        e->copy();
        break;
    }
}

// Controls whose typing and pasting the windows-1250 rule guards (a date or number box has its own).
bool PiseSeText(const QObject* o) {
    // A line edit whose parent is a spin box is the box's own edit and is left to the box.
    if (dynamic_cast<const QLineEdit*>(o))
        return !dynamic_cast<const QAbstractSpinBox*>(static_cast<const QWidget*>(o)->parentWidget());
    return dynamic_cast<const QPlainTextEdit*>(o) || dynamic_cast<const QTextEdit*>(o);
}

// The application-wide filter of HlidejVkladani: a paste or drop without plain text ends here, and
// so does text that windows-1250 cannot hold, typed, pasted or dropped (with one message).
class TStrazVkladani : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returning true swallows the event before the target control sees it.
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool vyber =
                k->key() == Qt::Key_Insert && k->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            if (!k->matches(QKeySequence::Paste) && !vyber) {
                // Typing: a character the file cannot hold is refused.
                const QString t = k->text();
                // Lets through empty or non-printable text, Ctrl or Alt shortcuts, controls that
                // do not take text, and characters that fit.
                if (t.isEmpty() || !t[0].isPrint() ||
                    (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !PiseSeText(o) ||
                    JdeDoCp1250(t))
                    return false;
                ZpravaMimoCp1250();
                k->accept();
                return true;
            }
            if (!o->isWidgetType() || !JeTextovyOvladac(static_cast<QWidget*>(o))) return false;
            const QMimeData* d = Schranka(vyber ? QClipboard::Selection : QClipboard::Clipboard);
            // A paste key on a text control is swallowed when the clipboard has no plain text, or,
            // for a control that takes text, text that windows-1250 cannot hold.
            if (MaTextKVlozeni(d) && (!PiseSeText(o) || LzeVlozitText(d->text()))) return false;
            k->accept();
            return true;
        }
        case QEvent::InputMethod: {
            const QString t = static_cast<QInputMethodEvent*>(e)->commitString();
            if (!PiseSeText(o) || JdeDoCp1250(t)) return false;
            ZpravaMimoCp1250();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent*>(e)->button() != Qt::MiddleButton || !Textovy(o) ||
                !QApplication::clipboard()->supportsSelection())
                return false;
            const QMimeData* d = QApplication::clipboard()->mimeData(QClipboard::Selection);
            // The middle button pastes the selection; it is swallowed when that has no plain text
            // or has text that does not fit.
            return !MaTextKVlozeni(d) || !LzeVlozitText(d->text());
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            if (!Textovy(o)) return false;
            if (MaTextKVlozeni(d->mimeData())) {
                if (JdeDoCp1250(d->mimeData()->text())) return false;
                // Only the drop itself says why; entering and moving just refuse it.
                if (e->type() == QEvent::Drop) ZpravaMimoCp1250();
            }
            // Ignoring refuses the drop, and swallowing keeps the control from accepting it
            // anyway; drags without plain text are refused too.
            d->ignore();
            return true;
        }
        default:
            return false;
        }
    }

  private:
    // Without a selection (not X11) Ctrl+Shift+Insert pastes the clipboard, the middle button nothing.
    static const QMimeData* Schranka(QClipboard::Mode rezim) {
        QClipboard* c = QApplication::clipboard();
        if (rezim == QClipboard::Selection && !c->supportsSelection()) rezim = QClipboard::Clipboard;
        return c->mimeData(rezim);
    }
    // Mouse and drops reach a multi-line box through its viewport.
    static bool Textovy(QObject* o) {
        if (!o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (dynamic_cast<QLineEdit*>(w)) return true;
        auto* p = dynamic_cast<QAbstractScrollArea*>(w->parentWidget());
        // A multi-line box's viewport stands for the box when the box is a text control.
        return p && p->viewport() == w && JeTextovyOvladac(p);
    }
};

} // namespace

void ZpravaMimoCp1250() {
    seam::Chyba(Cp("Text obsahuje znaky, které databáze neumí uložit, a nebyl proto vložen!\nPoužít lze "
                   "písmena české a středoevropské abecedy, číslice a běžné znaky (kódování windows-1250)."));
}

bool LzeVlozitText(const QString& text) {
    if (JdeDoCp1250(text)) return true;
    ZpravaMimoCp1250();
    return false;
}

bool MaTextKVlozeni(const QMimeData* data) {
    if (!data) return false;
    // Any plain-text format counts, with or without a parameter such as
    // "text/plain;charset=utf-8".
    for (const QString& f : data->formats())
        if (f == QLatin1String("text/plain") || f.startsWith(QLatin1String("text/plain;"))) return true;
    return false;
}

void HlidejVkladani() {
    static TStrazVkladani* straz = nullptr;
    // The static pointer makes the installation happen once; later calls return at once.
    if (straz) return;
    // Parented to the application object, so it lives until the application ends.
    straz = new TStrazVkladani(qApp);
    qApp->installEventFilter(straz);
}

bool JeTextovyOvladac(const QWidget* w) {
    return dynamic_cast<const QLineEdit*>(w) || dynamic_cast<const QComboBox*>(w) ||
           dynamic_cast<const QPlainTextEdit*>(w) || dynamic_cast<const QTextEdit*>(w) ||
           dynamic_cast<const QAbstractSpinBox*>(w);
}

void ProvedTextovyPrikaz(QWidget* w, TextovyPrikaz p) {
    if (!w) return;
    if (auto* d = dynamic_cast<QDateTimeEdit*>(w)) {
        // A date-time box supports only copy and cut, which put the shown text on the clipboard
        // without changing the value; other commands do nothing.
        if (p == TextovyPrikaz::Kopirovat || p == TextovyPrikaz::Vyjmout) DoSchranky(TextData(d));
        return;
    }
    if (auto* s = dynamic_cast<QAbstractSpinBox*>(w)) {
        // Other spin boxes act through their inner line edit.
        if (auto* e = s->findChild<QLineEdit*>()) PrikazTextu(e, p);
        return;
    }
    if (auto* c = dynamic_cast<QComboBox*>(w)) {
        if (c->isEditable() && c->lineEdit()) {
            PrikazTextu(c->lineEdit(), p);
            return;
        }
        // A fixed combo works on its current text: cut copies and clears the choice, paste selects
        // the item whose text equals the clipboard text, delete clears, and undo or select-all do
        // nothing.
        switch (p) {
        case TextovyPrikaz::Kopirovat:
        case TextovyPrikaz::KopirovatVse:
            DoSchranky(c->currentText());
            break;
        case TextovyPrikaz::Vyjmout:
            DoSchranky(c->currentText());
            c->setCurrentIndex(-1);
            break;
        case TextovyPrikaz::Vlozit: {
            const int i = c->findText(QApplication::clipboard()->text());
            if (i >= 0) c->setCurrentIndex(i);
            break;
        }
        case TextovyPrikaz::Odstranit:
            c->setCurrentIndex(-1);
            break;
        default:
            break;
        }
        return;
    }
    if (auto* e = dynamic_cast<QLineEdit*>(w)) return PrikazTextu(e, p);
    if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) return PrikazTextu(e, p);
    if (auto* e = dynamic_cast<QTextEdit*>(w)) return PrikazTextu(e, p);
    // A widget implementing IVybratVse answers only Select all.
    if (auto* l = dynamic_cast<IVybratVse*>(w); l && p == TextovyPrikaz::VybratVse) l->VybratVse();
}

// Percent-encodes the UTF-8 bytes for a query: ASCII letters and digits stay, a space becomes '+',
// and every other byte becomes %XX in upper-case hex. Example: "a č" gives "a+%C4%8D".
std::string AdresaHledani(const QString& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string q;
    for (const unsigned char c : text.toUtf8()) {
        if (c == ' ')
            q += '+';
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            q += char(c);
        else {
            q += '%';
            q += hex[c >> 4];
            q += hex[c & 15];
        }
    }
    return "https://www.google.com/search?hl=cs&q=" + q + "&lr=";
}

void VyhledatGooglem(QWidget* w) {
    QString text;
    // A spin box is searched through its inner edit; an editable combo through its line edit, a
    // fixed one by its current text.
    if (auto* s = dynamic_cast<QAbstractSpinBox*>(w)) w = s->findChild<QLineEdit*>();
    if (auto* c = dynamic_cast<QComboBox*>(w)) {
        if (c->isEditable() && c->lineEdit())
            w = c->lineEdit();
        else
            text = c->currentText();
    }
    if (auto* e = dynamic_cast<QLineEdit*>(w)) {
        // A selection is searched and also copied to the clipboard; without one, the whole text is
        // searched.
        text = e->selectedText();
        if (!text.isEmpty())
            e->copy();
        else
            text = e->text();
    } else if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) {
        text = e->textCursor().selectedText();
        if (text.isEmpty()) text = e->toPlainText();
    } else if (auto* e = dynamic_cast<QTextEdit*>(w)) {
        text = e->textCursor().selectedText();
        if (text.isEmpty()) text = e->toPlainText();
    } else if (auto* d = dynamic_cast<QDateTimeEdit*>(w)) {
        text = TextData(d);
    }
    // An empty text opens nothing and shows a message.
    if (text.isEmpty()) {
        seam::Chyba(
            Cp("Není zadán text k vyhledání!\nNejprve vepište do pole libovolný text, který může být použit "
               "celý (nebo jeho označená část) pro hledání."));
        return;
    }
    OtevriAdresu(AdresaHledani(text), false);
}

QMenu* NastavTextovePopupMenu(QWidget* okno) {
    // One menu per window, found by its object name, so repeated calls reuse it and only attach it
    // to controls added since.
    auto* menu = okno->findChild<QMenu*>(QStringLiteral("popupText"));
    if (!menu) {
        menu = new QMenu(okno);
        menu->setObjectName(QStringLiteral("popupText"));
        struct P {
            const char* jmeno;
            const char* text;
            int prikaz; // -1 = web search
        };
        static const P polozky[] = {
            {"pmnuZpet", "Zpět", int(TextovyPrikaz::Zpet)},
            {"pmnuKopirovat", "Kopírovat", int(TextovyPrikaz::Kopirovat)},
            {"pmnuVyjmout", "Vyjmout", int(TextovyPrikaz::Vyjmout)},
            {"pmnuVlozit", "Vložit", int(TextovyPrikaz::Vlozit)},
            {"pmnuOdstranit", "Odstranit", int(TextovyPrikaz::Odstranit)},
            {"pmnuVybratVse", "Vybrat vše", int(TextovyPrikaz::VybratVse)},
            {"pmnuKopirovatVse", "Kopírovat vše", int(TextovyPrikaz::KopirovatVse)},
            {"pmnuVyhledatGooglem", "Vyhledat Googlem...", -1},
        };
        for (const P& p : polozky) {
            // A separator goes above the web search entry.
            if (p.prikaz == -1) menu->addSeparator();
            QAction* a = menu->addAction(U(p.text));
            a->setObjectName(QString::fromLatin1(p.jmeno));
            const int prikaz = p.prikaz;
            QObject::connect(a, &QAction::triggered, okno, [okno, prikaz] {
                // The command acts on whatever has the focus when the action fires; the
                // context-menu handler below focuses the clicked control first.
                QWidget* aktivni = okno->focusWidget();
                // The inner edit of a spin box or editable combo acts for its owner.
                for (QWidget* w = aktivni; w && w != okno; w = w->parentWidget())
                    if (dynamic_cast<QAbstractSpinBox*>(w) || dynamic_cast<QComboBox*>(w)) {
                        aktivni = w;
                        break;
                    }
                if (prikaz < 0)
                    VyhledatGooglem(aktivni);
                else
                    ProvedTextovyPrikaz(aktivni, TextovyPrikaz(prikaz));
            });
        }
    }
    for (QWidget* w : okno->findChildren<QWidget*>()) {
        // The "popupText" property marks controls already set up, so each gets the menu and its
        // connections once.
        if (!JeTextovyOvladac(w) || w->property("popupText").toBool()) continue;
        // The inner line edit of a spin box or combo belongs to its owner.
        if (dynamic_cast<QLineEdit*>(w) && w->parentWidget() &&
            (dynamic_cast<QAbstractSpinBox*>(w->parentWidget()) ||
             dynamic_cast<QComboBox*>(w->parentWidget())))
            continue;
        w->setProperty("popupText", true);
        // A validator is set only where none exists, so a digit or date validator keeps its place.
        if (auto* e = dynamic_cast<QLineEdit*>(w); e && !e->validator())
            e->setValidator(new TValidatorCp1250(e));
        if (auto* cb = dynamic_cast<QComboBox*>(w); cb && cb->lineEdit() && !cb->lineEdit()->validator())
            cb->lineEdit()->setValidator(new TValidatorCp1250(cb->lineEdit()));
        // Qt 6.4's calendar keeps a typed date in an editor that it frees only when the date is
        // taken or dropped; a page closed meanwhile leaks it. Dates are typed into the box itself.
        if (auto* d = dynamic_cast<QDateTimeEdit*>(w); d && d->calendarPopup())
            if (QCalendarWidget* k = d->calendarWidget()) k->setDateEditEnabled(false);
        // The menu is requested on the control and on its inner line edit, since a right click
        // lands on the inner edit.
        QList<QWidget*> cile{w};
        if (auto* s = dynamic_cast<QAbstractSpinBox*>(w))
            if (auto* e = s->findChild<QLineEdit*>()) cile << e;
        if (auto* c = dynamic_cast<QComboBox*>(w); c && c->lineEdit()) cile << c->lineEdit();
        for (QWidget* cil : cile) {
            cil->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(cil, &QWidget::customContextMenuRequested, menu,
                             [menu, w, cil](const QPoint& pos) {
                                 // The focus moves to the owning control first, so the chosen
                                 // command acts on it.
                                 w->setFocus(Qt::PopupFocusReason);
                                 menu->popup(cil->mapToGlobal(pos));
                             });
        }
    }
    return menu;
}
