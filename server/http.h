#pragma once
// The HTTP side: libmicrohttpd with a thread pool, long request lines, time-outs, connection and
// per-address limits; hands every GET under the base path to the scripts.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class Skripty;
struct MHD_Daemon;

struct NastaveniHttp {
  std::string Adresa = "127.0.0.1";
  uint16_t Port = 8107;  // 0: any free port (see `Port()`)
  std::string ZakladniCesta = "/katalix/";
  unsigned Vlakna = 4;
  unsigned CasovyLimit = 30;         // seconds of silence before a connection is closed
  unsigned LimitSpojeni = 1000;      // open connections in all
  unsigned LimitSpojeniNaAdresu = 64;
  size_t MaxDelkaUri = 1 << 20;      // request line; longer ones get 414
  double PozadavkuZaSekundu = 20;    // per client address; 0 switches the limit off
  double Davka = 200;                // requests a client may send at once before the rate applies
  bool Protokol = false;             // libmicrohttpd's own error messages to stderr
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

  // Internal: one request.
  struct Pozadavek;
  int Obsluz(void* spojeni, Pozadavek& p, const char* metoda);

private:
  NastaveniHttp n_;
  Skripty& skripty_;
  OmezovacRychlosti omezovac_;
  MHD_Daemon* d_ = nullptr;
  uint16_t port_ = 0;
};
