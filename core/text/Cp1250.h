#pragma once
// The one conversion between the program's windows-1250 bytes and UTF-8, used at the edges only.

#include <string>
#include <string_view>

// UTF-8 to windows-1250; a character windows-1250 cannot hold becomes '?' and clears *presne.
std::string ZUtf8(std::string_view utf8, bool* presne = nullptr);
// windows-1250 to UTF-8; the five unassigned bytes map to the C1 controls of the same value.
std::string DoUtf8(std::string_view cp1250);
// Whether windows-1250 can hold the Unicode character.
bool Cp1250Obsahuje(char32_t c);
