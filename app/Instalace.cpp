/*
 * Decides whether the program may write into its own folder, and supplies the texts shown when
 * automatic updating is off because a package manager owns the program.
 */
#include "app/Instalace.h"

#include <filesystem>
#include <unistd.h>

#include "core/text/Cp1250.h"

namespace fs = std::filesystem;

bool SlozkaProgramuZapisovatelna(const std::string& slozka) {
    if (slozka.empty()) return false;
    std::error_code ec;
    const fs::path cesta = fs::weakly_canonical(fs::absolute(slozka, ec), ec);
    if (ec) return false;
    const std::string s = cesta.string();
    // The check for "/usr/" as a prefix catches everything under /usr, while a folder such as
    // /usrx still passes.
    if (s == "/usr" || s.rfind("/usr/", 0) == 0) return false;
    return fs::is_directory(cesta, ec) && ::access(s.c_str(), W_OK) == 0;
}

std::string TextAktualizaceSpravcemBalicku() {
    return ZUtf8("Automatická aktualizace je vypnuta: program je nainstalován ve složce, do které nelze "
                 "zapisovat. Novou verzi nainstaluje správce balíčků.");
}

std::string NapovedaAktualizaceSpravcemBalicku() {
    return ZUtf8("Program aktualizuje správce balíčků systému (například příkazem apt upgrade).");
}
