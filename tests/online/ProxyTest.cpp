// Proxy detection and the connection test through a real tinyproxy with basic authentication.
#include <gtest/gtest.h>

#include <cstdlib>

#include "OnlineSupport.h"
#include "online/Adresy.h"
#include "online/Proxy.h"
#include "online/TNWeb.h"
#include "core/text/Cp1250.h"
#include "support/Recorder.h"

namespace {

class ProxyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PrerusitSit() = false;
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        ASSERT_TRUE(server.Spust());
        NastavAdresuServeru(server.Adresa());
        ASSERT_TRUE(proxy.Spust("jan", "tajne"));
    }
    void TearDown() override {
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
    }
    std::string Port() const { return std::to_string(proxy.Port()); }
    IsolatedHome home;
    Recorder rec;
    KatalixServer server;
    Tinyproxy proxy;
};

} // namespace

TEST(RozdelProxy, ValuesSplitIntoHostPortAndAccount) {
    struct Pripad {
        const char* hodnota;
        AdresaProxy cekane;
    };
    const Pripad pripady[] = {
        {"proxy.example.cz:8080", {"proxy.example.cz", "8080", "", ""}},
        {"a:b:8080", {"a:b", "8080", "", ""}},
        {"http://proxy.example.cz:3128/", {"proxy.example.cz", "3128", "", ""}},
        {"http://jan:tajne@proxy.example.cz:3128", {"proxy.example.cz", "3128", "jan", "tajne"}},
        {"http://jan:ta%40j%3Ane@10.0.0.1:3128/", {"10.0.0.1", "3128", "jan", "ta@j:ne"}},
        {"http://jan:a@b@proxy:1", {"proxy", "1", "jan", "a@b"}},
        {"proxy", {"proxy", "", "", ""}},
        // curl's form without a scheme: the account never stays in the host.
        {"jan:tajne@127.0.0.1:3128", {"127.0.0.1", "3128", "jan", "tajne"}},
        {"jan@proxy:1/", {"proxy", "1", "jan", ""}},
        {"jan:ta/j@ne@proxy:1", {"proxy", "1", "jan", "ta/j@ne"}},
        {"http://jan:ta/jne@proxy:1/cesta", {"proxy", "1", "jan", "ta/jne"}},
    };
    for (const Pripad& p : pripady) {
        const AdresaProxy a = RozdelProxy(p.hodnota);
        EXPECT_EQ(a.Host, p.cekane.Host) << p.hodnota;
        EXPECT_EQ(a.Port, p.cekane.Port) << p.hodnota;
        EXPECT_EQ(a.Uzivatel, p.cekane.Uzivatel) << p.hodnota;
        EXPECT_EQ(a.Heslo, p.cekane.Heslo) << p.hodnota;
    }
}

TEST_F(ProxyTest, RequestsPassOnlyWithTheRightCredentials) {
    EXPECT_TRUE(OtestujProxy(true, "127.0.0.1", "tajne", "jan", true, Port()));
    EXPECT_FALSE(OtestujProxy(true, "127.0.0.1", "spatne", "jan", true, Port()));
    EXPECT_FALSE(OtestujProxy(true, "127.0.0.1", "", "", false, Port()));
    EXPECT_TRUE(OtestujProxy(false, {}, {}, {}, false, {}));
    // A proxy that does not run fails the test.
    EXPECT_FALSE(OtestujProxy(true, "127.0.0.1", "tajne", "jan", true, std::to_string(VolnyPort())));

    // Every request takes the proxy from the settings.
    TNSetup s;
    s.NastavCislo("Proxy_Pouzivat", 1, TypFlag);
    s.NastavText("Proxy_Host", "127.0.0.1", TypText16);
    s.NastavText("Proxy_Port", Port(), TypText16);
    s.NastavCislo("Proxy_Overovat", 1, TypFlag);
    s.NastavText("Proxy_User", "jan", TypText16);
    s.NastavText("Proxy_Pass", "tajne", TypText16);
    std::string odpoved;
    TNWebData d;
    EXPECT_EQ(
        HttpSend(server.Adresa() + "login.php?appid=4&idinst=-1&verze=107", false, odpoved, &d, true, &s), 1);
    EXPECT_NE(d.Prvni("Login"), nullptr);
    s.NastavText("Proxy_Pass", "spatne", TypText16);
    HttpSend(server.Adresa() + "login.php?appid=4&idinst=-1&verze=107", false, odpoved, &d, true, &s);
    EXPECT_EQ(d.Prvni("Login"), nullptr); // the proxy's refusal page holds no items
}

TEST_F(ProxyTest, DetectionTakesTheProxyFromTheEnvironmentValue) {
    const std::string hodnota = "http://jan:tajne@127.0.0.1:" + Port() + "/";
    setenv("http_proxy", hodnota.c_str(), 1);
    TNSetup s;
    // A working direct connection: the system value is not even read.
    EXPECT_EQ(ZjistiProxy(true, true, nullptr, &s), 3);
    EXPECT_EQ(s.Text("Docasne_Proxy_Host").Str(), "");
    EXPECT_EQ(s.Cislo("Proxy_Pouzivat"), 0);

    // Without the test the value is found and split; its password is never part of the host.
    AdresaProxy a;
    EXPECT_EQ(ZjistiProxy(false, true, &a, &s), 1);
    EXPECT_EQ(s.Text("Docasne_Proxy_Host").Str(), "127.0.0.1");
    EXPECT_EQ(s.Text("Docasne_Proxy_Port").Str(), Port());
    EXPECT_EQ(a.Uzivatel, "jan");
    EXPECT_EQ(a.Heslo, "tajne");
    EXPECT_TRUE(OtestujProxy(true, a.Host, a.Heslo, a.Uzivatel, true, a.Port));

    // No direct connection and a system proxy that does not work: 1, nothing stored for use.
    NastavAdresuServeru("http://127.0.0.1:" + std::to_string(VolnyPort()) + "/katalix/");
    EXPECT_EQ(ZjistiProxy(true, true, nullptr, &s), 1);
    EXPECT_EQ(s.Cislo("Proxy_Pouzivat"), 0);
    // Nothing set: 0.
    unsetenv("http_proxy");
    EXPECT_EQ(ZjistiProxy(true, true, nullptr, &s), 0);
}

TEST_F(ProxyTest, AccountWithoutASchemeNeverReachesTheHostOrTheSettingsFile) {
    // curl's form "user:password@host:port"; no direct connection and no server behind the proxy.
    setenv("http_proxy", ("jan:tajne@127.0.0.1:" + Port()).c_str(), 1);
    NastavAdresuServeru("http://127.0.0.1:" + std::to_string(VolnyPort()) + "/katalix/");
    TNSetup s;
    EXPECT_EQ(ZjistiProxy(true, true, nullptr, &s), 1);
    EXPECT_EQ(s.Text("Docasne_Proxy_Host").Str(), "127.0.0.1");
    EXPECT_EQ(s.Text("Docasne_Proxy_Port").Str(), Port());
    const std::string soubor = home.dir() / "setup.dat";
    ASSERT_TRUE(s.UlozSoubor(soubor));
    EXPECT_NE(ReadFile(soubor).find(Maskovany("127.0.0.1")), std::string::npos);
    EXPECT_FALSE(ObsahujeCastHesla(ReadFile(soubor), "tajne"));

    // Through the proxy the server answers: the account is stored, its password only protected.
    ServerZaProxy cil;
    NastavAdresuServeru(cil.Adresa());
    EXPECT_EQ(ZjistiProxy(true, true, nullptr, &s), 2);
    EXPECT_EQ(s.Text("Proxy_Host").Str(), "127.0.0.1");
    EXPECT_EQ(s.Text("Proxy_User").Str(), "jan");
    ASSERT_TRUE(s.UlozSoubor(soubor));
    EXPECT_FALSE(ObsahujeCastHesla(ReadFile(soubor), "tajne"));
    TNSetup nactene;
    ASSERT_TRUE(nactene.NactiSoubor(soubor));
    EXPECT_EQ(nactene.Text("Proxy_Pass").Str(), "tajne");
    std::string odpoved;
    EXPECT_EQ(HttpSend(cil.Adresa() + "login.php", false, odpoved, nullptr, false, &nactene), 1);
    EXPECT_EQ(odpoved, "[ProxyTest:1:]") << "the proxy took the stored account";
}

TEST_F(ProxyTest, AccountReachesTheProxyAsUtf8FromTheTestTheSettingsAndTheDetection) {
    // tinyproxy's own login takes no Czech letter: a login in front of it asks for "jan:tajné" in
    // UTF-8, and the real katalix-server answers behind it.
    const std::string cekane = "Basic amFuOnRham7DqQ==";
    Tinyproxy bezPrihlaseni;
    ASSERT_TRUE(bezPrihlaseni.Spust("", ""));
    PrihlaseniProxy prihlaseni(bezPrihlaseni.Port(), cekane);
    const std::string port = std::to_string(prihlaseni.Port());

    // The page's test: the texts as the page holds them, in windows-1250.
    EXPECT_TRUE(OtestujProxy(true, "127.0.0.1", Cz("tajné"), "jan", true, port));
    EXPECT_FALSE(OtestujProxy(true, "127.0.0.1", Cz("tajne"), "jan", true, port));
    // A request with the stored settings.
    TNSetup s;
    s.NastavCislo("Proxy_Pouzivat", 1, TypFlag);
    s.NastavText("Proxy_Host", "127.0.0.1", TypText16);
    s.NastavText("Proxy_Port", port, TypText16);
    s.NastavCislo("Proxy_Overovat", 1, TypFlag);
    s.NastavText("Proxy_User", "jan", TypText16);
    s.NastavText("Proxy_Pass", Cz("tajné"), TypText16);
    std::string odpoved;
    TNWebData d;
    EXPECT_EQ(
        HttpSend(server.Adresa() + "login.php?appid=4&idinst=-1&verze=107", false, odpoved, &d, true, &s), 1);
    EXPECT_NE(d.Prvni("Login"), nullptr);
    // The detection from the environment (UTF-8, percent-encoded) finds the same account.
    setenv("http_proxy", ("http://jan:tajn%C3%A9@127.0.0.1:" + port + "/").c_str(), 1);
    AdresaProxy a;
    EXPECT_EQ(ZjistiProxy(false, false, &a, &s), 1);
    EXPECT_EQ(a.Heslo, Cz("tajné"));
    EXPECT_TRUE(OtestujProxy(true, a.Host, a.Heslo, a.Uzivatel, true, a.Port));

    const auto overeni = prihlaseni.Overeni();
    EXPECT_EQ(std::count(overeni.begin(), overeni.end(), cekane), 3) << "test, request, detection's account";
}
