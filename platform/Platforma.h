#pragma once
// What the operating system provides, behind plain C++ (no Qt in the interface).

#include <string>

namespace platforma {

// The folder of the running executable, with a trailing '/'; empty when it cannot be found.
std::string SlozkaSpustitelneho();
// The roaming application-data folder ($XDG_DATA_HOME, default ~/.local/share), without a
// trailing '/'; empty when there is none.
std::string SlozkaAplikacnichDat();
// The per-user configuration folder ($XDG_CONFIG_HOME, default ~/.config).
std::string SlozkaKonfigurace();
// Opens an address in the user's browser or mail program; only http:, https: and mailto:.
bool OtevriAdresu(const std::string& adresaUtf8);
// Whether the address is one we may hand to the system.
bool JeBezpecnaAdresa(const std::string& adresaUtf8);

} // namespace platforma
