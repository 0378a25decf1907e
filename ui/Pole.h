#pragma once
// Input controls shared by the editing pages: dates typed as shown, amounts in crowns and haléře,
// texts shown whole, memos that keep their stored bytes, and the rule of when leaving checks run.

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdint>
#include <string>

#include "core/types/TNString.h"
#include "ui/Text.h"

class QKeyEvent;

// Whether the focus that left `w` went to another control of the same page (or window when `w`
// lies on no page). Only such a move runs a leaving check: a cancelled dialog, a message box, a
// menu or the dialog's own buttons are no move to another field.
bool PresunNaStrance(const QWidget* w);

// Shows a stored text whole: the edit's length limit is for typing, it never cuts stored data.
void ZobrazText(QLineEdit* e, const QString& text);
inline void ZobrazText(QLineEdit* e, const TNString& t) {
    ZobrazText(e, Q(t));
}

// A memo shows stored text and gives it back byte for byte unless the user edited it; an edited
// text keeps the stored line breaks (CR LF or LF) and non-breaking spaces.
void ZobrazMemo(QPlainTextEdit* m, const TNString& text);
TNString TextMemo(const QPlainTextEdit* m);
// The typing limit of a memo, counted as the file counts it (a CR LF line break is two). Typing
// and pasting never make the text longer than the limit; a longer stored text stays whole.
void NastavDelkuMemo(QPlainTextEdit* m, int delka);
int DelkaMemo(const QPlainTextEdit* m);
// The length the memo's text takes in the file.
int DelkaVSouboru(const QPlainTextEdit* m, const QString& text);
// Pastes text into the memo at its caret, as much as its limit leaves room for.
void VlozDoMemo(QPlainTextEdit* m, const QString& text);

// A text refused by a digit box: the box shows its last accepted text (its property "prijato")
// again, with the caret where it was.
void VratPrijatyText(QLineEdit* e, const QString& odmitnuty);

// The Czech short date format for date edits: the whole year (a two-digit one would be read in the
// wrong century) and the month as a number; a format that names the month or the day in words
// becomes "dd.MM.yyyy".
QString FormatDataEditoru();

// A date edit that takes a date typed in the shown format (digits, the separators, or over the
// digits shown), besides the arrows and the calendar. A whole existing date sets the value at
// once; anything else is refused with a message when the user moves to another field or saves.
class TDatum : public QDateEdit {
  public:
    explicit TDatum(QWidget* rodic = nullptr);
    // The typed text is not (yet) a date: the value is still the last one set.
    bool Rozepsano() const;
    // Refuses an unfinished text: the message, the last date back and the focus here; false then.
    bool Zkontroluj();
    // The first date control of the page with an unfinished text, refused as above; false then.
    static bool ZkontrolujVse(QWidget* stranka);
    // Part of the text that a user may type, or the whole date (when `datum` is given).
    enum class Rozbor { Datum, Castecne, Nelze };
    Rozbor Rozeber(const QString& text, QDate* datum = nullptr) const;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool dalsi) override;
    void stepBy(int kroky) override;
    StepEnabled stepEnabled() const override;

  private:
    void PoUprave();
    bool Napis(const QString& znak);
    QLineEdit* edit_;
};

// An amount typed in a crowns edit and a two-digit haléře edit: digits only (a typed non-digit
// brings back the last accepted text), checked when the user moves on within the page, and read
// so that a shown amount is kept exactly ("05" is 5 haléřů, a single typed digit counts as tenths).
class TCastka : public QObject {
  public:
    // `nazev` names the amount in the messages; `max` is the largest amount in haléře the file keeps.
    TCastka(QLineEdit* koruny, QLineEdit* halere, const char* nazev, int32_t max, int32_t* posledniKc,
            int32_t* posledniHalere);
    void Zobraz(int32_t castka);
    int32_t Hodnota() const;
    // The range checks of both edits, as when they are left; false after the message (focus there).
    bool Zkontroluj();
    // Both edits hold what the checks accept (nothing is shown).
    bool Platna() const;
    // The other amount's texts (as "Splaceno vše" copies the rent fee).
    void Prevezmi(const TCastka& jina);

  private:
    bool eventFilter(QObject* o, QEvent* e) override;
    void PriZmene(QLineEdit* e);
    bool PriOpusteni(QLineEdit* e);
    // The message for the edit's value, or nothing when it is within range.
    std::string Chyba(const QLineEdit* e, int32_t* hodnota = nullptr) const;
    static int32_t Halere(const QString& t);

    QLineEdit *kc_, *hal_;
    const char* nazev_;
    int32_t max_;
    int32_t *posledniKc_, *posledniHal_;
};
