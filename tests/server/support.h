#pragma once
// A server on 127.0.0.1 with a free port and a temporary database, and the program's requests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/web/webdata.h"
#include "server/http.h"
#include "server/mail.h"
#include "server/scripts.h"
#include "server/storage.h"

struct HttpOdpoved {
    long Kod = 0; // -1: no answer at all
    std::string Telo;
    TNWebData Polozky() const {
        TNWebData d;
        d.Rozloz(Telo);
        return d;
    }
};

HttpOdpoved HttpGet(uint16_t port, const std::string& cesta, long casovyLimit = 30,
                    const std::vector<std::string>& hlavicky = {});

class DocasnaSlozka {
  public:
    DocasnaSlozka();
    ~DocasnaSlozka();
    const std::string& Cesta() const { return cesta_; }

  private:
    std::string cesta_;
};

// Keeps every message instead of sending it.
class ZachycenaPosta : public Posta {
  public:
    bool Odesli(const std::string& od, const std::string& komu, const std::string& zprava,
                std::string&) override {
        Zpravy.push_back({od, komu, zprava});
        return !Selhat;
    }
    struct Zprava {
        std::string Od, Komu, Text;
    };
    std::vector<Zprava> Zpravy;
    bool Selhat = false;
};

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // (Re)starts the server with these settings (rate limits are off unless a test sets them).
    void Spust(NastaveniHttp h, NastaveniSkriptu s);
    HttpOdpoved Get(const std::string& cesta) { return HttpGet(server_->Port(), cesta); }
    TNWebData GetPolozky(const std::string& cesta);

    // The program's requests, byte for byte as it builds them.
    static std::string Login(int64_t idinst);
    static std::string Novinky(int64_t idinst, int64_t cas, int64_t id);
    static std::string Automaticky(int64_t idinst, int typ, const std::string& nazev,
                                   const std::string& puvodni, const std::string& interpret);
    static std::string Doporuceni(int64_t idinst, const std::string& email, const std::string& prijemce,
                                  const std::string& zprava);
    // Pairs in the order of the upload table: texts and lists are encoded, numbers are not.
    static std::string Upload(int64_t idinst, int64_t idZaznamu, int typ,
                              const std::vector<std::pair<std::string, std::string>>& texty,
                              const std::vector<std::pair<std::string, std::string>>& cisla = {});
    int32_t NovaInstalace();

    DocasnaSlozka slozka_;
    std::string adresaDb_; // a SQLite file or a PostgreSQL address
    std::unique_ptr<Uloziste> db_;
    ZachycenaPosta posta_;
    std::unique_ptr<Skripty> skripty_;
    std::unique_ptr<HttpServer> server_;
    NastaveniSkriptu nastaveni_;
};
