// The command line: administration runs only here, and `serve` stops cleanly on SIGTERM.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/text.h"
#include "postgres.h"
#include "support.h"

namespace {

// Kod stays -1 when the pipe cannot be made or the child does not exit normally.
struct Vysledek {
    int Kod = -1;
    std::string Vystup;
};

// Runs the server binary with the given arguments and returns its exit code together with
// everything it wrote.
Vysledek Prikaz(const std::vector<std::string>& argumenty) {
    int roura[2];
    if (pipe(roura) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(roura[1], 1);
        // stderr goes into the same pipe, so error messages also land in Vystup.
        dup2(roura[1], 2);
        close(roura[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(KATALIX_SERVER_BIN));
        for (const auto& a : argumenty)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(KATALIX_SERVER_BIN, argv.data());
        // Reached only when execv fails. _exit leaves the forked copy of the test process without
        // running its exit handlers.
        _exit(127);
    }
    // The parent must close its write end, otherwise read below never sees end of file.
    close(roura[1]);
    Vysledek v;
    std::array<char, 4096> buf;
    ssize_t n;
    // The output is drained before waitpid, so a child with more output than the pipe holds cannot
    // block while the parent waits for it.
    while ((n = read(roura[0], buf.data(), buf.size())) > 0)
        v.Vystup.append(buf.data(), static_cast<size_t>(n));
    close(roura[0]);
    int stav = 0;
    waitpid(pid, &stav, 0);
    // A child killed by a signal gives -1.
    v.Kod = WIFEXITED(stav) ? WEXITSTATUS(stav) : -1;
    return v;
}

class Administrace : public ::testing::Test {
  protected:
    void SetUp() override {
        if (testpg::Zapnuto() && !testpg::DuvodPreskoceni().empty())
            GTEST_SKIP() << testpg::DuvodPreskoceni();
        db_ = TestovaciDatabaze(slozka_.Cesta());
    }
    // Puts "--db" and the test database in front, so each administration command acts on this
    // test's database. keygen below is run without them.
    std::vector<std::string> S(std::vector<std::string> a) {
        a.insert(a.begin(), {"--db", db_});
        return a;
    }
    DocasnaSlozka slozka_;
    std::string db_;
};

TEST_F(Administrace, ServeAnswersAndStopsCleanlyOnSigterm) {
    int roura[2];
    ASSERT_EQ(pipe(roura), 0);
    const std::string& db = db_;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(roura[1], 1);
        close(roura[0]);
        // Port 0 lets the system pick a port. Only stdout is piped, and its first line carries the
        // address.
        execl(KATALIX_SERVER_BIN, KATALIX_SERVER_BIN, "--db", db.c_str(), "serve", "--listen", "127.0.0.1:0",
              nullptr);
        _exit(127);
    }
    close(roura[1]);
    std::string radek;
    char c;
    while (read(roura[0], &c, 1) == 1 && c != '\n')
        radek += c;
    const size_t dvojtecka = radek.rfind(':');
    ASSERT_NE(dvojtecka, std::string::npos) << radek;
    const auto port = static_cast<uint16_t>(std::stoi(radek.substr(dvojtecka + 1)));
    const TNWebData d =
        HttpGet(port, "/katalix/login.php?appid=4&appprefix=ktlx1&idinst=-1&verze=107&sul=abc").Polozky();
    ASSERT_NE(d.Prvni("IDInstalace"), nullptr) << radek;
    EXPECT_GT(d.Prvni("IDInstalace")->Cislo, 0);
    EXPECT_EQ(d.Prvni("Login")->Cislo, 1);
    // Logins soon after one another are counted together; an idle server still writes them within
    // about a second, without another login or its end.
    const std::string znovu =
        "/katalix/login.php?appid=4&appprefix=ktlx1&idinst=" + std::to_string(d.Prvni("IDInstalace")->Cislo) +
        "&verze=107&sul=abc";
    // These three logins plus the first one give the expected "logins\t4".
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(HttpGet(port, znovu).Kod, 200);
    bool zapsano = false;
    // Polls for up to 40 × 100 ms = 4 s, because the server writes the count on its own.
    for (int i = 0; i < 40 && !zapsano; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        zapsano = Prikaz(S({"stats"})).Vystup.find("logins\t4\n") != std::string::npos;
    }
    EXPECT_TRUE(zapsano) << Prikaz(S({"stats"})).Vystup;
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int stav = 0;
    const auto zacatek = std::chrono::steady_clock::now();
    // Waits without blocking, and gives up the test after 10 s if SIGTERM does not end the server.
    while (waitpid(pid, &stav, WNOHANG) == 0) {
        ASSERT_LT(std::chrono::steady_clock::now() - zacatek, std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(roura[0]);
    // A clean stop means a normal exit with code 0, not death by the signal.
    ASSERT_TRUE(WIFEXITED(stav));
    EXPECT_EQ(WEXITSTATUS(stav), 0);
}

TEST_F(Administrace, NewsSubmissionsApprovalMissesReleaseAndStats) {
    Vysledek v = Prikaz(S({"news", "add", "--title", "Nová verze 1.08", "--text", "Přináší opravy.", "--link",
                           "https://katalix.example.cz/novinky"}));
    ASSERT_EQ(v.Kod, 0) << v.Vystup;
    v = Prikaz(S({"news", "list"}));
    EXPECT_NE(v.Vystup.find("Nová verze 1.08"), std::string::npos) << v.Vystup;
    // A title with Han characters must make "news add" fail.
    EXPECT_NE(Prikaz(S({"news", "add", "--title", "漢字", "--text", "x", "--link", "y"})).Kod, 0);
    {
        // u is destroyed at the end of this block, before the next commands run.
        auto u = OtevriUloziste(db_);
        const auto n = u->NovinkaPo(-1);
        ASSERT_TRUE(n);
        // The title is stored in windows-1250, so it is compared with the converted literal.
        EXPECT_EQ(n->Nadpis, Cp1250("Nová verze 1.08"));
        // Installation 77 is created first, so the submission and the miss below belong to a known
        // installation.
        ASSERT_TRUE(u->VlozInstalaci(77, 1));
        Prispevek p;
        p.IdInstalace = 77;
        p.Typ = 2;
        p.Nazev = Cp1250("Pelíšky");
        p.Polozky = "[Nazev:" + p.Nazev + ":]";
        // The first submission gets id 1, which "records approve 1" refers to.
        EXPECT_EQ(u->VlozPrispevek(p), 1);
        // The miss carries time 1, far older than 30, so the prune below reports "1 misses
        // removed".
        u->ZaznamenejNenalezeni({0, 1, 77, 2, Cp1250("Hledaný film"), "", ""});
    }
    v = Prikaz(S({"submissions", "list", "--pending"}));
    EXPECT_NE(v.Vystup.find("Pelíšky"), std::string::npos) << v.Vystup;
    EXPECT_NE(v.Vystup.find("pending"), std::string::npos) << v.Vystup;
    v = Prikaz(S({"records", "approve", "1"}));
    EXPECT_EQ(v.Kod, 0) << v.Vystup;
    // Approving an id that does not exist must fail.
    EXPECT_NE(Prikaz(S({"records", "approve", "99"})).Kod, 0);
    EXPECT_EQ(Prikaz(S({"submissions", "list", "--pending"})).Vystup.find("Pelíšky"), std::string::npos);
    v = Prikaz(S({"misses", "list"}));
    EXPECT_NE(v.Vystup.find("Hledaný film"), std::string::npos) << v.Vystup;
    v = Prikaz(S({"misses", "prune", "--older-than", "30"}));
    EXPECT_EQ(v.Kod, 0);
    EXPECT_NE(v.Vystup.find("1 misses removed"), std::string::npos) << v.Vystup;
    EXPECT_EQ(Prikaz(S({"misses", "list"})).Vystup.find("Hledaný film"), std::string::npos);

    // keygen writes maker.secret. The output names that path but must not contain the key itself.
    v = Prikaz({"keygen", slozka_.Cesta() + "/maker"});
    ASSERT_EQ(v.Kod, 0) << v.Vystup;
    EXPECT_EQ(v.Vystup.find(slozka_.Cesta() + "/maker.secret") != std::string::npos, true);
    std::ifstream sk(slozka_.Cesta() + "/maker.secret");
    std::string tajny;
    // Takes the first whitespace-separated word of the secret file.
    sk >> tajny;
    EXPECT_EQ(v.Vystup.find(tajny), std::string::npos) << "the secret key is never printed";
    std::filesystem::create_directories(slozka_.Cesta() + "/rel/Data");
    std::ofstream(slozka_.Cesta() + "/rel/katalix108") << "program";
    // "data" is 4 bytes, which shows up as the size in "Soubor znaky.dat Data 4 ".
    std::ofstream(slozka_.Cesta() + "/rel/Data/znaky.dat") << "data";
    v = Prikaz(S(
        {"release", "publish", "108", slozka_.Cesta() + "/rel", "--key", slozka_.Cesta() + "/maker.secret"}));
    ASSERT_EQ(v.Kod, 0) << v.Vystup;
    EXPECT_NE(v.Vystup.find("Soubor znaky.dat Data 4 "), std::string::npos) << v.Vystup;
    // Publishing the same version a second time must fail.
    EXPECT_NE(Prikaz(S({"release", "publish", "108", slozka_.Cesta() + "/rel", "--key",
                        slozka_.Cesta() + "/maker.secret"}))
                  .Kod,
              0);
    v = Prikaz(S({"stats"}));
    ASSERT_EQ(v.Kod, 0);
    // One installation (77), the one approved record and the one release.
    EXPECT_NE(v.Vystup.find("installations\t1\n"), std::string::npos) << v.Vystup;
    EXPECT_NE(v.Vystup.find("approved records\t1\n"), std::string::npos) << v.Vystup;
    EXPECT_NE(v.Vystup.find("releases\t1\n"), std::string::npos) << v.Vystup;
    // An unknown command exits with code 2.
    EXPECT_EQ(Prikaz(S({"nonsense"})).Kod, 2);
}

} // namespace
