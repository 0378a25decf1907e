// The main-thread dispatcher at close: a thread that hands work over exactly while the window
// closes must never hold up the close that joins it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "UiSupport.h"
#include "online/Adresy.h"
#include "online/TNWeb.h"
#include "online/TOnline.h"

namespace {

// Hands work to the main thread without pause until the dispatcher refuses it.
class Predavajici : public TNGlobal::Vlakno {
  public:
    Predavajici() {
        vlakno_ = std::thread([this] {
            while (seam::Dispecer().NaHlavnimVlakne([this] { ++provedeno; })) {
            }
        });
    }
    ~Predavajici() override { Ukonci(); }
    void Ukonci() override {
        if (vlakno_.joinable()) vlakno_.join();
    }
    std::atomic<int> provedeno{0};

  private:
    std::thread vlakno_;
};

} // namespace

TEST_F(OknoTest, HandOversDuringTheCloseNeverDeadlock) {
    int provedeno = 0;
    for (int i = 0; i < 60; ++i) {
        G().Zavira = false;
        Databaze().Upraveno = false;
        Otevri();
        auto vlakno = std::make_unique<Predavajici>();
        auto* p = vlakno.get();
        G().Online = std::move(vlakno);
        // Let some hand-overs through, then close while the thread keeps handing over.
        for (int n = 0; n < 1 + i % 5; ++n)
            QCoreApplication::processEvents();
        EXPECT_TRUE(okno->close());
        provedeno += p->provedeno.load();
        // The close joined it.
        G().Online.reset();
        okno.reset();
    }
    EXPECT_GT(provedeno, 0);
}

TEST_F(OknoTest, ClosingWhileTheServerStallsEndsWithinASecond) {
    // A server that accepts and never answers: the login request waits.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t d = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &d);
    ::listen(fd, 16);
    NastavAdresuServeru("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/katalix/");
    PrerusitSit() = false;
    Nastaveni().NastavCislo("Proxy_AutomatickyZjisteno", 1, TypFlag);
    G().Online.reset();
    G().Zvuk.reset();
    Otevri();
    okno->timerStartTimer(); // the start timer starts the on-line and sound threads
    auto* online = dynamic_cast<TOnline*>(G().Online.get());
    ASSERT_NE(online, nullptr);
    ASSERT_NE(G().Zvuk, nullptr);
    QTest::qWait(500);
    EXPECT_TRUE(online->Bezi());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(okno->close());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(online->Bezi()) << "no thread outlives the window";
    G().Online.reset();
    G().Zvuk.reset();
    okno.reset();
    ::close(fd);
    PrerusitSit() = false;
}
