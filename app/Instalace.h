#pragma once
// An installed program folder: whether the program may write into it (portable mode, the
// automatic update), and the information that tells the user why the update is off.

#include <cstdint>
#include <string>

class TNGlobal;

// True when the program may write into its own folder: the folder exists, this user may write
// into it, and it does not lie under /usr. /usr is read-only by the file-system hierarchy and
// its files belong to the package manager, so a package's program folder stays untouched even
// when root runs the program.
bool SlozkaProgramuZapisovatelna(const std::string& slozka);

// The information queue's kind for "the automatic update is off because the package manager
// updates the program"; a click only removes it.
inline constexpr int32_t DruhAktualizaceSpravcemBalicku = 7;
// Its text and hint (windows-1250).
std::string TextAktualizaceSpravcemBalicku();
std::string NapovedaAktualizaceSpravcemBalicku();
// Queues that information once per run and shows it; the index of the entry.
int32_t OznamAktualizaciSpravcemBalicku(TNGlobal& g);
