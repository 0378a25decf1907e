#pragma once
// Requests the user starts: automatic filling of a record and recommending the program.

#include <cstdint>
#include <string_view>

class TNGlobal;

// The fixed "sul" value of the login and automatic-filling requests (a build setting).
inline constexpr std::string_view kSul = "ktx";

// Fills the catalogue's InternetovyZaznam, the report and the list of items held from the
// server's answer. 1 an approved match, 2 a match not approved, 0 otherwise. Main thread.
int32_t NactiAutomatickeVyplneni(TNGlobal& g, int32_t typ, int32_t odPozice, std::string_view nazev,
                                 std::string_view puvodniNazev, std::string_view interpret);

// Sends the recommendation (addresses and text as the page checked them, windows-1250) and shows
// the server's message. The server's code: 1 sent. Main thread.
int32_t OdesliDoporuceni(TNGlobal& g, std::string_view email, std::string_view emailZnameho,
                         std::string_view text);
