// Several katalix-server processes over one PostgreSQL database: what one server stores the other
// serves, the database may restart under them, and a SQLite server moves over without a lost row.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "postgres.h"
#include "server/release.h"
#include "server/text.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// A real server process; its port is read from its first line.
class ServerProces {
  public:
    // Starts the server with stdout on a pipe and reads single bytes up to the first newline. The
    // number after that line's last ':' is the port, so a line ending in :41234 gives 41234. If
    // pipe fails or the line has no colon, port_ stays 0, which the tests assert against.
    explicit ServerProces(const std::string& db) {
        int roura[2];
        if (pipe(roura) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Only stdout goes to the pipe; the server's stderr stays the test's.
            dup2(roura[1], 1);
            close(roura[0]);
            execl(KATALIX_SERVER_BIN, KATALIX_SERVER_BIN, "--db", db.c_str(), "serve", "--listen",
                  "127.0.0.1:0", "--rate", "0", "--threads", "4", "--per-ip", "0", nullptr);
            _exit(127);
        }
        close(roura[1]);
        std::string radek;
        char c;
        while (read(roura[0], &c, 1) == 1 && c != '\n')
            radek += c;
        // The read end stays open until Zastav, so the server's later writes to stdout still have
        // a reader.
        roura_ = roura[0];
        const size_t dvojtecka = radek.rfind(':');
        if (dvojtecka != std::string::npos)
            port_ = static_cast<uint16_t>(std::atoi(radek.c_str() + dvojtecka + 1));
    }
    ~ServerProces() { Zastav(); }
    uint16_t Port() const { return port_; }
    // waitpid with WNOHANG returns 0 only while the child still runs; a child that has exited is
    // reaped here, with its status kept in stav_.
    bool Bezi() { return pid_ > 0 && waitpid(pid_, &stav_, WNOHANG) == 0; }
    // SIGTERM; the exit code (-1 when it did not exit by itself).
    int Zastav() {
        // After the first call pid_ is 0 and the stored code is returned again, so the destructor
        // after an explicit Zastav sends no signal.
        if (pid_ <= 0) return kod_;
        kill(pid_, SIGTERM);
        waitpid(pid_, &stav_, 0);
        close(roura_);
        pid_ = 0;
        kod_ = WIFEXITED(stav_) ? WEXITSTATUS(stav_) : -1;
        return kod_;
    }

  private:
    pid_t pid_ = -1;
    int roura_ = -1, stav_ = 0, kod_ = -1;
    uint16_t port_ = 0;
};

// idinst -1 asks for a new installation; a number the server issued logs that installation in
// again.
std::string Login(int64_t idinst) {
    return "/katalix/login.php?appid=4&appprefix=ktlx1&idinst=" + std::to_string(idinst) +
           "&verze=107&sul=abc";
}

// Gives -1 when the key is missing, which tests treat as failure since real numbers are positive.
int64_t Cislo(const HttpOdpoved& o, const char* klic) {
    const TNWebData d = o.Polozky();
    const auto* p = d.Prvni(klic);
    return p ? p->Cislo : -1;
}

class Postgres : public ::testing::Test {
  protected:
    // Each test that runs gets a database of its own, so counts checked in one test never include
    // another test's rows.
    void SetUp() override {
        if (!testpg::Zapnuto())
            GTEST_SKIP() << "runs in server_tests_postgresql (KATALIX_TEST_BACKEND=postgresql)";
        if (!testpg::DuvodPreskoceni().empty()) GTEST_SKIP() << testpg::DuvodPreskoceni();
        db_ = testpg::NovaDatabaze();
    }
    DocasnaSlozka slozka_;
    std::string db_;
};

TEST_F(Postgres, TwoServersOverOneDatabaseServeTheSameData) {
    ServerProces a(db_), b(db_);
    ASSERT_NE(a.Port(), 0);
    ASSERT_NE(b.Port(), 0);

    // An upload through one is found by automatic filling through the other.
    const int64_t inst = Cislo(HttpGet(a.Port(), Login(-1)), "IDInstalace");
    ASSERT_GT(inst, 0);
    EXPECT_EQ(Cislo(HttpGet(b.Port(), Login(inst)), "IDInstalace"), inst);
    const std::string nazev = Cp1250("Sluneční údolí");
    const int64_t id = Cislo(HttpGet(a.Port(), "/katalix/uloz-mediaitem.php?appid=4&appprefix=ktlx1&idinst=" +
                                                   std::to_string(inst) +
                                                   "&verze=107&IDZaznamu=-1&Typ=2&Nazev=" + KodujUrl(nazev) +
                                                   "&Popis=" + KodujUrl("z prvniho")),
                             "IDZaznamu");
    ASSERT_GT(id, 0);
    // b searches with the title upper-cased and stripped of diacritics and must still find a's
    // upload.
    const TNWebData d =
        HttpGet(b.Port(), "/katalix/automaticky-vyplnit.php?idinst=" + std::to_string(inst) +
                              "&OdPozice=-1&Typ=2&Nazev=SLUNECNI%20UDOLI&PuvodniNazev=&Interpret=")
            .Polozky();
    ASSERT_NE(d.Prvni("Nazev"), nullptr);
    EXPECT_EQ(d.Prvni("Nazev")->Text, nazev);
    EXPECT_EQ(d.Prvni("Popis")->Text, "z prvniho");

    // A release published once downloads byte for byte from both; no releases folder is involved.
    std::string verejny, chyba;
    ASSERT_TRUE(VytvorKlice(slozka_.Cesta() + "/k", verejny, chyba)) << chyba;
    fs::create_directories(slozka_.Cesta() + "/rel");
    // 70000 bytes need two 65536-byte chunks; the bytes vary with i, so a misplaced or repeated
    // chunk would not compare equal.
    std::string program(70000, '\0');
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = static_cast<char>((i * 7919) >> 3);
    std::ofstream(slozka_.Cesta() + "/rel/katalix108", std::ios::binary) << program;
    {
        // Published through a connection of its own, which is closed at the end of the block
        // before the servers are asked.
        auto u = OtevriPostgres(db_);
        ASSERT_TRUE(PublikujVydani(*u, 108, slozka_.Cesta() + "/rel", slozka_.Cesta() + "/k.secret", chyba))
            << chyba;
    }
    for (const ServerProces* s : {&a, &b}) {
        std::string stazeny;
        // Each request starts at the bytes already received; ten rounds bound the loop should Data
        // stay empty.
        for (int kolo = 0; kolo < 10 && stazeny.size() < program.size(); ++kolo) {
            const TNWebData x =
                HttpGet(s->Port(), "/katalix/download.php?soubor=katalix108&verze=108&odkud=" +
                                       std::to_string(stazeny.size()) + "&maxlength=65536")
                    .Polozky();
            ASSERT_NE(x.Prvni("Data"), nullptr);
            stazeny += x.Prvni("Data")->Text;
        }
        EXPECT_TRUE(stazeny == program);
        // Both servers learn of the release from the database, so a client at 107 is offered 108.
        EXPECT_EQ(Cislo(HttpGet(s->Port(), "/katalix/aktualizace.php?verze=107"), "NovaVerze"), 108);
    }

    // Installation numbers stay unique when both servers make them at once.
    std::vector<int64_t> cisla(2 * 12 * 10, 0);
    std::vector<std::thread> vlakna;
    for (int t = 0; t < 24; ++t)
        vlakna.emplace_back([&, t] {
            const uint16_t port = t % 2 ? a.Port() : b.Port();
            for (int i = 0; i < 10; ++i)
                cisla[static_cast<size_t>(t * 10 + i)] = Cislo(HttpGet(port, Login(-1)), "IDInstalace");
        });
    for (auto& v : vlakna)
        v.join();
    const std::set<int64_t> ruzna(cisla.begin(), cisla.end());
    // Equal sizes mean no duplicate number, and no -1 means every login answered with a number.
    EXPECT_EQ(ruzna.size(), cisla.size());
    EXPECT_EQ(ruzna.count(-1), 0u);
    // The servers stop before counting. The total is the 240 new installations plus the one made
    // at the start.
    EXPECT_EQ(a.Zastav(), 0);
    EXPECT_EQ(b.Zastav(), 0);
    EXPECT_EQ(OtevriPostgres(db_)->Statistiky(0).Instalace, static_cast<int64_t>(cisla.size()) + 1);
}

TEST_F(Postgres, TheDatabaseRestartsUnderRunningServers) {
    ServerProces a(db_), b(db_);
    ASSERT_NE(a.Port(), 0);
    ASSERT_NE(b.Port(), 0);
    const int64_t inst = Cislo(HttpGet(a.Port(), Login(-1)), "IDInstalace");
    ASSERT_GT(inst, 0);
    std::atomic<bool> konec{false};
    // prihlaseno starts at 1 for the login that created inst, which the database's login count
    // also includes.
    std::atomic<int> prihlaseno{1}, selhalo{0}, jine{0};
    std::vector<std::thread> klienti;
    for (const ServerProces* s : {&a, &b})
        klienti.emplace_back([&, port = s->Port()] {
            while (!konec) {
                const HttpOdpoved o = HttpGet(port, Login(inst), 10);
                if (o.Kod == 200 && Cislo(o, "IDInstalace") == inst)
                    ++prihlaseno;
                else if (o.Kod == 500)
                    ++selhalo; // the request in flight is answered as a failure
                else
                    ++jine;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    // About 1.5 s of traffic before the stop and 1.5 s with the database down, so both clients
    // meet the outage.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    testpg::Zastav(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    testpg::Spust();
    // Both servers serve again without being restarted themselves.
    const auto zacatek = std::chrono::steady_clock::now();
    bool obaZnovu = false;
    // Polls both servers every 100 ms, for up to 20 s after the restart, until each answers 200.
    while (!obaZnovu && std::chrono::steady_clock::now() - zacatek < std::chrono::seconds(20)) {
        obaZnovu = HttpGet(a.Port(), "/katalix/aktualizace.php?verze=107").Kod == 200 &&
                   HttpGet(b.Port(), "/katalix/aktualizace.php?verze=107").Kod == 200;
        if (!obaZnovu) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Clients go on for another 1.5 s so that logins after recovery are counted too.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    konec = true;
    for (auto& k : klienti)
        k.join();
    EXPECT_TRUE(obaZnovu);
    EXPECT_TRUE(a.Bezi());
    EXPECT_TRUE(b.Bezi());
    // At least one 500 shows the outage was met; no other outcome means each request was answered
    // as done or as failed.
    EXPECT_GT(selhalo.load(), 0);
    EXPECT_EQ(jine.load(), 0);
    // Every login answered as done is counted, also those whose batch met the database down.
    EXPECT_EQ(a.Zastav(), 0);
    EXPECT_EQ(b.Zastav(), 0);
    EXPECT_EQ(OtevriPostgres(db_)->Statistiky(0).Prihlaseni, prihlaseno.load());
}

TEST_F(Postgres, TheFirstRequestToAnIdleServerAfterARestartIsServed) {
    ServerProces a(db_);
    ASSERT_NE(a.Port(), 0);
    // Several connections lie idle in the server's pool.
    std::vector<std::thread> klienti;
    // Four simultaneous logins make the server hold several pool connections, all of which the
    // fast shutdown below cuts.
    for (int i = 0; i < 4; ++i)
        klienti.emplace_back([&] { HttpGet(a.Port(), Login(-1)); });
    for (auto& k : klienti)
        k.join();
    testpg::Zastav(true);
    // The very first request after the restart must already be answered 200.
    const HttpOdpoved o = HttpGet(a.Port(), Login(-1), 10);
    EXPECT_EQ(o.Kod, 200);
    EXPECT_GT(Cislo(o, "IDInstalace"), 0);
    // Four more requests, as many as the logins above, so each cut connection may be reached.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(HttpGet(a.Port(), "/katalix/aktualizace.php?verze=107").Kod, 200) << i;
    EXPECT_EQ(a.Zastav(), 0);
}

struct Vysledek {
    int Kod = -1;
    std::string Vystup;
};

// Runs the server binary and collects stdout and stderr together until EOF, which comes when the
// child exits; Kod stays -1 if pipe fails or the child dies by a signal.
Vysledek Spust(const std::vector<std::string>& argumenty) {
    int roura[2];
    if (pipe(roura) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(roura[1], 1);
        dup2(roura[1], 2);
        close(roura[0]);
        std::vector<char*> argv{const_cast<char*>(KATALIX_SERVER_BIN)};
        for (const auto& a : argumenty)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(KATALIX_SERVER_BIN, argv.data());
        _exit(127);
    }
    close(roura[1]);
    Vysledek v;
    char buf[4096];
    ssize_t n;
    while ((n = read(roura[0], buf, sizeof buf)) > 0)
        v.Vystup.append(buf, static_cast<size_t>(n));
    close(roura[0]);
    int stav = 0;
    waitpid(pid, &stav, 0);
    v.Kod = WIFEXITED(stav) ? WEXITSTATUS(stav) : -1;
    return v;
}

TEST_F(Postgres, MigrateCopiesEveryKindOfRow) {
    const std::string soubor = slozka_.Cesta() + "/stary.db";
    std::string verejny, chyba;
    {
        auto u = OtevriSqlite(soubor);
        // Two installations, one of them a large number, and one recorded login.
        ASSERT_TRUE(u->VlozInstalaci(11, 100));
        ASSERT_TRUE(u->VlozInstalaci(2000000000, 200));
        u->ZaznamenejPrihlaseni(11, 107, 300);
        // News text with tabs, a backslash, LF and CRLF, all of which must arrive byte for byte.
        u->PridejNovinku(
            {0, 400, Cp1250("Nová verze"), "text\twith\ttabs\nand \\ lines\r\n", "https://a.example.cz/"});
        Prispevek p;
        p.IdInstalace = 11;
        p.Typ = 2;
        p.Nazev = Cp1250("Žluťoučký kůň");
        // Ten bytes, including an embedded NUL, a backslash and ':]'.
        p.Interpret = std::string("bin\0ary\\:]", 10);
        p.Polozky = "[Nazev:" + p.Nazev + ":]";
        p.Vytvoreno = p.Upraveno = 500;
        // Two submissions, the first approved, so both submissions and an approved record are
        // copied.
        const int64_t prvni = u->VlozPrispevek(p);
        p.Nazev = "Druhy";
        u->VlozPrispevek(p);
        ASSERT_GT(u->SchvalPrispevek(prvni, 600), 0);
        u->ZaznamenejNenalezeni({0, 700, 11, 1, Cp1250("Hledaný"), "", "x"});
        // More rows than one batch of the read-back.
        for (int i = 0; i < 6000; ++i)
            u->ZaznamenejNenalezeni({0, 701 + i, 11, 2, "hledany " + std::to_string(i), "", ""});
        u->ZaznamenejDoporuceni(11, "b@example.cz", "10.0.0.1", 800);
        u->VlozDoOdchozi({0, 900, "a@example.cz", "b@example.cz", "Subject: x\r\n\r\n\x01\x02\xff"});
        ASSERT_TRUE(VytvorKlice(slozka_.Cesta() + "/k", verejny, chyba));
        fs::create_directories(slozka_.Cesta() + "/rel/Data");
        // 150000 bytes of 0x7f plus "konec" make 150005 bytes; prazdny.dat in a subfolder adds a
        // zero-length file.
        std::ofstream(slozka_.Cesta() + "/rel/katalix108", std::ios::binary)
            << std::string(150000, '\x7f') << "konec";
        std::ofstream(slozka_.Cesta() + "/rel/Data/prazdny.dat", std::ios::binary) << "";
        ASSERT_TRUE(PublikujVydani(*u, 108, slozka_.Cesta() + "/rel", slozka_.Cesta() + "/k.secret", chyba))
            << chyba;
    }
    // migrate prints each table with its row count after a tab; the 6001 misses are the single one
    // plus the 6000 from the loop.
    const Vysledek v = Spust({"migrate", "--from", soubor, "--to", db_});
    ASSERT_EQ(v.Kod, 0) << v.Vystup;
    EXPECT_NE(v.Vystup.find("prispevky\t2\t"), std::string::npos) << v.Vystup;
    EXPECT_NE(v.Vystup.find("data_vydani\t3\t"), std::string::npos) << v.Vystup;
    EXPECT_NE(v.Vystup.find("nenalezene\t6001\t"), std::string::npos) << v.Vystup;

    auto z = OtevriSqlite(soubor);
    auto c = OtevriPostgres(db_);
    // The source and the copy must agree on every statistic when both are taken at the same time
    // argument.
    const Statistika a = z->Statistiky(1000), b = c->Statistiky(1000);
    EXPECT_EQ(std::make_tuple(a.Instalace, a.AktivniZaDen, a.Prihlaseni, a.Prispevky, a.Zaznamy, a.Nenalezene,
                              a.Novinky, a.Vydani, a.OdchoziCeka, a.Doporuceni),
              std::make_tuple(b.Instalace, b.AktivniZaDen, b.Prihlaseni, b.Prispevky, b.Zaznamy, b.Nenalezene,
                              b.Novinky, b.Vydani, b.OdchoziCeka, b.Doporuceni));
    EXPECT_EQ(b.Prihlaseni, 1);
    ASSERT_EQ(c->Novinky().size(), 1u);
    EXPECT_EQ(c->Novinky()[0].Text, z->Novinky()[0].Text);
    const auto pz = z->Prispevky(false, 10), pc = c->Prispevky(false, 10);
    ASSERT_EQ(pc.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(pc[i].Id, pz[i].Id);
        EXPECT_EQ(pc[i].Nazev, pz[i].Nazev);
        EXPECT_EQ(pc[i].Interpret, pz[i].Interpret);
        EXPECT_EQ(pc[i].SchvalenJako, pz[i].SchvalenJako);
    }
    const auto nalez = c->Hledej(true, 2, PoleHledani::Nazev, KlicHledani(Cp1250("Žluťoučký")), 5);
    ASSERT_EQ(nalez.size(), 1u);
    EXPECT_EQ(nalez[0].Zaznam.Nazev, Cp1250("Žluťoučký kůň"));
    // Nenalezene lists newest first: of all 6001 the last is the one at time 700, and the single
    // newest is "hledany 5999" at 701 + 5999 = 6700.
    EXPECT_EQ(c->Nenalezene(6001).back().Nazev, Cp1250("Hledaný"));
    EXPECT_EQ(c->Nenalezene(1)[0].Nazev, "hledany 5999");
    EXPECT_EQ(c->PocetDoporuceniAdresy("10.0.0.1", 0), 1);
    ASSERT_EQ(c->Odchozi(5).size(), 1u);
    EXPECT_EQ(c->Odchozi(5)[0].Zprava, z->Odchozi(5)[0].Zprava);
    const auto vz = z->VsechnaVydani(), vc = c->VsechnaVydani();
    ASSERT_EQ(vc.size(), 1u);
    EXPECT_EQ(vc[0].Manifest, vz[0].Manifest);
    EXPECT_EQ(vc[0].Podpis, vz[0].Podpis);
    ASSERT_EQ(vc[0].Soubory.size(), 2u);
    // From 149990 in the 150005-byte file come the last 15 bytes: ten 0x7f and then "konec".
    EXPECT_EQ(c->CtiSouborVydani(108, "katalix108", 149990, 65536), std::string(10, '\x7f') + "konec");
    // New rows continue after the copied ones.
    Prispevek p;
    p.IdInstalace = 11;
    p.Typ = 1;
    p.Nazev = "Treti";
    // The id sequence must also move past the copied rows.
    EXPECT_GT(c->VlozPrispevek(p), pz[0].Id);
    // A copied installation number cannot be inserted again.
    EXPECT_FALSE(c->VlozInstalaci(2000000000, 1));

    // Never into a database that holds data.
    const Vysledek znovu = Spust({"migrate", "--from", soubor, "--to", db_});
    EXPECT_NE(znovu.Kod, 0);
    EXPECT_NE(znovu.Vystup.find("not empty"), std::string::npos) << znovu.Vystup;
    // Still the two copied submissions plus Treti; the refused run added nothing.
    EXPECT_EQ(c->Statistiky(1000).Prispevky, 3);
}

} // namespace
