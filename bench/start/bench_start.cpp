// From the program's start to its first painted row: the unchanged katalix107 is started as a user
// starts it, with a 100,000-record catalogue named on its command line (or with none), and a small
// library loaded beside it (MereniStartu.cpp) reports when the list first painted its rows. The
// time runs from just before fork to the end of that paint: loading the libraries, Qt's start,
// the account, reading the catalogue, building and painting the window.
// Platform: the X server named by DISPLAY when there is one, else offscreen.
// Run: build-bench/bin/bench_start [--benchmark_filter=...]; KATALIX_BENCH_PROGRAM=path runs
// another build of katalix107 instead.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <spawn.h>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "bench/media/Generator.h"
#include "bench/media/Zatizeni.h"
#include "core/media/TNMediaList.h"

namespace {

namespace fs = std::filesystem;

extern "C" char** environ;

int64_t Ted() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Katalogy {
    std::string slozka, smiseny, filmy;
    Katalogy() {
        char tmpl[] = "/tmp/katalix-bench-start-XXXXXX";
        slozka = mkdtemp(tmpl);
        smiseny = slozka + "/smiseny.dtb";
        filmy = slozka + "/filmy.dtb";
        for (auto [cesta, druh] :
             {std::pair{&smiseny, DruhKatalogu::Smiseny}, {&filmy, DruhKatalogu::Filmy}}) {
            TNMediaList k;
            GenerujKatalog(k, 100000, 1, druh);
            if (!k.UlozSoubor(*cesta)) std::abort();
        }
    }
    ~Katalogy() { fs::remove_all(slozka); }
};

std::unique_ptr<Katalogy> g_katalogy;

constexpr const char* kNove[] = {
    "HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "LD_PRELOAD=", "KATALIX_BENCH_"};

// One start in a home folder of its own; the nanoseconds to the first painted row, or -1.
int64_t JedenStart(const std::string& katalog, const std::string& domov) {
    fs::remove_all(domov);
    for (const char* d : {"/data", "/config", "/runtime"})
        fs::create_directories(domov + d);
    fs::permissions(domov + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    int roura[2];
    if (pipe(roura) != 0) return -1;
    // Everything the child needs is made before the clock starts; posix_spawn copies nothing of
    // this process, so the start measured is the program's own.
    const char* jiny = getenv("KATALIX_BENCH_PROGRAM"); // another build, for before and after
    const std::string program = jiny ? jiny : std::string(KATALIX_PROGRAM_DIR) + "/katalix107";
    const bool prazdny = katalog.empty();
    std::vector<std::string> prostredi;
    // The environment as it is, without what the child gets anew.
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        const bool nove = std::any_of(std::begin(kNove), std::end(kNove), [&](const char* jmeno) {
            return v.substr(0, std::strlen(jmeno)) == jmeno;
        });
        if (!nove) prostredi.emplace_back(v);
    }
    prostredi.push_back("HOME=" + domov);
    prostredi.push_back("XDG_DATA_HOME=" + domov + "/data");
    prostredi.push_back("XDG_CONFIG_HOME=" + domov + "/config");
    prostredi.push_back("XDG_RUNTIME_DIR=" + domov + "/runtime");
    prostredi.push_back(std::string("LD_PRELOAD=") + KATALIX_MERENI_STARTU);
    prostredi.push_back("KATALIX_BENCH_FD=" + std::to_string(roura[1]));
    if (prazdny) prostredi.push_back("KATALIX_BENCH_PRAZDNY=1");
    if (!getenv("DISPLAY") && !getenv("QT_QPA_PLATFORM")) prostredi.push_back("QT_QPA_PLATFORM=offscreen");
    prostredi.push_back("KATALIX_BENCH_T0=");
    std::string& t0 = prostredi.back();
    char* argv[] = {const_cast<char*>(program.c_str()),
                    prazdny ? nullptr : const_cast<char*>(katalog.c_str()), nullptr};
    std::vector<char*> envp;
    for (auto& e : prostredi)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    t0.reserve(t0.size() + 24);
    posix_spawn_file_actions_t akce;
    posix_spawn_file_actions_init(&akce);
    posix_spawn_file_actions_addclose(&akce, roura[0]);
    t0 += std::to_string(Ted());
    envp[prostredi.size() - 1] = t0.data();
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &akce, nullptr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&akce);
    close(roura[1]);
    int64_t ns = -1;
    pollfd p{roura[0], POLLIN, 0};
    if (pid > 0 && poll(&p, 1, 60000) == 1 && read(roura[0], &ns, sizeof ns) != sizeof ns) ns = -1;
    close(roura[0]);
    if (pid > 0) {
        kill(pid, SIGKILL); // gone already when it measured
        waitpid(pid, nullptr, 0);
    }
    return ns;
}

// Argument: 0 no catalogue, 1 the generated catalogue, 2 the film collection with casts.
void BM_StartKPrvnimuRadku(benchmark::State& state) {
    if (!g_katalogy) g_katalogy = std::make_unique<Katalogy>();
    const int druh = int(state.range(0));
    const std::string katalog = druh == 0 ? "" : druh == 1 ? g_katalogy->smiseny : g_katalogy->filmy;
    const std::string domov = g_katalogy->slozka + "/domov";
    // The first start warms the page cache with the program's libraries and the catalogue.
    if (JedenStart(katalog, domov) < 0) {
        state.SkipWithError("the program showed no list");
        return;
    }
    for (auto _ : state) {
        const int64_t ns = JedenStart(katalog, domov);
        if (ns < 0) {
            state.SkipWithError("the program showed no list");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
    }
    state.counters["load1"] = LoadAverage();
    state.counters["x11"] = getenv("DISPLAY") && !getenv("QT_QPA_PLATFORM") ? 1 : 0;
}
BENCHMARK(BM_StartKPrvnimuRadku)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_katalogy.reset();
    return 0;
}
