// The address book at its capacity: 5,000 contacts in 50 groups. One step is what a click in the
// group column costs: the selection changes, the filtered list is rebuilt and one screen of rows
// is painted (offscreen platform).
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Konstanty.h"
#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/contacts/TNKontakty.h"
#include "core/text/Cp1250.h"
#include "ui/Data.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/ovladace/TSeznam.h"

namespace {

constexpr int kSkupin = 50;
const char* const kJmena[] = {"Jana", "Petr", "Lucie", "Tomáš", "Eva", "Jiří", "Kateřina", "Martin"};
const char* const kPrijmeni[] = {"Nováková", "Svoboda", "Dvořáková", "Černý", "Procházková", "Kučera"};

struct Prostredi {
    std::string slozka;
    std::unique_ptr<TfrmUnidlg> dlg;
    Prostredi() {
        char tmpl[] = "/tmp/katalix-bench-kontakty-XXXXXX";
        slozka = mkdtemp(tmpl);
        setenv("HOME", slozka.c_str(), 1);
        setenv("XDG_DATA_HOME", (slozka + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (slozka + "/config").c_str(), 1);
        TNCommon::Globalni().NastavSlozkuProgramuProTesty(slozka + "/");
        TNKontakty& k = *G().Data().kontakty;
        k.Reset();
        k.Skupiny.Vymaz();
        for (int g = 0; g < kSkupin; ++g)
            k.Skupiny.NovaSkupina(0xFFFFFF, "", "Skupina " + std::to_string(g + 1));
        uint32_t x = 4711;
        auto nahoda = [&] { return x = x * 1103515245u + 12345u, (x >> 8); };
        for (int i = 0; i < MaxKontaktu; ++i) {
            const int j = k.Pridej(ZUtf8(std::string(kJmena[nahoda() % 8]) + " " + kPrijmeni[nahoda() % 6] +
                                         " " + std::to_string(i)));
            k[j].MobilniTelefon.Nastav("60" + std::to_string(1000000 + nahoda() % 9000000));
            // Most contacts in one or two groups, one in ten in none.
            const int n = int(nahoda() % 10) == 0 ? 0 : 1 + int(nahoda() % 2);
            for (int g = 0; g < n; ++g)
                k[j].Skupiny.push_back(k.Skupiny[int32_t(nahoda() % kSkupin)].Id);
        }
        dlg = std::make_unique<TfrmUnidlg>(0, "Adresar", -1, -1, nullptr);
        if (!dlg->AktivujDialog()) std::abort();
        dlg->show();
        QApplication::processEvents();
    }
    ~Prostredi() {
        dlg.reset();
        std::filesystem::remove_all(slozka);
    }
};

Prostredi& P() {
    static Prostredi p;
    return p;
}

// A group chosen in the drop-down list, or every group ticked in turn in the check list.
void BM_FiltrAVykresleni(benchmark::State& state) {
    Prostredi& p = P();
    auto* combo = p.dlg->findChild<QComboBox*>(QStringLiteral("combo30Skupiny"));
    auto* checky = p.dlg->findChild<QListWidget*>(QStringLiteral("chlist30Skupiny"));
    auto* seznam = p.dlg->findChild<TSeznam*>(QStringLiteral("list30Kontakty"));
    QImage obraz(seznam->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int krok = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            // "Všechny skupiny", one group, "Nezařazené", "Všechny skupiny" ...
            const int i = krok % (kSkupin + 2);
            combo->setCurrentIndex(i);
            emit combo->activated(i);
        } else {
            QListWidgetItem* it = checky->item(krok % kSkupin);
            it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        seznam->viewport()->render(&obraz);
        ++krok;
    }
    state.counters["listed"] = seznam->Pocet();
    state.counters["rows"] = seznam->viewport()->height() / seznam->VyskaRadku() + 1;
}
BENCHMARK(BM_FiltrAVykresleni)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the page: the group column and the whole list built from the address book.
void BM_NactiAdresar(benchmark::State& state) {
    Prostredi& p = P();
    (void)p;
    for (auto _ : state) {
        TfrmUnidlg d(0, "Adresar", -1, -1, nullptr);
        if (!d.AktivujDialog()) state.SkipWithError("set-up failed");
    }
    state.counters["contacts"] = G().Data().kontakty->Pocet();
}
BENCHMARK(BM_NactiAdresar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    vzhled::NastavStyl();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
