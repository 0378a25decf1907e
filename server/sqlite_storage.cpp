// SQLite backend: WAL, a versioned schema with migrations, a pool of connections (one per working
// thread at a time), every statement prepared once per connection with bound parameters.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "server/login_batch.h"
#include "server/storage.h"
#include "server/text.h"

namespace {

// Each entry moves the schema one version up; never change an entry once released.
const std::array<const char*, 2> kMigrace = {
    R"(
CREATE TABLE instalace(id INTEGER PRIMARY KEY, vytvoreno INTEGER NOT NULL, posledni_prihlaseni INTEGER,
  verze INTEGER, prihlaseni INTEGER NOT NULL DEFAULT 0);
CREATE TABLE novinky(id INTEGER PRIMARY KEY AUTOINCREMENT, cas INTEGER NOT NULL, nadpis BLOB NOT NULL,
  text BLOB NOT NULL, odkaz BLOB NOT NULL);
CREATE TABLE prispevky(id INTEGER PRIMARY KEY AUTOINCREMENT, idinst INTEGER NOT NULL, typ INTEGER NOT NULL,
  nazev BLOB NOT NULL, puvodni_nazev BLOB NOT NULL, interpret BLOB NOT NULL,
  k_nazev TEXT NOT NULL, k_puvodni TEXT NOT NULL, k_interpret TEXT NOT NULL, polozky BLOB NOT NULL,
  vytvoreno INTEGER NOT NULL, upraveno INTEGER NOT NULL, schvaleno_jako INTEGER NOT NULL DEFAULT 0);
CREATE INDEX prispevky_nazev ON prispevky(typ, k_nazev);
CREATE INDEX prispevky_puvodni ON prispevky(typ, k_puvodni);
CREATE INDEX prispevky_interpret ON prispevky(typ, k_interpret);
CREATE INDEX prispevky_instalace ON prispevky(idinst);
CREATE TABLE zaznamy(id INTEGER PRIMARY KEY AUTOINCREMENT, prispevek INTEGER UNIQUE, typ INTEGER NOT NULL,
  nazev BLOB NOT NULL, puvodni_nazev BLOB NOT NULL, interpret BLOB NOT NULL,
  k_nazev TEXT NOT NULL, k_puvodni TEXT NOT NULL, k_interpret TEXT NOT NULL, polozky BLOB NOT NULL,
  schvaleno INTEGER NOT NULL);
CREATE INDEX zaznamy_nazev ON zaznamy(typ, k_nazev);
CREATE INDEX zaznamy_puvodni ON zaznamy(typ, k_puvodni);
CREATE INDEX zaznamy_interpret ON zaznamy(typ, k_interpret);
CREATE TABLE nenalezene(id INTEGER PRIMARY KEY AUTOINCREMENT, cas INTEGER NOT NULL, idinst INTEGER NOT NULL,
  typ INTEGER NOT NULL, nazev BLOB NOT NULL, puvodni_nazev BLOB NOT NULL, interpret BLOB NOT NULL);
CREATE TABLE vydani(verze INTEGER PRIMARY KEY, publikovano INTEGER NOT NULL, manifest BLOB NOT NULL,
  podpis TEXT NOT NULL);
CREATE TABLE soubory_vydani(verze INTEGER NOT NULL REFERENCES vydani(verze), poradi INTEGER NOT NULL,
  nazev TEXT NOT NULL, slozka BLOB NOT NULL, velikost INTEGER NOT NULL, sha256 TEXT NOT NULL,
  cesta TEXT NOT NULL, PRIMARY KEY(verze, nazev));
CREATE TABLE doporuceni(id INTEGER PRIMARY KEY AUTOINCREMENT, cas INTEGER NOT NULL, idinst INTEGER NOT NULL,
  prijemce TEXT NOT NULL);
CREATE INDEX doporuceni_instalace ON doporuceni(idinst, cas);
CREATE INDEX doporuceni_prijemce ON doporuceni(prijemce, cas);
CREATE TABLE odchozi_posta(id INTEGER PRIMARY KEY AUTOINCREMENT, cas INTEGER NOT NULL, od TEXT NOT NULL,
  komu TEXT NOT NULL, zprava BLOB NOT NULL, odeslano INTEGER NOT NULL DEFAULT 0);
)",
    R"(
ALTER TABLE doporuceni ADD COLUMN adresa TEXT NOT NULL DEFAULT '';
CREATE INDEX doporuceni_adresa ON doporuceni(adresa, cas);
CREATE INDEX doporuceni_cas ON doporuceni(cas);
CREATE INDEX nenalezene_cas ON nenalezene(cas);
CREATE TABLE data_vydani(verze INTEGER NOT NULL, nazev TEXT NOT NULL, kus INTEGER NOT NULL, data BLOB NOT NULL,
  PRIMARY KEY(verze, nazev, kus));
)",
};

// Owns one SQLite handle and its cache of prepared statements. Being opened with NOMUTEX, it must
// be used by one thread at a time, which the borrowing pool below ensures.
class Spojeni {
  public:
    Spojeni(const std::string& soubor, int cekaniMs) {
        // Read-write, creating the file if it is absent.
        const int r = sqlite3_open_v2(
            soubor.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        // SQLite can hand back a handle even when opening fails; the message is taken from it,
        // then it is closed before throwing.
        if (r != SQLITE_OK) {
            std::string chyba = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(r);
            sqlite3_close(db_);
            db_ = nullptr;
            throw std::runtime_error("cannot open the database " + soubor + ": " + chyba);
        }
        // Waits up to `cekaniMs` for another connection's lock instead of failing at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db_, cekaniMs);
        Proved("PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
    }
    ~Spojeni() {
        // Statements are finalized first, because sqlite3_close refuses to close a handle with
        // statements still open.
        for (auto& [sql, st] : prikazy_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    Spojeni(const Spojeni&) = delete;
    Spojeni& operator=(const Spojeni&) = delete;

    // Runs one or more statements with no parameters and no rows, throwing with SQLite's message
    // on failure.
    void Proved(const char* sql) {
        char* chyba = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &chyba) != SQLITE_OK) {
            std::string t = chyba ? chyba : "?";
            sqlite3_free(chyba);
            throw std::runtime_error("database: " + t);
        }
    }
    // Statements are cached by their exact SQL text, so each distinct string is compiled once per
    // connection; the persistent flag tells SQLite they will be reused for long.
    sqlite3_stmt* Priprav(const std::string& sql) {
        auto it = prikazy_.find(sql);
        if (it != prikazy_.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_));
        prikazy_.emplace(sql, st);
        return st;
    }
    sqlite3* db() { return db_; }

  private:
    sqlite3* db_ = nullptr;
    // Each statement lives until the connection is destroyed.
    std::unordered_map<std::string, sqlite3_stmt*> prikazy_;
};

// One use of a prepared statement; resets it when done.
class Prikaz {
  public:
    // Takes the cached statement for `sql`; parameters are bound in call order from 1 by the
    // methods below.
    Prikaz(Spojeni& s, const std::string& sql) : s_(s), st_(s.Priprav(sql)) {}
    // Resetting and clearing the bindings leave the shared cached statement ready for the next
    // Prikaz with the same SQL.
    ~Prikaz() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Prikaz& Cislo(int64_t v) {
        sqlite3_bind_int64(st_, ++i_, v);
        return *this;
    }
    // An empty string is bound from "" because a null pointer would bind SQL NULL, which the NOT
    // NULL columns refuse.
    Prikaz& Bajty(const std::string& v) {
        sqlite3_bind_blob(st_, ++i_, v.empty() ? "" : v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Prikaz& Text(const std::string& v) {
        sqlite3_bind_text(st_, ++i_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True for a row and false when done; a constraint violation throws Omezeni so that callers
    // can catch a duplicate key apart from other errors.
    bool Krok() {
        const int r = sqlite3_step(st_);
        if (r == SQLITE_ROW) return true;
        if (r == SQLITE_DONE) return false;
        if (r == SQLITE_CONSTRAINT) throw Omezeni();
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(s_.db()));
    }
    int64_t Int(int c) { return sqlite3_column_int64(st_, c); }
    // Reads any column as raw bytes; SQL NULL gives an empty string.
    std::string Str(int c) {
        const void* p = sqlite3_column_blob(st_, c);
        const int n = sqlite3_column_bytes(st_, c);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
    struct Omezeni : std::runtime_error {
        Omezeni() : std::runtime_error("database: constraint") {}
    };

  private:
    Spojeni& s_;
    sqlite3_stmt* st_;
    int i_ = 0;
};

// BEGIN IMMEDIATE takes the write lock at the start, so a writer waits on entry rather than
// failing partway.
class Transakce {
  public:
    explicit Transakce(Spojeni& s) : s_(s) { s_.Proved("BEGIN IMMEDIATE"); }
    // Without Potvrd, as on an early return or an exception, the work is rolled back; errors are
    // ignored since a destructor cannot throw.
    ~Transakce() {
        if (!hotovo_) sqlite3_exec(s_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Potvrd() {
        s_.Proved("COMMIT");
        hotovo_ = true;
    }

  private:
    Spojeni& s_;
    bool hotovo_ = false;
};

// Key columns indexed by the integer value of PoleHledani, as Hledej casts it.
const char* kSloupecKlice[] = {"k_nazev", "k_puvodni", "k_interpret"};

class SqliteUloziste final : public Uloziste {
  public:
    // The first connection sets WAL, which is stored in the file, migrates the schema and becomes
    // the first pooled connection.
    SqliteUloziste(std::string soubor, int cekaniMs) : soubor_(std::move(soubor)), cekaniMs_(cekaniMs) {
        // E-mail addresses and messages live here: the file is the owner's only, whatever the umask.
        // SQLite gives its -wal and -shm files the same mode.
        if (soubor_ != ":memory:" && soubor_.rfind("file:", 0) != 0) {
            // Creates the file with mode 0600 only when it doesn't exist yet; O_EXCL leaves an
            // existing file and its mode untouched.
            const int fd = ::open(soubor_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
        }
        auto s = std::make_unique<Spojeni>(soubor_, cekaniMs_);
        s->Proved("PRAGMA journal_mode=WAL");
        Migruj(*s);
        volna_.push_back(std::move(s));
        // Builds the twelve search statements [approved][field] once. The exact form takes type,
        // key and limit; the prefix form takes type, lower bound, upper bound and limit.
        for (int schvalene = 0; schvalene < 2; ++schvalene)
            for (int pole = 0; pole < 3; ++pole) {
                const std::string zaklad =
                    std::string("SELECT id, typ, nazev, puvodni_nazev, interpret, polozky FROM ") +
                    (schvalene ? "zaznamy" : "prispevky") + " WHERE typ=?1 AND ";
                const std::string k = kSloupecKlice[pole];
                // Exact key matches, newest first.
                sqlPresne_[schvalene][pole] = zaklad + k + "=?2 ORDER BY id DESC LIMIT ?3";
                // Keys strictly above `?2` and below `?3`, sorted by key and then newest first.
                sqlZacatek_[schvalene][pole] =
                    zaklad + k + ">?2 AND " + k + "<?3 ORDER BY " + k + ", id DESC LIMIT ?4";
            }
    }

    bool VlozInstalaci(int32_t id, int64_t cas) override {
        auto s = Vezmi();
        // Taken after the connection and released before it, since locals are destroyed in reverse
        // order.
        std::lock_guard z_(zapis_);
        try {
            // A duplicate id violates the primary key, so false means "number taken" and Login
            // draws again.
            Prikaz(*s, "INSERT INTO instalace(id, vytvoreno) VALUES(?, ?)").Cislo(id).Cislo(cas).Krok();
            return true;
        } catch (const Prikaz::Omezeni&) {
            return false;
        }
    }
    bool InstalaceExistuje(int32_t id) override {
        auto s = Vezmi();
        return Prikaz(*s, "SELECT 1 FROM instalace WHERE id=?").Cislo(id).Krok();
    }
    // Logins are counted in batches rather than with one UPDATE each.
    bool ZaznamenejPrihlaseni(int32_t id, int32_t verze, int64_t cas) override {
        {
            // The scope returns the connection before the batch is written, since ZapisPrihlaseni
            // borrows its own.
            auto s = Vezmi();
            if (!Prikaz(*s, "SELECT 1 FROM instalace WHERE id=?").Cislo(id).Krok()) return false;
        }
        // When Pridej reports true, the batch is written at once.
        if (davka_.Pridej(id, verze, cas)) ZapisPrihlaseni();
        return true;
    }

    int64_t PridejNovinku(const Novinka& n) override {
        auto s = Vezmi();
        std::lock_guard z_(zapis_);
        Prikaz(*s, "INSERT INTO novinky(cas, nadpis, text, odkaz) VALUES(?, ?, ?, ?)")
            .Cislo(n.Cas)
            .Bajty(n.Nadpis)
            .Bajty(n.Text)
            .Bajty(n.Odkaz)
            .Krok();
        // Read on the same connection, while the write lock is still held.
        return sqlite3_last_insert_rowid(s->db());
    }
    std::optional<Novinka> NovinkaPo(int64_t id) override {
        auto s = Vezmi();
        // The newest item above `id`, not the next one after it.
        Prikaz p(*s, "SELECT id, cas, nadpis, text, odkaz FROM novinky WHERE id>? ORDER BY id DESC LIMIT 1");
        p.Cislo(id);
        if (!p.Krok()) return std::nullopt;
        return Novinka{p.Int(0), p.Int(1), p.Str(2), p.Str(3), p.Str(4)};
    }
    std::vector<Novinka> Novinky() override {
        auto s = Vezmi();
        Prikaz p(*s, "SELECT id, cas, nadpis, text, odkaz FROM novinky ORDER BY id");
        std::vector<Novinka> v;
        while (p.Krok())
            v.push_back(Novinka{p.Int(0), p.Int(1), p.Str(2), p.Str(3), p.Str(4)});
        return v;
    }

    int64_t VlozPrispevek(const Prispevek& z) override {
        auto s = Vezmi();
        // The lock keeps the lookup and the insert from interleaving with other writers of this
        // process.
        std::lock_guard z_(zapis_);
        {
            // An identical upload from the same installation, compared byte for byte, is not
            // stored twice: its earlier id is returned.
            Prikaz p(*s, "SELECT id FROM prispevky WHERE idinst=? AND typ=? AND nazev=? AND puvodni_nazev=? "
                         "AND interpret=? "
                         "AND polozky=? ORDER BY id LIMIT 1");
            p.Cislo(z.IdInstalace)
                .Cislo(z.Typ)
                .Bajty(z.Nazev)
                .Bajty(z.PuvodniNazev)
                .Bajty(z.Interpret)
                .Bajty(z.Polozky);
            if (p.Krok()) return p.Int(0);
        }
        // The k_ columns hold the search keys of the three titles, so that Hledej compares keys
        // made by the same KlicHledani.
        Prikaz(*s, "INSERT INTO prispevky(idinst, typ, nazev, puvodni_nazev, interpret, k_nazev, k_puvodni, "
                   "k_interpret, "
                   "polozky, vytvoreno, upraveno) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .Cislo(z.IdInstalace)
            .Cislo(z.Typ)
            .Bajty(z.Nazev)
            .Bajty(z.PuvodniNazev)
            .Bajty(z.Interpret)
            .Text(Klic(z.Nazev))
            .Text(Klic(z.PuvodniNazev))
            .Text(Klic(z.Interpret))
            .Bajty(z.Polozky)
            .Cislo(z.Vytvoreno)
            .Cislo(z.Upraveno)
            .Krok();
        return sqlite3_last_insert_rowid(s->db());
    }
    bool UpravPrispevek(int64_t id, const Prispevek& z) override {
        auto s = Vezmi();
        std::lock_guard z_(zapis_);
        // `idinst` in the WHERE clause restricts the edit to the installation that made the
        // upload.
        Prikaz(*s,
               "UPDATE prispevky SET typ=?, nazev=?, puvodni_nazev=?, interpret=?, k_nazev=?, k_puvodni=?, "
               "k_interpret=?, polozky=?, upraveno=? WHERE id=? AND idinst=?")
            .Cislo(z.Typ)
            .Bajty(z.Nazev)
            .Bajty(z.PuvodniNazev)
            .Bajty(z.Interpret)
            .Text(Klic(z.Nazev))
            .Text(Klic(z.PuvodniNazev))
            .Text(Klic(z.Interpret))
            .Bajty(z.Polozky)
            .Cislo(z.Upraveno)
            .Cislo(id)
            .Cislo(z.IdInstalace)
            .Krok();
        // 0 when no row had that id and installation.
        return sqlite3_changes(s->db()) == 1;
    }
    std::optional<Prispevek> NactiPrispevek(int64_t id) override {
        auto s = Vezmi();
        Prikaz p(*s, std::string(kSqlPrispevek) + " WHERE id=?");
        p.Cislo(id);
        if (!p.Krok()) return std::nullopt;
        return CtiPrispevek(p);
    }
    std::vector<Prispevek> Prispevky(bool jenNeschvalene, int limit) override {
        auto s = Vezmi();
        // With `jenNeschvalene` false the first parameter is 0, so "?=0" holds for every row; with
        // true, only rows with schvaleno_jako 0 remain.
        Prikaz p(*s, std::string(kSqlPrispevek) + " WHERE ?=0 OR schvaleno_jako=0 ORDER BY id DESC LIMIT ?");
        p.Cislo(jenNeschvalene ? 1 : 0).Cislo(limit);
        std::vector<Prispevek> v;
        while (p.Krok())
            v.push_back(CtiPrispevek(p));
        return v;
    }
    // Copies an upload into the approved records inside one transaction, so the copy and the mark
    // on the upload change together.
    int64_t SchvalPrispevek(int64_t id, int64_t cas) override {
        auto s = Vezmi();
        std::lock_guard z_(zapis_);
        Transakce t(*s);
        std::optional<Prispevek> z;
        {
            Prikaz p(*s, std::string(kSqlPrispevek) + " WHERE id=?");
            p.Cislo(id);
            if (p.Krok()) z = CtiPrispevek(p);
        }
        // 0 means no such upload, and the transaction is rolled back.
        if (!z) return 0;
        int64_t zaznam = 0;
        {
            Prikaz p(*s, "SELECT id FROM zaznamy WHERE prispevek=?");
            p.Cislo(id);
            if (p.Krok()) zaznam = p.Int(0);
        }
        // Approving again updates the same record, since `prispevek` is UNIQUE for each upload.
        if (zaznam) {
            Prikaz(*s,
                   "UPDATE zaznamy SET typ=?, nazev=?, puvodni_nazev=?, interpret=?, k_nazev=?, k_puvodni=?, "
                   "k_interpret=?, polozky=?, schvaleno=? WHERE id=?")
                .Cislo(z->Typ)
                .Bajty(z->Nazev)
                .Bajty(z->PuvodniNazev)
                .Bajty(z->Interpret)
                .Text(Klic(z->Nazev))
                .Text(Klic(z->PuvodniNazev))
                .Text(Klic(z->Interpret))
                .Bajty(z->Polozky)
                .Cislo(cas)
                .Cislo(zaznam)
                .Krok();
        } else {
            Prikaz(*s,
                   "INSERT INTO zaznamy(prispevek, typ, nazev, puvodni_nazev, interpret, k_nazev, k_puvodni, "
                   "k_interpret, polozky, schvaleno) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .Cislo(id)
                .Cislo(z->Typ)
                .Bajty(z->Nazev)
                .Bajty(z->PuvodniNazev)
                .Bajty(z->Interpret)
                .Text(Klic(z->Nazev))
                .Text(Klic(z->PuvodniNazev))
                .Text(Klic(z->Interpret))
                .Bajty(z->Polozky)
                .Cislo(cas)
                .Krok();
            zaznam = sqlite3_last_insert_rowid(s->db());
        }
        // Marks the upload with the record's id, which takes it out of the unapproved list.
        Prikaz(*s, "UPDATE prispevky SET schvaleno_jako=? WHERE id=?").Cislo(zaznam).Cislo(id).Krok();
        t.Potvrd();
        return zaznam;
    }

    std::vector<Kandidat> Hledej(bool schvalene, int32_t typ, PoleHledani pole, const std::string& klic,
                                 int limit) override {
        std::vector<Kandidat> v;
        // An empty key or a non-positive limit returns no candidates without touching the
        // database.
        if (klic.empty() || limit <= 0) return v;
        auto s = Vezmi();
        const int a = schvalene ? 1 : 0, b = static_cast<int>(pole);
        {
            Prikaz p(*s, sqlPresne_[a][b]);
            p.Cislo(typ).Text(klic).Cislo(limit);
            while (p.Krok())
                v.push_back(Kandidat{CtiZaznam(p), true});
        }
        // Prefix matches only fill the places the exact matches left; the exact ones cannot repeat
        // here because the prefix range excludes the key itself.
        if (static_cast<int>(v.size()) < limit) {
            Prikaz p(*s, sqlZacatek_[a][b]);
            // The upper bound is the key followed by byte 0x7f: for key "ab" the range holds
            // longer keys starting with "ab" whose next byte is below 0x7f.
            p.Cislo(typ).Text(klic).Text(klic + '\x7f').Cislo(limit - static_cast<int>(v.size()));
            while (p.Krok())
                v.push_back(Kandidat{CtiZaznam(p), false});
        }
        return v;
    }
    void ZaznamenejNenalezeni(const Nenalezeno& n) override {
        auto s = Vezmi();
        std::lock_guard z_(zapis_);
        Prikaz(*s, "INSERT INTO nenalezene(cas, idinst, typ, nazev, puvodni_nazev, interpret) VALUES(?, ?, "
                   "?, ?, ?, ?)")
            .Cislo(n.Cas)
            .Cislo(n.IdInstalace)
            .Cislo(n.Typ)
            .Bajty(n.Nazev)
            .Bajty(n.PuvodniNazev)
            .Bajty(n.Interpret)
            .Krok();
    }
    int64_t SmazNenalezenePred(int64_t pred) override {
        auto s = Vezmi();
        std::lock_guard z_(zapis_);
        Prikaz(*s, "DELETE FROM nenalezene WHERE cas<?").Cislo(pred).Krok();
        // The number of rows deleted.
        return sqlite3_changes(s->db());
    }
    std::vector<Nenalezeno> Nenalezene(int limit) override {
        auto s = Vezmi();
        Prikaz p(*s, "SELECT id, cas, idinst, typ, nazev, puvodni_nazev, interpret FROM nenalezene ORDER BY "
                     "id DESC LIMIT ?");
        p.Cislo(limit);
        std::vector<Nenalezeno> v;
        while (p.Krok())
            v.push_back(Nenalezeno{p.Int(0), p.Int(1), static_cast<int32_t>(p.Int(2)),
                                   static_cast<int32_t>(p.Int(3)), p.Str(4), p.Str(5), p.Str(6)});
        return v;
    }

    bool UlozVydani(const Vydani& v) override {
        auto s = Vezmi();
        std::lock_guard z_(zapis_);
        Transakce t(*s);
        // A version already published violates the primary key and returns false; leaving then
        // rolls back.
        try {
            Prikaz(*s, "INSERT INTO vydani(verze, publikovano, manifest, podpis) VALUES(?, ?, ?, ?)")
                .Cislo(v.Verze)
                .Cislo(v.Publikovano)
                .Bajty(v.Manifest)
                .Text(v.Podpis)
                .Krok();
        } catch (const Prikaz::Omezeni&) {
            return false;
        }
        // `poradi` keeps the order of the given file list, and reads sort by it.
        int64_t poradi = 0;
        for (const auto& f : v.Soubory)
            Prikaz(*s, "INSERT INTO soubory_vydani(verze, poradi, nazev, slozka, velikost, sha256, cesta) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?)")
                .Cislo(v.Verze)
                .Cislo(poradi++)
                .Text(f.Nazev)
                .Bajty(f.Slozka)
                .Cislo(f.Velikost)
                .Text(f.Sha256)
                .Text(f.Cesta)
                .Krok();
        // File contents go in 64 KiB chunks numbered from 0: 150000 bytes give chunks 0, 1 and 2
        // of 65536, 65536 and 18928 bytes, and an empty file gives none.
        for (const auto& f : v.Soubory)
            for (size_t kus = 0; kus * kKusVydani < f.Obsah.size(); ++kus)
                Prikaz(*s, "INSERT INTO data_vydani(verze, nazev, kus, data) VALUES(?, ?, ?, ?)")
                    .Cislo(v.Verze)
                    .Text(f.Nazev)
                    .Cislo(static_cast<int64_t>(kus))
                    .Bajty(f.Obsah.substr(kus * kKusVydani, kKusVydani))
                    .Krok();
        t.Potvrd();
        // Makes the next NejvyssiVerze in this process query again instead of using its cache.
        verzeCas_ = -1000000;
        return true;
    }
    std::optional<Vydani> VydaniNad(int32_t verze) override {
        auto s = Vezmi();
        std::optional<Vydani> v;
        {
            Prikaz p(*s, "SELECT verze, publikovano, manifest, podpis FROM vydani WHERE verze>? ORDER BY "
                         "verze DESC LIMIT 1");
            p.Cislo(verze);
            if (!p.Krok()) return std::nullopt;
            v = Vydani{static_cast<int32_t>(p.Int(0)), p.Int(1), p.Str(2), p.Str(3), {}};
        }
        // Read after the release statement has been reset by the end of its scope.
        v->Soubory = Soubory(*s, v->Verze);
        return v;
    }
    std::optional<SouborVydani> NajdiSouborVydani(int32_t verze, const std::string& nazev) override {
        auto s = Vezmi();
        Prikaz p(
            *s,
            "SELECT nazev, slozka, velikost, sha256, cesta FROM soubory_vydani WHERE verze=? AND nazev=?");
        p.Cislo(verze).Text(nazev);
        if (!p.Krok()) return std::nullopt;
        // `Obsah` is left empty; the bytes are read piecewise by CtiSouborVydani.
        return SouborVydani{p.Str(0), p.Str(1), p.Int(2), p.Str(3), p.Str(4), {}};
    }
    std::string CtiSouborVydani(int32_t verze, const std::string& nazev, int64_t odkud,
                                int64_t delka) override {
        std::string v;
        // A negative start or an empty range gives an empty result.
        if (odkud < 0 || delka <= 0) return v;
        auto s = Vezmi();
        Prikaz p(
            *s,
            "SELECT kus, data FROM data_vydani WHERE verze=? AND nazev=? AND kus>=? AND kus<=? ORDER BY kus");
        // Only the chunks the range covers: odkud 70000 and delka 70000 ask for chunks 1 through 2
        // (139999 / 65536).
        p.Cislo(verze).Text(nazev).Cislo(odkud / kKusVydani).Cislo((odkud + delka - 1) / kKusVydani);
        while (p.Krok()) {
            const int64_t zacatek = p.Int(0) * kKusVydani;
            const std::string d = p.Str(1);
            // The part of this chunk inside the wanted range.
            const int64_t od = std::max<int64_t>(odkud, zacatek),
                          po = std::min<int64_t>(odkud + delka, zacatek + static_cast<int64_t>(d.size()));
            // A chunk is appended only where the result ends, so a missing chunk stops all later
            // ones, and the result comes out short.
            if (od < po && od - odkud == static_cast<int64_t>(v.size()))
                v.append(d, static_cast<size_t>(od - zacatek), static_cast<size_t>(po - od));
        }
        return v;
    }
    int32_t NejvyssiVerze() override {
        // Every login asks; a release published by another process shows within a second.
        const int64_t ted = Milisekundy();
        // Within a second of the last query the cached value is returned; the initial -1000000
        // forces the first call to query.
        if (ted - verzeCas_.load() < 1000) return verze_.load();
        auto s = Vezmi();
        // 0 when no release exists.
        Prikaz p(*s, "SELECT coalesce(max(verze), 0) FROM vydani");
        const int32_t v = p.Krok() ? static_cast<int32_t>(p.Int(0)) : 0;
        verze_ = v;
        verzeCas_ = ted;
        return v;
    }
    std::vector<Vydani> VsechnaVydani() override {
        auto s = Vezmi();
        std::vector<Vydani> v;
        {
            Prikaz p(*s, "SELECT verze, publikovano, manifest, podpis FROM vydani ORDER BY verze");
            while (p.Krok())
                v.push_back(Vydani{static_cast<int32_t>(p.Int(0)), p.Int(1), p.Str(2), p.Str(3), {}});
        }
        // Files are read on the same borrowed connection after all the releases are collected.
        for (auto& x : v)
            x.Soubory = Soubory(*s, x.Verze);
        return v;
    }

    // The four counts feed the 24-hour limits of the recommendation script; each counts rows at or
    // after `od`.
    int64_t PocetDoporuceniInstalace(int32_t idinst, int64_t od) override {
        auto s = Vezmi();
        Prikaz p(*s, "SELECT count(*) FROM doporuceni WHERE idinst=? AND cas>=?");
        p.Cislo(idinst).Cislo(od);
        return p.Krok() ? p.Int(0) : 0;
    }
    int64_t PocetDoporuceniPrijemci(const std::string& prijemce, int64_t od) override {
        auto s = Vezmi();
        Prikaz p(*s, "SELECT count(*) FROM doporuceni WHERE prijemce=? AND cas>=?");
        p.Text(prijemce).Cislo(od);
        return p.Krok() ? p.Int(0) : 0;
    }
    int64_t PocetDoporuceniAdresy(const std::string& adresa, int64_t od) override {
        auto s = Vezmi();
        Prikaz p(*s, "SELECT count(*) FROM doporuceni WHERE adresa=? AND cas>=?");
        p.Text(adresa).Cislo(od);
        return p.Krok() ? p.Int(0) : 0;
    }
    int64_t PocetDoporuceni(int64_t od) override {
        auto s = Vezmi();
        Prikaz p(*s, "SELECT count(*) FROM doporuceni WHERE cas>=?");
        p.Cislo(od);
        return p.Krok() ? p.Int(0) : 0;
    }
    void ZaznamenejDoporuceni(int32_t idinst, const std::string& prijemce, const std::string& adresa,
                              int64_t cas) override {
        auto s = Vezmi();
        std::lock_guard z_(zapis_);
        Prikaz(*s, "INSERT INTO doporuceni(cas, idinst, prijemce, adresa) VALUES(?, ?, ?, ?)")
            .Cislo(cas)
            .Cislo(idinst)
            .Text(prijemce)
            .Text(adresa)
            .Krok();
    }
    void VlozDoOdchozi(const OdchoziZprava& z) override {
        auto s = Vezmi();
        std::lock_guard z_(zapis_);
        Prikaz(*s, "INSERT INTO odchozi_posta(cas, od, komu, zprava) VALUES(?, ?, ?, ?)")
            .Cislo(z.Cas)
            .Text(z.Od)
            .Text(z.Komu)
            .Bajty(z.Zprava)
            .Krok();
    }
    std::vector<OdchoziZprava> Odchozi(int limit) override {
        auto s = Vezmi();
        Prikaz p(*s,
                 "SELECT id, cas, od, komu, zprava FROM odchozi_posta WHERE odeslano=0 ORDER BY id LIMIT ?");
        p.Cislo(limit);
        std::vector<OdchoziZprava> v;
        while (p.Krok())
            v.push_back(OdchoziZprava{p.Int(0), p.Int(1), p.Str(2), p.Str(3), p.Str(4)});
        return v;
    }

    // The pending login batch is written first, so that the login and activity counts include it.
    Statistika Statistiky(int64_t ted) override {
        ZapisPrihlaseni();
        auto s = Vezmi();
        // With `sCasem` the statement's one parameter is `ted - 86400`.
        auto pocet = [&](const char* sql, bool sCasem = false) -> int64_t {
            Prikaz p(*s, sql);
            if (sCasem) p.Cislo(ted - 86400);
            return p.Krok() ? p.Int(0) : 0;
        };
        Statistika st;
        st.Instalace = pocet("SELECT count(*) FROM instalace");
        st.AktivniZaDen = pocet("SELECT count(*) FROM instalace WHERE posledni_prihlaseni>=?", true);
        st.Prihlaseni = pocet("SELECT coalesce(sum(prihlaseni), 0) FROM instalace");
        st.Prispevky = pocet("SELECT count(*) FROM prispevky");
        st.Zaznamy = pocet("SELECT count(*) FROM zaznamy");
        st.Nenalezene = pocet("SELECT count(*) FROM nenalezene");
        st.Novinky = pocet("SELECT count(*) FROM novinky");
        st.Vydani = pocet("SELECT count(*) FROM vydani");
        st.OdchoziCeka = pocet("SELECT count(*) FROM odchozi_posta WHERE odeslano=0");
        st.Doporuceni = pocet("SELECT count(*) FROM doporuceni");
        return st;
    }

    // Writes the logins still held in the batch before the connection pool goes away.
    ~SqliteUloziste() override { ZapisPrihlaseni(); }

  private:
    // Chunk size of stored release bytes; changing it would misread data already stored.
    static constexpr int64_t kKusVydani = 65536;
    // A monotonic clock, so a change of wall time doesn't stretch or skip the version cache.
    static int64_t Milisekundy() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // Never throws: it runs from the destructor too; a batch that cannot be written is kept.
    bool ZapisPrihlaseni() noexcept override {
        std::string chyba;
        const bool ok = davka_.Zapis(
            [this](const DavkaPrihlaseni::Mapa& davka) {
                auto s = Vezmi();
                std::lock_guard z_(zapis_);
                Transakce t(*s);
                // Each installation's entry sets its last login time and version and adds its
                // count of logins, all in one transaction.
                for (const auto& [id, e] : davka)
                    Prikaz(*s, "UPDATE instalace SET posledni_prihlaseni=?, verze=?, prihlaseni=prihlaseni+? "
                               "WHERE id=?")
                        .Cislo(e.Cas)
                        .Cislo(e.Verze)
                        .Cislo(e.Pocet)
                        .Cislo(id)
                        .Krok();
                t.Potvrd();
            },
            &chyba);
        // A failure is only reported; no exception leaves this function.
        if (!ok)
            std::fprintf(stderr, "katalix-server: login counts kept for the next write: %s\n", chyba.c_str());
        return ok;
    }

    // Column order that CtiZaznam and CtiPrispevek expect: indices 0 to 5 are the record, 6 to 9
    // the upload's own fields.
    static constexpr const char* kSqlPrispevek = "SELECT id, typ, nazev, puvodni_nazev, interpret, polozky, "
                                                 "idinst, vytvoreno, upraveno, schvaleno_jako "
                                                 "FROM prispevky";

    static std::string Klic(const std::string& text) { return KlicHledani(text); }
    static ZaznamDb CtiZaznam(Prikaz& p) {
        return ZaznamDb{p.Int(0), static_cast<int32_t>(p.Int(1)), p.Str(2), p.Str(3), p.Str(4), p.Str(5)};
    }
    static Prispevek CtiPrispevek(Prikaz& p) {
        Prispevek z;
        // Fills the record part of the upload from columns 0 to 5.
        static_cast<ZaznamDb&>(z) = CtiZaznam(p);
        z.IdInstalace = static_cast<int32_t>(p.Int(6));
        z.Vytvoreno = p.Int(7);
        z.Upraveno = p.Int(8);
        z.SchvalenJako = p.Int(9);
        return z;
    }
    std::vector<SouborVydani> Soubory(Spojeni& s, int32_t verze) {
        Prikaz p(s, "SELECT nazev, slozka, velikost, sha256, cesta FROM soubory_vydani WHERE verze=? ORDER "
                    "BY poradi");
        p.Cislo(verze);
        std::vector<SouborVydani> v;
        while (p.Krok())
            v.push_back(SouborVydani{p.Str(0), p.Str(1), p.Int(2), p.Str(3), p.Str(4), {}});
        return v;
    }

    // Runs at start within one transaction: schema version N in user_version means the first N
    // entries of kMigrace are applied.
    static void Migruj(Spojeni& s) {
        Transakce t(s);
        int64_t verze = 0;
        {
            Prikaz p(s, "PRAGMA user_version");
            if (p.Krok()) verze = p.Int(0);
        }
        // A database whose schema is newer than this code knows is refused rather than used.
        if (verze > static_cast<int64_t>(kMigrace.size()))
            throw std::runtime_error("the database was made by a newer katalix-server (schema " +
                                     std::to_string(verze) + ")");
        // Example: a database at version 1 runs only the second entry, and a new file at 0 runs
        // both.
        for (size_t i = static_cast<size_t>(verze); i < kMigrace.size(); ++i)
            s.Proved(kMigrace[i]);
        s.Proved(("PRAGMA user_version=" + std::to_string(kMigrace.size())).c_str());
        t.Potvrd();
    }

    // A connection for the time of one call; connections are made on demand and reused.
    struct Vypujcka {
        // The storage whose pool takes the connection back.
        SqliteUloziste* u;
        std::unique_ptr<Spojeni> s;
        Spojeni* operator->() { return s.get(); }
        Spojeni& operator*() { return *s; }
        // A moved-from borrow holds no connection and returns nothing.
        ~Vypujcka() {
            if (s) u->Vrat(std::move(s));
        }
    };
    Vypujcka Vezmi() {
        {
            std::lock_guard l(m_);
            // The most recently returned connection is reused first.
            if (!volna_.empty()) {
                auto s = std::move(volna_.back());
                volna_.pop_back();
                return Vypujcka{this, std::move(s)};
            }
        }
        // With none free, a new connection is opened; it throws if the database cannot be opened.
        return Vypujcka{this, std::make_unique<Spojeni>(soubor_, cekaniMs_)};
    }
    void Vrat(std::unique_ptr<Spojeni> s) {
        std::lock_guard l(m_);
        // At most 64 are kept; any further connection is destroyed here, which closes it.
        if (volna_.size() < 64) volna_.push_back(std::move(s));
    }

    std::string soubor_;
    int cekaniMs_;
    // Writers of this process queue here instead of in SQLite's sleeping busy handler.
    std::mutex zapis_;
    // Guards only `volna_`.
    std::mutex m_;
    std::vector<std::unique_ptr<Spojeni>> volna_;
    // Filled by the constructor, read-only afterwards.
    std::string sqlPresne_[2][3], sqlZacatek_[2][3];
    // Logins counted since the last write.
    DavkaPrihlaseni davka_;
    // Cached highest version, valid while `verzeCas_` is less than a second old.
    std::atomic<int32_t> verze_{0};
    std::atomic<int64_t> verzeCas_{-1000000};
};

} // namespace

// Opens or creates the database, migrates it and returns the storage; throws if that fails.
std::unique_ptr<Uloziste> OtevriSqlite(const std::string& soubor, int cekaniMs) {
    return std::make_unique<SqliteUloziste>(soubor, cekaniMs);
}
