#pragma once
// Whole-file reading and the atomic writer every data file goes through.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class VysledekCteni { Ok, NelzeOtevrit, PrilisVelky };
enum class VysledekZapisu { Ok, NelzeOtevrit, ChybaZapisu };

// Reads a regular file whole; a folder or an unreadable file cannot be opened.
VysledekCteni NactiCelySoubor(const std::string& cesta, std::string& out,
                              uint64_t maxVelikost = uint64_t(2) << 30);

// A file read whole into memory whose parsed beginning can be given back early, so that reading a
// large file does not hold the whole file image and everything parsed from it at the same time.
class ObrazSouboru {
  public:
    ObrazSouboru() = default;
    ~ObrazSouboru();
    ObrazSouboru(const ObrazSouboru&) = delete;
    ObrazSouboru& operator=(const ObrazSouboru&) = delete;

    VysledekCteni Nacti(const std::string& cesta, uint64_t maxVelikost = uint64_t(2) << 30);
    std::string_view Data() const { return std::string_view(p_, n_); }
    // Gives the whole pages before pozice back to the system; the caller reads only beyond it.
    void UvolniDo(size_t pozice);

  private:
    char* p_ = nullptr;
    size_t n_ = 0, mapa_ = 0, uvolneno_ = 0;
};

// Writes through a temporary file in the target's folder, synced and renamed over the target only
// when everything was written; the target keeps its permissions. A symbolic link is written
// through: the file it finally names is replaced and the link stays. A target that may not be
// written, or a folder that cannot be written, fails before anything is written. Temporary files
// that a killed save left in that folder are removed first.
VysledekZapisu ZapisAtomicky(const std::string& cesta, std::string_view data);

// The same atomic replace for data written piece by piece as it is made, so that a large file
// never has to be whole in memory: Otevri does every check and creates the temporary file,
// Zapis appends, Dokonci syncs and renames. Dropped before Dokonci (or after a failure), it
// removes the temporary file and the target stays as it was.
class AtomickyZapis {
  public:
    AtomickyZapis();
    ~AtomickyZapis();
    AtomickyZapis(const AtomickyZapis&) = delete;
    AtomickyZapis& operator=(const AtomickyZapis&) = delete;

    VysledekZapisu Otevri(const std::string& cesta);
    bool Zapis(std::string_view data);
    VysledekZapisu Dokonci();
    uint64_t Zapsano() const { return zapsano_; }

  private:
    class Prubezne;
    void Zahod();
    bool UkonciPrubezne();

    std::string cil_, docasny_;
    int fd_ = -1;
    bool existuje_ = false, chyba_ = false;
    unsigned rezim_ = 0;
    uint64_t zapsano_ = 0, odeslano_ = 0;
    std::unique_ptr<Prubezne> prubezne_;
};

// Whether the file could be replaced by ZapisAtomicky (nothing is written).
bool LzeZapsat(const std::string& cesta);

namespace testhook {
// Makes the next writes fail after this many bytes (tests of interrupted saves); nullopt = off.
void SelhatPoBajtech(std::optional<uint64_t> n);
} // namespace testhook
