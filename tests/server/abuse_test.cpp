// The server under abuse: limits that a fresh installation number does not reset, misses that
// cannot fill the disk, connections that cannot be held, and a secret key that stays secret.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "support.h"

namespace {

TEST_F(ServerTest, RecommendationLimitsHoldWhateverInstallationAsks) {
    auto n = nastaveni_;
    n.DoporuceniNaAdresu = 2;
    n.DoporuceniZaDen = 4;
    NastaveniHttp h;
    h.Port = 0;
    h.PozadavkuZaSekundu = 0;
    h.HlavickaAdresy = "X-Real-IP";
    Spust(h, n);
    const std::string text = "Ahoj, zkus program Katalix, je dobry.";
    struct Pripad {
        std::string adresa;
        int kod;
    };
    // Every request from a freshly made installation, to a fresh recipient.
    const Pripad pripady[] = {
        {"10.0.0.1", 1}, {"10.0.0.1", 1}, {"10.0.0.1", 6}, // per address
        {"10.0.0.2", 1}, {"10.0.0.3", 1},                  // the day's total is 4
        {"10.0.0.4", 6},
    };
    int i = 0;
    for (const auto& p : pripady) {
        const int32_t inst = NovaInstalace();
        const TNWebData d =
            HttpGet(server_->Port(),
                    Doporuceni(inst, "a@example.cz", "p" + std::to_string(i++) + "@example.cz", text), 30,
                    {"X-Real-IP: " + p.adresa})
                .Polozky();
        ASSERT_NE(d.Prvni("ReturnCode"), nullptr);
        EXPECT_EQ(d.Prvni("ReturnCode")->Cislo, p.kod) << p.adresa << " #" << i;
    }
    EXPECT_EQ(posta_.Zpravy.size(), 4u);
}

TEST_F(ServerTest, MissesAreKeptOnlyForKnownInstallationsAndCutToTheField) {
    const int32_t inst = NovaInstalace();
    const std::string dlouhy(5000, 'x');
    for (int64_t kdo : {int64_t{-1}, int64_t{0}, int64_t{987654321}})
        EXPECT_EQ(GetPolozky(Automaticky(kdo, 2, "Nikdo neslyset", "", "")).Prvni("PocetNalezenych")->Cislo,
                  0);
    EXPECT_TRUE(db_->Nenalezene(10).empty());
    GetPolozky(Automaticky(inst, 2, dlouhy, dlouhy, dlouhy));
    const auto chybi = db_->Nenalezene(10);
    ASSERT_EQ(chybi.size(), 1u);
    EXPECT_EQ(chybi[0].Nazev, std::string(255, 'x'));
    EXPECT_EQ(chybi[0].PuvodniNazev, std::string(255, 'x'));
    EXPECT_EQ(chybi[0].Interpret, std::string(255, 'x'));

    // Older ones go, newer ones stay.
    db_->ZaznamenejNenalezeni({0, 1000, inst, 1, "stary", "", ""});
    EXPECT_EQ(db_->SmazNenalezenePred(2000), 1);
    ASSERT_EQ(db_->Nenalezene(10).size(), 1u);
    EXPECT_EQ(db_->Nenalezene(10)[0].Nazev, std::string(255, 'x'));
}

// A raw connection to the server, for what curl would not send.
class Soket {
  public:
    explicit Soket(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        pripojeno_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Soket() { ::close(fd_); }
    bool Pripojeno() const { return pripojeno_; }
    bool Posli(const std::string& s) {
        return ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
    }
    // >0 bytes read, 0 closed by the server, -1 nothing within the time.
    ssize_t Cti(std::string& kam, int ms) {
        timeval tv{ms / 1000, (ms % 1000) * 1000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[4096];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n > 0) kam.append(buf, static_cast<size_t>(n));
        return n < 0 ? (errno == ECONNRESET ? 0 : -1) : n;
    }

  private:
    int fd_ = -1;
    bool pripojeno_ = false;
};

TEST_F(ServerTest, OtherMethodsAreRefusedBeforeTheirBodyIsRead) {
    for (const char* metoda : {"POST", "PUT", "DELETE"}) {
        Soket s(server_->Port());
        ASSERT_TRUE(s.Pripojeno());
        // A body announced but never sent: the answer must not wait for it.
        ASSERT_TRUE(
            s.Posli(std::string(metoda) +
                    " /katalix/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000000\r\n\r\n"));
        std::string odpoved;
        ASSERT_GT(s.Cti(odpoved, 3000), 0) << metoda;
        EXPECT_EQ(odpoved.rfind("HTTP/1.1 405", 0), 0u) << odpoved;
    }
    EXPECT_EQ(Get("/system/funkce/test-proxy.php").Kod, 200);
}

TEST_F(ServerTest, AClientThatTricklesBytesLosesItsConnection) {
    NastaveniHttp h;
    h.Port = 0;
    h.PozadavkuZaSekundu = 0;
    h.CasovyLimit = 30;
    h.CelkovyLimit = 2;
    Spust(h, nastaveni_);
    Soket s(server_->Port());
    ASSERT_TRUE(s.Pripojeno());
    const std::string pozadavek = "GET /katalix/login.php?" + std::string(200, 'a');
    const auto zacatek = std::chrono::steady_clock::now();
    bool zavreno = false;
    // One byte every 200 ms: never idle, never done.
    for (size_t i = 0; i < pozadavek.size() && !zavreno; ++i) {
        if (!s.Posli(pozadavek.substr(i, 1))) {
            zavreno = true;
            break;
        }
        std::string x;
        zavreno = s.Cti(x, 200) == 0;
        if (std::chrono::steady_clock::now() - zacatek > std::chrono::seconds(10)) break;
    }
    EXPECT_TRUE(zavreno);
    EXPECT_LT(std::chrono::steady_clock::now() - zacatek, std::chrono::seconds(6));
    // An honest client is served as before.
    EXPECT_EQ(Get("/system/funkce/test-proxy.php").Kod, 200);
}

TEST_F(ServerTest, ConnectionsAreBoundedByTheMemoryTheyMayHold) {
    NastaveniHttp h;
    h.Port = 0;
    h.PozadavkuZaSekundu = 0;
    h.Vlakna = 1;
    h.MaxDelkaUri = 1024;
    h.MaxPamet = 3 * (1024 + 64 * 1024); // room for three whole requests
    h.LimitSpojeniNaAdresu = 0;
    Spust(h, nastaveni_);
    EXPECT_EQ(server_->LimitSpojeni(), 3u);
    {
        // Three clients that send half a request and wait hold every slot the memory allows.
        std::vector<std::unique_ptr<Soket>> drzi;
        for (int i = 0; i < 3; ++i) {
            drzi.push_back(std::make_unique<Soket>(server_->Port()));
            ASSERT_TRUE(drzi.back()->Pripojeno());
            ASSERT_TRUE(drzi.back()->Posli("GET /katalix/login.php?"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(HttpGet(server_->Port(), "/system/funkce/test-proxy.php", 1).Kod, -1);
    }
    // Their slots are free again.
    EXPECT_EQ(HttpGet(server_->Port(), "/system/funkce/test-proxy.php", 10).Kod, 200);
}

} // namespace
