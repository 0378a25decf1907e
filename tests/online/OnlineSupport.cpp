/*
 * Supports the online tests with child processes and small loopback servers. Proces starts one
 * program with fork and execv and stops it with SIGTERM, then SIGKILL; the free Spust runs a
 * program to completion and captures its output. The server binary, the HTTP proxy and the Python
 * SMTP server run as children on ports found through VolnyPort, a log line or CekejNaPort. The
 * in-process servers each listen on a socket from Naslouchej. Those with threads poll every 50 ms
 * against a stop flag, so each destructor sets the flag and joins before closing the socket.
 * Maskovany and ObsahujeCastHesla let tests look for password fragments in captured bytes.
 */
#include "OnlineSupport.h"

#include "core/io/Kodovani.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "online/TNWeb.h"

namespace fs = std::filesystem;

namespace {

// Builds the null-terminated array execv needs. The pointers borrow from the strings in a, so a
// must outlive the exec call.
std::vector<char*> Argv(const std::vector<std::string>& a) {
    std::vector<char*> v;
    for (const auto& s : a)
        v.push_back(const_cast<char*>(s.c_str()));
    v.push_back(nullptr);
    return v;
}

} // namespace

// Any child already running is stopped first, so one Proces tracks at most one pid.
bool Proces::Spust(const std::vector<std::string>& argv, const std::string& vystup) {
    Zastav();
    auto args = Argv(argv);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    // In the child, stdout and stderr go to the log file when one is named; if open fails, the
    // child keeps the parent's outputs. execv does not search PATH, so argv[0] must be a full
    // path, and a failed exec exits with 127.
    if (pid == 0) {
        if (!vystup.empty()) {
            const int fd = ::open(vystup.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // The parent returns true even if exec later fails; that failure shows only as exit code 127
    // in the child.
    pid_ = pid;
    return true;
}

// Waits up to 100 × 20 ms, about 2 s, for a SIGTERM exit before SIGKILL. The blocking waitpid
// reaps the child either way.
void Proces::Zastav() {
    // pid_ is -1 after every stop, so repeated calls do nothing.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Runs a program to completion and captures only its stdout, because stderr is not redirected.
// Returns the exit code, or -1 if the pipe or fork fails or the child dies from a signal.
int Spust(const std::vector<std::string>& argv, std::string* vystup) {
    int trubka[2];
    if (::pipe(trubka) != 0) return -1;
    auto args = Argv(argv);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(trubka[1], 1);
        ::close(trubka[0]);
        ::close(trubka[1]);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(trubka[1]);
    std::string s;
    char buf[4096];
    ssize_t n;
    // read sees EOF only after every write end closes; the parent's own write end is already
    // closed, so the loop ends when the child does.
    while ((n = ::read(trubka[0], buf, sizeof buf)) > 0)
        s.append(buf, size_t(n));
    ::close(trubka[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (vystup) *vystup = s;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binding to port 0 lets the kernel choose a free port, which getsockname reads back. The socket
// is then closed, so the port is free but nothing listens on it.
uint16_t VolnyPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t d = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &d);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Tries to connect up to 500 times, 20 ms apart (about 10 s), with a new socket each time, and
// returns true on the first success.
bool CekejNaPort(uint16_t port) {
    for (int i = 0; i < 500; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// ---- katalix-server ----

KatalixServer::KatalixServer() = default;
KatalixServer::~KatalixServer() {
    proces_.Zastav();
}

// The server is told to listen on port 0, so the real port is known only from its log.
bool KatalixServer::Spust() {
    const std::string log = slozka_ / "server.log";
    fs::create_directories(slozka_ / "releases");
    if (!proces_.Spust({KATALIX_SERVER_BIN, "--db", Db(), "serve", "--listen", "127.0.0.1:0", "--rate", "0",
                        "--threads", "4", "--releases", slozka_ / "releases", "--homepage",
                        "http://127.0.0.1/katalix-domov/"},
                       log))
        return false;
    // The server prints its address once it listens.
    const std::regex re("listening on http://127\\.0\\.0\\.1:([0-9]+)/");
    // The whole log is reread on each try, up to 500 times 20 ms apart. The first match gives the
    // port from capture group 1.
    for (int i = 0; i < 500; ++i) {
        std::ifstream f(log);
        std::stringstream ss;
        ss << f.rdbuf();
        std::smatch m;
        const std::string s = ss.str();
        if (std::regex_search(s, m, re)) {
            port_ = uint16_t(std::stoi(m[1]));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string KatalixServer::Adresa() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/katalix/";
}

// Prepends the binary and the same --db the running server uses, then runs the command to
// completion. The leading :: is needed because inside this class the name Spust would find the
// member.
int KatalixServer::Admin(std::vector<std::string> argumenty, std::string* vystup) {
    argumenty.insert(argumenty.begin(), {KATALIX_SERVER_BIN, "--db", Db()});
    return ::Spust(argumenty, vystup);
}

// ---- a server that never answers ----

namespace {
// A listening socket on a free port of 127.0.0.1.
int Naslouchej(uint16_t& port) {
    // SOCK_CLOEXEC keeps the listening socket out of children later started through execv. Unlike
    // VolnyPort, the socket keeps listening, so the port stays taken.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t d = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &d);
    port = ntohs(a.sin_port);
    ::listen(fd, 64);
    return fd;
}
} // namespace

// The kernel completes the handshakes; nobody ever reads or answers.
NemyServer::NemyServer() {
    // Nobody calls accept, so clients connect through the backlog and then wait for a reply until
    // their own timeout.
    fd_ = Naslouchej(port_);
}

NemyServer::~NemyServer() {
    ::close(fd_);
}

// ---- a stand-in server ----

ZastupnyServer::ZastupnyServer(Obsluha obsluha) : obsluha_(std::move(obsluha)) {
    fd_ = Naslouchej(port_);
    // The 50 ms poll lets the loop see konec_ without a connection arriving. Each accepted
    // connection gets its own thread, kept in vlakna_ under zamek_.
    prijem_ = std::thread([this] {
        while (!konec_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::lock_guard z(zamek_);
            vlakna_.emplace_back([this, c] { Obsluz(c); });
        }
    });
}

// The accept thread is joined first so no new thread joins vlakna_. Connection threads are swapped
// out under the lock and joined outside it; each sees konec_ within 50 ms.
ZastupnyServer::~ZastupnyServer() {
    konec_ = true;
    prijem_.join();
    std::vector<std::thread> v;
    {
        std::lock_guard z(zamek_);
        v.swap(vlakna_);
    }
    for (auto& t : v)
        t.join();
    ::close(fd_);
}

std::string ZastupnyServer::Adresa() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/katalix/";
}

std::vector<std::string> ZastupnyServer::Cile() const {
    std::lock_guard z(zamek_);
    return cile_;
}

void ZastupnyServer::Obsluz(int fd) {
    std::string pozadavek;
    char buf[4096];
    // Reads until the end of the request head or 4 MiB, whichever comes first.
    while (pozadavek.find("\r\n\r\n") == std::string::npos && pozadavek.size() < (4u << 20)) {
        pollfd p{fd, POLLIN, 0};
        if (konec_ || ::poll(&p, 1, 50) < 0) break;
        // A poll timeout leaves revents empty and the loop goes round to check konec_ again.
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        pozadavek.append(buf, size_t(n));
    }
    // The target lies between the first two spaces, e.g. "GET /katalix/a HTTP/1.1" gives
    // "/katalix/a". Without two spaces nothing is recorded and the connection closes without a
    // reply.
    const size_t z = pozadavek.find(' '), k = pozadavek.find(' ', z + 1);
    if (z != std::string::npos && k != std::string::npos) {
        const std::string cil = pozadavek.substr(z + 1, k - z - 1);
        {
            std::lock_guard l(zamek_);
            cile_.push_back(cil);
        }
        // The handler runs outside the lock.
        const std::string telo = obsluha_(cil);
        const std::string odpoved =
            "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(telo.size()) +
            "\r\n\r\n" + telo;
        size_t poslano = 0;
        // send is repeated for partial writes. MSG_NOSIGNAL makes a closed peer give an error
        // instead of SIGPIPE.
        while (poslano < odpoved.size()) {
            const ssize_t n = ::send(fd, odpoved.data() + poslano, odpoved.size() - poslano, MSG_NOSIGNAL);
            if (n <= 0) break;
            poslano += size_t(n);
        }
    }
    ::close(fd);
}

// Returns the body only when Pozadavek returns 1; on any other result it returns an empty string,
// so an empty body and a failure look alike.
std::string Stahni(const std::string& adresa) {
    TNWeb w;
    return w.Pozadavek(adresa, "GET", false, false, false, {}, false) == 1 ? w.Odpoved : std::string();
}

// ---- tinyproxy ----

bool Tinyproxy::Spust(const std::string& uzivatel, const std::string& heslo) {
    port_ = VolnyPort();
    const std::string konf = slozka_ / "tinyproxy.conf";
    std::ofstream f(konf);
    f << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
      << "LogLevel Error\nLogFile \"" << (slozka_ / "tinyproxy.log") << "\"\nPidFile \""
      << (slozka_ / "tinyproxy.pid") << "\"\n";
    if (!uzivatel.empty()) f << "BasicAuth " << uzivatel << " " << heslo << "\n";
    f.close();
    if (!proces_.Spust({"/usr/bin/tinyproxy", "-d", "-c", konf}, slozka_ / "out.log")) return false;
    return CekejNaPort(port_);
}

// ---- the server behind the proxy and the proxy's login ----

namespace {

// Accepts connections until stopped; each is served to its end.
std::thread Prijimej(int fd, std::atomic<bool>& stop, std::function<void(int)> obsluz) {
    // stop is captured by reference, so the flag must outlive the thread; both owners join the
    // thread in their destructors. Each connection is served on this thread, one at a time.
    return std::thread([fd, &stop, obsluz = std::move(obsluz)] {
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int s = ::accept(fd, nullptr, nullptr);
            if (s >= 0) obsluz(s);
        }
    });
}

// The request head (up to the empty line).
std::string CtiHlavicku(int s) {
    // Stops at the empty line, 64 KiB, 5 s without data or a closed peer. The result may lack the
    // empty line and may include bytes read past it.
    std::string pozadavek;
    char buf[4096];
    while (pozadavek.find("\r\n\r\n") == std::string::npos && pozadavek.size() < (64u << 10)) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = ::recv(s, buf, sizeof buf, 0);
        if (n <= 0) break;
        pozadavek.append(buf, size_t(n));
    }
    return pozadavek;
}

// A header's value; names compare without case.
std::optional<std::string> Hlavicka(const std::string& pozadavek, std::string nazev) {
    std::string mala = pozadavek;
    for (char& c : mala)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const size_t i = mala.find("\r\n" + nazev + ":");
    if (i == std::string::npos) return std::nullopt;
    // i + 3 + nazev.size() skips the CRLF, the name and the colon; leading spaces are then
    // skipped. E.g. "\r\nVia: 1.1 p\r\n" gives "1.1 p".
    const size_t od = pozadavek.find_first_not_of(' ', i + 3 + nazev.size());
    return pozadavek.substr(od, pozadavek.find("\r\n", od) - od);
}

// hlavicky is appended right after the status line, so a non-empty value must start with CRLF. The
// reply goes out in a single send.
void Odpovez(int s, const std::string& stav, const std::string& hlavicky, const std::string& telo) {
    const std::string odpoved =
        stav + hlavicky + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(telo.size()) +
        "\r\nConnection: close\r\n\r\n" + telo;
    ::send(s, odpoved.data(), odpoved.size(), MSG_NOSIGNAL);
}

} // namespace

ServerZaProxy::ServerZaProxy() {
    fd_ = Naslouchej(port_);
    vlakno_ = Prijimej(fd_, stop_, [this](int s) { Obsluz(s); });
}

ServerZaProxy::~ServerZaProxy() {
    stop_ = true;
    vlakno_.join();
    ::close(fd_);
}

std::string ServerZaProxy::Adresa() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/katalix/";
}

void ServerZaProxy::Obsluz(int s) {
    // A proxy adds a Via header when it forwards a request, so only proxied requests get 200;
    // direct ones get 403.
    if (Hlavicka(CtiHlavicku(s), "via"))
        Odpovez(s, "HTTP/1.0 200 OK", "", "[ProxyTest:1:]");
    else
        Odpovez(s, "HTTP/1.0 403 Forbidden", "", "direct requests refused");
    ::close(s);
}

PrihlaseniProxy::PrihlaseniProxy(uint16_t portProxy, std::string overeni)
    : portProxy_(portProxy), cekane_(std::move(overeni)) {
    fd_ = Naslouchej(port_);
    vlakno_ = Prijimej(fd_, stop_, [this](int s) { Obsluz(s); });
}

PrihlaseniProxy::~PrihlaseniProxy() {
    stop_ = true;
    vlakno_.join();
    ::close(fd_);
}

std::vector<std::string> PrihlaseniProxy::Overeni() const {
    std::lock_guard z(zamek_);
    return overeni_;
}

// Every Proxy-Authorization value is recorded, even a wrong one, so tests can check what the
// client sent.
void PrihlaseniProxy::Obsluz(int s) {
    const std::string hlavicka = CtiHlavicku(s);
    const auto overeni = Hlavicka(hlavicka, "proxy-authorization");
    if (overeni) {
        std::lock_guard z(zamek_);
        overeni_.push_back(*overeni);
    }
    // A missing header is nullopt, which never equals cekane_, so requests without one always get
    // 407 with a Basic challenge.
    if (overeni != cekane_) {
        Odpovez(s, "HTTP/1.0 407 Proxy Authentication Required",
                "\r\nProxy-Authenticate: Basic realm=\"katalix\"", "login");
        ::close(s);
        return;
    }
    // Through to the real proxy, byte for byte both ways until either side closes.
    const int p = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(portProxy_);
    if (::connect(p, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::send(p, hlavicka.data(), hlavicka.size(), MSG_NOSIGNAL) == ssize_t(hlavicka.size())) {
        char buf[8192];
        // The relay ends when either side returns 0 or an error, when a send is short, or when
        // stop_ is set.
        for (bool konec = false; !konec && !stop_;) {
            pollfd f[2] = {{s, POLLIN, 0}, {p, POLLIN, 0}};
            if (::poll(f, 2, 50) < 0) break;
            for (int i = 0; i < 2 && !konec; ++i) {
                if (!(f[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(f[i].fd, buf, sizeof buf, 0);
                konec = n <= 0 || ::send(f[1 - i].fd, buf, size_t(n), MSG_NOSIGNAL) != n;
            }
        }
    }
    ::close(p);
    ::close(s);
}

// XORs each byte with kMaskaTextu; masking twice restores the text.
std::string Maskovany(std::string_view text) {
    std::string m(text);
    for (char& c : m)
        c = char(uint8_t(c) ^ kMaskaTextu);
    return m;
}

// Tries every 4-byte window of the password, plain and masked. E.g. "abcdef" checks "abcd", "bcde"
// and "cdef"; a password under 4 bytes never matches.
bool ObsahujeCastHesla(const std::string& bajty, std::string_view heslo) {
    for (size_t i = 0; i + 4 <= heslo.size(); ++i) {
        const std::string_view cast = heslo.substr(i, 4);
        if (bajty.find(cast) != std::string::npos || bajty.find(Maskovany(cast)) != std::string::npos)
            return true;
    }
    return false;
}

// ---- aiosmtpd ----

bool SmtpServer::Spust(const std::string& odmitnout, const std::string& uzivatel, const std::string& heslo) {
    // --refuse names the SMTP step the script should refuse; credentials are passed only when a
    // user name is given.
    port_ = VolnyPort();
    std::vector<std::string> a = {
        "/usr/bin/python3", KATALIX_SMTP_SERVER, "--port", std::to_string(port_), "--dir",
        slozka_.path(),     "--refuse",          odmitnout};
    if (!uzivatel.empty()) a.insert(a.end(), {"--user", uzivatel, "--password", heslo});
    if (!proces_.Spust(a, slozka_ / "out.log")) return false;
    return CekejNaPort(port_);
}

// Reads every .eml file in the server's folder, sorted by path.
std::vector<std::string> SmtpServer::Zpravy() const {
    std::vector<std::string> z;
    std::vector<fs::path> cesty;
    for (const auto& e : fs::directory_iterator(slozka_.path()))
        if (e.path().extension() == ".eml") cesty.push_back(e.path());
    std::sort(cesty.begin(), cesty.end());
    for (const auto& c : cesty)
        z.push_back(ReadFile(c.string()));
    return z;
}

// One line per login from logins.txt; with no file the result is empty.
std::vector<std::string> SmtpServer::Prihlaseni() const {
    std::vector<std::string> z;
    std::ifstream f(slozka_ / "logins.txt");
    for (std::string r; std::getline(f, r);)
        z.push_back(r);
    return z;
}

// ---- one run ----

Beh::Beh(const std::string& program) {
    common.NastavSlozkuProgramuProTesty(program);
    TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
    g.NastavVerzi("Katalix", 1, "", 7);
}
