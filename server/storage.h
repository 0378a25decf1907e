#pragma once
// What the scripts and the administration need from the database. The scripts see only this
// interface, so another backend (PostgreSQL) can replace SQLite without touching them.
// Texts are windows-1250 bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Novinka {
    int64_t Id = 0;
    int64_t Cas = 0; // seconds since 1970
    std::string Nadpis, Text, Odkaz;
};

// One record of the internet database: the searched fields apart, every field as answer items.
struct ZaznamDb {
    int64_t Id = 0;
    int32_t Typ = 0;
    std::string Nazev, PuvodniNazev, Interpret;
    std::string Polozky; // "[Nazev:...:][PuvodniNazev:...:]..." in the order of the answer
};

struct Prispevek : ZaznamDb {
    int32_t IdInstalace = 0;
    int64_t Vytvoreno = 0, Upraveno = 0;
    int64_t SchvalenJako = 0; // the approved record made from it, 0 while not approved
};

enum class PoleHledani { Nazev, PuvodniNazev, Interpret };

struct Kandidat {
    ZaznamDb Zaznam;
    bool Presne = false; // the whole key matched, not just its beginning
};

struct Nenalezeno {
    int64_t Id = 0, Cas = 0;
    int32_t IdInstalace = 0, Typ = 0;
    std::string Nazev, PuvodniNazev, Interpret;
};

struct SouborVydani {
    std::string Nazev;  // bare file name, unique in its release
    std::string Slozka; // "?" = the program folder, else a relative folder with "\" separators
    int64_t Velikost = 0;
    std::string Sha256; // hex
    std::string Cesta;  // releases published before the bytes moved into the database: the file's place
                        // relative to the releases folder; empty when the database holds the bytes
    std::string Obsah;  // the bytes, only while publishing
};

struct Vydani {
    int32_t Verze = 0;
    int64_t Publikovano = 0;
    std::string Manifest; // the signed text
    std::string Podpis;   // Ed25519 detached signature of the manifest, hex
    std::vector<SouborVydani> Soubory;
};

struct Statistika {
    int64_t Instalace = 0, AktivniZaDen = 0, Prihlaseni = 0, Prispevky = 0, Zaznamy = 0, Nenalezene = 0,
            Novinky = 0, Vydani = 0, OdchoziCeka = 0, Doporuceni = 0;
};

struct OdchoziZprava {
    int64_t Id = 0, Cas = 0;
    std::string Od, Komu, Zprava; // Zprava: the whole message with headers
};

class Uloziste {
  public:
    virtual ~Uloziste() = default;

    // Installations: numbers are chosen by the caller (random); false when the number is taken.
    virtual bool VlozInstalaci(int32_t id, int64_t cas) = 0;
    virtual bool InstalaceExistuje(int32_t id) = 0;
    // False when there is no such installation.
    virtual bool ZaznamenejPrihlaseni(int32_t id, int32_t verze, int64_t cas) = 0;

    virtual int64_t PridejNovinku(const Novinka& n) = 0;
    virtual std::optional<Novinka> NovinkaPo(int64_t id) = 0; // the newest with a larger id
    virtual std::vector<Novinka> Novinky() = 0;

    // Submissions from the installations. The same submission sent again by its installation (the
    // program lost the answer) is not stored twice: the id of the stored one is returned.
    virtual int64_t VlozPrispevek(const Prispevek& p) = 0;
    // Only a submission of the same installation; false otherwise.
    virtual bool UpravPrispevek(int64_t id, const Prispevek& p) = 0;
    virtual std::optional<Prispevek> NactiPrispevek(int64_t id) = 0;
    virtual std::vector<Prispevek> Prispevky(bool jenNeschvalene, int limit) = 0;
    // Makes (or refreshes) the approved record of a submission; its id, or 0 when there is none.
    virtual int64_t SchvalPrispevek(int64_t id, int64_t cas) = 0;

    // Records whose key of that field equals `klic` (exact) or begins with it, at most `limit`,
    // exact ones first.
    virtual std::vector<Kandidat> Hledej(bool schvalene, int32_t typ, PoleHledani pole,
                                         const std::string& klic, int limit) = 0;
    virtual void ZaznamenejNenalezeni(const Nenalezeno& n) = 0;
    virtual std::vector<Nenalezeno> Nenalezene(int limit) = 0;
    // Removes the misses logged before `pred`; how many were removed.
    virtual int64_t SmazNenalezenePred(int64_t pred) = 0;

    virtual bool UlozVydani(const Vydani& v) = 0;               // false when that version exists
    virtual std::optional<Vydani> VydaniNad(int32_t verze) = 0; // the newest one above
    virtual std::optional<SouborVydani> NajdiSouborVydani(int32_t verze, const std::string& nazev) = 0;
    // Up to `delka` bytes of a published file from `odkud` (the file's bytes are in the database).
    virtual std::string CtiSouborVydani(int32_t verze, const std::string& nazev, int64_t odkud,
                                        int64_t delka) = 0;
    virtual int32_t NejvyssiVerze() = 0; // 0 when nothing is published
    virtual std::vector<Vydani> VsechnaVydani() = 0;

    // Recommendations sent since `od`: per installation, per recipient, per client address, in all.
    virtual int64_t PocetDoporuceniInstalace(int32_t idinst, int64_t od) = 0;
    virtual int64_t PocetDoporuceniPrijemci(const std::string& prijemce, int64_t od) = 0;
    virtual int64_t PocetDoporuceniAdresy(const std::string& adresa, int64_t od) = 0;
    virtual int64_t PocetDoporuceni(int64_t od) = 0;
    virtual void ZaznamenejDoporuceni(int32_t idinst, const std::string& prijemce, const std::string& adresa,
                                      int64_t cas) = 0;
    virtual void VlozDoOdchozi(const OdchoziZprava& z) = 0;
    virtual std::vector<OdchoziZprava> Odchozi(int limit) = 0;

    virtual Statistika Statistiky(int64_t ted) = 0;

    // Writes the logins counted since the last write; the serving loop calls it every second so that
    // an idle server's counts reach the database too. Never throws; false when the batch was kept.
    virtual bool ZapisPrihlaseni() noexcept = 0;
};

// Opens (and creates or migrates) the SQLite database; throws std::runtime_error with the reason.
// `cekaniMs`: how long a write waits for another process's lock before it fails.
std::unique_ptr<Uloziste> OtevriSqlite(const std::string& soubor, int cekaniMs = 10000);
// Connects to PostgreSQL ("postgresql://..." or "postgres://...") and migrates its schema; several
// servers may share the database.
std::unique_ptr<Uloziste> OtevriPostgres(const std::string& adresa);
bool JePostgres(const std::string& db);
// A PostgreSQL address, or else a SQLite file name.
std::unique_ptr<Uloziste> OtevriUloziste(const std::string& db);
