#pragma once
// The HTTP side: libmicrohttpd with a thread pool, long request lines, time-outs, connection and
// per-address limits; hands every GET under the base path to the scripts.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

class Skripty;
struct MHD_Daemon;
struct MHD_Connection;

struct NastaveniHttp {
    std::string Adresa = "127.0.0.1";
    uint16_t Port = 8107; // 0: any free port (see `Port()`)
    std::string ZakladniCesta = "/katalix/";
    unsigned Vlakna = 4;
    unsigned CasovyLimit = 30;    // seconds of silence before a connection is closed
    unsigned CelkovyLimit = 60;   // seconds for a whole request, from its first byte to its answer
    unsigned LimitSpojeni = 1000; // open connections in all
    unsigned LimitSpojeniNaAdresu = 64;
    size_t MaxDelkaUri = 1 << 20; // request line; longer ones get 414
    // Every connection may hold a whole request line: fewer connections are taken than this allows.
    size_t MaxPamet = size_t{384} << 20;
    // A header in which a trusted reverse proxy names the real client (X-Real-IP); empty: the peer.
    std::string HlavickaAdresy;
    double PozadavkuZaSekundu = 20; // per client address; 0 switches the limit off
    double Davka = 200;             // requests a client may send at once before the rate applies
    bool Protokol = false;          // libmicrohttpd's own error messages to stderr
};

// Token bucket per client address.
class OmezovacRychlosti {
  public:
    OmezovacRychlosti(double zaSekundu, double davka) : rychlost_(zaSekundu), davka_(davka) {}
    bool Povol(const std::string& adresa, std::chrono::steady_clock::time_point ted);

  private:
    struct Kbelik {
        double Tokeny;
        std::chrono::steady_clock::time_point Posledni;
    };
    double rychlost_, davka_;
    std::mutex m_;
    std::unordered_map<std::string, Kbelik> kbeliky_;
};

class HttpServer {
  public:
    HttpServer(NastaveniHttp n, Skripty& s);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool Spust(std::string& chyba);
    void Zastav();
    uint16_t Port() const { return port_; }
    unsigned LimitSpojeni() const { return limitSpojeni_; } // after the memory bound

    // Internal: one request, and the connections' clocks.
    struct Pozadavek;
    int Obsluz(void* spojeni, Pozadavek& p, const char* metoda);
    int Odmitni(void* spojeni, const char* metoda);
    void SpojeniZacalo(MHD_Connection* c);
    void PozadavekSkoncil(MHD_Connection* c);
    void SpojeniSkoncilo(MHD_Connection* c);

  private:
    void Hlidej();
    std::string AdresaKlienta(MHD_Connection* c) const;

    NastaveniHttp n_;
    Skripty& skripty_;
    OmezovacRychlosti omezovac_;
    MHD_Daemon* d_ = nullptr;
    uint16_t port_ = 0;
    unsigned limitSpojeni_ = 0;
    // A request that takes longer than the whole-request limit loses its connection: the idle
    // time-out alone lets a client that trickles one byte at a time keep a slot for ever.
    struct Hodiny {
        int Fd;
        std::chrono::steady_clock::time_point Zacatek;
    };
    std::mutex hodinyM_;
    std::condition_variable konec_;
    bool konci_ = false;
    std::unordered_map<MHD_Connection*, Hodiny> hodiny_;
    std::thread hlidac_;
};
