// Importing a Tellico film collection of 100,000 records with casts (generated, about 24 MB as a
// .tc zip): reading it and adding it to a new catalogue, and the memory that takes against what
// the resulting catalogue holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "core/media/TNMediaList.h"
#include "core/text/Kolace.h"
#include "import/Import.h"
#include "import/Zip.h"

namespace {

// Importuj succeeds only when the catalogue ends with exactly this many records.
constexpr int kZaznamu = 100'000;

const char* const kJmena[] = {"Jan",    "Petr",   "Eva",   "Jana",  "Tomáš",    "Lucie",
                              "Martin", "Zdeňka", "Jiří",  "Věra",  "Ondřej",   "Hana",
                              "Karel",  "Alena",  "Josef", "Marie", "Miroslav", "Ivana"};
const char* const kPrijmeni[] = {"Novák",  "Svoboda",  "Dvořák", "Černý",   "Procházka",
                                 "Kučera", "Veselý",   "Horák",  "Němec",   "Pokorný",
                                 "Marek",  "Pospíšil", "Hájek",  "Jelínek", "Král"};
const char* const kSlova[] = {"léto", "noc",     "cesta",  "vlak",  "most",   "řeka",
                              "dům",  "zahrada", "hvězda", "město", "les",    "moře",
                              "čas",  "příběh",  "návrat", "zima",  "světlo", "stín"};
const char* const kZanry[] = {"Komedie",  "Drama",   "Krimi",     "Horor",   "Sci-Fi",    "Western",
                              "Dokument", "Rodinný", "Romantika", "Válečný", "Animovaný", "Thriller"};
const char* const kMedia[] = {"DVD", "Blu-ray", "VHS", "DivX"};

// Created once per process by mkdtemp, which fills in the XXXXXX; the process aborts when it
// fails. The trailing slash lets file names be appended directly, and main removes the folder at
// the end.
std::string Slozka() {
    static const std::string s = [] {
        std::string t = (std::filesystem::temp_directory_path() / "katalix-bench-import-XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        return t + "/";
    }();
    return s;
}

std::string Soubor() {
    return Slozka() + "filmy.tc";
}

// The collection as Tellico writes it: its default fields, one entry per film.
void Generuj(const std::string& cesta) {
    // The fixed seed gives the same file on every run, so timings compare across runs.
    std::mt19937 r(107);
    // Picks an element by r() modulo the array size.
    auto z = [&](const auto& pole) { return pole[r() % std::size(pole)]; };
    auto clovek = [&] { return std::string(z(kJmena)) + " " + z(kPrijmeni); };
    std::string x;
    // About 1400 bytes per entry are reserved up front, 140,000,000 for 100,000 entries, so the
    // text is not regrown repeatedly.
    x.reserve(size_t(kZaznamu) * 1400);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD "
         "Tellico "
         "V11.0//EN' 'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n<tellico "
         "xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n <collection title=\"Filmy\" "
         "type=\"3\">\n"
         "  <fields>\n   <field name=\"_default\"/>\n  </fields>\n";
    for (int i = 1; i <= kZaznamu; ++i) {
        // The index goes into the title, the comment and the id, so every title differs.
        x += "  <entry id=\"" + std::to_string(i) + "\">\n   <title>" + z(kSlova) + " " + z(kSlova) + " " +
             std::to_string(i) + "</title>\n   <medium>" + z(kMedia) + "</medium>\n   <year>" +
             std::to_string(1950 + int(r() % 75)) + "</year>\n   <genres>\n";
        // Each entry gets 1 to 3 genres.
        for (unsigned g = 0, n = 1 + r() % 3; g < n; ++g)
            x += std::string("    <genre>") + z(kZanry) + "</genre>\n";
        x += "   </genres>\n   <nationalitys>\n    <nationality>Česko</nationality>\n   </nationalitys>\n"
             "   <format>PAL</format>\n   <casts>\n";
        // 2 to 8 cast rows, each an actor and a role made of a first name and a number from 0 to
        // 999.
        for (unsigned h = 0, n = 2 + r() % 7; h < n; ++h)
            x += "    <cast>\n     <column>" + clovek() + "</column>\n     <column>" + z(kJmena) + " " +
                 std::to_string(r() % 1000) + "</column>\n    </cast>\n";
        x += "   </casts>\n   <directors>\n    <director>" + clovek() +
             "</director>\n   </directors>\n"
             "   <running-time>" +
             std::to_string(70 + int(r() % 100)) + "</running-time>\n   <plot>";
        for (unsigned v = 0, n = 2 + r() % 3; v < n; ++v)
            x += std::string("Film o tom, jak ") + z(kSlova) + " potkal " + z(kSlova) + " a " + z(kSlova) +
                 ". ";
        x += "</plot>\n   <rating>" + std::to_string(1 + int(r() % 5)) +
             "</rating>\n   <keywords>\n    <keyword>" + z(kSlova) +
             "</keyword>\n   </keywords>\n   <comments>Poznámka " + std::to_string(i) +
             "</comments>\n   <id>" + std::to_string(i) +
             "</id>\n   <cdate calendar=\"gregorian\">\n    <year>20" + std::to_string(10 + r() % 16) +
             "</year>\n    <month>" + std::to_string(1 + r() % 12) + "</month>\n    <day>" +
             std::to_string(1 + r() % 28) + "</day>\n   </cdate>\n  </entry>\n";
    }
    x += " </collection>\n</tellico>\n";
    import::ZipZapisovac zip;
    // The XML is stored as the "tellico.xml" entry of the zip that forms the .tc file.
    zip.Pridej("tellico.xml", std::move(x));
    std::string chyba;
    // A write failure prints the reason and ends the process with code 1.
    if (!zip.Uloz(cesta, chyba)) {
        std::fprintf(stderr, "%s\n", chyba.c_str());
        std::exit(1);
    }
}

// Generates the file only on the first call; both benchmarks reuse it.
const std::string& Pripraveny() {
    static const std::string s = [] {
        Generuj(Soubor());
        return Soubor();
    }();
    return s;
}

// False when reading fails or when the inserted count differs from kZaznamu.
bool Importuj(const std::string& cesta, TNMediaList& k) {
    import::Davka d;
    if (!import::NactiTellico(cesta, d)) return false;
    import::Vloz(k, nullptr, d);
    return k.Zaznamy.Pocet() == kZaznamu;
}

// Reads /proc/self/status and returns the number after the given prefix, in kB as that file lists
// it, or -1 when the file or field is missing. When several lines match, the last one wins.
long PametKb(const char* pole) {
    FILE* f = std::fopen("/proc/self/status", "r");
    char radek[256];
    long kb = -1;
    while (f && std::fgets(radek, sizeof radek, f))
        if (std::strncmp(radek, pole, std::strlen(pole)) == 0) kb = std::atol(radek + std::strlen(pole));
    if (f) std::fclose(f);
    return kb;
}

// Only the import is timed: Vycisti runs with the timer paused, so clearing the catalogue is not
// counted.
void BM_ImportTellico(benchmark::State& st) {
    const std::string& cesta = Pripraveny();
    for (auto _ : st) {
        TNMediaList k;
        k.Soubor = Slozka() + "k.dtb";
        if (!Importuj(cesta, k)) st.SkipWithError("import failed");
        st.PauseTiming();
        k.Vycisti();
        st.ResumeTiming();
    }
    // The file size is converted from bytes to MiB.
    st.counters["file_MiB"] = double(std::filesystem::file_size(cesta)) / 1048576.0;
    st.counters["records"] = kZaznamu;
}

// In a fresh process: the peak the import adds against what the catalogue holds afterwards.
void BM_PametImportu(benchmark::State& st) {
    const std::string& cesta = Pripraveny();
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    long spicka = 0, katalog = 0;
    for (auto _ : st) {
        std::string prikaz = "'";
        // Both paths are wrapped in single quotes for the shell.
        prikaz.append(exe).append("' --zmer-import '").append(cesta).append("'");
        FILE* p = popen(prikaz.c_str(), "r");
        if (!p || std::fscanf(p, "%ld %ld", &spicka, &katalog) != 2) st.SkipWithError("measuring failed");
        if (p) pclose(p);
    }
    // Both values arrive in kB and are divided by 1024 to give MiB.
    st.counters["import_peak_MiB"] = double(spicka) / 1024.0;
    st.counters["catalogue_MiB"] = double(katalog) / 1024.0;
    // The ratio is 0 when the catalogue measured nothing, which avoids dividing by zero.
    st.counters["peak_per_catalogue"] = katalog > 0 ? double(spicka) / double(katalog) : 0;
}

} // namespace

// Each iteration imports 100,000 records, so the count is fixed at 3; the memory measure needs one
// run.
BENCHMARK(BM_ImportTellico)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PametImportu)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The character table is loaded before either mode runs.
    TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
    // Child mode started by BM_PametImportu: it measures one import and prints the peak and the
    // retained memory.
    if (argc == 3 && std::strcmp(argv[1], "--zmer-import") == 0) {
        const long pred = PametKb("VmRSS:");
        TNMediaList k;
        if (!Importuj(argv[2], k)) return 1;
        // VmHWM is the peak resident size, so subtracting the starting VmRSS gives what the import
        // added at its highest point. For example, a start of 20,000 kB and a peak of 500,000 kB
        // give 480,000.
        const long spicka = PametKb("VmHWM:") - pred;
        malloc_trim(0); // what the reading freed goes back, so that what stays is the catalogue
        std::printf("%ld %ld\n", spicka, PametKb("VmRSS:") - pred);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // Removes the temporary folder; any error is ignored.
    std::filesystem::remove_all(Slozka(), ec);
    return 0;
}
