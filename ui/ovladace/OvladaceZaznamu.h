#pragma once
// Building blocks of the record pages: named controls, and controls bound to one field of an
// item (text, number, index or flag) that show and store that field.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/types/Castka.h"
#include "core/types/TNDatumCas.h"
#include "core/types/TNString.h"
#include "ui/Pole.h"
#include "ui/Text.h"

namespace zaznam {

QLineEdit* Edit(QWidget* rodic, const char* jmeno, int delka);
QPlainTextEdit* Memo(QWidget* rodic, const char* jmeno, int delka);
QComboBox* Combo(QWidget* rodic, const char* jmeno, TNString (*polozky)(int32_t));
QCheckBox* Check(QWidget* rodic, const char* jmeno, const char* text);
QPushButton* Tlacitko(QWidget* rodic, const char* jmeno, const char* text, const char* hint = nullptr);
QLabel* Popisek(QWidget* rodic, const char* text, const char* jmeno = nullptr);
QDateEdit* Datum(QWidget* rodic, const char* jmeno);
// A list of check boxes (the code-list memberships of a record).
QListWidget* CheckList(QWidget* rodic, const char* jmeno);

// The picker's date as the program keeps it, and back (shown normalised).
void ZobrazDatum(QDateEdit* d, TNDatumCas datum);
void UlozDatum(const QDateEdit* d, TNDatumCas& datum);

inline QString Cislo(int32_t v) {
    return QString::number(v);
}
inline int32_t CisloZ(const QLineEdit* e) {
    return CisloZTextu(W(e->text()));
}

// A control bound to one field of an item of type I.
template <class I> struct TPole {
    QWidget* w = nullptr;
    std::variant<TNString I::*, int32_t I::*, bool I::*> clen;
    int32_t max = 0;             // numbers: the largest value the file keeps (0: unchecked)
    const char* nazev = nullptr; // the field's name in the range message
    bool dveCislice = false;     // shown with two digits ("%02u")
};

// Shows the field of the item, or the empty state without an item; never fires change handlers.
template <class I> void Zobraz(const TPole<I>& p, const I* it) {
    const QSignalBlocker b(p.w);
    if (auto* e = qobject_cast<QLineEdit*>(p.w)) {
        if (auto* t = std::get_if<TNString I::*>(&p.clen))
            ZobrazText(e, it ? Q(it->**t) : QString());
        else if (auto* c = std::get_if<int32_t I::*>(&p.clen)) {
            const int32_t v = it ? it->**c : 0;
            ZobrazText(e, p.dveCislice ? QString::asprintf("%02u", unsigned(v)) : Cislo(v));
        }
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(p.w)) {
        if (auto* t = std::get_if<TNString I::*>(&p.clen)) ZobrazMemo(m, it ? it->**t : TNString());
    } else if (auto* cb = qobject_cast<QComboBox*>(p.w)) {
        if (auto* c = std::get_if<int32_t I::*>(&p.clen)) {
            const int32_t v = it ? it->**c : 0;
            cb->setCurrentIndex(v >= 0 && v < cb->count() ? v : 0);
        }
    } else if (auto* ch = qobject_cast<QCheckBox*>(p.w)) {
        if (auto* f = std::get_if<bool I::*>(&p.clen)) ch->setChecked(it && it->**f);
    }
}

// Stores the control's value into the item's field.
template <class I> void Uloz(const TPole<I>& p, I& it) {
    if (auto* e = qobject_cast<QLineEdit*>(p.w)) {
        if (auto* t = std::get_if<TNString I::*>(&p.clen))
            (it.**t) = T(e->text());
        else if (auto* c = std::get_if<int32_t I::*>(&p.clen))
            it.** c = CisloZ(e);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(p.w)) {
        if (auto* t = std::get_if<TNString I::*>(&p.clen)) (it.**t) = TextMemo(m);
    } else if (auto* cb = qobject_cast<QComboBox*>(p.w)) {
        if (auto* c = std::get_if<int32_t I::*>(&p.clen)) it.** c = cb->currentIndex();
    } else if (auto* ch = qobject_cast<QCheckBox*>(p.w)) {
        if (auto* f = std::get_if<bool I::*>(&p.clen)) it.** f = ch->isChecked();
    }
}

// Runs f on every change the user makes to the control.
void PriZmene(QWidget* w, QObject* kontext, std::function<void()> f);

// The value of a number field out of the range the file keeps: the message names the field.
template <class I> bool MimoRozsah(const TPole<I>& p, const I& it) {
    if (p.max <= 0) return false;
    auto* c = std::get_if<int32_t I::*>(&p.clen);
    return c && (it.**c < 0 || it.**c > p.max);
}
std::string ZpravaRozsahu(const char* nazev, int32_t max, bool nastavitNula);

} // namespace zaznam
