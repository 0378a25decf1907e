// The HTTP client against a real katalix-server, a server that never answers and the answer parser
// on hostile input.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "OnlineSupport.h"
#include "core/text/Cp1250.h"
#include "online/Adresy.h"
#include "online/TNWeb.h"
#include "support/Recorder.h"

using namespace std::chrono_literals;

namespace {

class WebTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PrerusitSit() = false;
        ASSERT_TRUE(server.Spust());
        NastavAdresuServeru(server.Adresa());
    }
    KatalixServer server;
};

} // namespace

TEST_F(WebTest, GetParsesTheServerAnswerAndKeepsTheRawDocument) {
    TNWeb w;
    ASSERT_EQ(w.Pozadavek(server.Adresa() + "login.php?appid=4&appprefix=ktlx1&idinst=-1&verze=107&sul=abc",
                          "GET", false, false, false, {}, true),
              1);
    ASSERT_TRUE(w.Data);
    EXPECT_EQ(w.Stav, 200);
    const TNWebDataItem* login = w.Data->Prvni("Login");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->Cislo, 1);
    ASSERT_NE(w.Data->Prvni("IDInstalace"), nullptr);
    EXPECT_GT(w.Data->Prvni("IDInstalace")->Cislo, 0);
    EXPECT_NE(w.Odpoved.find("[Login:1:]"), std::string::npos);
}

TEST_F(WebTest, FailuresGiveTheDocumentedResults) {
    NemyServer nemy;
    struct Pripad {
        const char* popis;
        std::string adresa;
        LimityPozadavku limity;
        int32_t vysledek;
    };
    LimityPozadavku maly;
    maly.MaxOdpoved = 8; // the login answer is longer
    LimityPozadavku kratky;
    kratky.CelkemMs = 300;
    const Pripad pripady[] = {
        {"nobody listens", "http://127.0.0.1:" + std::to_string(VolnyPort()) + "/x", {}, -1},
        {"answer above the size limit", server.Adresa() + "login.php?appid=4&idinst=-1", maly, -1},
        {"server never answers", "http://127.0.0.1:" + std::to_string(nemy.Port()) + "/x", kratky, -1},
        {"not an HTTP address", "file:///etc/passwd", {}, -1},
    };
    for (const Pripad& p : pripady) {
        TNWeb w;
        w.Limity = p.limity;
        EXPECT_EQ(w.Pozadavek(p.adresa, "GET", false, false, false, {}, true), p.vysledek) << p.popis;
        EXPECT_EQ(w.Odpoved, "") << p.popis;
    }
}

TEST_F(WebTest, ClosingAbortsAStalledRequestAtOnce) {
    NemyServer nemy;
    TNWeb w; // default time-outs: a minute
    std::thread zavreni([] {
        std::this_thread::sleep_for(300ms);
        PrerusitSit() = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const int32_t r = w.Pozadavek("http://127.0.0.1:" + std::to_string(nemy.Port()) + "/x", "GET", false,
                                  false, false, {}, false);
    const auto trvani = std::chrono::steady_clock::now() - start;
    zavreni.join();
    EXPECT_EQ(r, -1);
    EXPECT_LT(trvani, 1s);
    // Requests after the close fail without waiting.
    EXPECT_EQ(w.Pozadavek(server.Adresa() + "login.php", "GET", false, false, false, {}, false), -1);
    PrerusitSit() = false;
}

TEST_F(WebTest, HttpReturnShowsTheDocumentedMessages) {
    Recorder rec;
    std::string zprava;
    // The recommendation with an invalid address: the server's code and text.
    const int32_t kod =
        HttpReturn(server.Adresa() + "odeslat-doporuceni.php?idinst=1&email=x&email_prijemce=y&zprava=a",
                   true, true, zprava);
    EXPECT_GT(kod, 1);
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].titulek, "Chyba");
    EXPECT_EQ(rec.zpravy[0].text, zprava);
    EXPECT_FALSE(zprava.empty());
    EXPECT_EQ(rec.maxKurzor, 1);

    // No server: -2 and the connection message.
    NastavAdresuServeru("http://127.0.0.1:" + std::to_string(VolnyPort()) + "/katalix/");
    EXPECT_EQ(HttpReturn(AdresaServeru() + "odeslat-doporuceni.php", false, true, zprava), -2);
    ASSERT_EQ(rec.zpravy.size(), 2u);
    EXPECT_EQ(rec.zpravy[1].TextUtf8(),
              "Spojení se serverem se nepodařilo navázat (-2)!\nZkontrolujte, zda jste "
              "připojeni k internetu a opakujte akci.");
    // A document without the code: -1.
    EXPECT_EQ(HttpReturn(server.Adresa() + "login.php?appid=4&idinst=-1", false, true, zprava), -1);
    EXPECT_NE(rec.zpravy.back().TextUtf8().find("(-1)!"), std::string::npos);
}

// A hostile answer of unclosed items must not stall the thread: with a quadratic parse this 1 MB
// answer would take minutes; the CTest time-out fails it.
TEST(RozlozHostile, MegabyteOfUnclosedItemsIsParsedAndTheItemsBeforeItKept) {
    std::string s = "[Login:1:][IDInstalace:7:]";
    while (s.size() < (1u << 20))
        s += "[a:";
    s += "x]"; // a "]" without ":" before it closes nothing
    TNWebData d;
    ASSERT_EQ(d.Rozloz(s), 2);
    EXPECT_EQ(d.Polozka(1).Cislo, 7);
    std::string bez(1u << 20, ':');
    bez[0] = '[';
    EXPECT_EQ(d.Rozloz(bez), 0);
    std::string zavorky(1u << 20, '[');
    EXPECT_EQ(d.Rozloz(zavorky), 0);
}
