// A 100,000-record catalogue: open and save, each beside its floor measured in the same iteration
// (reading the file's bytes; writing the same bytes with fsync and rename), rebuild + sort of a tab
// by every sortable column in both directions, a search over all fields, memory, and the documented
// adjacent-swap sort on 10,000 records as the reference.
// Run: build-bench/bench/bench_media [--catalogue FILE]    (a generated catalogue without it)
//      build-bench/bench/bench_media --generate FILE        (writes the generated catalogue and ends)
//      --films generates the film collection with casts, --records N another count than 100,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "bench/media/Generator.h"
#include "bench/media/Zatizeni.h"
#include "core/io/Soubor.h"
#include "core/media/THledani.h"
#include "core/media/TNFiltr.h"
#include "core/media/TNMediaList.h"
#include "core/text/Kolace.h"

namespace {

int32_t g_zaznamu = 100000;                  // --records N
DruhKatalogu g_druh = DruhKatalogu::Smiseny; // --films: the film collection with casts
std::string g_katalog;                       // --catalogue: the file measured instead of the generated one

const std::string& Slozka() {
    static const std::string s = [] {
        std::string t = (std::filesystem::temp_directory_path() / "katalix-bench-XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        return t + "/";
    }();
    return s;
}

TNMediaList& Katalog() {
    static TNMediaList* k = [] {
        auto* x = new TNMediaList;
        if (!g_katalog.empty()) {
            if (x->NactiSoubor(g_katalog, "") != VysledekOtevreni::Ok) {
                std::fprintf(stderr, "cannot open %s\n", g_katalog.c_str());
                std::exit(1);
            }
        } else {
            GenerujKatalog(*x, g_zaznamu, 1, g_druh);
        }
        return x;
    }();
    return *k;
}

const std::string& Soubor() {
    static const std::string f = [] {
        if (!g_katalog.empty()) return g_katalog;
        const std::string cesta = Slozka() + "katalog.dtb";
        if (!Katalog().UlozSoubor(cesta)) std::abort();
        return cesta;
    }();
    return f;
}

using Hodiny = std::chrono::steady_clock;
double Sekund(Hodiny::time_point od) {
    return std::chrono::duration<double>(Hodiny::now() - od).count();
}

double CpuSekund() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Each iteration times the floor and then the operation, so that both see the same load; the
// reported time is the operation's, the counters give the floor and the ratio of the sums, in
// wall time and in this thread's processor time (which other processes on the machine barely move).
struct SPodlahou {
    double operace = 0, podlaha = 0, cpuOperace = 0, cpuPodlaha = 0;
    void Vysledek(benchmark::State& st) const {
        st.counters["floor_ms"] = benchmark::Counter(podlaha * 1e3, benchmark::Counter::kAvgIterations);
        st.counters["ratio"] = podlaha > 0 ? operace / podlaha : 0;
        st.counters["cpu_ms"] = benchmark::Counter(cpuOperace * 1e3, benchmark::Counter::kAvgIterations);
        st.counters["cpu_floor_ms"] =
            benchmark::Counter(cpuPodlaha * 1e3, benchmark::Counter::kAvgIterations);
        st.counters["cpu_ratio"] = cpuPodlaha > 0 ? cpuOperace / cpuPodlaha : 0;
        st.counters["load1"] = LoadAverage();
        st.counters["file_MB"] = double(std::filesystem::file_size(Soubor())) / 1e6;
    }
};

// The file's bytes read with read(2) into memory this process has not used before, as the first
// open after a start reads them: a buffer kept from an earlier round (or carved from heap memory
// an earlier round gave back) would make it a copy out of the page cache, which no first open is.
bool PrectiDoNovePameti(const std::string& cesta) {
    const int fd = ::open(cesta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const off_t n = ::lseek(fd, 0, SEEK_END);
    void* m = n > 0 ? ::mmap(nullptr, size_t(n), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                    : MAP_FAILED;
    bool ok = m != MAP_FAILED;
    for (off_t i = 0; ok && i < n;) {
        const ssize_t r = ::pread(fd, static_cast<char*>(m) + i, size_t(n - i), i);
        ok = r > 0;
        i += ok ? r : 0;
    }
    if (m != MAP_FAILED) {
        benchmark::DoNotOptimize(m);
        ::munmap(m, size_t(n));
    }
    ::close(fd);
    return ok;
}

double CpuProcesuSekund() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Floor of opening: the file's bytes read into fresh memory (the cache is warm after the first
// round). Opening reads the records on two threads: cpu_ms counts the calling thread, proc_cpu_ms
// both.
void BM_Otevri(benchmark::State& st) {
    const std::string& f = Soubor();
    SPodlahou m;
    double proces = 0;
    for (auto _ : st) {
        auto t = Hodiny::now();
        double c = CpuSekund();
        if (!PrectiDoNovePameti(f)) st.SkipWithError("read failed");
        m.podlaha += Sekund(t);
        m.cpuPodlaha += CpuSekund() - c;

        t = Hodiny::now();
        c = CpuSekund();
        const double p = CpuProcesuSekund();
        auto k = std::make_unique<TNMediaList>();
        if (k->NactiSoubor(f, "") != VysledekOtevreni::Ok) st.SkipWithError("open failed");
        benchmark::DoNotOptimize(k->Zaznamy.Pocet());
        const double s = Sekund(t);
        m.cpuOperace += CpuSekund() - c;
        proces += CpuProcesuSekund() - p;
        m.operace += s;
        st.SetIterationTime(s);
        k.reset(); // closing the catalogue is not part of opening it
    }
    m.Vysledek(st);
    st.counters["proc_cpu_ms"] = benchmark::Counter(proces * 1e3, benchmark::Counter::kAvgIterations);
}

// Floor of saving: the same bytes written to a new file, synced and renamed over the target.
bool ZapisPodlahu(const std::string& bajty, const std::string& cil) {
    const std::string docasny = cil + ".tmp";
    const int fd = ::open(docasny.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t i = 0; ok && i < bajty.size();) {
        const ssize_t n = ::write(fd, bajty.data() + i, std::min(bajty.size() - i, size_t(1) << 20));
        ok = n > 0;
        i += ok ? size_t(n) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(docasny.c_str(), cil.c_str()) == 0;
}

void BM_Uloz(benchmark::State& st) {
    TNMediaList& k = Katalog();
    std::string bajty;
    if (NactiCelySoubor(Soubor(), bajty) != VysledekCteni::Ok) st.SkipWithError("read failed");
    const std::string cesta = Slozka() + "ulozeny.dtb", podlaha = Slozka() + "podlaha.dtb";
    SPodlahou m;
    for (auto _ : st) {
        auto t = Hodiny::now();
        double c = CpuSekund();
        if (!ZapisPodlahu(bajty, podlaha)) st.SkipWithError("plain write failed");
        m.podlaha += Sekund(t);
        m.cpuPodlaha += CpuSekund() - c;

        t = Hodiny::now();
        c = CpuSekund();
        if (!k.UlozSoubor(cesta)) st.SkipWithError("save failed");
        const double s = Sekund(t);
        m.cpuOperace += CpuSekund() - c;
        m.operace += s;
        st.SetIterationTime(s);
    }
    m.Vysledek(st);
}

const char* const kKlice[] = {"slID",          "slTyp",           "slKod",
                              "slNazev",       "slNazev2",        "slPuvodniNazev",
                              "slInterpret",   "slDatumPorizeni", "slPorizovaciCena",
                              "slDatumVydani", "slRokVydani",     "slJazyk",
                              "slZeme",        "slOriginal",      "slHodnoceni",
                              "slPujcovne",    "slHomepage",      "slFanClubHomepage",
                              "slEAN",         "slMamShlednuto",  "slUmisteni",
                              "slVytvoreno",   "slZmeneno"};

// PrestavFiltr of tab 0 (which sorts) with the key as the sort column of view 0.
void BM_PrestavASerad(benchmark::State& st) {
    TNMediaList& k = Katalog();
    const std::string klic = kKlice[st.range(0)];
    const bool vzestupne = st.range(1) != 0;
    TNSloupce& s = k.Sloupce[0];
    if (s.IndexKlice(klic) < 0) s.Pridej(klic, klic, true, 1, 0, true, true, false, 50, "");
    for (auto& c : s)
        c->RaditPodle = false;
    s[s.IndexKlice(klic)].RaditPodle = true;
    s[s.IndexKlice(klic)].Vzestupne = vzestupne;
    k.TypZobrazeniSloupcu = 0;
    k.AktualniZalozka = 0;
    for (auto _ : st) {
        k.Filtry[0].Prestavit = true;
        if (!k.PrestavFiltr()) st.SkipWithError("rebuild failed");
    }
    st.SetLabel(klic + (vzestupne ? " asc" : " desc"));
    st.counters["rows"] = k.Filtry[0].Pocet();
}

// The search thread's walk over every record, selector 0 (all seven fields): on both cores as the
// program searches (second argument 2), and on one.
void BM_Hledani(benchmark::State& st) {
    TNMediaList& k = Katalog();
    const char* text = st.range(0) == 0 ? "most" : "xyzzy";
    const bool dveJadra = st.range(1) == 2;
    int32_t nalezeno = 0;
    for (auto _ : st) {
        const TNHledac h(text);
        nalezeno = dveJadra ? THledani::OznacVse(k.Zaznamy, h, 0)
                            : OznacNalezene(k.Zaznamy, h, 0, 0, k.Zaznamy.Pocet());
    }
    st.SetLabel(std::string("\"") + text + "\"" + (dveJadra ? " two cores" : " one core"));
    st.counters["found"] = nalezeno;
}

// The documented sort, literally, on the first 10,000 records by title.
void BM_BublinaReference10000(benchmark::State& st) {
    TNMediaList& k = Katalog();
    const TNKolace& c = TNKolace::Globalni();
    for (auto _ : st) {
        std::vector<int32_t> idx(10000);
        for (int32_t i = 0; i < 10000; ++i)
            idx[size_t(i)] = i;
        const size_t n = idx.size();
        for (size_t pruchod = 0; pruchod < n + 1; ++pruchod) {
            bool prohozeno = false;
            for (size_t i = 0; i + 1 < n; ++i)
                if (c.Porovnej(k.Zaznamy[idx[i]].Nazev, k.Zaznamy[idx[i + 1]].Nazev) > 0) {
                    std::swap(idx[i], idx[i + 1]);
                    prohozeno = true;
                }
            if (!prohozeno) break;
        }
        benchmark::DoNotOptimize(idx.data());
    }
}

// The same 10,000 records through the program's sort, for comparison.
void BM_SeradFiltr10000(benchmark::State& st) {
    TNMediaList& k = Katalog();
    for (auto _ : st) {
        TNFiltr f;
        f.Postav(
            10000, [](int32_t) { return true; }, [&](int32_t j) { return k.Zaznamy[j].Id; });
        SeradZaznamy(f, k.Zaznamy, "slNazev", true);
        benchmark::DoNotOptimize(f.Pocet());
    }
}

long PametKb(const char* pole) {
    std::ifstream f("/proc/self/status");
    std::string radek;
    while (std::getline(f, radek))
        if (radek.rfind(pole, 0) == 0) return std::atol(radek.c_str() + std::strlen(pole));
    return 0;
}

// Memory of fresh processes: one that only opens the catalogue (its peak and what the loaded
// catalogue holds), and one that opens it and saves it (what the save adds to the peak).
void BM_Pamet(benchmark::State& st) {
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    auto spust = [&](const char* volba, long& a, long& b) {
        std::string prikaz = "'"; // built by appending: GCC 12 warns falsely (-Wrestrict) on operator+ here
        prikaz.append(exe).append("' ").append(volba).append(" '").append(Soubor()).append("' '");
        prikaz.append(Slozka()).append("pamet.dtb'");
        FILE* p = popen(prikaz.c_str(), "r");
        const bool ok = p && std::fscanf(p, "%ld %ld", &a, &b) == 2;
        if (p) pclose(p);
        return ok;
    };
    long spicka = 0, nacteno = 0, predUlozenim = 0, pridano = 0;
    for (auto _ : st)
        if (!spust("--zmer-pamet", spicka, nacteno) || !spust("--zmer-ulozeni", predUlozenim, pridano))
            st.SkipWithError("measuring failed");
    const double soubor = double(std::filesystem::file_size(Soubor())) / 1048576.0;
    st.counters["file_MiB"] = soubor;
    st.counters["open_peak_MiB"] = double(spicka) / 1024.0;
    st.counters["loaded_MiB"] = double(nacteno) / 1024.0;
    st.counters["loaded_per_file"] = double(nacteno) / 1024.0 / soubor;
    st.counters["save_adds_MiB"] = double(pridano) / 1024.0;
}

} // namespace

BENCHMARK(BM_Pamet)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Otevri)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_Uloz)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_PrestavASerad)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kKlice)) - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hledani)->ArgsProduct({{0, 1}, {2, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeradFiltr10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BublinaReference10000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
    // Helpers run in a fresh process: FILE [OUT]; each prints two figures in KiB.
    if (argc == 4 && std::strcmp(argv[1], "--zmer-pamet") == 0) {
        const long pred = PametKb("VmRSS:");
        TNMediaList k;
        if (k.NactiSoubor(argv[2], "") != VysledekOtevreni::Ok) return 1;
        std::printf("%ld %ld\n", PametKb("VmHWM:"), PametKb("VmRSS:") - pred);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--zmer-ulozeni") == 0) {
        TNMediaList k;
        if (k.NactiSoubor(argv[2], "") != VysledekOtevreni::Ok) return 1;
        // Resets the peak to the present size, so that the peak after the save is the save's own.
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        const long pred = PametKb("VmRSS:");
        if (!k.UlozSoubor(argv[3])) return 1;
        std::printf("%ld %ld\n", pred, PametKb("VmHWM:") - pred);
        return 0;
    }
    std::vector<char*> zbytek;
    std::string generovat;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--catalogue") == 0 && i + 1 < argc)
            g_katalog = argv[++i];
        else if (std::strcmp(argv[i], "--generate") == 0 && i + 1 < argc)
            generovat = argv[++i];
        else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc)
            g_zaznamu = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--films") == 0)
            g_druh = DruhKatalogu::Filmy;
        else
            zbytek.push_back(argv[i]);
    }
    if (g_zaznamu <= 0) {
        std::fprintf(stderr, "--records needs a positive count\n");
        return 2;
    }
    if (!generovat.empty()) {
        TNMediaList k;
        GenerujKatalog(k, g_zaznamu, 1, g_druh);
        return k.UlozSoubor(generovat) ? 0 : 1;
    }
    int n = int(zbytek.size());
    benchmark::Initialize(&n, zbytek.data());
    char z[32];
    std::snprintf(z, sizeof z, "%.2f", LoadAverage());
    benchmark::AddCustomContext("load_average_at_start", z);
    benchmark::AddCustomContext("catalogue", g_katalog.empty() ? "generated" : g_katalog);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("load average at the end: %.2f\n", LoadAverage());
    std::error_code ec;
    std::filesystem::remove_all(Slozka(), ec);
    return 0;
}
