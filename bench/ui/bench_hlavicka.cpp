// A click on a column header of the main window's list with a 100,000-record catalogue: the
// rebuild and sort of the tab plus everything the window does after it up to the painted page,
// beside the rebuild and sort alone, timed alternately in the same iterations (offscreen platform).
// Run: build-bench/bench/ui/bench_hlavicka
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "bench/media/Generator.h"
#include "bench/media/Zatizeni.h"
#include "core/media/TNMediaList.h"
#include "core/setup/TNSetup.h"
#include "core/text/Kolace.h"
#include "ui/Data.h"
#include "ui/Vzhled.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/ovladace/THlavickaSeznamu.h"
#include "ui/ovladace/TSeznam.h"
#include "ui/main/TfrmMain.h"

namespace {

struct Prostredi {
    std::string slozka;
    std::unique_ptr<TfrmMain> okno;
    Prostredi() {
        char tmpl[] = "/tmp/katalix-bench-hlavicka-XXXXXX";
        slozka = mkdtemp(tmpl);
        setenv("HOME", slozka.c_str(), 1);
        setenv("XDG_DATA_HOME", (slozka + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (slozka + "/config").c_str(), 1);
        TNCommon::Globalni().NastavSlozkuProgramuProTesty(slozka + "/");
        GenerujKatalog(Databaze(), 100000);
        Databaze().OznacZmenu(true, false);
        Nastaveni().NastavCislo("ZobrazitNahled", 0, TypFlag);
        Nastaveni().NastavCislo("TypZobrazeniSloupcu", 1, TypNum8);
        okno = std::make_unique<TfrmMain>(false);
        okno->show();
        okno->AktivujNastaveni();
        okno->resize(1280, 900);
        okno->ObnovSeznam();
        QApplication::processEvents();
    }
    ~Prostredi() {
        okno.reset();
        std::filesystem::remove_all(slozka);
    }
};

// Made on first use and dropped before the application object goes.
std::unique_ptr<Prostredi> g_prostredi;

Prostredi& P() {
    if (!g_prostredi) g_prostredi = std::make_unique<Prostredi>();
    return *g_prostredi;
}

double Sekund(std::chrono::steady_clock::time_point od) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - od).count();
}

// Argument: the visible column clicked (0 = the first; in view 1 the second is a picture). Each click turns
// the order over; the sort alone is timed first for the same column and direction the click then gives.
void BM_KlikNaHlavicku(benchmark::State& state) {
    Prostredi& p = P();
    TNSloupce& s = p.okno->Kresleni().Sloupce();
    int viditelny = -1, sloupec = -1;
    for (int j = 0; j < s.Pocet() && sloupec < 0; ++j)
        if (s[j].Viditelny && ++viditelny == int(state.range(0))) sloupec = j;
    if (sloupec < 0 || !s[sloupec].Raditelny) {
        state.SkipWithError("no such sortable column");
        return;
    }
    p.okno->Hlavicka()->sectionClicked(int(state.range(0))); // this column now sorts
    QApplication::processEvents();
    QImage obraz(p.okno->Seznam()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    TNMediaList& db = Databaze();
    double razeni = 0, klik = 0;
    for (auto _ : state) {
        s[sloupec].Vzestupne = !s[sloupec].Vzestupne;
        auto t = std::chrono::steady_clock::now();
        db.Filtry[db.AktualniZalozka].Prestavit = true;
        db.PrestavFiltr();
        razeni += Sekund(t);
        s[sloupec].Vzestupne = !s[sloupec].Vzestupne;

        t = std::chrono::steady_clock::now();
        p.okno->Hlavicka()->sectionClicked(int(state.range(0)));
        QApplication::processEvents();
        p.okno->Seznam()->viewport()->render(&obraz);
        const double k = Sekund(t);
        klik += k;
        state.SetIterationTime(k);
    }
    state.SetLabel(std::string(s[sloupec].Klic.View()));
    state.counters["sort_ms"] = benchmark::Counter(razeni * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = razeni > 0 ? klik / razeni : 0;
    state.counters["rows"] = db.Filtry[db.AktualniZalozka].Pocet();
    state.counters["load1"] = LoadAverage();
}
BENCHMARK(BM_KlikNaHlavicku)->Arg(0)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    vzhled::NastavStyl();
    TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_prostredi.reset();
    return 0;
}
