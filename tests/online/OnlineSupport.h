#pragma once
// Real peers on 127.0.0.1 for the on-line tests: katalix-server, a server that never answers,
// tinyproxy with basic authentication and an aiosmtpd SMTP server; and one "run" of the program's
// data objects over an isolated home and an own program folder.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"
#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/contacts/TNKontakty.h"
#include "core/media/TNMediaList.h"
#include "core/setup/TNSetup.h"
#include "core/text/Kolace.h"
#include "core/users/TNUzivatele.h"

// A child process; stopped with SIGTERM (then SIGKILL) when destroyed.
class Proces {
  public:
    Proces() = default;
    ~Proces() { Zastav(); }
    Proces(const Proces&) = delete;
    Proces& operator=(const Proces&) = delete;
    // Starts argv[0] with the arguments; stdout goes to `vystup` (a file) when given.
    bool Spust(const std::vector<std::string>& argv, const std::string& vystup = {});
    void Zastav();
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// Runs a command to its end; its exit code, stdout in `vystup`.
int Spust(const std::vector<std::string>& argv, std::string* vystup = nullptr);

uint16_t VolnyPort();
// Waits until something accepts connections on the port (at most ~10 s).
bool CekejNaPort(uint16_t port);

class KatalixServer {
  public:
    KatalixServer();
    ~KatalixServer();
    bool Spust();
    void Zastav() { proces_.Zastav(); }
    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:PORT/katalix/"
    std::string Adresa() const;
    // Runs an administration command on this server's database.
    int Admin(std::vector<std::string> argumenty, std::string* vystup = nullptr);
    const TempDir& Slozka() const { return slozka_; }
    std::string Db() const { return slozka_ / "server.db"; }

  private:
    TempDir slozka_;
    Proces proces_;
    uint16_t port_ = 0;
};

// Listens on a port and never answers: a client's request stalls until it gives up.
class NemyServer {
  public:
    NemyServer();
    ~NemyServer();
    uint16_t Port() const { return port_; }

  private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// A stand-in server on 127.0.0.1 where the real one must misbehave: every request's target (path
// and query, as received) goes to the handler, which gives the body of a 200 answer and may take its
// time. Each connection has its own thread.
class ZastupnyServer {
  public:
    using Obsluha = std::function<std::string(const std::string& cil)>;
    explicit ZastupnyServer(Obsluha obsluha);
    ~ZastupnyServer();
    ZastupnyServer(const ZastupnyServer&) = delete;
    ZastupnyServer& operator=(const ZastupnyServer&) = delete;
    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:PORT/katalix/"
    std::string Adresa() const;
    // The targets received so far, in order.
    std::vector<std::string> Cile() const;

  private:
    void Obsluz(int fd);
    Obsluha obsluha_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> konec_{false};
    mutable std::mutex zamek_;
    std::vector<std::string> cile_;
    std::vector<std::thread> vlakna_;
    std::thread prijem_;
};

// GET of a whole address through libcurl without a proxy; the body, empty when nothing answered.
std::string Stahni(const std::string& adresa);

class Tinyproxy {
  public:
    // Without a user the proxy asks for no login and passes the client's Proxy-Authorization on.
    bool Spust(const std::string& uzivatel, const std::string& heslo);
    uint16_t Port() const { return port_; }

  private:
    TempDir slozka_;
    Proces proces_;
    uint16_t port_ = 0;
};

// The web server behind a proxy, as far as the proxy test needs it: answers "[ProxyTest:1:]" to a
// request that came through tinyproxy (its "Via" header) and refuses a direct one, as a server
// behind a firewall does.
class ServerZaProxy {
  public:
    ServerZaProxy();
    ~ServerZaProxy();
    ServerZaProxy(const ServerZaProxy&) = delete;
    ServerZaProxy& operator=(const ServerZaProxy&) = delete;
    // "http://127.0.0.1:PORT/katalix/"
    std::string Adresa() const;

  private:
    void Obsluz(int spojeni);
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread vlakno_;
};

// The login of a proxy in front of a real one: tinyproxy's own login knows no letters outside
// ASCII. Asks for a login as a proxy does (407), lets through only the expected
// Proxy-Authorization value and relays such a connection to the proxy behind it; keeps the value
// of every request that carried one.
class PrihlaseniProxy {
  public:
    PrihlaseniProxy(uint16_t portProxy, std::string overeni);
    ~PrihlaseniProxy();
    PrihlaseniProxy(const PrihlaseniProxy&) = delete;
    PrihlaseniProxy& operator=(const PrihlaseniProxy&) = delete;
    uint16_t Port() const { return port_; }
    std::vector<std::string> Overeni() const;

  private:
    void Obsluz(int spojeni);
    const uint16_t portProxy_;
    const std::string cekane_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex zamek_;
    std::vector<std::string> overeni_;
    std::thread vlakno_;
};

// aiosmtpd with a small handler: records each message and refuses the step it is told to.
class SmtpServer {
  public:
    // odmitnout: "" | "auth" | "mail" | "rcpt" | "data"; with a user and password the server asks
    // for a login (AUTH is offered without TLS: loopback only).
    bool Spust(const std::string& odmitnout = {}, const std::string& uzivatel = {},
               const std::string& heslo = {});
    uint16_t Port() const { return port_; }
    // The messages received, each as the raw DATA text.
    std::vector<std::string> Zpravy() const;
    // The AUTH logins that succeeded ("user:password").
    std::vector<std::string> Prihlaseni() const;

  private:
    TempDir slozka_;
    Proces proces_;
    uint16_t port_ = 0;
};

// A text as the data files store it (every byte masked).
std::string Maskovany(std::string_view text);
// Whether any four bytes of the password occur in the file's bytes, in clear or masked.
bool ObsahujeCastHesla(const std::string& bajty, std::string_view heslo);

// One run of the program's data objects, wired as the process wires them.
struct Beh {
    TNCommon common;
    TNSetup setup;
    TNUzivatele uzivatele;
    TNKontakty kontakty;
    TNMediaList media;
    TNGlobal g{TNGlobal::Objekty{&common, &setup, &uzivatele, &kontakty, &media}};
    explicit Beh(const std::string& program);
};
