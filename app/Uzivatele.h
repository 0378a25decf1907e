#pragma once
// The users part of the data folder: where the users file lies, and the hooks of TNCommon that
// load it (creating the default account) and name the current user's folder.

#include <cstdint>
#include <string>

class TNCommon;
class TNUzivatele;

// Full path of the users file in the "Users" folder of the current mode.
std::string SouborUzivatelu(TNCommon& c);
void InstalujUzivatele(TNCommon& c, TNUzivatele& u);
// Writes the users file (silently nothing when it cannot be written).
bool UlozUzivatele(TNCommon& c, TNUzivatele& u);
// Deletes the account with everything of it: its data folder and its registry key, so that a new
// account of the same name starts empty. False, with nothing changed, when the folder cannot be
// moved away or the key cannot be removed; `zbytek` names the folder of what could not be removed.
bool SmazUcet(TNCommon& c, TNUzivatele& u, int32_t index, std::string* zbytek);
