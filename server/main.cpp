// katalix-server: the maker's web server and its administration (command line only).

#include <curl/curl.h>
#include <signal.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/http.h"
#include "server/migrate.h"
#include "server/mail.h"
#include "server/release.h"
#include "server/scripts.h"
#include "server/storage.h"
#include "server/text.h"

namespace {

const char* kNapoveda = R"(usage: katalix-server [--db FILE|postgresql://...] COMMAND ...

  serve                          run the web server until SIGTERM or SIGINT
      --listen ADDR:PORT         address to listen on (127.0.0.1:8107)
      --base PATH                base path of the scripts (/katalix/)
      --releases DIR             folder of release files published by older versions (releases)
      --homepage URL             home-page address announced at login
      --smtp HOST:PORT           SMTP relay for recommendations (none: outbox table)
      --mail-from ADDR           sender address of recommendations (katalix@localhost.localdomain)
      --threads N                worker threads (4)
      --timeout SECONDS          idle connection time-out (30)
      --request-timeout SECONDS  longest time for one whole request (60)
      --max-connections N        open connections in all (1000)
      --max-memory MB            memory for requests in all; fewer connections are taken (384)
      --per-ip N                 open connections per client address (64)
      --max-uri BYTES            longest request line (1048576)
      --rate N                   requests per second per client address, 0 = no limit (20)
      --burst N                  requests a client may send at once (200)
      --client-address-header H  the header in which a trusted reverse proxy names the client
      --recommend-per-installation N   recommendations per installation per day (5)
      --recommend-per-recipient N      recommendations per recipient per day (2)
      --recommend-per-address N        recommendations per client address per day (10)
      --recommend-per-day N            recommendations from everyone per day (1000)
      --miss-retention DAYS      misses of automatic filling older than this are removed (365)
      --verbose                  libmicrohttpd's error messages on stderr
  keygen PREFIX                  new Ed25519 key pair: PREFIX.secret (0600) and PREFIX.public
  news add --title T --text T --link URL [--time UNIXTIME]
  news list
  submissions list [--pending] [--limit N]
  records approve SUBMISSION-ID
  misses list [--limit N]
  misses prune [--older-than DAYS]      (365)
  release publish VERSION FOLDER --key PREFIX.secret
  migrate --from FILE.db --to postgresql://...   copy a SQLite database into an empty PostgreSQL one
  stats

The database is katalix-server.db unless --db says otherwise; an address postgresql://... (or
postgres://...) uses PostgreSQL, where any number of servers may share the database. Texts on the
command line are UTF-8.
)";

// Positional words in order, options with a value (the last occurrence wins) and switches without
// one.
struct Argumenty {
    std::vector<std::string> Pozicni;
    std::map<std::string, std::string> Volby;
    std::set<std::string> Prepinace;
};

// Only these take no value; every other "--" word takes the next argument.
const std::set<std::string> kPrepinace = {"--verbose", "--pending", "--help"};

// Options and switches may stand anywhere: "--db x.db serve --verbose" gives Pozicni {serve},
// Volby {--db: x.db} and Prepinace {--verbose}.
bool Rozloz(int argc, char** argv, Argumenty& a, std::string& chyba) {
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (s.rfind("--", 0) == 0) {
            if (kPrepinace.count(s)) {
                a.Prepinace.insert(s);
            } else if (i + 1 < argc) {
                // Taken as the value even when it starts with "--".
                a.Volby[s] = argv[++i];
            } else {
                chyba = "missing value of " + s;
                return false;
            }
        } else {
            a.Pozicni.push_back(s);
        }
    }
    return true;
}

std::string Volba(const Argumenty& a, const std::string& k, const std::string& vychozi) {
    auto it = a.Volby.find(k);
    return it == a.Volby.end() ? vychozi : it->second;
}

// A missing option gives the default. An empty value, trailing characters or a number outside
// min..max throws, which main reports with exit code 1: "--threads 8x" and "--threads 0" both
// fail.
long long CisloVolby(const Argumenty& a, const std::string& k, long long vychozi, long long min,
                     long long max) {
    auto it = a.Volby.find(k);
    if (it == a.Volby.end()) return vychozi;
    char* konec = nullptr;
    // strtoll clamps an overflowing value to the long long limit, which the range check then
    // refuses.
    const long long v = std::strtoll(it->second.c_str(), &konec, 10);
    if (it->second.empty() || *konec || v < min || v > max)
        throw std::runtime_error(k + " wants a number from " + std::to_string(min) + " to " +
                                 std::to_string(max));
    return v;
}

// Always 1, so callers can return it as the exit code.
int Chyba(const std::string& t) {
    std::cerr << "katalix-server: " << t << "\n";
    return 1;
}

// UTC, written as "YYYY-MM-DD HH:MM:SS".
std::string Cas(int64_t t) {
    char buf[32];
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// A required text option, converted from UTF-8 to windows-1250; a missing option or a character
// outside that code page throws.
std::string Text(const Argumenty& a, const std::string& k) {
    auto it = a.Volby.find(k);
    if (it == a.Volby.end()) throw std::runtime_error("missing " + k);
    auto t = DoCp1250(it->second);
    if (!t) throw std::runtime_error(k + " holds characters that windows-1250 cannot hold");
    return *t;
}

int Serve(const Argumenty& a) {
    NastaveniHttp h;
    std::string listen = Volba(a, "--listen", "127.0.0.1:8107");
    // Splits at the last colon, so "[::1]:8107" gives "[::1]" and 8107, and the brackets are
    // stripped below.
    const size_t dvojtecka = listen.rfind(':');
    if (dvojtecka == std::string::npos) return Chyba("--listen wants ADDRESS:PORT");
    h.Adresa = listen.substr(0, dvojtecka);
    if (h.Adresa.size() > 2 && h.Adresa.front() == '[' && h.Adresa.back() == ']')
        h.Adresa = h.Adresa.substr(1, h.Adresa.size() - 2);
    {
        char* konec = nullptr;
        const long p = std::strtol(listen.c_str() + dvojtecka + 1, &konec, 10);
        if (*konec || p < 0 || p > 65535) return Chyba("--listen wants ADDRESS:PORT");
        h.Port = static_cast<uint16_t>(p);
    }
    h.ZakladniCesta = Volba(a, "--base", "/katalix/");
    if (h.ZakladniCesta.empty() || h.ZakladniCesta.front() != '/') return Chyba("--base must begin with /");
    // "/k" becomes "/k/", so the server's prefix test ends at a separator.
    if (h.ZakladniCesta.back() != '/') h.ZakladniCesta += '/';
    h.Vlakna = static_cast<unsigned>(CisloVolby(a, "--threads", 4, 1, 256));
    h.CasovyLimit = static_cast<unsigned>(CisloVolby(a, "--timeout", 30, 1, 3600));
    h.CelkovyLimit = static_cast<unsigned>(CisloVolby(a, "--request-timeout", 60, 1, 86400));
    // Megabytes to bytes: the default 384 gives 402653184.
    h.MaxPamet = static_cast<size_t>(CisloVolby(a, "--max-memory", 384, 1, 1 << 20)) << 20;
    h.HlavickaAdresy = Volba(a, "--client-address-header", "");
    h.LimitSpojeni = static_cast<unsigned>(CisloVolby(a, "--max-connections", 1000, 1, 100000));
    h.LimitSpojeniNaAdresu = static_cast<unsigned>(CisloVolby(a, "--per-ip", 64, 0, 100000));
    h.MaxDelkaUri = static_cast<size_t>(CisloVolby(a, "--max-uri", 1 << 20, 1024, 64 << 20));
    h.PozadavkuZaSekundu = static_cast<double>(CisloVolby(a, "--rate", 20, 0, 10000000));
    // The rate may be 0, which switches limiting off, but the burst must be at least 1.
    h.Davka = static_cast<double>(CisloVolby(a, "--burst", 200, 1, 10000000));
    h.Protokol = a.Prepinace.count("--verbose") > 0;

    NastaveniSkriptu s;
    s.SlozkaVydani = Volba(a, "--releases", "releases");
    s.Homepage = Volba(a, "--homepage", "http://" + listen + h.ZakladniCesta);
    s.OdesilatelPosty = Volba(a, "--mail-from", "katalix@localhost.localdomain");
    // Any answer other than 1 from ZkontrolujEmail refuses the sender before the database is
    // opened.
    if (ZkontrolujEmail(&s.OdesilatelPosty) != 1) return Chyba("--mail-from is not a valid address");
    if (!BezpecnaHlavicka(s.Homepage)) return Chyba("--homepage holds control characters");
    s.DoporuceniNaInstalaci = static_cast<int>(CisloVolby(a, "--recommend-per-installation", 5, 0, 1000000));
    s.DoporuceniNaPrijemce = static_cast<int>(CisloVolby(a, "--recommend-per-recipient", 2, 0, 1000000));
    s.DoporuceniNaAdresu = static_cast<int>(CisloVolby(a, "--recommend-per-address", 10, 0, 1000000));
    s.DoporuceniZaDen = static_cast<int>(CisloVolby(a, "--recommend-per-day", 1000, 0, 100000000));
    // Days to seconds: 365 gives 31536000.
    const int64_t uchovani = CisloVolby(a, "--miss-retention", 365, 1, 100000) * 86400;

    auto u = OtevriUloziste(Volba(a, "--db", "katalix-server.db"));
    const std::string smtp = Volba(a, "--smtp", "");
    // Without a relay, mail goes to the outbox table; a relay gets a fixed 20-second time-out.
    auto posta = smtp.empty() ? OdchoziSchranka(*u) : SmtpPosta(smtp, 20);
    // In this order of declaration, the storage and mail outlive the scripts, and the server
    // declared below is destroyed first.
    Skripty skripty(*u, *posta, s);

    // Signals are taken by this thread only; the server's threads inherit the mask.
    sigset_t signaly;
    sigemptyset(&signaly);
    sigaddset(&signaly, SIGTERM);
    sigaddset(&signaly, SIGINT);
    // Blocked before Spust creates the server's threads, which inherit the mask, so SIGTERM and
    // SIGINT stay pending for sigtimedwait instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &signaly, nullptr);
    // A write to a closed socket then fails with an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);

    HttpServer server(h, skripty);
    std::string chyba;
    if (!server.Spust(chyba)) return Chyba(chyba);
    std::cout << "katalix-server: listening on http://"
              << (h.Adresa.find(':') != std::string::npos ? "[" + h.Adresa + "]" : h.Adresa) << ":"
              << server.Port() << h.ZakladniCesta << std::endl;
    // Old misses go at the start and then every hour; the login counts every second, so that they
    // reach the database also when no further login comes.
    for (int64_t sekundy = 0;; ++sekundy) {
        // Counts passes of about a second each, so pruning runs at the start and roughly hourly; a
        // failure is only logged.
        if (sekundy % 3600 == 0) {
            try {
                u->SmazNenalezenePred(static_cast<int64_t>(std::time(nullptr)) - uchovani);
            } catch (const std::exception& e) {
                std::cerr << "katalix-server: pruning misses: " << e.what() << std::endl;
            }
        }
        timespec sekunda{1, 0};
        // Gives the signal number when SIGTERM or SIGINT arrives, and -1 after a second without
        // one.
        if (sigtimedwait(&signaly, nullptr, &sekunda) > 0) break;
        // Runs on every pass, so counted logins reach the database within about a second.
        u->ZapisPrihlaseni();
    }
    // Stops the watcher and then the daemon while the scripts and storage still exist.
    server.Zastav();
    std::cout << "katalix-server: stopped" << std::endl;
    return 0;
}

int Spust(const Argumenty& a) {
    const auto& p = a.Pozicni;
    // With no command, the usage is printed with exit code 2; with --help it is printed with 0,
    // whatever else is given.
    if (p.empty() || a.Prepinace.count("--help")) {
        std::cout << kNapoveda;
        return p.empty() && !a.Prepinace.count("--help") ? 2 : 0;
    }
    const std::string prikaz = p[0];
    const std::string pod = p.size() > 1 ? p[1] : "";
    if (prikaz == "serve") return Serve(a);
    // keygen and migrate run without opening the server database.
    if (prikaz == "keygen") {
        if (p.size() != 2) return Chyba("keygen PREFIX");
        std::string pk, chyba;
        if (!VytvorKlice(p[1], pk, chyba)) return Chyba(chyba);
        std::cout << "public key (build setting of the program): " << pk << "\n"
                  << "secret key: " << p[1] << ".secret (keep it offline)\n";
        return 0;
    }
    if (prikaz == "migrate") {
        std::string chyba;
        if (!MigrujDoPostgres(Volba(a, "--from", ""), Volba(a, "--to", ""), std::cout, chyba))
            return Chyba(chyba);
        return 0;
    }
    auto u = OtevriUloziste(Volba(a, "--db", "katalix-server.db"));
    const int64_t ted = static_cast<int64_t>(std::time(nullptr));
    // Parsed for every remaining command, so an invalid --limit fails even where it is not used.
    const int limit = static_cast<int>(CisloVolby(a, "--limit", 100, 1, 1000000));
    if (prikaz == "news" && pod == "add") {
        Novinka n;
        n.Nadpis = Text(a, "--title");
        n.Text = Text(a, "--text");
        n.Odkaz = Text(a, "--link");
        // Defaults to now; the range keeps the time within 32-bit signed seconds.
        n.Cas = CisloVolby(a, "--time", ted, 0, 0x7fffffff);
        // Checked only after all three options are converted, so a missing --text or --link is
        // reported first.
        if (n.Nadpis.empty()) return Chyba("--title must not be empty");
        std::cout << "news " << u->PridejNovinku(n) << " added\n";
        return 0;
    }
    if (prikaz == "news" && pod == "list") {
        // Stored texts are windows-1250 and are converted back for the terminal.
        for (const auto& n : u->Novinky())
            std::cout << n.Id << "\t" << Cas(n.Cas) << "\t" << ZCp1250(n.Nadpis) << "\t" << ZCp1250(n.Odkaz)
                      << "\n"
                      << "\t" << ZCp1250(n.Text) << "\n";
        return 0;
    }
    if (prikaz == "submissions" && pod == "list") {
        for (const auto& z : u->Prispevky(a.Prepinace.count("--pending") > 0, limit))
            std::cout << z.Id << "\ttype " << z.Typ << "\tinstallation " << z.IdInstalace << "\t"
                      << (z.SchvalenJako ? "approved as " + std::to_string(z.SchvalenJako)
                                         : std::string("pending"))
                      << "\t" << Cas(z.Upraveno) << "\t" << ZCp1250(z.Nazev) << " / "
                      << ZCp1250(z.PuvodniNazev) << " / " << ZCp1250(z.Interpret) << "\n";
        return 0;
    }
    if (prikaz == "records" && pod == "approve") {
        if (p.size() != 3) return Chyba("records approve SUBMISSION-ID");
        // atoll gives 0 for a non-number, and 0 or a negative id skips the lookup. A zero answer
        // from SchvalPrispevek is reported the same way.
        const long long id = std::atoll(p[2].c_str());
        const int64_t z = id > 0 ? u->SchvalPrispevek(id, ted) : 0;
        if (!z) return Chyba("no submission " + p[2]);
        std::cout << "submission " << id << " is approved record " << z << "\n";
        return 0;
    }
    if (prikaz == "misses" && pod == "list") {
        for (const auto& n : u->Nenalezene(limit))
            std::cout << n.Id << "\t" << Cas(n.Cas) << "\ttype " << n.Typ << "\tinstallation "
                      << n.IdInstalace << "\t" << ZCp1250(n.Nazev) << " / " << ZCp1250(n.PuvodniNazev)
                      << " / " << ZCp1250(n.Interpret) << "\n";
        return 0;
    }
    if (prikaz == "misses" && pod == "prune") {
        const int64_t dny = CisloVolby(a, "--older-than", 365, 0, 100000);
        std::cout << u->SmazNenalezenePred(ted - dny * 86400) << " misses removed\n";
        return 0;
    }
    if (prikaz == "release" && pod == "publish") {
        if (p.size() != 4) return Chyba("release publish VERSION FOLDER --key PREFIX.secret");
        // The version must be 1 to 2147483647 to fit int32_t; FOLDER is p[3], and the key path
        // comes from --key.
        const long long verze = std::atoll(p[2].c_str());
        if (verze <= 0 || verze > 0x7fffffff) return Chyba("VERSION must be a positive number");
        std::string chyba;
        Vydani v;
        if (!PublikujVydani(*u, static_cast<int32_t>(verze), p[3], Volba(a, "--key", ""), chyba, &v))
            return Chyba(chyba);
        std::cout << "release " << v.Verze << " published:\n"
                  << v.Manifest << "signature " << v.Podpis << "\n";
        return 0;
    }
    if (prikaz == "stats") {
        const Statistika s = u->Statistiky(ted);
        std::cout << "installations\t" << s.Instalace << "\nactive in 24 h\t" << s.AktivniZaDen
                  << "\nlogins\t" << s.Prihlaseni << "\nsubmissions\t" << s.Prispevky
                  << "\napproved records\t" << s.Zaznamy << "\nmisses\t" << s.Nenalezene << "\nnews\t"
                  << s.Novinky << "\nreleases\t" << s.Vydani << "\nrecommendations\t" << s.Doporuceni
                  << "\noutbox waiting\t" << s.OdchoziCeka << "\n";
        return 0;
    }
    // An unknown command prints the usage to stderr with exit code 2.
    std::cerr << kNapoveda;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Fails with 1 before libcurl is set up.
    if (sodium_init() < 0) return Chyba("libsodium cannot start");
    // Set up once, before any thread exists, as libcurl requires, and cleaned up before the
    // return.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Argumenty a;
    std::string chyba;
    int r;
    if (!Rozloz(argc, argv, a, chyba)) {
        r = Chyba(chyba);
    } else {
        try {
            // Exceptions from any command, option errors included, end with their message and exit
            // code 1.
            r = Spust(a);
        } catch (const std::exception& e) {
            r = Chyba(e.what());
        }
    }
    curl_global_cleanup();
    return r;
}
