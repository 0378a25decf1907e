#pragma once
// Small builders of the settings pages' controls and their messages (texts are UTF-8 literals;
// what reaches the settings is windows-1250).

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "ui/Data.h"
#include "ui/Text.h"

namespace ovladace {

inline QLabel* Popisek(const char* utf8, QWidget* rodic, const char* jmeno = nullptr) {
    auto* l = new QLabel(U(utf8), rodic);
    if (jmeno) l->setObjectName(QString::fromLatin1(jmeno));
    return l;
}

// A flat edit box of at most `delka` characters; a password box shows "*" per character.
inline QLineEdit* Edit(const char* jmeno, int delka, QWidget* rodic, bool heslo = false) {
    auto* e = new QLineEdit(rodic);
    e->setObjectName(QString::fromLatin1(jmeno));
    e->setMaxLength(delka);
    if (heslo) {
        e->setEchoMode(QLineEdit::Password);
        // The mask character of the forms.
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    return e;
}

inline QCheckBox* Check(const char* jmeno, const char* utf8, QWidget* rodic) {
    auto* c = new QCheckBox(U(utf8), rodic);
    c->setObjectName(QString::fromLatin1(jmeno));
    return c;
}

inline QPushButton* Tlacitko(const char* jmeno, const char* utf8, QWidget* rodic) {
    auto* b = new QPushButton(U(utf8), rodic);
    b->setObjectName(QString::fromLatin1(jmeno));
    b->setAutoDefault(false);
    return b;
}

// A memo that keeps at most `delka` characters, whatever is typed or pasted.
inline void OmezDelku(QPlainTextEdit* memo, int delka) {
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, delka] {
        const QString t = memo->toPlainText();
        if (t.size() <= delka) return;
        QTextCursor c = memo->textCursor();
        const int pozice = std::min(c.position(), delka);
        memo->setPlainText(t.left(delka));
        c = memo->textCursor();
        c.setPosition(pozice);
        memo->setTextCursor(c);
    });
}

// A message box with the OK button; the focus goes into the named control afterwards.
inline void Zprava(const char* utf8, const char* titulekUtf8, seam::Ikona ikona,
                   std::string_view fokus = {}) {
    seam::Okna().Zprava(Cp(utf8), Cp(titulekUtf8), ikona, seam::Tlacitka::Ok);
    if (!fokus.empty()) seam::Okna().Zamer(fokus);
}
inline bool Otazka(const char* utf8, const char* titulekUtf8) {
    return seam::Otazka(Cp(utf8), Cp(titulekUtf8));
}

// Settings as the controls show them.
inline QString TextNastaveni(std::string_view klic) {
    return Q(Nastaveni().Text(klic));
}
inline void UlozText(std::string_view klic, const QString& t, uint8_t typ = TypText8) {
    Nastaveni().NastavText(klic, W(t), typ);
}
inline bool Zapnuto(std::string_view klic) {
    return Nastaveni().JeNastaveno(klic);
}
inline void UlozZapnuto(std::string_view klic, bool zapnuto) {
    Nastaveni().NastavCislo(klic, zapnuto ? 1 : 0, TypFlag);
}

} // namespace ovladace
