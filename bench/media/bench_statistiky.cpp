// The statistics page's figures of a 100,000-record catalogue (the overview, the data of every
// chart and the overdue loans), and the records behind the largest bar of a chart click.
// The generated loans are spread over the last two years (a few of them overdue) and given an
// e-mail address, so that every chart and the overdue list have something to show.
// Run: build-bench/bench/bench_statistiky [--catalogue FILE]
//      build-bench/bench/bench_statistiky --generate FILE [--records N]   (writes it and ends)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/media/Generator.h"
#include "core/media/Statistiky.h"
#include "core/media/TNMediaList.h"
#include "core/text/Kolace.h"

namespace {

std::string g_katalog;

void RozlozPujcky(TNMediaList& k) {
    TNDatumCas dnes;
    dnes.NastavDnes();
    const int64_t den = DnyOdEpochy(dnes.Rok, dnes.Mesic, dnes.Den);
    uint32_t x = 12345;
    auto cislo = [&x](int od, int do_) {
        x = x * 1103515245u + 12345u;
        return od + int((x >> 8) % uint32_t(do_ - od + 1));
    };
    for (int32_t i = 0; i < k.Pujcky.Pocet(); ++i) {
        TNMediaPujcka& l = k.Pujcky[i];
        int r = 0, m = 0, d = 0;
        const int64_t pujceno = den - cislo(0, 730);
        DatumZeDnu(pujceno, r, m, d);
        l.PujcenoDne.Nastav(d, m, r);
        DatumZeDnu(pujceno + cislo(7, 45), r, m, d);
        l.MaVratitDne.Nastav(d, m, r);
        l.Pujcovne = cislo(0, 10) * 1000;
        l.Splaceno = cislo(0, 1) ? l.Pujcovne : 0;
        l.Email.Nastav("ctenar" + std::to_string(cislo(1, 40)) + "@example.cz");
    }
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
            GenerujKatalog(*x, 100000);
            RozlozPujcky(*x);
        }
        return x;
    }();
    return *k;
}

TNDatumCas Dnes() {
    TNDatumCas d;
    d.NastavDnes();
    return d;
}

void BM_Statistiky(benchmark::State& st) {
    TNMediaList& k = Katalog();
    const TNDatumCas dnes = Dnes();
    for (auto _ : st) {
        auto zamek = k.ZamkniZaznamy();
        TNStatistiky s = SpoctiStatistiky(k, dnes);
        benchmark::DoNotOptimize(s);
    }
    st.counters["records"] = k.Zaznamy.Pocet();
    st.counters["loans"] = k.Pujcky.Pocet();
}
BENCHMARK(BM_Statistiky)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A click on each chart's largest bar: the records behind it.
void BM_KlikNaGraf(benchmark::State& st) {
    TNMediaList& k = Katalog();
    const TNStatistiky s = SpoctiStatistiky(k, Dnes());
    const auto druh = DruhGrafu(st.range(0));
    const auto& g = s.Grafy[int(druh)];
    if (g.empty()) {
        st.SkipWithError("empty chart");
        return;
    }
    size_t nejvetsi = 0;
    for (size_t i = 1; i < g.size(); ++i)
        if (g[i].Pocet > g[nejvetsi].Pocet) nejvetsi = i;
    size_t nalezeno = 0;
    for (auto _ : st) {
        auto zamek = k.ZamkniZaznamy();
        const std::vector<int32_t> id = ZaznamyGrafu(k, druh, g[nejvetsi]);
        nalezeno = id.size();
        benchmark::DoNotOptimize(id.data());
    }
    st.counters["records_shown"] = double(nalezeno);
}
BENCHMARK(BM_KlikNaGraf)->DenseRange(0, kPocetGrafu - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> a;
    std::string generovat;
    int32_t zaznamu = 100000;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--catalogue") == 0 && i + 1 < argc)
            g_katalog = argv[++i];
        else if (std::strcmp(argv[i], "--generate") == 0 && i + 1 < argc)
            generovat = argv[++i];
        else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc)
            zaznamu = std::atoi(argv[++i]);
        else
            a.push_back(argv[i]);
    }
    int n = int(a.size());
    TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
    if (!generovat.empty()) {
        TNMediaList k;
        GenerujKatalog(k, zaznamu);
        RozlozPujcky(k);
        k.Nazev.Nastav("Moje sb\xedrka"); // windows-1250
        return k.UlozSoubor(generovat) ? 0 : 1;
    }
    benchmark::Initialize(&n, a.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
