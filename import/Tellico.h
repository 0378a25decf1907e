#pragma once
// Tellico's files: a .tc zip (tellico.xml and the pictures under images/) or plain Tellico XML,
// for its book, video and music collections.

#include <string>
#include <vector>

#include "import/Import.h"

class TNMediaList;

namespace import {

// Tellico's collection types that have a home here.
inline constexpr int kTellicoKniha = 2, kTellicoVideo = 3, kTellicoHudba = 4, kTellicoKomiks = 6;

// Writes the records of one type (Audio, Video or Kniha) as a .tc file with their covers; the
// report lists what Tellico has no field for. False with the reason in chyba.
bool ZapisTellico(TNMediaList& k, int32_t typ, const std::string& cesta, Zprava& z, std::string& chyba);
// The catalogue's types that have records, for an export of each.
std::vector<int32_t> TypyKatalogu(const TNMediaList& k);

} // namespace import
