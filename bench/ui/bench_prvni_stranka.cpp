// Opening a 100,000-record catalogue in the main window the way the program does it (the "Otevřít"
// command's own sequence, offscreen platform): from the end of reading the file to the first
// painted row of the list, beside the reading itself and the whole of it.
// Run: build-bench/bin/bench_prvni_stranka
#include <QApplication>
#include <QEvent>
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
#include "ui/ovladace/TSeznam.h"
#include "ui/main/TfrmMain.h"

namespace {

using Hodiny = std::chrono::steady_clock;

// The real window; it only notes when it is told to show the catalogue anew. Opening calls this
// once before reading (the list empties) and once after: the last call is the end of reading.
class Okno : public TfrmMain {
  public:
    Okno() : TfrmMain(false) {}
    void ObnovSeznam() override {
        PosledniObnova = Hodiny::now();
        TfrmMain::ObnovSeznam();
    }
    Hodiny::time_point PosledniObnova;
};

// Notes when the list's first paint after opening has been done (rows drawn).
class Hlidac : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || !cekam_) return false;
        cekam_ = false;
        QCoreApplication::sendEvent(o, e); // the paint itself, then the time
        Namalovano = Hodiny::now();
        return true;
    }
    void Cekej() { cekam_ = true; }
    bool Ceka() const { return cekam_; }
    Hodiny::time_point Namalovano;

  private:
    bool cekam_ = false;
};

struct Prostredi {
    std::string slozka, soubor;
    std::unique_ptr<Okno> okno;
    Hlidac hlidac;
    Prostredi() {
        char tmpl[] = "/tmp/katalix-bench-stranka-XXXXXX";
        slozka = mkdtemp(tmpl);
        setenv("HOME", slozka.c_str(), 1);
        setenv("XDG_DATA_HOME", (slozka + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (slozka + "/config").c_str(), 1);
        TNCommon::Globalni().NastavSlozkuProgramuProTesty(slozka + "/");
        soubor = slozka + "/katalog.dtb";
        GenerujKatalog(Databaze(), 100000);
        if (!Databaze().UlozSoubor(soubor)) std::abort();
        Databaze().Vycisti();
        Nastaveni().NastavCislo("ZobrazitNahled", 0, TypFlag);
        okno = std::make_unique<Okno>();
        okno->show();
        okno->AktivujNastaveni();
        okno->resize(1280, 900);
        okno->ObnovSeznam();
        QApplication::processEvents();
        okno->Seznam()->viewport()->installEventFilter(&hlidac);
    }
    ~Prostredi() {
        okno.reset();
        std::filesystem::remove_all(slozka);
    }
};

std::unique_ptr<Prostredi> g_prostredi;

double Ms(Hodiny::time_point od, Hodiny::time_point k) {
    return std::chrono::duration<double, std::milli>(k - od).count();
}

// Argument: the view of the list (0 with thumbnails, 1 without).
void BM_PrvniStrankaPoNacteni(benchmark::State& state) {
    if (!g_prostredi) g_prostredi = std::make_unique<Prostredi>();
    Prostredi& p = *g_prostredi;
    Nastaveni().NastavCislo("TypZobrazeniSloupcu", int32_t(state.range(0)), TypNum8);
    p.okno->AktivujNastaveni();
    double poNacteni = 0, celkem = 0;
    for (auto _ : state) {
        p.hlidac.Cekej();
        const auto t = Hodiny::now();
        if (!G().OtevriDatabazi(p.soubor, true)) state.SkipWithError("open failed");
        for (int i = 0; i < 1000 && p.hlidac.Ceka(); ++i)
            QApplication::processEvents();
        if (p.hlidac.Ceka() || Databaze().Filtry[0].Pocet() == 0) {
            state.SkipWithError("the list was not painted");
            break;
        }
        const double ms = Ms(p.okno->PosledniObnova, p.hlidac.Namalovano);
        poNacteni += ms;
        celkem += Ms(t, p.hlidac.Namalovano);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["open_to_paint_ms"] = benchmark::Counter(celkem, benchmark::Counter::kAvgIterations);
    state.counters["rows"] = Databaze().Filtry[0].Pocet();
    state.counters["load1"] = LoadAverage();
}
BENCHMARK(BM_PrvniStrankaPoNacteni)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
