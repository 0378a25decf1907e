/*
 * Copies every row of a fixed list of tables from a SQLite file into an empty PostgreSQL database
 * and then proves the copy. For each table, Kopiruj streams the SQLite rows into a COPY FROM STDIN
 * and feeds each value to an Otisk. Precti then reads the same table back from PostgreSQL in the
 * same order and feeds a second Otisk in the same encoding, and the two counts and hashes must
 * match. MigrujDoPostgres drives all of this inside one PostgreSQL transaction, after locking each
 * table and checking that it is empty. A failure at any table therefore leaves the target without
 * any migrated rows.
 */
#include "server/migrate.h"

#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <iomanip>

#include "server/pg.h"
#include "server/storage.h"
#include "server/text.h"

namespace {

// How a column is carried. Cislo is read as a 64-bit integer and written and hashed as decimal
// text. Bajty goes into COPY in bytea hex form, and Text goes in as its raw bytes with COPY
// escapes. Both of those hash as their raw bytes.
enum class Druh { Cislo, Bajty, Text };
struct Sloupec {
    const char* Nazev;
    Druh D;
};
struct Tabulka {
    const char* Nazev;
    std::vector<Sloupec> Sloupce;
    // The ORDER BY list used by both the SQLite SELECT and the PostgreSQL cursor. It has to single
    // out each row; otherwise rows that tie may arrive in different orders and the hashes would
    // differ.
    const char* Poradi;
    bool Identita; // its id comes from a sequence that must continue after the copied rows
};

// Every table of the schema, each row in a fixed order so that both sides hash alike.
const std::vector<Tabulka>& Tabulky() {
    // Built once, on the first call. The order of this list is the order in which tables are
    // checked, copied and printed.
    static const std::vector<Tabulka> t = {
        {"instalace",
         {{"id", Druh::Cislo},
          {"vytvoreno", Druh::Cislo},
          {"posledni_prihlaseni", Druh::Cislo},
          {"verze", Druh::Cislo},
          {"prihlaseni", Druh::Cislo}},
         "id",
         false},
        {"novinky",
         {{"id", Druh::Cislo},
          {"cas", Druh::Cislo},
          {"nadpis", Druh::Bajty},
          {"text", Druh::Bajty},
          {"odkaz", Druh::Bajty}},
         "id",
         true},
        {"prispevky",
         {{"id", Druh::Cislo},
          {"idinst", Druh::Cislo},
          {"typ", Druh::Cislo},
          {"nazev", Druh::Bajty},
          {"puvodni_nazev", Druh::Bajty},
          {"interpret", Druh::Bajty},
          {"k_nazev", Druh::Text},
          {"k_puvodni", Druh::Text},
          {"k_interpret", Druh::Text},
          {"polozky", Druh::Bajty},
          {"vytvoreno", Druh::Cislo},
          {"upraveno", Druh::Cislo},
          {"schvaleno_jako", Druh::Cislo}},
         "id",
         true},
        {"zaznamy",
         {{"id", Druh::Cislo},
          {"prispevek", Druh::Cislo},
          {"typ", Druh::Cislo},
          {"nazev", Druh::Bajty},
          {"puvodni_nazev", Druh::Bajty},
          {"interpret", Druh::Bajty},
          {"k_nazev", Druh::Text},
          {"k_puvodni", Druh::Text},
          {"k_interpret", Druh::Text},
          {"polozky", Druh::Bajty},
          {"schvaleno", Druh::Cislo}},
         "id",
         true},
        {"nenalezene",
         {{"id", Druh::Cislo},
          {"cas", Druh::Cislo},
          {"idinst", Druh::Cislo},
          {"typ", Druh::Cislo},
          {"nazev", Druh::Bajty},
          {"puvodni_nazev", Druh::Bajty},
          {"interpret", Druh::Bajty}},
         "id",
         true},
        {"vydani",
         {{"verze", Druh::Cislo},
          {"publikovano", Druh::Cislo},
          {"manifest", Druh::Bajty},
          {"podpis", Druh::Text}},
         "verze",
         false},
        {"soubory_vydani",
         {{"verze", Druh::Cislo},
          {"poradi", Druh::Cislo},
          {"nazev", Druh::Text},
          {"slozka", Druh::Bajty},
          {"velikost", Druh::Cislo},
          {"sha256", Druh::Text},
          {"cesta", Druh::Text}},
         "verze, nazev",
         false},
        {"data_vydani",
         {{"verze", Druh::Cislo}, {"nazev", Druh::Text}, {"kus", Druh::Cislo}, {"data", Druh::Bajty}},
         "verze, nazev, kus",
         false},
        {"doporuceni",
         {{"id", Druh::Cislo},
          {"cas", Druh::Cislo},
          {"idinst", Druh::Cislo},
          {"prijemce", Druh::Text},
          {"adresa", Druh::Text}},
         "id",
         true},
        {"odchozi_posta",
         {{"id", Druh::Cislo},
          {"cas", Druh::Cislo},
          {"od", Druh::Text},
          {"komu", Druh::Text},
          {"zprava", Druh::Bajty},
          {"odeslano", Druh::Cislo}},
         "id",
         true},
    };
    return t;
}

// Builds the comma-separated column list used in the SELECTs and in the COPY, in the order of
// Sloupce, so column i of a result is Sloupce[i]. For example, data_vydani gives "verze, nazev,
// kus, data".
std::string Sloupce(const Tabulka& t) {
    std::string s;
    for (const auto& c : t.Sloupce)
        s += std::string(s.empty() ? "" : ", ") + c.Nazev;
    return s;
}

// Count and SHA-256 of the rows: each value as a kind byte, its length and its bytes.
class Otisk {
  public:
    Otisk() { crypto_hash_sha256_init(&st_); }
    // Each value adds one kind byte (0 for NULL, 1 otherwise), then its length as 8 little-endian
    // bytes, then its bytes. For example, "42" adds 01, then 02 00 00 00 00 00 00 00, then '4' and
    // '2'; NULL adds 00 and eight zero bytes. The length keeps value boundaries visible, so
    // "a","bc" and "ab","c" hash differently.
    void Hodnota(bool null, const std::string& v) {
        const unsigned char druh = null ? 0 : 1;
        crypto_hash_sha256_update(&st_, &druh, 1);
        unsigned char delka[8];
        for (int i = 0; i < 8; ++i)
            delka[i] = static_cast<unsigned char>(static_cast<uint64_t>(v.size()) >> (8 * i));
        crypto_hash_sha256_update(&st_, delka, 8);
        crypto_hash_sha256_update(&st_, reinterpret_cast<const unsigned char*>(v.data()), v.size());
    }
    // Rows are counted apart from the hash, and callers compare both.
    void Radek() { ++radku_; }
    int64_t Radku() const { return radku_; }
    // Finalizes the SHA-256 state, so it is called once, after the last value.
    std::string Hex() {
        unsigned char h[crypto_hash_sha256_BYTES];
        crypto_hash_sha256_final(&st_, h);
        return ::Hex(h, sizeof h);
    }

  private:
    crypto_hash_sha256_state st_;
    int64_t radku_ = 0;
};

// COPY's text format: backslash, tab, newline and carriage return escaped; bytes as \x hex.
void PridejText(std::string& radek, const std::string& v) {
    // For example, the characters a, tab, b become a, backslash, t, b. Every other byte, including
    // non-ASCII ones, passes through unchanged.
    for (char c : v) {
        switch (c) {
        case '\\':
            radek += "\\\\";
            break;
        case '\t':
            radek += "\\t";
            break;
        case '\n':
            radek += "\\n";
            break;
        case '\r':
            radek += "\\r";
            break;
        default:
            radek += c;
        }
    }
}

// Writes two backslashes and an x, then two lowercase hex digits per byte. COPY's unescaping turns
// the doubled backslash into one, leaving the \x hex form that bytea input reads. For example,
// bytes 0A FF become \\x0aff in the stream, and empty bytes become just \\x.
void PridejBajty(std::string& radek, const std::string& v) {
    static const char h[] = "0123456789abcdef";
    radek += "\\\\x";
    for (unsigned char c : v) {
        radek += h[c >> 4];
        radek += h[c & 15];
    }
}

// Closes the read-only SQLite handle on every way out of MigrujDoPostgres, including early returns
// and exceptions. It is destroyed after the PostgreSQL objects declared later.
struct SqliteCteni {
    sqlite3* db = nullptr;
    ~SqliteCteni() { sqlite3_close(db); }
};

// Sends the buffered COPY text once it reaches 1 << 20 = 1048576 bytes, or sends whatever is left
// when vse is true. An empty buffer is never sent. Memory stays near one batch plus one row while
// a large table streams.
void PosliCopy(pg::Spojeni& s, std::string& buf, bool vse) {
    if (buf.empty() || (!vse && buf.size() < (1 << 20))) return;
    if (PQputCopyData(s.c(), buf.data(), static_cast<int>(buf.size())) != 1)
        throw pg::Chyba(std::string("database: COPY: ") + PQerrorMessage(s.c()));
    buf.clear();
}

// Copies one table with COPY and returns the source's count and hash.
Otisk Kopiruj(sqlite3* z, pg::Spojeni& s, const Tabulka& t) {
    Otisk o;
    sqlite3_stmt* st = nullptr;
    // Uses the same column list and ORDER BY as Precti, so both hashes see the rows in the same
    // order.
    const std::string sql = "SELECT " + Sloupce(t) + " FROM " + t.Nazev + " ORDER BY " + t.Poradi;
    if (sqlite3_prepare_v2(z, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("source database: ") + sqlite3_errmsg(z));
    // COPY starts before the first row is read. Until PQputCopyEnd, the connection takes only copy
    // data.
    PGresult* r = PQexec(s.c(), ("COPY " + std::string(t.Nazev) + "(" + Sloupce(t) + ") FROM STDIN").c_str());
    if (PQresultStatus(r) != PGRES_COPY_IN) {
        // The statement is finalized first because Selhani always throws.
        sqlite3_finalize(st);
        s.Selhani(r, "COPY");
    }
    PQclear(r);
    std::string buf;
    int krok;
    while ((krok = sqlite3_step(st)) == SQLITE_ROW) {
        o.Radek();
        for (size_t i = 0; i < t.Sloupce.size(); ++i) {
            const int c = static_cast<int>(i);
            if (i) buf += '\t';
            // NULL is written as \N, COPY's null marker, and hashes as kind 0.
            if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                buf += "\\N";
                o.Hodnota(true, "");
                continue;
            }
            std::string v;
            // The integer hashes as its decimal text, which is the same text Precti builds from
            // the binary result.
            if (t.Sloupce[i].D == Druh::Cislo) {
                v = std::to_string(sqlite3_column_int64(st, c));
                buf += v;
            } else {
                // Text and byte columns are both read as raw bytes. SQLite can give a null pointer
                // for a zero-length value, so p is checked and an empty string is used instead.
                const void* p = sqlite3_column_blob(st, c);
                v.assign(p ? static_cast<const char*>(p) : "",
                         static_cast<size_t>(sqlite3_column_bytes(st, c)));
                if (t.Sloupce[i].D == Druh::Bajty)
                    PridejBajty(buf, v);
                else
                    PridejText(buf, v);
            }
            // The hash takes the unescaped bytes, not the COPY text, so it can be compared with
            // what PostgreSQL returns.
            o.Hodnota(false, v);
        }
        buf += '\n';
        PosliCopy(s, buf, false);
    }
    sqlite3_finalize(st);
    // A step that ended in an error rather than SQLITE_DONE aborts the COPY with a message, so the
    // server fails it instead of keeping a partial table. The exception then unwinds through
    // MigrujDoPostgres, whose transaction rolls back.
    if (krok != SQLITE_DONE) {
        PQputCopyEnd(s.c(), "source read failed");
        PQclear(PQgetResult(s.c()));
        throw std::runtime_error(std::string("source database: ") + sqlite3_errmsg(z));
    }
    // Flushes the remaining tail, which is smaller than 1 MiB.
    PosliCopy(s, buf, true);
    if (PQputCopyEnd(s.c(), nullptr) != 1)
        throw pg::Chyba(std::string("database: COPY: ") + PQerrorMessage(s.c()));
    // The COPY's own result tells whether the server accepted every row.
    r = PQgetResult(s.c());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) s.Selhani(r, std::string("COPY ") + t.Nazev);
    PQclear(r);
    // Drains any remaining results. libpq needs them read before the connection can run the next
    // command, which is Precti's DECLARE.
    while ((r = PQgetResult(s.c())))
        PQclear(r);
    return o;
}

// The rows as PostgreSQL now holds them, hashed the same way.
// Read through a cursor, a batch at a time: a table of millions of rows never sits in memory whole.
Otisk Precti(pg::Spojeni& s, const Tabulka& t) {
    Otisk o;
    // A cursor without WITH HOLD exists only inside a transaction, so Precti must run within the
    // one opened by MigrujDoPostgres. The fixed name allows one Precti at a time, ended by the
    // CLOSE below.
    s.Proved("DECLARE migrace NO SCROLL CURSOR FOR SELECT " + Sloupce(t) + " FROM " + t.Nazev + " ORDER BY " +
             t.Poradi);
    for (;;) {
        // The final 1 asks for binary results: text and bytea values arrive as their raw bytes,
        // and integers arrive big-endian.
        PGresult* r =
            PQexecParams(s.c(), "FETCH 5000 FROM migrace", 0, nullptr, nullptr, nullptr, nullptr, 1);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) s.Selhani(r, "FETCH");
        const int radku = PQntuples(r);
        for (int radek = 0; radek < radku; ++radek) {
            o.Radek();
            for (size_t i = 0; i < t.Sloupce.size(); ++i) {
                const int c = static_cast<int>(i);
                if (PQgetisnull(r, radek, c)) {
                    o.Hodnota(true, "");
                    continue;
                }
                const char* h = PQgetvalue(r, radek, c);
                const int n = PQgetlength(r, radek, c);
                // Text and byte values hash as raw bytes, matching Kopiruj's hash of the SQLite
                // bytes.
                if (t.Sloupce[i].D != Druh::Cislo) {
                    o.Hodnota(false, std::string(h, static_cast<size_t>(n)));
                    continue;
                }
                // Binary integers: big-endian two's complement of 2, 4 or 8 bytes.
                uint64_t v = 0;
                for (int k = 0; k < n; ++k)
                    v = (v << 8) | static_cast<unsigned char>(h[k]);
                // Sign-extends by width. For example, two bytes FF FE give v = 0xFFFE, which as
                // int16 is -2. Any length other than 2 or 4 is taken as int64.
                const int64_t cislo = n == 2   ? static_cast<int16_t>(v)
                                      : n == 4 ? static_cast<int32_t>(v)
                                               : static_cast<int64_t>(v);
                o.Hodnota(false, std::to_string(cislo));
            }
        }
        PQclear(r);
        // An empty FETCH means the cursor is exhausted, so a table with no rows ends on the first
        // fetch.
        if (radku == 0) break;
    }
    s.Proved("CLOSE migrace");
    return o;
}

} // namespace

bool MigrujDoPostgres(const std::string& zdroj, const std::string& cil, std::ostream& vystup,
                      std::string& chyba) {
    try {
        struct stat st {};
        // Stops before either database is opened when the source is not a regular file or the
        // target is not a PostgreSQL address.
        if (zdroj.empty() || stat(zdroj.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            chyba = "no SQLite database " + zdroj;
            return false;
        }
        if (!JePostgres(cil)) {
            chyba = "--to wants a postgresql:// address";
            return false;
        }
        // Both schemas brought to the current version first (the source keeps its own copy of the
        // login counts of a running server: stop it before migrating).
        OtevriSqlite(zdroj).reset();
        OtevriPostgres(cil).reset();

        SqliteCteni z;
        // Opened again, read-only, for the copy. A failure here returns before the PostgreSQL
        // connection exists.
        if (sqlite3_open_v2(zdroj.c_str(), &z.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            chyba = "cannot open " + zdroj;
            return false;
        }
        // Waits up to 10000 ms for a lock held by another SQLite connection instead of failing at
        // once.
        sqlite3_busy_timeout(z.db, 10000);
        sqlite3_exec(z.db, "BEGIN", nullptr, nullptr, nullptr); // one snapshot for every table
        pg::Spojeni s(cil);
        // Everything from here on runs in this transaction. An early return or an exception
        // destroys t without Potvrd, which rolls back, so a mismatch leaves the target as it was.
        pg::Transakce t(s);
        for (const auto& tab : Tabulky()) {
            // EXCLUSIVE mode lets other sessions read the table but not write it until the commit.
            // The emptiness check, the copy and the read-back therefore see only this
            // transaction's rows.
            s.Proved(std::string("LOCK TABLE ") + tab.Nazev + " IN EXCLUSIVE MODE");
            pg::Prikaz p(s, std::string("SELECT count(*) FROM ") + tab.Nazev);
            // A count above zero in any table aborts the run. Int reads the binary bigint that
            // count(*) returns.
            if (p.Krok() && p.Int(0) != 0) {
                chyba = "the target database is not empty (table " + std::string(tab.Nazev) + ")";
                return false;
            }
        }
        vystup << "table\trows\tsha256\n";
        for (const auto& tab : Tabulky()) {
            // The copy and the read-back share the transaction, so Precti sees the rows just
            // copied.
            Otisk puvodni = Kopiruj(z.db, s, tab);
            Otisk novy = Precti(s, tab);
            const int64_t n = puvodni.Radku();
            // Hex finalizes each hash, so a and b are taken once here and reused in the message.
            const std::string a = puvodni.Hex(), b = novy.Hex();
            // Any difference fails the whole run, and the return rolls back every table copied so
            // far.
            if (n != novy.Radku() || a != b) {
                chyba = std::string("table ") + tab.Nazev + " differs after copying (" + std::to_string(n) +
                        " rows, " + a + "; PostgreSQL " + std::to_string(novy.Radku()) + " rows, " + b +
                        "): nothing was migrated";
                return false;
            }
            // Points the id sequence past the copied rows. With max(id) = 41, the false argument
            // makes the next nextval return 42, and an empty table starts at 1. Proved is used
            // because it accepts a SELECT that returns a row.
            if (tab.Identita)
                s.Proved(std::string("SELECT setval(pg_get_serial_sequence('") + tab.Nazev +
                         "', 'id'), coalesce(max(id), 0) + 1, false) FROM " + tab.Nazev);
            vystup << tab.Nazev << "\t" << n << "\t" << a << "\n";
        }
        // Commits only after every table has passed.
        t.Potvrd();
        vystup << "migrated: every table has the same rows and checksum in both databases\n";
        return true;
    } catch (const std::exception& e) {
        // Errors thrown by the pg wrapper or by Kopiruj on a failed read end here, as the error
        // text.
        chyba = e.what();
        return false;
    }
}
