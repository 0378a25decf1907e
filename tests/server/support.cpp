/*
 * Helpers shared by the server tests: a loopback HTTP GET client built on libcurl, a temporary
 * directory removed with its contents, and a gtest fixture that opens the storage, starts the
 * scripts and HTTP server on it, and builds request paths for each endpoint. Storage, scripts and
 * server hold references to one another, so the fixture creates them in that order and destroys
 * them in reverse.
 */
#include "support.h"

#include "postgres.h"

#include <curl/curl.h>
#include <sodium.h>
#include <stdlib.h>

#include <filesystem>

namespace {

// libcurl write callback: appends each chunk to the std::string passed as CURLOPT_WRITEDATA and
// returns the full byte count, since a smaller return makes libcurl abort the transfer.
size_t Pripis(char* data, size_t velikost, size_t pocet, void* ud) {
    static_cast<std::string*>(ud)->append(data, velikost * pocet);
    return velikost * pocet;
}

// A namespace-scope instance, so curl and libsodium are initialised once before any test runs, and
// curl is cleaned up at exit; a failed sodium_init aborts the whole run.
struct Inicializace {
    Inicializace() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        if (sodium_init() < 0) std::abort();
    }
    ~Inicializace() { curl_global_cleanup(); }
} inicializace;

} // namespace

// The timeout is in seconds (CURLOPT_TIMEOUT), and each string in hlavicky is a complete "Name:
// value" header line.
HttpOdpoved HttpGet(uint16_t port, const std::string& cesta, long casovyLimit,
                    const std::vector<std::string>& hlavicky) {
    HttpOdpoved o;
    CURL* c = curl_easy_init();
    curl_slist* seznam = nullptr;
    for (const auto& h : hlavicky)
        seznam = curl_slist_append(seznam, h.c_str());
    if (seznam) curl_easy_setopt(c, CURLOPT_HTTPHEADER, seznam);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + cesta;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Pripis);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &o.Telo);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, casovyLimit);
    // Keeps libcurl from using signals for its timeout, because the server runs its own threads in
    // the same process.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT,
                     "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)");
    // Kod stays the HTTP status on any completed exchange, including 4xx and 5xx; -1 means no
    // response arrived at all.
    if (curl_easy_perform(c) == CURLE_OK)
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &o.Kod);
    else
        o.Kod = -1;
    curl_easy_cleanup(c);
    // Freed only after the easy handle is cleaned up, because the handle uses the header list
    // until then.
    curl_slist_free_all(seznam);
    return o;
}

DocasnaSlozka::DocasnaSlozka() {
    std::string vzor = (std::filesystem::temp_directory_path() / "katalix-server-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in the buffer itself, which is why vzor then holds the created
    // directory's path.
    if (!mkdtemp(vzor.data())) std::abort();
    cesta_ = vzor;
}

DocasnaSlozka::~DocasnaSlozka() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(cesta_, ec);
}

void ServerTest::SetUp() {
    if (testpg::Zapnuto() && !testpg::DuvodPreskoceni().empty()) GTEST_SKIP() << testpg::DuvodPreskoceni();
    adresaDb_ = TestovaciDatabaze(slozka_.Cesta());
    db_ = OtevriUloziste(adresaDb_);
    NastaveniHttp h;
    h.Port = 0;
    h.PozadavkuZaSekundu = 0;
    h.Vlakna = 2;
    nastaveni_.SlozkaVydani = slozka_.Cesta() + "/releases";
    nastaveni_.Homepage = "https://katalix.example.cz/";
    nastaveni_.DoporuceniNaInstalaci = 100;
    nastaveni_.DoporuceniNaPrijemce = 100;
    nastaveni_.DoporuceniNaAdresu = 100;
    nastaveni_.DoporuceniZaDen = 10000;
    Spust(h, nastaveni_);
}

void ServerTest::TearDown() {
    // Reverse order of creation: the server refers to the scripts, and the scripts refer to the
    // storage.
    server_.reset();
    skripty_.reset();
    db_.reset();
}

void ServerTest::Spust(NastaveniHttp h, NastaveniSkriptu s) {
    // The old server goes first because it still refers to the Skripty that the next line
    // replaces.
    server_.reset();
    nastaveni_ = s;
    skripty_ = std::make_unique<Skripty>(*db_, posta_, s);
    server_ = std::make_unique<HttpServer>(h, *skripty_);
    std::string chyba;
    ASSERT_TRUE(server_->Spust(chyba)) << chyba;
}

TNWebData ServerTest::GetPolozky(const std::string& cesta) {
    const HttpOdpoved o = Get(cesta);
    // The path is cut to 200 characters so long query strings do not flood the failure message.
    EXPECT_EQ(o.Kod, 200) << cesta.substr(0, 200);
    return o.Polozky();
}

std::string ServerTest::Login(int64_t idinst) {
    return "/katalix/login.php?appid=4&appprefix=ktlx1&idinst=" + std::to_string(idinst) +
           "&verze=107&sul=abc";
}

std::string ServerTest::Novinky(int64_t idinst, int64_t cas, int64_t id) {
    return "/katalix/novinky.php?appid=4&idinst=" + std::to_string(idinst) + "&verze=" + KodujUrl("107") +
           "&cas=" + std::to_string(cas) + "&id=" + std::to_string(id);
}

std::string ServerTest::Automaticky(int64_t idinst, int typ, const std::string& nazev,
                                    const std::string& puvodni, const std::string& interpret) {
    const std::string i = std::to_string(idinst);
    return "/katalix/automaticky-vyplnit.php?idinst=" + i + "&OdPozice=-1&Typ=" + std::to_string(typ) +
           "&Nazev=" + KodujUrl(nazev) + "&PuvodniNazev=" + KodujUrl(puvodni) +
           "&Interpret=" + KodujUrl(interpret) + "&appid=4&appprefix=ktlx1&idinst=" + i +
           "&verze=107&sul=abc";
}

std::string ServerTest::Doporuceni(int64_t idinst, const std::string& email, const std::string& prijemce,
                                   const std::string& zprava) {
    return "/katalix/odeslat-doporuceni.php?idinst=" + std::to_string(idinst) + "&email=" + KodujUrl(email) +
           "&email_prijemce=" + KodujUrl(prijemce) + "&zprava=" + KodujUrl(zprava);
}

std::string ServerTest::Upload(int64_t idinst, int64_t idZaznamu, int typ,
                               const std::vector<std::pair<std::string, std::string>>& texty,
                               const std::vector<std::pair<std::string, std::string>>& cisla) {
    std::string s = "/katalix/uloz-mediaitem.php?appid=4&appprefix=ktlx1&idinst=" + std::to_string(idinst) +
                    "&verze=107&IDZaznamu=" + KodujUrl(std::to_string(idZaznamu)) +
                    "&Typ=" + KodujUrl(std::to_string(typ));
    for (const auto& [k, v] : texty)
        s += "&" + k + "=" + KodujUrl(v);
    for (const auto& [k, v] : cisla)
        s += "&" + k + "=" + v;
    return s;
}

int32_t ServerTest::NovaInstalace() {
    // An idinst of -1 asks the login endpoint for a new installation; if IDInstalace is missing,
    // the test fails and 0 is returned.
    const TNWebData d = GetPolozky(Login(-1));
    const auto* p = d.Prvni("IDInstalace");
    EXPECT_NE(p, nullptr);
    return p ? p->Cislo : 0;
}
