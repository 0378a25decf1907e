// Benchmarks of the catalogue list on a 100,000-record catalogue (offscreen platform).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/media/TNMediaList.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "ui/Data.h"
#include "ui/Vzhled.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/ovladace/TSeznam.h"
#include "ui/main/TfrmMain.h"

namespace {

// This count drives the loop in Napln, and it sets the wrap-around limit of the top row in both
// scrolling benchmarks.
constexpr int kZaznamu = 100000;
// Napln picks from this table with % 18, so that literal must change whenever an entry is added or
// removed.
const char* const kSlova[] = {"Ranní", "mlhy",   "nad",       "Vltavou", "Poslední", "vlak",
                              "do",    "Lhoty",  "Žluťoučký", "kůň",     "píseň",    "úsvit",
                              "řeka",  "hvězdy", "Maják",     "na",      "konci",    "světa"};

// Fills the catalogue with kZaznamu records. The fixed seed means every run builds the same
// catalogue. Each record gets a type from 1 to 3, a three-word title, a two-word original title, a
// one-word performer, a year from 1950 to 2019, a rating from 0 to 100 and a price from 0 to
// 99999.
void Napln(TNMediaList& db) {
    db.Vycisti();
    db.Zaznamy.Zmen(0);
    uint32_t x = 12345;
    // The multiplication wraps modulo 2^32 through unsigned overflow. The shift drops the low
    // bits, which repeat with short periods in this kind of generator.
    auto nahoda = [&] { return x = x * 1103515245u + 12345u, (x >> 8); };
    for (int i = 0; i < kZaznamu; ++i) {
        const int j = db.Pridej(1 + int(nahoda() % 3));
        TNMediaItem& z = db.Zaznamy[j];
        std::string nazev, puvodni;
        for (int k = 0; k < 3; ++k)
            nazev += std::string(k ? " " : "") + kSlova[nahoda() % 18];
        for (int k = 0; k < 2; ++k)
            puvodni += std::string(k ? " " : "") + kSlova[nahoda() % 18];
        z.Nazev.Nastav(ZUtf8(nazev));
        z.PuvodniNazev.Nastav(ZUtf8(puvodni));
        z.Interpret.Nastav(ZUtf8(kSlova[nahoda() % 18]));
        z.DatumVydani.Rok = uint16_t(1950 + nahoda() % 70);
        z.Hodnoceni = int32_t(nahoda() % 101);
        z.PorizovaciCena = int32_t(nahoda() % 100000);
    }
    db.OznacZmenu(true, false);
}

// The constructor points HOME and the XDG folders at a new temporary folder, so the window's
// settings stay there. It also saves the catalogue as velka.dtb for BM_OtevriAZobraz to read back.
struct Prostredi {
    std::string slozka;
    std::string soubor;
    std::unique_ptr<TfrmMain> okno;
    Prostredi() {
        char tmpl[] = "/tmp/katalix-bench-ui-XXXXXX";
        slozka = mkdtemp(tmpl);
        setenv("HOME", slozka.c_str(), 1);
        setenv("XDG_DATA_HOME", (slozka + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (slozka + "/config").c_str(), 1);
        TNCommon::Globalni().NastavSlozkuProgramuProTesty(slozka + "/");
        soubor = slozka + "/velka.dtb";
        Napln(Databaze());
        Databaze().UlozSoubor(soubor);
        Nastaveni().NastavCislo("ZobrazitNahled", 0, TypFlag);
        okno = std::make_unique<TfrmMain>(false);
        okno->show();
        okno->AktivujNastaveni();
        // A full-screen window: the list area is about 1,100 x 800 pixels.
        okno->resize(1280, 900);
        QApplication::processEvents();
    }
    ~Prostredi() {
        okno.reset();
        std::filesystem::remove_all(slozka);
    }
};

Prostredi& P() {
    // Built on the first call and shared by all three benchmarks, so the view setting and the
    // window state left by one benchmark carry into the next.
    static Prostredi p;
    return p;
}

// One screen of rows as the list paints it: the visible rows of the current view.
void BM_KresliObrazovku(benchmark::State& state) {
    Prostredi& p = P();
    Nastaveni().NastavCislo("TypZobrazeniSloupcu", int32_t(state.range(0)), TypNum8);
    // Refreshing the list is what makes the view type just set take effect.
    p.okno->ObnovSeznam();
    TSeznam* s = p.okno->Seznam();
    const int vyska = p.okno->VyskaRadku();
    // One extra row covers the partly visible row at the bottom. For example, an 800-pixel
    // viewport with 20-pixel rows gives 41.
    const int radku = std::max(1, s->viewport()->height() / vyska + 1);
    QImage obraz(s->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int horni = 0;
    for (auto _ : state) {
        QPainter painter(&obraz);
        for (int r = 0; r < radku; ++r)
            p.okno->Kresleni().Kresli(painter, QRect(0, r * vyska, s->viewport()->width(), vyska), horni + r,
                                      r == 0, r == 0, true);
        painter.end();
        // Advances one screen and wraps at kZaznamu - radku, so horni + r stays below kZaznamu.
        // With 41 rows, horni reaches at most 99958 and the last row drawn is 99998.
        horni = (horni + radku) % (kZaznamu - radku);
    }
    state.counters["rows"] = radku;
}
BENCHMARK(BM_KresliObrazovku)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The list widget's own paint of one screen (what a scroll costs).
void BM_PrekresliSeznam(benchmark::State& state) {
    Prostredi& p = P();
    Nastaveni().NastavCislo("TypZobrazeniSloupcu", 0, TypNum8);
    p.okno->ObnovSeznam();
    TSeznam* s = p.okno->Seznam();
    int horni = 0;
    QImage obraz(s->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Unlike BM_KresliObrazovku, this goes through the widget's own scrolling and paint event.
        s->NastavHorniRadek(horni);
        s->viewport()->render(&obraz);
        // Moves 25 rows per step, so each paint shows a partly new page. The index wraps before
        // 99950.
        horni = (horni + 25) % (kZaznamu - 50);
    }
    state.counters["rows"] = s->viewport()->height() / p.okno->VyskaRadku() + 1;
    state.counters["width"] = s->viewport()->width();
}
BENCHMARK(BM_PrekresliSeznam)->Unit(benchmark::kMillisecond);

// Opening a 100,000-record catalogue file up to its first painted page: read the file, build
// and sort tab 0, fill the header and the list, paint the visible rows.
void BM_OtevriAZobraz(benchmark::State& state) {
    Prostredi& p = P();
    Nastaveni().NastavCislo("TypZobrazeniSloupcu", 0, TypNum8);
    QImage obraz(p.okno->Seznam()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // After a failed read the loop still goes on, and that iteration's time is still counted.
        if (Databaze().NactiSoubor(p.soubor, "") != VysledekOtevreni::Ok) state.SkipWithError("cannot read");
        Databaze().Soubor = p.soubor;
        Databaze().OznacZmenu(true, false);
        p.okno->ObnovSeznam();
        p.okno->Seznam()->viewport()->render(&obraz);
    }
    state.counters["records"] = Databaze().Zaznamy.Pocet();
}
// Each iteration rereads and rebuilds the whole catalogue, so five iterations are enough.
BENCHMARK(BM_OtevriAZobraz)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // The platform has to be set before QApplication is constructed, because the platform is
    // chosen at that point. A value the caller has already set is left as it is.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    vzhled::NastavStyl();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
