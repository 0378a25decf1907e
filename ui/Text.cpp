/*
 * Converts between the program's windows-1250 bytes and QString by way of UTF-8, using the core
 * conversion routines.
 */
#include "ui/Text.h"

#include <QList>

#include "core/text/Cp1250.h"

QString Q(std::string_view cp1250) {
    const std::string u = DoUtf8(cp1250);
    return QString::fromUtf8(u.data(), qsizetype(u.size()));
}

std::string W(const QString& s) {
    const QByteArray u = s.toUtf8();
    return ZUtf8(std::string_view(u.constData(), size_t(u.size())));
}

std::string Cp(std::string_view utf8) {
    return ZUtf8(utf8);
}

bool JdeDoCp1250(const QString& s) {
    // Walks whole code points, so a character outside the basic plane is tested as one character.
    for (const char32_t c : s.toUcs4())
        if (!Cp1250Obsahuje(c)) return false;
    return true;
}
