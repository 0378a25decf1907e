/*
 * Implements the shared input controls: stored texts shown whole, memos that keep their stored
 * windows-1250 bytes in widget properties and count length as the file does, a date edit that
 * parses typed text against its display format, and a crowns/haléře pair that filters digits and
 * checks the range on leaving. The memo functions share the properties "limit", kPuvodni and
 * kZobrazeno. NastavDelkuMemo installs the length filter the first time a limit is set.
 * VlozDoMemo, Prostor and CoSeVejde together cut inserted text to the room left. TDatum routes
 * typing through Napis and Rozeber and sets the date only when Rozeber reports a whole date.
 * TCastka keeps each edit's last accepted text in its "prijato" property and writes the parsed
 * parts through the caller's pointers.
 */
#include "ui/Pole.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTabWidget>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>
#include <climits>
#include <vector>

#include "core/seam/Seam.h"
#include "core/types/Castka.h"
#include "ui/dialog/TStranka.h"

// Returns false when the focus stayed put, has no new widget, the widget is hidden, or the focus
// went to another window, as a message box does. Otherwise it climbs to the nearest TStranka or
// top-level window and reports whether that ancestor holds the new focus widget.
bool PresunNaStrance(const QWidget* w) {
    const QWidget* novy = QApplication::focusWidget();
    if (!w || !novy || novy == w || !w->isVisible() || novy->window() != w->window()) return false;
    const QWidget* stranka = w->parentWidget();
    // The walk stops at the first TStranka; without one it ends at the window, so the whole window
    // then counts as the page.
    while (stranka && !dynamic_cast<const TStranka*>(stranka) && !stranka->isWindow())
        stranka = stranka->parentWidget();
    return stranka && stranka->isAncestorOf(novy);
}

// The first call stores the designer's maxLength in the "limit" property, so later calls widen
// from that limit and not from one that a longer text set earlier. Example: limit 30 and a
// 45-character text give maxLength 45; a later 10-character text brings back 30.
void ZobrazText(QLineEdit* e, const QString& text) {
    bool ok = false;
    int limit = e->property("limit").toInt(&ok);
    if (!ok) {
        limit = e->maxLength();
        e->setProperty("limit", limit);
    }
    e->setMaxLength(std::max(limit, int(text.size())));
    e->setText(text);
}

// ---- memos ----

namespace {

// Property names on the memo: the stored bytes as ZobrazMemo got them, and the document's raw text
// right after showing them, used to tell whether the user changed anything.
const char* const kPuvodni = "puvodniText";
const char* const kZobrazeno = "zobrazenyText";

// The line break the stored text uses: an edited text keeps it.
QString ZalomeniPuvodniho(const QPlainTextEdit* m) {
    // Reads only the stored bytes, so a memo never filled through ZobrazMemo falls back to LF; CR
    // LF is tested before a lone CR so that "\r\n" is not taken for CR.
    const QByteArray p = m->property(kPuvodni).toByteArray();
    if (p.contains("\r\n")) return QStringLiteral("\r\n");
    if (p.contains('\r')) return QStringLiteral("\r");
    return QStringLiteral("\n");
}

} // namespace

// The raw text is taken after setPlainText, so Qt's own conversion of the line breaks is part of
// the baseline and does not count as an edit.
void ZobrazMemo(QPlainTextEdit* m, const TNString& text) {
    m->setProperty(kPuvodni, QByteArray(text.View().data(), qsizetype(text.View().size())));
    m->setPlainText(Q(text));
    m->setProperty(kZobrazeno, m->document()->toRawText());
}

TNString TextMemo(const QPlainTextEdit* m) {
    // The raw text keeps non-breaking spaces; blocks are joined by the stored line break.
    QString t = m->document()->toRawText();
    const QVariant p = m->property(kPuvodni);
    // When the memo still holds exactly what ZobrazMemo put there, the stored bytes come back as
    // they were, with no round trip through QString.
    if (p.isValid() && m->property(kZobrazeno).toString() == t) {
        const QByteArray b = p.toByteArray();
        return TNString(std::string_view(b.constData(), size_t(b.size())));
    }
    const QString zalomeni = ZalomeniPuvodniho(m);
    // toRawText ends blocks with U+2029 and marks soft breaks with U+2028; both become the stored
    // break. Example: with stored CR LF, "ab" U+2029 "c" becomes "ab\r\nc".
    t.replace(QChar::ParagraphSeparator, zalomeni);
    t.replace(QChar::LineSeparator, zalomeni);
    return T(t);
}

namespace {

// Brings pasted or dropped text to LF breaks, the form the document uses and DelkaVSouboru counts,
// so a CR LF is not counted as two breaks. Example: "a\r\nb\rc" becomes "a\nb\nc".
QString BezZalomeniCR(QString t) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Room for new text in place of the selection: up to the limit, or up to a longer stored text.
int Prostor(const QPlainTextEdit* m) {
    // No limit set (DelkaMemo gives -1) means unlimited room.
    const int limit = DelkaMemo(m);
    if (limit < 0) return INT_MAX;
    const int ted = DelkaVSouboru(m, m->toPlainText());
    // Room is the larger of the limit and the current length, minus the length outside the
    // selection, so the selection's own length is freed. Example: limit 100, text 120 with 10
    // selected gives 120 - 110 = 10; limit 100, text 40 and no selection gives 60.
    return std::max(limit, ted) - (ted - DelkaVSouboru(m, m->textCursor().selectedText()));
}

// The beginning of the text that fits into the room.
QString CoSeVejde(const QPlainTextEdit* m, const QString& text, int prostor) {
    // One break as the file counts it: 2 when the stored text uses CR LF, 1 otherwise.
    const int zalomeni = DelkaVSouboru(m, QStringLiteral("\n"));
    int n = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        n += text[i] == QLatin1Char('\n') ? zalomeni : 1;
        // Stops before the character that would overflow, so a break is never split. Example: room
        // 3 with breaks of 2: "ab\nc" gives a=1, b=2, the break makes 4 > 3, so "ab" is kept.
        if (n > prostor) break;
    }
    return text.left(i);
}

// Typing and pasting into a memo stop at its limit.
class TLimitMemo : public QObject {
  public:
    // Parented to the memo, so it is deleted along with it.
    explicit TLimitMemo(QPlainTextEdit* m) : QObject(m), m_(m) {}
    // Returning true swallows the event, so the memo never sees input that would overflow; false
    // lets it through unchanged.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // A read-only memo takes no typing, so there is nothing to limit.
            if (m_->isReadOnly()) return false;
            // A paste that fits is left to the memo's own handling; one that does not fit is
            // inserted cut to size by VlozDoMemo, and the key is swallowed.
            if (k->matches(QKeySequence::Paste) ||
                (k->key() == Qt::Key_Insert && k->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))) {
                const QString t = BezZalomeniCR(QApplication::clipboard()->text());
                if (DelkaVSouboru(m_, t) <= Prostor(m_)) return false;
                VlozDoMemo(m_, t);
                return true;
            }
            QString t = k->text();
            // Return and Enter insert a line break, so they are counted as one.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) t = QStringLiteral("\n");
            // Keys with no printable text, such as arrows and Backspace, pass untouched.
            if (t.isEmpty() || (!t[0].isPrint() && t[0] != QLatin1Char('\n'))) return false;
            // Ctrl and Alt combinations are shortcuts, not typing.
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
            // A typed character that does not fit is dropped.
            return DelkaVSouboru(m_, t) > Prostor(m_);
        }
        case QEvent::InputMethod:
            // A committed input-method string is dropped whole when it does not fit.
            return DelkaVSouboru(m_, static_cast<QInputMethodEvent*>(e)->commitString()) > Prostor(m_);
        case QEvent::Drop: {
            const QMimeData* d = static_cast<QDropEvent*>(e)->mimeData();
            // A drop that fits, or one with no MIME data, goes on; otherwise it is ignored and
            // swallowed, so nothing is inserted.
            if (!d || DelkaVSouboru(m_, BezZalomeniCR(d->text())) <= Prostor(m_)) return false;
            static_cast<QDropEvent*>(e)->ignore();
            return true;
        }
        case QEvent::MouseButtonRelease:
            // The middle-button release pastes the X11 selection; it is swallowed when that text
            // would not fit.
            if (static_cast<QMouseEvent*>(e)->button() != Qt::MiddleButton) return false;
            return DelkaVSouboru(m_, BezZalomeniCR(QApplication::clipboard()->text(QClipboard::Selection))) >
                   Prostor(m_);
        default:
            return false;
        }
    }

  private:
    // The memo this filter guards; it owns the filter.
    QPlainTextEdit* m_;
};

} // namespace

// The filter is installed only while no limit is set yet, so later calls just change the property.
// It also goes on the viewport, because mouse and drop events reach the viewport and not the memo.
void NastavDelkuMemo(QPlainTextEdit* m, int delka) {
    if (DelkaMemo(m) < 0) {
        auto* f = new TLimitMemo(m);
        m->installEventFilter(f);
        m->viewport()->installEventFilter(f);
    }
    m->setProperty("limit", delka);
}

// The cursor insert replaces the selection; an empty cut leaves the memo untouched.
void VlozDoMemo(QPlainTextEdit* m, const QString& text) {
    const QString t = CoSeVejde(m, BezZalomeniCR(text), Prostor(m));
    if (!t.isEmpty()) m->textCursor().insertText(t);
}

int DelkaMemo(const QPlainTextEdit* m) {
    bool ok = false;
    const int d = m->property("limit").toInt(&ok);
    // -1 means the "limit" property was never set, which every caller in this file treats as no
    // limit.
    return ok ? d : -1;
}

// When the stored text uses CR LF, each LF, U+2029 or U+2028 adds one more. Example: "a\nb" counts
// 4 then and 3 otherwise.
int DelkaVSouboru(const QPlainTextEdit* m, const QString& text) {
    int n = int(text.size());
    if (ZalomeniPuvodniho(m).size() == 2)
        for (QChar c : text)
            if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) ++n;
    return n;
}

// ---- dates ----

QString FormatDataEditoru() {
    // Starts from the locale's short date format. Because "yy" is only replaced when "yyyy" is
    // absent, "d.M.yy" becomes "d.M.yyyy" and a four-digit year stays as it is.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QStringLiteral("yyyy"))) f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    if (f.contains(QStringLiteral("MMM")) || f.contains(QStringLiteral("ddd")))
        f = QStringLiteral("dd.MM.yyyy");
    return f;
}

namespace {

// One field of the date format: its letter and the most digits a user may type into it.
struct PoleData {
    char typ; // 'd', 'M', 'y'
    // Day and month take up to 2 digits; a year takes 4 when the format has at least four y's,
    // else 2.
    int cislic;
};

// The fields of a numeric date format in their order ("dd.MM.yyyy": day, month, year).
std::vector<PoleData> PoleFormatu(const QString& format) {
    std::vector<PoleData> v;
    // Walks runs of the same letter; the separators and other letters add no field. Example:
    // "d.M.yyyy" gives d/2, M/2, y/4.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype j = i;
        while (j < format.size() && format[j] == c)
            ++j;
        if (c == QLatin1Char('d') || c == QLatin1Char('M'))
            v.push_back({char(c.unicode()), 2});
        else if (c == QLatin1Char('y'))
            v.push_back({'y', j - i >= 4 ? 4 : 2});
        i = j;
    }
    return v;
}

// The characters that split typed digit groups; any of them is accepted, whatever separator the
// format shows.
bool JeOddelovac(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(' ') ||
           c == QLatin1Char(',');
}

class TValidatorData : public QValidator {
  public:
    explicit TValidatorData(TDatum* d) : QValidator(d), d_(d) {}
    // A whole date is Acceptable, a possible beginning is Intermediate and anything else is
    // Invalid, so the line edit refuses a keystroke that can lead to no date.
    State validate(QString& vstup, int&) const override {
        switch (d_->Rozeber(vstup)) {
        case TDatum::Rozbor::Datum:
            return Acceptable;
        case TDatum::Rozbor::Castecne:
            return Intermediate;
        case TDatum::Rozbor::Nelze:
            break;
        }
        return Invalid;
    }

  private:
    TDatum* d_;
};

} // namespace

TDatum::TDatum(QWidget* rodic) : QDateEdit(rodic) {
    // Our own edit: the spin box's section editing never sees the typing; a whole date sets it.
    edit_ = new QLineEdit(this);
    // Gives the replacement edit the object name of the spin box's built-in line edit.
    edit_->setObjectName(QStringLiteral("qt_spinbox_lineedit"));
    edit_->setValidator(new TValidatorData(this));
    setLineEdit(edit_);
    // Dropping the connections that setLineEdit made keeps the spin box from parsing each change;
    // textEdited fires only on user edits, so setDate's own rewrite never reaches PoUprave.
    disconnect(edit_, nullptr, this, nullptr);
    connect(edit_, &QLineEdit::textEdited, this, [this] { PoUprave(); });
}

// Splits the text into ASCII digit groups at separators, then checks them against the format's
// fields. Too many groups, or too many digits in one, is Nelze. Fewer groups, an empty group, a
// short year, or a date that does not exist or lies out of range is Castecne. Example with
// "dd.MM.yyyy": "15.3" is Castecne, "32.1.2019" is Castecne, "15a" is Nelze, "15.3.2019" is Datum.
TDatum::Rozbor TDatum::Rozeber(const QString& text, QDate* datum) const {
    const std::vector<PoleData> pole = PoleFormatu(displayFormat());
    std::vector<QString> skupiny(1);
    for (QChar c : text) {
        // isDigit also accepts digits of other scripts; the code-point test keeps ASCII only.
        if (c.isDigit() && c.unicode() < 128) {
            skupiny.back() += c;
        } else if (JeOddelovac(c)) {
            // A separator ends a group of digits; more in a row count as one.
            if (skupiny.back().isEmpty()) {
                // A leading separator is refused; a separator right after another is skipped.
                if (skupiny.size() == 1) return Rozbor::Nelze;
                continue;
            }
            // A separator after the last field would open a group that the format has no room for.
            if (skupiny.size() >= pole.size()) return Rozbor::Nelze;
            skupiny.emplace_back();
        } else {
            return Rozbor::Nelze;
        }
    }
    if (skupiny.size() > pole.size()) return Rozbor::Nelze;
    for (size_t i = 0; i < skupiny.size(); ++i)
        if (skupiny[i].size() > pole[i].cislic) return Rozbor::Nelze;
    // A format without exactly three numeric fields never reaches a whole date here; its text
    // stays partial at best.
    if (skupiny.size() < pole.size() || pole.size() != 3) return Rozbor::Castecne;
    int den = 0, mesic = 0, rok = 0;
    for (size_t i = 0; i < pole.size(); ++i) {
        if (skupiny[i].isEmpty()) return Rozbor::Castecne;
        const int v = skupiny[i].toInt();
        if (pole[i].typ == 'd') den = v;
        if (pole[i].typ == 'M') mesic = v;
        if (pole[i].typ == 'y') {
            // A year needs all its digits: "15.3.201" stays partial instead of meaning year 201.
            if (skupiny[i].size() != pole[i].cislic) return Rozbor::Castecne;
            // A two-digit year field counts from 2000: "19" is 2019.
            rok = pole[i].cislic == 2 ? 2000 + v : v;
        }
    }
    const QDate d(rok, mesic, den);
    if (!d.isValid() || d < minimumDate() || d > maximumDate()) return Rozbor::Castecne;
    if (datum) *datum = d;
    return Rozbor::Datum;
}

bool TDatum::Rozepsano() const {
    // Compares the shown text with the text the current value would produce; any difference means
    // the typing is not a date yet.
    return edit_->text() != textFromDateTime(dateTime());
}

void TDatum::PoUprave() {
    QDate d;
    // Runs after each user edit; only a whole date reaches setDate.
    if (Rozeber(edit_->text(), &d) != Rozbor::Datum) return;
    const int kurzor = edit_->cursorPosition();
    // setDate rewrites the text in the display format, which may change its length, as when the
    // format pads a one-digit day. A caret at the end goes to the new end; any other caret is kept
    // within the text.
    const bool naKonci = kurzor == edit_->text().size();
    setDate(d);
    edit_->setCursorPosition(naKonci ? int(edit_->text().size())
                                     : std::min(kurzor, int(edit_->text().size())));
}

// Tries three ways to place one character, each checked with Rozeber first: replace the selection,
// insert at the caret, or overwrite the shown date. Returns false and leaves the text as it was
// when the character is refused.
bool TDatum::Napis(const QString& znak) {
    const QString t = edit_->text();
    const int pos = edit_->cursorPosition();
    if (edit_->hasSelectedText()) {
        const int od = edit_->selectionStart();
        const QString novy = t.left(od) + znak + t.mid(od + edit_->selectedText().size());
        if (Rozeber(novy) == Rozbor::Nelze) return false;
        edit_->insert(znak);
        return true;
    }
    // An insertion is taken while the text can still become a date.
    if (Rozeber(t.left(pos) + znak + t.mid(pos)) != Rozbor::Nelze) {
        edit_->insert(znak);
        return true;
    }
    // Over the date shown: a separator steps over the separator, a digit replaces the next digit.
    if (!znak[0].isDigit()) {
        // A separator typed just before a shown separator moves the caret past it, so a full date
        // can be typed over the one shown.
        if (pos < t.size() && JeOddelovac(t[pos])) {
            edit_->setCursorPosition(pos + 1);
            return true;
        }
        return false;
    }
    // A digit overwrites the first digit at or after the caret, skipping separators. Example: in
    // "15.03.2019" with the caret before "3", typing '4' makes "15.043.2019" (Nelze), so it
    // overwrites and gives "15.04.2019".
    int p = pos;
    while (p < t.size() && !t[p].isDigit())
        ++p;
    if (p >= t.size()) return false;
    QString novy = t;
    novy[p] = znak[0];
    if (Rozeber(novy) == Rozbor::Nelze) return false;
    // Selecting the digit lets insert replace it and leaves the caret after it.
    edit_->setSelection(p, 1);
    edit_->insert(znak);
    return true;
}

void TDatum::keyPressEvent(QKeyEvent* e) {
    // A read-only box keeps QDateEdit's behaviour. Otherwise printable keys go to Napis, Return
    // checks unfinished text, and the remaining keys go to the inner edit, not through QDateEdit's
    // section handling.
    if (isReadOnly()) return QDateEdit::keyPressEvent(e);
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The arrows step the part under the caret; the spin box's own key handling does that.
        QAbstractSpinBox::keyPressEvent(e);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Unfinished text gets the message; the key is accepted, so it goes no further up to the
        // dialog.
        if (Rozepsano()) {
            Zkontroluj();
            e->accept();
            return;
        }
        QDateEdit::keyPressEvent(e);
        return;
    case Qt::Key_Escape:
        // Ignored, so Escape reaches the dialog instead of being used by the spin box.
        e->ignore();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!edit_->hasSelectedText() && !(e->modifiers() & Qt::ControlModifier)) {
            // Over a separator the caret only moves: the groups of digits stay apart.
            const QString t = edit_->text();
            const int pos = edit_->cursorPosition();
            const int i = e->key() == Qt::Key_Backspace ? pos - 1 : pos;
            // Only when removing the separator would make a text that Rozeber refuses; otherwise
            // the separator is deleted as usual. Example: in "15.03.2019", Backspace after the
            // first dot moves the caret before it, because "1503.2019" has a four-digit day.
            if (i >= 0 && i < t.size() && JeOddelovac(t[i]) &&
                Rozeber(QString(t).remove(i, 1)) == Rozbor::Nelze) {
                edit_->setCursorPosition(e->key() == Qt::Key_Backspace ? pos - 1 : pos + 1);
                e->accept();
                return;
            }
        }
        break;
    default: {
        const QString text = e->text();
        // Shift and keypad are the only modifiers allowed, so Ctrl and Alt shortcuts fall through
        // to the line edit.
        const bool znak = !text.isEmpty() && text[0].isPrint() &&
                          !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        if (znak) {
            for (QChar c : text)
                Napis(QString(c));
            e->accept();
            return;
        }
        break;
    }
    }
    // The inner edit handles the remaining keys (caret moves, deletion, shortcuts); anything it
    // leaves unaccepted goes to QWidget and so on to the parent.
    static_cast<QObject*>(edit_)->event(e);
    if (!e->isAccepted()) QWidget::keyPressEvent(e);
}

void TDatum::focusInEvent(QFocusEvent* e) {
    if (Rozepsano()) {
        // Back from a message box: the typing stays as it was.
        static_cast<QObject*>(edit_)->event(e);
        QWidget::focusInEvent(e);
        return;
    }
    QDateEdit::focusInEvent(e);
    // Tab focus selects the whole text, so typing replaces the date.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) edit_->selectAll();
}

void TDatum::focusOutEvent(QFocusEvent* e) {
    // With nothing unfinished, or a read-only box, QDateEdit's own focus-out runs.
    if (!Rozepsano() || isReadOnly()) return QDateEdit::focusOutEvent(e);
    // Moving to another field on the same page refuses the text at once, and Zkontroluj pulls the
    // focus back here.
    if (PresunNaStrance(this)) {
        Zkontroluj();
        return;
    }
    // Leaving the page (a message box, the dialog's buttons): the saving checks the typing.
    static_cast<QObject*>(edit_)->event(e);
    QWidget::focusOutEvent(e);
}

bool TDatum::focusNextPrevChild(bool dalsi) {
    // Tab moves to the next field, not to the next part of the date.
    return QWidget::focusNextPrevChild(dalsi);
}

QAbstractSpinBox::StepEnabled TDatum::stepEnabled() const {
    if (isReadOnly()) return StepNone;
    // Both directions stay enabled even at the range ends; stepBy clamps the result.
    return StepUpEnabled | StepDownEnabled;
}

void TDatum::stepBy(int kroky) {
    // The part of the date under the caret: the n-th group of digits of the text shown.
    const QString t = edit_->text();
    const int pos = edit_->cursorPosition();
    // Counts the separator-to-digit transitions before the caret. Example: "15.03|.2019" has one,
    // so the month steps; "15.03.|2019" has two, so the year steps.
    int skupina = 0;
    for (int i = 0; i < pos && i < t.size(); ++i)
        if (!t[i].isDigit() && (i + 1 < t.size() && t[i + 1].isDigit())) ++skupina;
    const std::vector<PoleData> pole = PoleFormatu(displayFormat());
    // A caret past the known fields steps the day.
    const char typ = skupina < int(pole.size()) ? pole[size_t(skupina)].typ : 'd';
    QDate d = date();
    if (typ == 'd') d = d.addDays(kroky);
    if (typ == 'M') d = d.addMonths(kroky);
    if (typ == 'y') d = d.addYears(kroky);
    // An invalid result leaves the date unchanged; otherwise the date is held within the minimum
    // and maximum.
    if (!d.isValid()) return;
    d = std::clamp(d, minimumDate(), maximumDate());
    setDate(d);
    edit_->setCursorPosition(std::min(pos, int(edit_->text().size())));
}

bool TDatum::Zkontroluj() {
    // Nothing unfinished passes with no message.
    if (!Rozepsano()) return true;
    // The pattern and an example in the shown format: "DD.MM.RRRR", "15.03.2019".
    QString vzor = displayFormat();
    vzor.replace(QLatin1Char('d'), QLatin1Char('D')).replace(QLatin1Char('y'), QLatin1Char('R'));
    const QString priklad = QDate(2019, 3, 15).toString(displayFormat());
    seam::Chyba(Cp("Zadané datum není celé nebo neexistuje!\nZadejte datum ve tvaru ") + W(vzor) +
                Cp(", například ") + W(priklad) + Cp(".\nPonechává se původní datum."));
    // Setting the current value again rewrites the text and drops the typing.
    setDate(date());
    setFocus();
    edit_->selectAll();
    return false;
}

bool TDatum::ZkontrolujVse(QWidget* stranka) {
    if (!stranka) return true;
    // Only the first unfinished date is refused; the message and the focus go to it, and the rest
    // wait for the next check.
    for (TDatum* d : stranka->findChildren<TDatum*>()) {
        if (!d->Rozepsano() || d->isReadOnly()) continue;
        // Each tab widget on the way up shows the tab holding the date, so the focus lands on a
        // visible control. A tab page's parent is the tab widget's inner stack, which is why the
        // code goes up two parents.
        for (QWidget* w = d; w && w != stranka; w = w->parentWidget())
            if (auto* z = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget()
                                                                      : nullptr))
                if (z->indexOf(w) >= 0) z->setCurrentWidget(w);
        return d->Zkontroluj();
    }
    return true;
}

// ---- amounts ----

TCastka::TCastka(QLineEdit* koruny, QLineEdit* halere, const char* nazev, int32_t max, int32_t* posledniKc,
                 int32_t* posledniHalere)
    : QObject(koruny), kc_(koruny), hal_(halere), nazev_(nazev), max_(max), posledniKc_(posledniKc),
      posledniHal_(posledniHalere) {
    // Each edit starts with its current text as the accepted one, so the first refused keystroke
    // has a text to go back to.
    for (QLineEdit* e : {kc_, hal_}) {
        e->setProperty("prijato", e->text());
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this, e] { PriZmene(e); });
    }
    // A screen reader hears which amount and which part of it the box holds.
    kc_->setAccessibleName(U(nazev) + U(" – koruny"));
    kc_->setAccessibleDescription(U("Celé koruny, jen číslice"));
    hal_->setAccessibleName(U(nazev) + U(" – haléře"));
    hal_->setAccessibleDescription(U("Haléře, nejvýše dvě číslice"));
}

int32_t TCastka::Halere(const QString& t) {
    // One digit counts as tenths ("5" = 50 haléřů); two stand as they are ("05" = 5).
    const int32_t h = CisloZTextu(W(t.trimmed()));
    return t.trimmed().size() == 1 ? h * 10 : h;
}

// Stores both parts through the caller's pointers, then shows them with signals blocked so
// PriZmene does not run; haléře always show two digits, so 5 shows as "05". The shown texts become
// the accepted ones.
void TCastka::Zobraz(int32_t castka) {
    int32_t kc = 0, h = 0;
    RozdelCastku(castka, kc, h);
    *posledniKc_ = kc;
    *posledniHal_ = h;
    const QSignalBlocker b1(kc_), b2(hal_);
    kc_->setText(QString::number(kc));
    hal_->setText(QString::asprintf("%02u", unsigned(h)));
    kc_->setProperty("prijato", kc_->text());
    hal_->setProperty("prijato", hal_->text());
}

int32_t TCastka::Hodnota() const {
    // Haléře are clamped to 0..99 here, so an out-of-range text cannot spill into the crowns; a
    // one-digit "5" adds 50.
    return CisloZTextu(W(kc_->text())) * 100 + std::clamp(Halere(hal_->text()), 0, 99);
}

// The setText calls run PriZmene on each edit; after that, the stored parts are copied directly
// from the other amount.
void TCastka::Prevezmi(const TCastka& jina) {
    kc_->setText(jina.kc_->text());
    hal_->setText(jina.hal_->text());
    *posledniKc_ = *jina.posledniKc_;
    *posledniHal_ = *jina.posledniHal_;
}

void TCastka::PriZmene(QLineEdit* e) {
    // Runs on every text change. An all-digit or empty text becomes the accepted one and updates
    // the stored part; any other character brings the accepted text back.
    const QString t = e->text();
    bool cislice = true;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) cislice = false;
    if (cislice) {
        e->setProperty("prijato", t);
        if (e == kc_)
            *posledniKc_ = CisloZTextu(W(t));
        else
            *posledniHal_ = Halere(t);
        return;
    }
    // A non-digit never stays.
    VratPrijatyText(e, t);
}

void VratPrijatyText(QLineEdit* e, const QString& odmitnuty) {
    const QString zpet = e->property("prijato").toString();
    // The caret moves back by the number of characters the refused text added and stays inside the
    // restored text. Example: accepted "123", typing 'x' to make "12x3" leaves the caret at 3, so
    // it goes back to 2. Signals are blocked so setText does not run PriZmene again.
    const int kurzor =
        std::clamp(e->cursorPosition() - int(odmitnuty.size() - zpet.size()), 0, int(zpet.size()));
    const QSignalBlocker b(e);
    e->setText(zpet);
    e->setCursorPosition(kurzor);
}

bool TCastka::eventFilter(QObject* o, QEvent* e) {
    // Only a focus-out to another control of the same page runs the check; the event is never
    // swallowed.
    if (e->type() == QEvent::FocusOut && (o == kc_ || o == hal_) && PresunNaStrance(static_cast<QWidget*>(o)))
        PriOpusteni(static_cast<QLineEdit*>(o));
    return false;
}

// Checks one edit against the other's current value. For haléře, the crowns ×100 are added; for
// crowns, the clamped haléře are added. The total is compared with max_. Example: max_ 99999 and
// 50 haléře allow at most 999 crowns, since 1000 crowns make 100050.
std::string TCastka::Chyba(const QLineEdit* e, int32_t* hodnota) const {
    const bool halere = e == hal_;
    const int32_t v = halere ? Halere(e->text()) : CisloZTextu(W(e->text()));
    if (hodnota) *hodnota = v;
    const int32_t druha =
        halere ? CisloZTextu(W(kc_->text())) * 100 : std::clamp(Halere(hal_->text()), 0, 99);
    if (halere && (v < 0 || v > 99))
        return Cp("Hodnota položky ") + Cp(nazev_) + Cp(" - haléře musí být mezi 0 a 99!");
    // One limit for the whole amount: what the file keeps.
    if (v < 0 || int64_t(druha) + int64_t(v) * (halere ? 1 : 100) > max_)
        return Cp("Hodnota položky ") + Cp(nazev_) + Cp(" musí být mezi 0 a ") +
               W(QString::asprintf("%d,%02d", int(max_ / 100), int(max_ % 100))) + Cp(" Kč!");
    return {};
}

bool TCastka::Platna() const {
    return Chyba(kc_).empty() && Chyba(hal_).empty();
}

// On a bad value the edit is set to 0 with signals blocked, the message is shown and the focus
// returns here. In every case the text is rewritten in its shown form ("5" in haléře becomes
// "50"), stored through the pointer and made the accepted text.
bool TCastka::PriOpusteni(QLineEdit* e) {
    const bool halere = e == hal_;
    int32_t v = 0;
    const std::string zprava = Chyba(e, &v);
    if (!zprava.empty()) {
        v = 0;
        {
            const QSignalBlocker b(e);
            e->setText(QStringLiteral("0"));
        }
        seam::Chyba(zprava + Cp("\nHodnota bude automaticky nastavena na 0."));
        e->setFocus();
    }
    const QString text = halere ? QString::asprintf("%02u", unsigned(v)) : QString::number(v);
    (halere ? *posledniHal_ : *posledniKc_) = v;
    const QSignalBlocker b(e);
    if (e->text() != text) e->setText(text);
    e->setProperty("prijato", text);
    return zprava.empty();
}

bool TCastka::Zkontroluj() {
    // && stops after the crowns fail, so at most one message appears and the haléře are checked
    // only when the crowns pass.
    return PriOpusteni(kc_) && PriOpusteni(hal_);
}
