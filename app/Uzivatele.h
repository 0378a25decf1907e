#pragma once
// The users part of the data folder: where the users file lies, and the hooks of TNCommon that
// load it (creating the default account) and name the current user's folder.

#include <string>

class TNCommon;
class TNUzivatele;

// Full path of the users file in the "Users" folder of the current mode.
std::string SouborUzivatelu(TNCommon& c);
void InstalujUzivatele(TNCommon& c, TNUzivatele& u);
// Writes the users file (silently nothing when it cannot be written).
bool UlozUzivatele(TNCommon& c, TNUzivatele& u);
