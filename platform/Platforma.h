#pragma once
// What the operating system provides, behind plain C++ (no Qt in the interface).

#include <string>
#include <string_view>

namespace platforma {

// The folder of the running executable, with a trailing '/'; empty when it cannot be found.
std::string SlozkaSpustitelneho();
// The roaming application-data folder ($XDG_DATA_HOME, default ~/.local/share), without a
// trailing '/'; empty when there is none.
std::string SlozkaAplikacnichDat();
// The per-user configuration folder ($XDG_CONFIG_HOME, default ~/.config).
std::string SlozkaKonfigurace();

// The address as the browser gets it (UTF-8, encoded), from windows-1250 bytes: an address
// without a scheme is a web address ("www.example.cz" -> "http://www.example.cz"); only http:
// and https: with a host are opened, and mailto: only when `email` is set; empty when refused.
std::string AdresaKOtevreni(std::string_view adresaCp1250, bool email = false);
// Opens the address in the user's browser (or mail program) by the rule above.
bool OtevriAdresu(std::string_view adresaCp1250, bool email = false);

} // namespace platforma
