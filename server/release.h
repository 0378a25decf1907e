#pragma once
// The maker's signing key and the publishing of a release: the file list, folders, sizes, SHA-256
// hashes, and the Ed25519 signature over the manifest that the program checks before installing.

#include <cstdint>
#include <string>

#include "server/storage.h"

// Writes PREFIX.secret (mode 0600, never overwritten) and PREFIX.public, both hex.
bool VytvorKlice(const std::string& prefix, std::string& verejnyHex, std::string& chyba);

// The text that is signed: one line per file, in the order of the file list.
std::string SestavManifest(int32_t verze, const std::vector<SouborVydani>& soubory);

// A name the program may receive: a bare name of letters, digits, ".", "_" and "-", not beginning
// with "." and without "..".
bool PlatnyNazevSouboru(const std::string& nazev);

// Stores the files of `zdroj` (sub-folders become "\"-separated folders, files at the top "?") in the
// database, so that every server over it can hand them out, with the manifest signed by the secret
// key file (which only its owner may read).
bool PublikujVydani(Uloziste& u, int32_t verze, const std::string& zdroj, const std::string& soukromyKlic,
                    std::string& chyba, Vydani* vysledek = nullptr);
