// The record editor on a generated 100,000-record catalogue (offscreen platform): opening it on a
// record (building the page, filling every control) and saving the record (label check included).
#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TNCommon.h"
#include "bench/media/Generator.h"
#include "core/media/TNMediaList.h"
#include "core/text/Kolace.h"
#include "ui/Data.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TStranka.h"
#include "ui/dialog/TfrmUnidlg.h"

namespace {

constexpr int kZaznamu = 100000;

struct Prostredi {
    std::string slozka;
    std::vector<int32_t> podleTypu[4];
    Prostredi() {
        char tmpl[] = "/tmp/katalix-bench-editor-XXXXXX";
        slozka = mkdtemp(tmpl);
        setenv("HOME", slozka.c_str(), 1);
        setenv("XDG_DATA_HOME", (slozka + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (slozka + "/config").c_str(), 1);
        TNMediaList& db = Databaze();
        GenerujKatalog(db, kZaznamu);
        db.Soubor = slozka + "/velka.dtb";
        for (int32_t j = 0; j < db.Zaznamy.Pocet(); ++j)
            if (db.Zaznamy[j].Typ >= 1 && db.Zaznamy[j].Typ <= 3) podleTypu[db.Zaznamy[j].Typ].push_back(j);
    }
    ~Prostredi() { std::filesystem::remove_all(slozka); }
};

Prostredi& P() {
    static Prostredi p;
    return p;
}

// Opening the editor on a record of the type: the page built, set up and shown with every control filled.
void BM_OtevritEditor(benchmark::State& state) {
    Prostredi& p = P();
    const int typ = int(state.range(0));
    const auto& zaznamy = p.podleTypu[typ];
    size_t k = 0;
    for (auto _ : state) {
        const int32_t j = zaznamy[(k++ * 7919) % zaznamy.size()];
        auto d = std::make_unique<TfrmUnidlg>(0, "ZaznamAudioVideoKniha", j, typ, nullptr);
        if (!d->AktivujDialog()) state.SkipWithError("set-up failed");
        d->show(); // showing loads the page
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OtevritEditor)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Saving the open record: the label is checked against every other record, then copied back.
void BM_UlozitZaznam(benchmark::State& state) {
    Prostredi& p = P();
    const int typ = int(state.range(0));
    const int32_t j = p.podleTypu[typ][p.podleTypu[typ].size() / 2];
    TfrmUnidlg d(0, "ZaznamAudioVideoKniha", j, typ, nullptr);
    if (!d.AktivujDialog()) state.SkipWithError("set-up failed");
    d.show();
    // A label that no record has: the check walks the whole catalogue.
    d.findChild<QLineEdit*>("edit15Kod")->setText(QStringLiteral("BENCH-UNIKAT-%1").arg(typ));
    for (auto _ : state)
        if (!d.Stranka()->Uloz()) state.SkipWithError("not saved");
    state.counters["records"] = Databaze().Zaznamy.Pocet();
}
BENCHMARK(BM_UlozitZaznam)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
    QApplication app(argc, argv);
    vzhled::NastavStyl();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
