#pragma once
// The window edge of the text rule: the program keeps windows-1250 bytes, Qt shows QStrings.
// Every conversion between the two goes through the one conversion module.

#include <QString>
#include <string>
#include <string_view>

#include "core/types/TNString.h"

// windows-1250 bytes to a QString.
QString Q(std::string_view cp1250);
inline QString Q(const TNString& t) {
    return Q(t.View());
}
inline QString Q(const char* cp1250) {
    return Q(std::string_view(cp1250));
}
inline QString Q(const std::string& cp1250) {
    return Q(std::string_view(cp1250));
}
// A QString to windows-1250 bytes; characters windows-1250 cannot hold become '?'.
std::string W(const QString& s);
inline TNString T(const QString& s) {
    return TNString(W(s));
}
// A UTF-8 source literal as windows-1250 bytes (the messages handed to the seam).
std::string Cp(std::string_view utf8);
// A UTF-8 source literal as a QString.
inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Whether every character of the text fits windows-1250 (what the text boxes accept).
bool JdeDoCp1250(const QString& s);
