// The 100,000-record catalogue: open, save, rebuild + sort of a tab by every sortable column in
// both directions, a search over all fields, and the documented adjacent-swap sort on 10,000
// records as the reference. Run: build-bench/bench/bench_media
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/media/Generator.h"
#include "core/media/TNFiltr.h"
#include "core/media/TNMediaList.h"
#include "core/text/Kolace.h"

namespace {

constexpr int32_t kZaznamu = 100000;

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
        GenerujKatalog(*x, kZaznamu);
        return x;
    }();
    return *k;
}

const std::string& Soubor() {
    static const std::string f = [] {
        const std::string cesta = Slozka() + "katalog.dtb";
        if (!Katalog().UlozSoubor(cesta)) std::abort();
        return cesta;
    }();
    return f;
}

void BM_Otevri(benchmark::State& st) {
    const std::string& f = Soubor();
    for (auto _ : st) {
        auto k = std::make_unique<TNMediaList>();
        if (k->NactiSoubor(f, "") != VysledekOtevreni::Ok) st.SkipWithError("open failed");
        benchmark::DoNotOptimize(k->Zaznamy.Pocet());
        st.PauseTiming(); // closing the catalogue is not part of opening it
        k.reset();
        st.ResumeTiming();
    }
    st.counters["file_MB"] = double(std::filesystem::file_size(f)) / 1e6;
}

void BM_Uloz(benchmark::State& st) {
    TNMediaList& k = Katalog();
    const std::string cesta = Slozka() + "ulozeny.dtb";
    for (auto _ : st)
        if (!k.UlozSoubor(cesta)) st.SkipWithError("save failed");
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

// The search thread's walk over every record, selector 0 (all seven fields).
void BM_Hledani(benchmark::State& st) {
    TNMediaList& k = Katalog();
    const char* text = st.range(0) == 0 ? "most" : "xyzzy";
    int32_t nalezeno = 0;
    for (auto _ : st) {
        const TNHledac h(text);
        nalezeno = OznacNalezene(k.Zaznamy, h, 0, 0, k.Zaznamy.Pocet());
    }
    st.SetLabel(std::string("\"") + text + "\"");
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

// Peak memory of a fresh process that only opens the catalogue.
void BM_PametOtevrenehoKatalogu(benchmark::State& st) {
    std::string prikaz = "'"; // built by appending: GCC 12 warns falsely (-Wrestrict) on operator+ here
    prikaz.append(std::filesystem::read_symlink("/proc/self/exe").string()).append("' --zmer-pamet '");
    prikaz.append(Soubor()).append("'");
    long spicka = 0, nacteno = 0;
    for (auto _ : st) {
        FILE* p = popen(prikaz.c_str(), "r");
        if (!p || std::fscanf(p, "%ld %ld", &spicka, &nacteno) != 2) st.SkipWithError("measuring failed");
        if (p) pclose(p);
    }
    st.counters["peak_MB"] = double(spicka) / 1024.0;
    st.counters["loaded_MB"] = double(nacteno) / 1024.0;
}

} // namespace

BENCHMARK(BM_PametOtevrenehoKatalogu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Otevri)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Uloz)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PrestavASerad)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kKlice)) - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hledani)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeradFiltr10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BublinaReference10000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
    if (argc == 3 && std::strcmp(argv[1], "--zmer-pamet") == 0) {
        const long pred = PametKb("VmRSS:");
        TNMediaList k;
        if (k.NactiSoubor(argv[2], "") != VysledekOtevreni::Ok) return 1;
        std::printf("%ld %ld\n", PametKb("VmHWM:"), PametKb("VmRSS:") - pred);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(Slozka(), ec);
    return 0;
}
