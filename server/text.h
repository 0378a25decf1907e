#pragma once
// Text helpers of the server: windows-1250 <-> UTF-8 at the edges (command line, mail headers),
// the search key without case and Czech diacritics, and the program's e-mail address rules.

#include <optional>
#include <string>
#include <string_view>

// UTF-8 -> windows-1250; nullopt when a character has no windows-1250 form or the UTF-8 is broken.
std::optional<std::string> DoCp1250(std::string_view utf8);
// A literal of our own that is known to fit windows-1250.
std::string Cp1250(std::string_view utf8);
// windows-1250 -> UTF-8 (every byte has a form).
std::string ZCp1250(std::string_view cp1250);

// Lower case ASCII letters and digits; diacritics removed; every other run of bytes becomes one
// space; no leading or trailing space.
std::string KlicHledani(std::string_view cp1250);

// The program's e-mail check: 1 valid, else 0 (missing), -1 (empty) ... -7.
int ZkontrolujEmail(const std::string* email);
std::string TextChybyEmailu(int kod); // windows-1250

// Lower-case ASCII hex.
std::string Hex(const unsigned char* data, size_t delka);
bool ZHex(std::string_view hex, unsigned char* data, size_t delka);
