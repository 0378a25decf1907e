#pragma once
// The per-user key-value store ("registry"): one INI file per key under the user's
// configuration folder. Keys use backslashes as on Windows; values are UTF-8.

#include <memory>
#include <optional>
#include <string>

namespace platforma {

class Registr {
  public:
    Registr();
    ~Registr();
    Registr(const Registr&) = delete;
    Registr& operator=(const Registr&) = delete;

    // Opens the key; without `vytvorit` a key that does not exist is not opened.
    bool Otevri(const std::string& klic, bool vytvorit);
    void Zavri();
    bool Otevreno() const;

    std::optional<std::string> CtiText(const std::string& nazev) const;
    std::optional<int> CtiCislo(const std::string& nazev) const;
    void ZapisText(const std::string& nazev, const std::string& hodnota);
    void ZapisCislo(const std::string& nazev, int hodnota);

    // The file that holds the key.
    static std::string SouborKlice(const std::string& klic);
    // Removes the key with all its values; true also when there was none.
    static bool SmazKlic(const std::string& klic);

  private:
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace platforma
