#pragma once
// The contacts, users and settings files in katalix-tool: which file it is, a full check, and
// an export (JSON, CSV). Protected values and password verifiers are never shown.

#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

enum class DruhSouboru { Neznamy, Katalog, Kontakty, Uzivatele, Nastaveni };

DruhSouboru ZjistiDruh(std::string_view data);

class TNKontakty;
class TNUzivatele;
class TNSetup;

nlohmann::ordered_json KontaktyDoJson(const TNKontakty& k);
std::string KontaktyDoCsv(const TNKontakty& k);
nlohmann::ordered_json UzivateleDoJson(const TNUzivatele& u);
std::string UzivateleDoCsv(const TNUzivatele& u);
nlohmann::ordered_json NastaveniDoJson(const TNSetup& s);
std::string NastaveniDoCsv(const TNSetup& s);

// The commands for these files; the result is the tool's exit code (0 fine, 1 cannot be read,
// 3 not a file of this kind or version, 4 damaged). Reports go to `out`, problems to `err`.
int InfoOstatni(DruhSouboru druh, const std::string& cesta, std::ostream& out, std::ostream& err);
int CheckOstatni(DruhSouboru druh, const std::string& cesta, std::ostream& out, std::ostream& err);
int ExportOstatni(DruhSouboru druh, const std::string& cesta, const std::string& format, std::ostream& out,
                  std::ostream& err);
