#pragma once
// The scripts under the base path: each takes the decoded query and gives the answer body in the
// bracket format (windows-1250).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/web/webdata.h"

class Uloziste;
class Posta;

struct NastaveniSkriptu {
    std::string Homepage = "http://127.0.0.1:8107/katalix/";
    std::string SlozkaVydani = "releases";
    std::string OdesilatelPosty = "katalix@localhost.localdomain";
    int32_t VychoziVerze = 107;
    int DoporuceniNaInstalaci = 5; // per 24 hours
    int DoporuceniNaPrijemce = 2;  // per 24 hours, whoever sends them
    // Installation numbers cost nothing to make, so the installation limit alone stops no one.
    int DoporuceniNaAdresu = 10;       // per client address per 24 hours
    int DoporuceniZaDen = 1000;        // from everyone in 24 hours
    size_t MaxDelkaNenalezeneho = 255; // bytes kept of each text of a miss (the program's field)
    int MaxDelkaPole = 65535;          // bytes of one uploaded value
};

class Skripty {
  public:
    Skripty(Uloziste& u, Posta& p, NastaveniSkriptu n) : u_(u), posta_(p), n_(std::move(n)) {}

    // nullopt: no such script.
    // `adresa`: the client's address (for the per-address limits).
    std::optional<std::string> Proved(std::string_view skript, const TNDotaz& d,
                                      const std::string& adresa = "");

    std::string Login(const TNDotaz& d);
    std::string Novinky(const TNDotaz& d);
    std::string UlozMediaItem(const TNDotaz& d);
    std::string AutomatickyVyplnit(const TNDotaz& d);
    std::string OdeslatDoporuceni(const TNDotaz& d, const std::string& adresa);
    std::string Aktualizace(const TNDotaz& d);
    std::string Download(const TNDotaz& d);

  private:
    Uloziste& u_;
    Posta& posta_;
    NastaveniSkriptu n_;
};

// The record items of an upload for its type, in the order of the automatic-filling answer; false
// when some value is too long. Numbers are normalised to decimal, flags to 0 or 1.
bool SestavPolozkyZaznamu(const TNDotaz& d, int32_t typ, int maxDelka, std::string& polozky);
