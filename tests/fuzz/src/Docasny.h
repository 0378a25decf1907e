#pragma once
// Readers that take only a path get the input through a file in a private folder on tmpfs
// (RAM when /dev/shm exists), so an execution costs no disk I/O.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The private folder of this process, created on first use; ends with '/'.
const std::string& Slozka();
// Writes the bytes to Slozka() + nazev and returns the full path.
std::string Zapis(const std::string& nazev, const uint8_t* data, size_t size);
// A key file for remembered passwords in Slozka(), always with the same key, so that protected
// values in the corpus decrypt and nothing of the user's own key is read or replaced.
const std::string& KlicOchrany();

} // namespace fuzz
