// katalix_soak: seeded random use of the whole program. The campaign (the default) starts the
// program once per run in a child process with a fresh home, reads the events it sends, and reports
// a finding when the program ends on its own, a sanitizer speaks, an event is not processed within
// the hang limit, a modal window cannot be closed, or a data file it wrote fails `katalix-tool check`.
// With --child the process is the program itself, driven by TRidic.
#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Ridic.h"
#include "app/TNCommon.h"
#include "core/media/Jpeg.h"
#include "online/Adresy.h"
#include "ui/OknaQt.h"
#include "ui/program/Program.h"

namespace fs = std::filesystem;

namespace {

struct Volby {
    bool dite = false;
    std::vector<uint64_t> seminka;
    int64_t udalosti = 2000;
    int sekundy = 0;
    int zaseknuti = 10; // seconds without a processed event that make a hang
    int pauza = 0;      // milliseconds between events
    int beh = 0;
    int64_t od = 0;
    std::string domov;
    std::string program = KATALIX_PROGRAM_DIR;
    std::string nastroj = KATALIX_TOOL;
    std::string protokoly; // where findings' event lists go; default: the current folder
    bool ponechat = false;
};

// The browser and the mail program: an outside address opens nothing, it is only written down.
class TProhlizec : public QObject {
    Q_OBJECT
  public slots:
    void otevri(const QUrl& url) {
        std::printf("I opened %s\n", url.toEncoded().constData());
        std::fflush(stdout);
    }
};

int Dite(Volby& v, int argc, char** argv) {
    QApplication app(argc, argv);
    NastavAplikaci();
    TNCommon::Globalni().NastavSlozkuProgramuProTesty(v.program + "/");
    NastavAdresuServeru("http://127.0.0.1:9/katalix/");
    TProhlizec prohlizec;
    for (const char* s : {"http", "https", "mailto", "file", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(s), &prohlizec, "otevri");
    TRidic ridic(v.seminka.at(0), v.beh, v.od, v.beh == 0 ? 0 : v.udalosti, QString::fromStdString(v.domov),
                 v.pauza);
    ridic.Start();
    const int rc = SpustProgram({});
    for (const char* s : {"http", "https", "mailto", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
    std::printf("KONEC %lld\n", static_cast<long long>(ridic.Dalsi()));
    std::fflush(stdout);
    return rc;
}

// ---- the campaign ----

std::string Cti(const std::string& cesta) {
    std::ifstream f(cesta, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Zapis(const std::string& cesta, const std::string& data) {
    std::ofstream(cesta, std::ios::binary) << data;
}

struct Beh {
    std::vector<std::string> radky;  // the events and closing steps, as the child wrote them
    int64_t dalsi = -1;              // the child's next event number at its end (KONEC)
    std::string nalez;               // empty: none
    std::vector<std::string> pomale; // events that took longer than the hang limit, yet ended
};

bool Sanitizer(const std::string& log) {
    for (const char* z : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                          "AddressSanitizer:DEADLYSIGNAL", "ERROR: UndefinedBehaviorSanitizer"})
        if (log.find(z) != std::string::npos) return true;
    return false;
}

// The main thread's stack of a hung child, when gdb is at hand.
std::string Zasobnik(pid_t pid) {
    if (access("/usr/bin/gdb", X_OK) != 0) return {};
    const std::string soubor = "/tmp/katalix-soak-gdb-" + std::to_string(pid);
    const pid_t g = fork();
    if (g == 0) {
        const int fd = open(soubor.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        const std::string p = std::to_string(pid);
        execl("/usr/bin/gdb", "gdb", "-p", p.c_str(), "-batch", "-ex", "thread apply 1 bt 40", nullptr);
        _exit(127);
    }
    int st = 0;
    waitpid(g, &st, 0);
    std::string s = Cti(soubor);
    fs::remove(soubor);
    return s;
}

Beh SpustBeh(const Volby& v, const char* self, uint64_t seminko, int beh, int64_t od,
             const std::string& relace, const std::string& stderrSoubor) {
    Beh b;
    int roura[2];
    if (pipe(roura) != 0) {
        b.nalez = "pipe failed";
        return b;
    }
    const std::string domov = relace + "/home";
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", domov.c_str(), 1);
        setenv("XDG_DATA_HOME", (domov + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (domov + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (domov + "/.cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (relace + "/runtime").c_str(), 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("http_proxy", "http://127.0.0.1:9", 1);
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        dup2(roura[1], 1);
        close(roura[0]);
        close(roura[1]);
        const int e = open(stderrSoubor.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(e, 2);
        close(e);
        const std::string s = std::to_string(seminko), bh = std::to_string(beh), o = std::to_string(od),
                          n = std::to_string(v.udalosti - od), p = std::to_string(v.pauza);
        execl(self, self, "--child", "--seed", s.c_str(), "--run", bh.c_str(), "--from", o.c_str(),
              "--events", n.c_str(), "--pause", p.c_str(), "--home", domov.c_str(), "--program-dir",
              (relace + "/program").c_str(), nullptr);
        _exit(127);
    }
    close(roura[1]);
    std::string buf;
    bool prvni = true;
    bool zaseknuto = false;
    bool konec = false; // the program's run has ended; the process is on its way out
    for (;;) {
        pollfd p{roura[0], POLLIN, 0};
        // The start (sanitizers, the first catalogue) may take a while; then every event counts.
        const int limit = (prvni ? 180 : v.zaseknuti) * 1000;
        int r = poll(&p, 1, limit);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0 && !prvni) {
            // Past the limit. A program that still answers within a minute more was only slow (on
            // this shared machine: starved of CPU or disk); it is reported, the seed goes on.
            const auto od = std::chrono::steady_clock::now();
            r = poll(&p, 1, 60 * 1000);
            if (r > 0) {
                const auto s =
                    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - od)
                        .count() +
                    v.zaseknuti;
                b.pomale.push_back((b.radky.empty() ? std::string("start") : b.radky.back()) + " (" +
                                   std::to_string(s) + " s)");
            }
        }
        if (r == 0) {
            zaseknuto = true;
            break;
        }
        char data[4096];
        const ssize_t n = read(roura[0], data, sizeof data);
        if (n <= 0) break;
        buf.append(data, size_t(n));
        for (size_t k; (k = buf.find('\n')) != std::string::npos;) {
            std::string radek = buf.substr(0, k);
            buf.erase(0, k + 1);
            if (radek.rfind("E ", 0) == 0) prvni = false;
            if (radek.rfind("KONEC ", 0) == 0) {
                b.dalsi = std::stoll(radek.substr(6));
                konec = true;
            } else if (radek.rfind("NALEZ ", 0) == 0)
                b.nalez = radek.substr(6);
            b.radky.push_back(std::move(radek));
        }
        if (konec) break;
    }
    int st = 0;
    if (zaseknuto) {
        // The output stays open while gdb looks: a program that writes meanwhile must not die of it.
        const std::string zasobnik = Zasobnik(pid);
        close(roura[0]);
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
        b.nalez =
            "hang: no event processed for " + std::to_string(prvni ? 180 : v.zaseknuti) + " s\n" + zasobnik;
        return b;
    }
    close(roura[0]);
    // The process's own end (the leak check at exit) is no event: minutes are allowed, and the end
    // is waited for rather than the output's end (a sound daemon the program started may hold it).
    bool skoncil = false;
    for (int i = 0; i < 3000 && !skoncil; ++i) {
        skoncil = waitpid(pid, &st, WNOHANG) == pid;
        if (!skoncil) usleep(100 * 1000);
    }
    if (!skoncil) {
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
        b.nalez = "the process did not end within 300 s of the program's end";
        return b;
    }
    const std::string log = Cti(stderrSoubor);
    if (Sanitizer(log))
        b.nalez = "sanitizer report:\n" + log;
    else if (!b.nalez.empty())
        b.nalez += "\n" + log;
    else if (WIFSIGNALED(st))
        b.nalez = "the program ended by signal " + std::to_string(WTERMSIG(st)) + "\n" + log;
    else if (WEXITSTATUS(st) != 0 || b.dalsi < 0)
        b.nalez = "the program ended with exit code " + std::to_string(WEXITSTATUS(st)) + "\n" + log;
    return b;
}

// Every data file of the program in the home must pass `katalix-tool check` (a protected catalogue
// that asks for its password passes); the campaign's own inputs are left as they were put there.
std::string Zkontroluj(const Volby& v, const std::string& domov,
                       const std::map<std::string, std::string>& vstupy) {
    std::string chyby;
    for (auto it = fs::recursive_directory_iterator(domov, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        const std::string cesta = it->path().string();
        if (cesta.size() > 10 && cesta.substr(cesta.size() - 10) == ".poskozeny") continue;
        const std::string obsah = Cti(cesta);
        if (auto i = vstupy.find(cesta); i != vstupy.end() && i->second == obsah) continue;
        if (obsah.substr(0, 64).find("Tarq") == std::string::npos) continue;
        const std::string vystup = domov + "/../check.out";
        const pid_t pid = fork();
        if (pid == 0) {
            const int nic = open("/dev/null", O_RDONLY);
            dup2(nic, 0);
            const int fd = open(vystup.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            execl(v.nastroj.c_str(), v.nastroj.c_str(), "check", cesta.c_str(), nullptr);
            _exit(127);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        const int rc = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        // 5 and 6: a protected catalogue, its password unknown here.
        if (rc != 0 && rc != 5 && rc != 6)
            chyby += "katalix-tool check " + cesta + " (exit " + std::to_string(rc) + "): " + Cti(vystup);
    }
    return chyby;
}

void Priprav(const std::string& relace, std::map<std::string, std::string>& vstupy) {
    const std::string domov = relace + "/home";
    for (const char* s :
         {"/home/.local/share", "/home/.config", "/home/.cache", "/home/soubory", "/program", "/runtime"})
        fs::create_directories(relace + s);
    fs::permissions(relace + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    // Inputs a user might pick in an open dialog: nothing, bytes that only look like a catalogue,
    // a picture, a text.
    auto vstup = [&](const std::string& jmeno, const std::string& data) {
        Zapis(domov + "/soubory/" + jmeno, data);
        vstupy[domov + "/soubory/" + jmeno] = data;
    };
    vstup("prazdny.dtb", "");
    std::string smeti = "\x0dTarqMediaList";
    for (int i = 0; i < 300; ++i)
        smeti += char((i * 37 + 11) & 0xff);
    vstup("poskozeny.dtb", smeti);
    TNBitmapa b;
    b.Sirka = b.Vyska = 24;
    b.Rgb.assign(24 * 24 * 3, 120);
    std::string jpg;
    if (jpeg::Koduj(b, 80, jpg)) vstup("obal.jpg", jpg);
    vstup("text.txt", "P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd k\xf9\xf2\r\n");
}

void KopirujProgram(const Volby& v, const std::string& relace) {
    // The program folder is the user's copy: portable mode and updates write there.
    for (const char* f : {"znaky.dat", "neni.bmp", "web.htm", "Sounds"}) {
        const fs::path z = fs::path(v.program) / f;
        if (fs::exists(z))
            fs::copy(z, fs::path(relace) / "program" / f,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

std::string Protokol(const Volby& v, uint64_t seminko, int beh, const Beh& b) {
    const std::string slozka = v.protokoly.empty() ? fs::current_path().string() : v.protokoly;
    fs::create_directories(slozka);
    const std::string cesta =
        slozka + "/soak-" + std::to_string(seminko) + "-" + std::to_string(beh) + ".events";
    std::ofstream f(cesta);
    for (const std::string& r : b.radky)
        f << r << "\n";
    return cesta;
}

int Kampan(const Volby& v, const char* self) {
    const auto start = std::chrono::steady_clock::now();
    auto uplynulo = [&] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    int nalezy = 0;
    int64_t celkem = 0;
    std::vector<uint64_t> seminka = v.seminka;
    for (size_t i = 0; i < seminka.size(); ++i) {
        const uint64_t seminko = seminka[i];
        char sablona[] = "/tmp/katalix-soak-XXXXXX";
        if (!mkdtemp(sablona)) return 2;
        const std::string relace = sablona;
        std::map<std::string, std::string> vstupy;
        Priprav(relace, vstupy);
        KopirujProgram(v, relace);
        const auto zacatek = uplynulo();
        int64_t hotovo = 0;
        int beh = 0, prazdne = 0;
        bool nalez = false;
        while (!nalez) {
            const std::string err = relace + "/stderr-" + std::to_string(beh) + ".log";
            Beh b = SpustBeh(v, self, seminko, beh, hotovo, relace, err);
            std::string chyba = b.nalez;
            if (chyba.empty()) chyba = Zkontroluj(v, relace + "/home", vstupy);
            if (!chyba.empty()) {
                nalez = true;
                ++nalezy;
                const std::string p = Protokol(v, seminko, beh, b);
                std::cout << "FINDING seed " << seminko << " run " << beh << " after event " << hotovo
                          << "+: " << chyba << "\nLast events (all in " << p << "):\n";
                const size_t od = b.radky.size() > 40 ? b.radky.size() - 40 : 0;
                for (size_t k = od; k < b.radky.size(); ++k)
                    std::cout << "  " << b.radky[k] << "\n";
                std::cout << "Replay: make soak SOAK_SEED=" << seminko << " SOAK_EVENTS=" << v.udalosti
                          << "   (home kept in " << relace << ")\n"
                          << std::flush;
                break;
            }
            for (const std::string& p : b.pomale)
                std::cout << "slow: seed " << seminko << " run " << beh << ": " << p << "\n" << std::flush;
            if (v.ponechat) Protokol(v, seminko, beh, b);
            if (beh > 0) {
                if (b.dalsi <= hotovo) {
                    // A run that sends nothing (a password nobody knows at the start): the seed ends here.
                    if (++prazdne >= 2) break;
                } else {
                    prazdne = 0;
                }
                hotovo = std::max(hotovo, b.dalsi);
            }
            ++beh;
            if (hotovo >= v.udalosti) break;
            if (v.sekundy > 0 && uplynulo() >= v.sekundy) break;
        }
        celkem += hotovo;
        std::cout << "seed " << seminko << ": " << hotovo << " events in " << beh << " runs, "
                  << (uplynulo() - zacatek) << " s" << (nalez ? ", FINDING" : "") << "\n"
                  << std::flush;
        if (!nalez && !v.ponechat) fs::remove_all(relace);
        if (v.sekundy > 0 && i + 1 == seminka.size() && uplynulo() < v.sekundy)
            seminka.push_back(seminko + 1);
    }
    std::cout << "total: " << celkem << " events, " << seminka.size() << " seeds, " << uplynulo() << " s, "
              << nalezy << " findings\n";
    return nalezy ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    Volby v;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto dalsi = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--child")
            v.dite = true;
        else if (a == "--seed" || a == "--seeds") {
            std::stringstream s(dalsi());
            for (std::string x; std::getline(s, x, ',');)
                v.seminka.push_back(std::stoull(x));
        } else if (a == "--events")
            v.udalosti = std::stoll(dalsi());
        else if (a == "--seconds")
            v.sekundy = std::stoi(dalsi());
        else if (a == "--hang")
            v.zaseknuti = std::stoi(dalsi());
        else if (a == "--pause")
            v.pauza = std::stoi(dalsi());
        else if (a == "--run")
            v.beh = std::stoi(dalsi());
        else if (a == "--from")
            v.od = std::stoll(dalsi());
        else if (a == "--home")
            v.domov = dalsi();
        else if (a == "--program-dir")
            v.program = dalsi();
        else if (a == "--tool")
            v.nastroj = dalsi();
        else if (a == "--logs")
            v.protokoly = dalsi();
        else if (a == "--keep")
            v.ponechat = true;
        else {
            std::cerr
                << "usage: katalix_soak [--seeds 1,2,3] [--events N] [--seconds T] [--hang S] [--pause MS]"
                   " [--logs DIR] [--keep]\n";
            return 2;
        }
    }
    if (v.seminka.empty()) v.seminka.push_back(1);
    if (v.dite) return Dite(v, argc, argv);
    return Kampan(v, argv[0]);
}

#include "soak.moc"
