// Automatic filling over a large generated database, measured end to end: one HTTP request over
// loopback per iteration, the server in this process. Reports p50 and p99 latency.
//   bench_server_generate /tmp/katalix-bench.db 1000000
//   KATALIX_BENCH_DB=/tmp/katalix-bench.db bench_server_fill
// Over PostgreSQL (the same records, moved with `katalix-server migrate`):
//   KATALIX_BENCH_DB=postgresql:///bench?host=/tmp/pg KATALIX_BENCH_SAMPLES=/tmp/katalix-bench.db
//   bench_server_fill

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/web/webdata.h"
#include "server/http.h"
#include "server/mail.h"
#include "server/scripts.h"
#include "server/storage.h"
#include "server/text.h"

namespace {

// Everything the fill benchmarks share: the storage, outbox and scripts the HTTP server runs on,
// the server itself, and title and performer samples, each paired with its record type.
struct Prostredi {
    std::unique_ptr<Uloziste> db;
    std::unique_ptr<Posta> posta;
    std::unique_ptr<Skripty> skripty;
    std::unique_ptr<HttpServer> server;
    // Filled row by row from one query, so both vectors have the same length; Vyplneni draws from
    // them with independent indexes.
    std::vector<std::pair<int, std::string>> nazvy, interpreti; // (type, text) samples
    int32_t instalace = 0;
};

// Built once, on the first benchmark's first call; the heap object is never freed, so the server
// and storage stay up until the process ends.
Prostredi& P() {
    static Prostredi* p = [] {
        auto* p = new Prostredi;
        const char* soubor = std::getenv("KATALIX_BENCH_DB");
        const std::string adresa = soubor ? soubor : "/tmp/katalix-bench.db";
        // The titles to ask for are drawn from the SQLite file the records were generated into.
        const char* vzorky = std::getenv("KATALIX_BENCH_SAMPLES");
        // Samples are always read with sqlite3: from KATALIX_BENCH_SAMPLES if set, otherwise from
        // the database itself, or from the default SQLite path when the database is PostgreSQL.
        const std::string cesta = vzorky ? vzorky : JePostgres(adresa) ? "/tmp/katalix-bench.db" : adresa;
        p->db = OtevriUloziste(adresa);
        p->posta = OdchoziSchranka(*p->db);
        p->skripty = std::make_unique<Skripty>(*p->db, *p->posta, NastaveniSkriptu{});
        NastaveniHttp h;
        // Vyplneni builds each URL from server->Port(), not from this setting.
        h.Port = 0;
        h.PozadavkuZaSekundu = 0;
        h.Vlakna = 2;
        p->server = std::make_unique<HttpServer>(h, *p->skripty);
        std::string chyba;
        // Every request would fail without a running server, so setup stops the process here.
        if (!p->server->Spust(chyba)) std::abort();
        sqlite3* db = nullptr;
        sqlite3_open_v2(cesta.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        // Up to 2,000 random approved records and 1,000 random submissions. Each id is drawn
        // modulo the largest id, so an id matching no row adds nothing and repeated ids match
        // once; fewer rows than the limits can come back.
        sqlite3_prepare_v2(
            db,
            "SELECT typ, nazev, interpret FROM zaznamy WHERE id IN (SELECT abs(random()) % "
            "(SELECT max(id) FROM zaznamy) FROM zaznamy LIMIT 2000) UNION ALL SELECT typ, nazev, "
            "interpret FROM prispevky WHERE id IN (SELECT abs(random()) % (SELECT max(id) FROM "
            "prispevky) FROM prispevky LIMIT 1000)",
            -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int typ = sqlite3_column_int(st, 0);
            auto text = [&](int c) {
                // Read as blobs with their byte count, so the stored bytes come back unchanged and
                // are not converted as text.
                return std::string(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                   static_cast<size_t>(sqlite3_column_bytes(st, c)));
            };
            p->nazvy.emplace_back(typ, text(1));
            p->interpreti.emplace_back(typ, text(2));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        // p.nazvy.size() is the divisor in Vyplneni, so an empty sample set must end setup before
        // any request.
        if (p->nazvy.empty()) {
            std::fprintf(stderr, "%s holds no records: run bench_server_generate first\n", cesta.c_str());
            std::abort();
        }
        p->instalace = 1;
        p->db->VlozInstalaci(1, 1); // misses are logged only for known installations
        return p;
    }();
    return *p;
}

// libcurl write callback that throws the response body away; returning size times count tells curl
// every byte was taken, since any other value would abort the transfer.
size_t Zahod(char*, size_t a, size_t b, void*) {
    return a * b;
}

// What each benchmark sends: the whole title, KlicHledani of it, the first three bytes of that
// key, a performer alone, or a title that matches nothing.
enum class Druh { Nazev, BezDiakritiky, Zacatek, Interpret, Nenalezeno };

// One request per iteration over a single reused curl handle. Each request's time is kept and
// sorted after the loop into p50, p99 and max. The fixed seed makes every run draw the same
// samples.
void Vyplneni(benchmark::State& state, Druh druh) {
    Prostredi& p = P();
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Zahod);
    std::mt19937 gen(42);
    std::vector<double> casy;
    for (auto _ : state) {
        // For Interpret the title is not sent, and the performer comes from a separate draw, so it
        // travels with this row's type, not its own.
        const auto& [typ, nazev] = p.nazvy[gen() % p.nazvy.size()];
        std::string n, i;
        switch (druh) {
        case Druh::Nazev:
            n = nazev;
            break;
        case Druh::BezDiakritiky:
            n = KlicHledani(nazev);
            break;
        case Druh::Zacatek:
            // substr counts bytes; a key shorter than three bytes is sent whole.
            n = KlicHledani(nazev).substr(0, 3);
            break;
        case Druh::Interpret:
            i = p.interpreti[gen() % p.interpreti.size()].second;
            break;
        case Druh::Nenalezeno:
            // The random number makes each miss a different title.
            n = "zzz nenalezeny titul " + std::to_string(gen());
            break;
        }
        // idinst=1 is the installation P() registers; an unused field goes as an empty parameter.
        const std::string url =
            "http://127.0.0.1:" + std::to_string(p.server->Port()) +
            "/katalix/automaticky-vyplnit.php?idinst=1&OdPozice=-1&Typ=" + std::to_string(typ) +
            "&Nazev=" + KodujUrl(n) + "&PuvodniNazev=&Interpret=" + KodujUrl(i) +
            "&appid=4&appprefix=ktlx1&idinst=1&verze=107&sul=abc";
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        long kod = 0;
        // Only curl_easy_perform is timed; building the URL and setting options stay out of the
        // latencies.
        const auto t0 = std::chrono::steady_clock::now();
        const CURLcode r = curl_easy_perform(c);
        casy.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &kod);
        // A failed request's time is still in casy, and the run is reported as an error.
        if (r != CURLE_OK || kod != 200) state.SkipWithError("request failed");
    }
    curl_easy_cleanup(c);
    std::sort(casy.begin(), casy.end());
    if (!casy.empty()) {
        state.counters["p50_ms"] = casy[casy.size() / 2];
        // With 2,000 samples p50 is casy[1000] and p99 is casy[1980].
        state.counters["p99_ms"] = casy[std::min(casy.size() - 1, casy.size() * 99 / 100)];
        state.counters["max_ms"] = casy.back();
    }
}

// Each form runs a fixed 2,000 requests, so p99 rests on the 20 slowest and runs compare directly.
BENCHMARK_CAPTURE(Vyplneni, whole_title, Druh::Nazev)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Vyplneni, title_without_diacritics, Druh::BezDiakritiky)
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Vyplneni, three_letter_beginning, Druh::Zacatek)
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Vyplneni, performer_only, Druh::Interpret)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Vyplneni, miss_logged, Druh::Nenalezeno)->Iterations(2000)->Unit(benchmark::kMillisecond);

} // namespace

// curl's global state is set up before any handle exists; if libsodium can't initialise, the
// program exits with 1 before running anything.
int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (sodium_init() < 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
