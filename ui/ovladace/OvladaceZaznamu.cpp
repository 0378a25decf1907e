/*
 * Builds the named controls of the record pages: each gets its parent, an object name read from a
 * Latin-1 literal and, where the caller asks for one, a length limit or a tooltip. ZobrazDatum and
 * UlozDatum move a date between a picker and TNDatumCas. PriZmene ties one callback to the change
 * signal that fits the control's type. ZpravaRozsahu builds the message for a number outside its
 * range.
 */
#include "ui/ovladace/OvladaceZaznamu.h"

namespace zaznam {

namespace {
QString Jmeno(const char* j) {
    return QString::fromLatin1(j);
}
} // namespace

QLineEdit* Edit(QWidget* rodic, const char* jmeno, int delka) {
    auto* e = new QLineEdit(rodic);
    e->setObjectName(Jmeno(jmeno));
    e->setMaxLength(delka);
    return e;
}

QPlainTextEdit* Memo(QWidget* rodic, const char* jmeno, int delka) {
    auto* m = new QPlainTextEdit(rodic);
    m->setObjectName(Jmeno(jmeno));
    // Tab moves the focus to the next control instead of typing a tab character, so the page can
    // still be walked with the keyboard.
    m->setTabChangesFocus(true);
    NastavDelkuMemo(m, delka);
    return m;
}

QComboBox* Combo(QWidget* rodic, const char* jmeno, TNString (*polozky)(int32_t)) {
    auto* c = new QComboBox(rodic);
    c->setObjectName(Jmeno(jmeno));
    // The source is called with 0, 1, 2, … and the first empty string ends the list, so a source
    // that gives "A", "B", "" fills two items. A null source leaves the combo box empty.
    if (polozky)
        for (int32_t i = 0;; ++i) {
            const TNString t = polozky(i);
            if (t.Prazdny()) break;
            c->addItem(Q(t));
        }
    return c;
}

QCheckBox* Check(QWidget* rodic, const char* jmeno, const char* text) {
    auto* c = new QCheckBox(U(text), rodic);
    c->setObjectName(Jmeno(jmeno));
    return c;
}

QPushButton* Tlacitko(QWidget* rodic, const char* jmeno, const char* text, const char* hint) {
    auto* b = new QPushButton(U(text), rodic);
    b->setObjectName(Jmeno(jmeno));
    // With auto-default off, Enter pressed in an edit of the page does not press this button.
    b->setAutoDefault(false);
    if (hint) b->setToolTip(U(hint));
    return b;
}

QLabel* Popisek(QWidget* rodic, const char* text, const char* jmeno) {
    auto* l = new QLabel(U(text), rodic);
    if (jmeno) l->setObjectName(Jmeno(jmeno));
    return l;
}

QDateEdit* Datum(QWidget* rodic, const char* jmeno) {
    auto* d = new TDatum(rodic);
    d->setObjectName(Jmeno(jmeno));
    d->setCalendarPopup(true);
    // These bounds keep every year at four digits in the dd.MM.yyyy format and inside the uint16_t
    // year that UlozDatum writes back.
    d->setMinimumDate(QDate(1, 1, 1));
    d->setMaximumDate(QDate(9999, 12, 31));
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

QListWidget* CheckList(QWidget* rodic, const char* jmeno) {
    auto* l = new QListWidget(rodic);
    l->setObjectName(Jmeno(jmeno));
    l->setUniformItemSizes(true);
    return l;
}

void ZobrazDatum(QDateEdit* d, TNDatumCas datum) {
    // datum is a copy, so the normalisation changes only what is shown, never the caller's value.
    datum.ZkontrolujDatum();
    // The picker's signals are blocked, so showing a stored date does not run change handlers as
    // if the user had edited it.
    const QSignalBlocker b(d);
    d->setDate(QDate(datum.Rok, datum.Mesic, datum.Den));
}

// Only day, month and year are written; the other members of datum keep their values.
void UlozDatum(const QDateEdit* d, TNDatumCas& datum) {
    const QDate q = d->date();
    datum.Den = uint16_t(q.day());
    datum.Mesic = uint16_t(q.month());
    datum.Rok = uint16_t(q.year());
}

// A widget of any other type gets no connection. The connection ends when kontext is destroyed.
void PriZmene(QWidget* w, QObject* kontext, std::function<void()> f) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        QObject::connect(e, &QLineEdit::textChanged, kontext, [f] { f(); });
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        QObject::connect(m, &QPlainTextEdit::textChanged, kontext, [f] { f(); });
    else if (auto* cb = qobject_cast<QComboBox*>(w))
        QObject::connect(cb, &QComboBox::currentIndexChanged, kontext, [f] { f(); });
    else if (auto* ch = qobject_cast<QCheckBox*>(w))
        QObject::connect(ch, &QCheckBox::toggled, kontext, [f] { f(); });
}

// For nazev "Rok" and max 9999 the result is "Hodnota položky Rok musí být mezi 0 a 9999!";
// nastavitNula adds a second line that says the value will be set to 0.
std::string ZpravaRozsahu(const char* nazev, int32_t max, bool nastavitNula) {
    std::string t =
        Cp("Hodnota položky ") + Cp(nazev) + Cp(" musí být mezi 0 a ") + std::to_string(max) + "!";
    if (nastavitNula) t += Cp("\nHodnota bude automaticky nastavena na 0.");
    return t;
}

} // namespace zaznam
