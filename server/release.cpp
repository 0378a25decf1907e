#include "server/release.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "server/text.h"

namespace fs = std::filesystem;

namespace {

bool ZapisSoubor(const std::string& cesta, const std::string& obsah, mode_t mod) {
  const int fd = ::open(cesta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mod);
  if (fd < 0) return false;
  const bool ok = ::write(fd, obsah.data(), obsah.size()) == static_cast<ssize_t>(obsah.size());
  return ::close(fd) == 0 && ok;
}

bool CtiKlic(const std::string& soubor, unsigned char sk[crypto_sign_SECRETKEYBYTES], std::string& chyba) {
  std::ifstream f(soubor);
  std::string hex;
  if (!f || !(f >> hex)) {
    chyba = "cannot read the secret key " + soubor;
    return false;
  }
  if (!ZHex(hex, sk, crypto_sign_SECRETKEYBYTES)) {
    chyba = "not a secret key file: " + soubor;
    return false;
  }
  return true;
}

// Copies a file into place (temporary name, then rename) and hashes the bytes it wrote.
bool KopirujSHashem(const fs::path& zdroj, const fs::path& cil, int64_t& velikost, std::string& sha,
                    std::string& chyba) {
  std::ifstream in(zdroj, std::ios::binary);
  if (!in) {
    chyba = "cannot read " + zdroj.string();
    return false;
  }
  const fs::path docasny = cil.string() + ".tmp";
  std::ofstream out(docasny, std::ios::binary | std::ios::trunc);
  if (!out) {
    chyba = "cannot write " + docasny.string();
    return false;
  }
  crypto_hash_sha256_state st;
  crypto_hash_sha256_init(&st);
  velikost = 0;
  std::string buf(1 << 16, '\0');
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const auto n = in.gcount();
    if (n <= 0) break;
    crypto_hash_sha256_update(&st, reinterpret_cast<const unsigned char*>(buf.data()), static_cast<size_t>(n));
    out.write(buf.data(), n);
    velikost += n;
  }
  out.flush();
  if (!out || in.bad()) {
    chyba = "cannot copy " + zdroj.string();
    return false;
  }
  out.close();
  unsigned char h[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&st, h);
  sha = Hex(h, sizeof h);
  std::error_code ec;
  fs::rename(docasny, cil, ec);
  if (ec) {
    chyba = "cannot write " + cil.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

bool PlatnyNazevSouboru(const std::string& nazev) {
  if (nazev.empty() || nazev.size() > 255 || nazev.front() == '.') return false;
  return std::all_of(nazev.begin(), nazev.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

bool VytvorKlice(const std::string& prefix, std::string& verejnyHex, std::string& chyba) {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  verejnyHex = Hex(pk, sizeof pk);
  std::string skHex = Hex(sk, sizeof sk);
  sodium_memzero(sk, sizeof sk);
  const bool ok = ZapisSoubor(prefix + ".secret", skHex + "\n", 0600);
  sodium_memzero(skHex.data(), skHex.size());
  if (!ok) {
    chyba = "cannot create " + prefix + ".secret (it must not exist yet)";
    return false;
  }
  if (!ZapisSoubor(prefix + ".public", verejnyHex + "\n", 0644)) {
    chyba = "cannot create " + prefix + ".public (it must not exist yet)";
    return false;
  }
  return true;
}

std::string SestavManifest(int32_t verze, const std::vector<SouborVydani>& soubory) {
  std::string m = "Katalix-Aktualizace 1\nVerze " + std::to_string(verze) + "\n";
  for (const auto& f : soubory)
    m += "Soubor " + f.Nazev + " " + f.Slozka + " " + std::to_string(f.Velikost) + " " + f.Sha256 + "\n";
  return m;
}

bool PublikujVydani(Uloziste& u, const std::string& slozkaVydani, int32_t verze, const std::string& zdroj,
                    const std::string& soukromyKlic, std::string& chyba, Vydani* vysledek) {
  if (verze <= 0) {
    chyba = "the version must be a positive number";
    return false;
  }
  if (u.NejvyssiVerze() >= verze) {
    for (const auto& v : u.VsechnaVydani())
      if (v.Verze == verze) {
        chyba = "version " + std::to_string(verze) + " is published already";
        return false;
      }
  }
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  if (!CtiKlic(soukromyKlic, sk, chyba)) return false;

  std::error_code ec;
  std::vector<fs::path> cesty;
  for (fs::recursive_directory_iterator it(zdroj, ec), konec; !ec && it != konec; it.increment(ec)) {
    if (it->is_symlink()) {
      chyba = "symbolic links are not published: " + it->path().string();
      return false;
    }
    if (it->is_regular_file()) cesty.push_back(it->path());
  }
  if (ec) {
    chyba = "cannot read " + zdroj + ": " + ec.message();
    return false;
  }
  if (cesty.empty()) {
    chyba = zdroj + " holds no files";
    return false;
  }
  std::sort(cesty.begin(), cesty.end());

  Vydani v;
  v.Verze = verze;
  v.Publikovano = static_cast<int64_t>(std::time(nullptr));
  const fs::path cil = fs::path(slozkaVydani) / std::to_string(verze);
  fs::create_directories(cil, ec);
  if (ec) {
    chyba = "cannot create " + cil.string() + ": " + ec.message();
    return false;
  }
  std::set<std::string> nazvy;
  for (const auto& p : cesty) {
    const fs::path rel = fs::relative(p, zdroj);
    SouborVydani f;
    f.Nazev = rel.filename().string();
    if (!PlatnyNazevSouboru(f.Nazev)) {
      chyba = "file name not allowed (letters, digits, '.', '_', '-'): " + rel.string();
      return false;
    }
    // The program asks for a file by its bare name, so names must be unique across folders.
    if (!nazvy.insert(f.Nazev).second) {
      chyba = "two files named " + f.Nazev;
      return false;
    }
    for (const auto& cast : rel.parent_path()) {
      if (!PlatnyNazevSouboru(cast.string())) {
        chyba = "folder name not allowed: " + rel.string();
        return false;
      }
      f.Slozka += (f.Slozka.empty() ? "" : "\\") + cast.string();
    }
    if (f.Slozka.empty()) f.Slozka = "?";
    if (!KopirujSHashem(p, cil / f.Nazev, f.Velikost, f.Sha256, chyba)) return false;
    if (f.Velikost > 0x7fffffff) {
      chyba = "file too large for the program's 32-bit sizes: " + rel.string();
      return false;
    }
    f.Cesta = std::to_string(verze) + "/" + f.Nazev;
    v.Soubory.push_back(std::move(f));
  }
  v.Manifest = SestavManifest(verze, v.Soubory);
  unsigned char podpis[crypto_sign_BYTES];
  crypto_sign_detached(podpis, nullptr, reinterpret_cast<const unsigned char*>(v.Manifest.data()),
                       v.Manifest.size(), sk);
  sodium_memzero(sk, sizeof sk);
  v.Podpis = Hex(podpis, sizeof podpis);
  if (!u.UlozVydani(v)) {
    chyba = "version " + std::to_string(verze) + " is published already";
    return false;
  }
  if (vysledek) *vysledek = std::move(v);
  return true;
}
