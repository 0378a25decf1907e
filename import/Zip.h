#pragma once
// Zip archives of other programs (libzip), read with limits taken before anything is unpacked:
// the size an entry claims, its compression ratio and the bytes actually unpacked.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace import {

// An entry larger than this many times its packed size (and over 1 MB) is taken for a bomb.
inline constexpr uint64_t kMaxPomerZipu = 200;

class ZipCtenar {
  public:
    ZipCtenar() = default;
    ~ZipCtenar();
    ZipCtenar(const ZipCtenar&) = delete;
    ZipCtenar& operator=(const ZipCtenar&) = delete;

    // False when the file is no readable zip archive (Chyba() says why).
    bool Otevri(const std::string& cesta);
    bool Obsahuje(const std::string& jmeno) const;
    // Unpacks the entry piece by piece into `kus` (false from it stops); false on a missing,
    // damaged or oversized entry, or one that unpacks to more than it claimed.
    bool Cti(const std::string& jmeno, uint64_t maxVelikost,
             const std::function<bool(std::string_view kus)>& kus);
    bool CtiCely(const std::string& jmeno, uint64_t maxVelikost, std::string& out);
    const std::string& Chyba() const { return chyba_; }
    // True when the last failure was an entry that claims too much or packs too well.
    bool Bomba() const { return bomba_; }

  private:
    void* zip_ = nullptr;
    std::string chyba_;
    bool bomba_ = false;
};

// Writes a zip archive atomically: entries are gathered, then the file is written beside the
// target and renamed over it.
class ZipZapisovac {
  public:
    void Pridej(std::string jmeno, std::string data, bool komprimovat = true);
    bool Uloz(const std::string& cesta, std::string& chyba);

  private:
    struct Polozka {
        std::string jmeno, data;
        bool komprimovat;
    };
    std::vector<Polozka> polozky_;
};

} // namespace import
