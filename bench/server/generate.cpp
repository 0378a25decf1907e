// Fills a katalix-server database with generated records: the given count, 60 % approved
// records, 40 % submissions, in the three types, titles made of Czech words with diacritics.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/web/webdata.h"
#include "server/storage.h"
#include "server/text.h"
#include "words.h"

// Takes a database path and a record count; exits with 2 on wrong usage and with 1 when the
// database can't be opened or an insert fails.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_server_generate DATABASE COUNT\n");
        return 2;
    }
    // atol gives 0 for text that is not a number; the loop then inserts nothing but still commits
    // and reports 0 records.
    const long pocet = std::atol(argv[2]);
    OtevriSqlite(argv[1]); // creates the schema
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) return 1;
    // One transaction around all inserts, with synchronous=OFF, keeps a large fill from syncing
    // per row; COMMIT and ANALYZE run once at the end.
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    // Approved records carry no submission and schvaleno=1; submissions belong to installation 1.
    const char* sqlZaznam = "INSERT INTO zaznamy(prispevek, typ, nazev, puvodni_nazev, interpret, k_nazev, "
                            "k_puvodni, k_interpret, "
                            "polozky, schvaleno) VALUES(NULL, ?, ?, ?, ?, ?, ?, ?, ?, 1)";
    const char* sqlPrispevek = "INSERT INTO prispevky(idinst, typ, nazev, puvodni_nazev, interpret, k_nazev, "
                               "k_puvodni, k_interpret, "
                               "polozky, vytvoreno, upraveno) VALUES(1, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1)";
    sqlite3_stmt* st[2];
    sqlite3_prepare_v2(db, sqlZaznam, -1, &st[0], nullptr);
    sqlite3_prepare_v2(db, sqlPrispevek, -1, &st[1], nullptr);
    std::vector<std::string> slova, jmena;
    // Converted with Cp1250 once up front, so every title and name is stored in that encoding.
    for (const char* s : kSlova)
        slova.push_back(Cp1250(s));
    for (const char* s : kJmena)
        jmena.push_back(Cp1250(s));
    // Fixed seed: the same count always produces the same database.
    std::mt19937 gen(1250);
    // One to four words, first byte upper-cased, then a number from 0 to 999, e.g. two words give
    // "Word word 417". std::toupper works on single bytes, so a non-ASCII first letter can stay
    // lower case.
    auto titul = [&] {
        std::string t;
        const int n = 1 + static_cast<int>(gen() % 4);
        for (int i = 0; i < n; ++i)
            t += (i ? " " : "") + slova[gen() % slova.size()];
        t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
        return t + " " + std::to_string(gen() % 1000);
    };
    for (long i = 0; i < pocet; ++i) {
        // i % 5 runs 0 to 4: 0, 1 and 2 go to approved records, 3 and 4 to submissions, which
        // gives the 60/40 split.
        sqlite3_stmt* s = st[i % 5 < 3 ? 0 : 1];
        const int typ = 1 + static_cast<int>(gen() % 3);
        // About one record in three gets an original title; the rest store an empty one.
        const std::string nazev = titul(), puvodni = (gen() % 3 == 0) ? titul() : std::string();
        const std::string interpret = jmena[gen() % jmena.size()];
        std::string polozky;
        PridejPolozku(polozky, "Nazev", nazev);
        PridejPolozku(polozky, "PuvodniNazev", puvodni);
        PridejPolozku(polozky, "Interpret", interpret);
        PridejPolozku(polozky, "DatumVydaniRok", static_cast<int64_t>(1950 + gen() % 70));
        // A description of 200 to 599 bytes.
        PridejPolozku(polozky, "Popis", std::string(200 + gen() % 400, 'x'));
        PridejPolozku(polozky, "Kategorie", "Komedie;Drama;");
        // Search keys of the three texts, bound as text into the k_ columns beside the raw values
        // bound as blobs.
        const std::string k[3] = {KlicHledani(nazev), KlicHledani(puvodni), KlicHledani(interpret)};
        sqlite3_bind_int(s, 1, typ);
        sqlite3_bind_blob(s, 2, nazev.data(), static_cast<int>(nazev.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(s, 3, puvodni.data(), static_cast<int>(puvodni.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(s, 4, interpret.data(), static_cast<int>(interpret.size()), SQLITE_TRANSIENT);
        for (int j = 0; j < 3; ++j)
            sqlite3_bind_text(s, 5 + j, k[j].data(), static_cast<int>(k[j].size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(s, 8, polozky.data(), static_cast<int>(polozky.size()), SQLITE_TRANSIENT);
        // A failed insert returns before COMMIT, so none of this run's rows are committed.
        if (sqlite3_step(s) != SQLITE_DONE) {
            std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
            return 1;
        }
        // Reset lets the same prepared statement run again with new bindings.
        sqlite3_reset(s);
    }
    sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_finalize(st[0]);
    sqlite3_finalize(st[1]);
    sqlite3_close(db);
    std::printf("%ld records in %s\n", pocet, argv[1]);
    return 0;
}
