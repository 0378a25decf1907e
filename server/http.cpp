/*
 * Runs the HTTP front end on libmicrohttpd and passes GET and HEAD requests under the base path to
 * the scripts. For each request, ZapisUri stores the raw request line in a Pozadavek. Pristup is
 * then called repeatedly: first to refuse other methods, then to drop any body, and finally to
 * call Obsluz, which checks the length and the per-address rate and routes the path. Dokonceno
 * frees the Pozadavek. Connection notifications keep hodiny_, a clock per connection under
 * hodinyM_, which the Hlidej thread scans to cut connections over the whole-request limit. Zastav
 * stops the watcher, then the daemon, and may run twice.
 */
#include "server/http.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <exception>

#include "core/web/webdata.h"
#include "server/scripts.h"

// Per-request state, held in libmicrohttpd's request slot from the URI callback until Dokonceno
// deletes it.
struct HttpServer::Pozadavek {
    std::string Uri; // as received, before any decoding
    // Set on the first Pristup call, which sees only the headers.
    bool Videno = false;
};

namespace {

constexpr const char* kTypObsahu = "text/plain; charset=windows-1250";

// Runs before the request is parsed, so Uri is undecoded; the returned pointer becomes the request
// slot that Pristup and Dokonceno receive.
void* ZapisUri(void* cls, const char* uri, MHD_Connection*) {
    (void)cls;
    auto* p = new HttpServer::Pozadavek;
    p->Uri = uri ? uri : "";
    return p;
}

// Runs once per finished request however it ended, and restarts that connection's clock for its
// next request.
void Dokonceno(void* cls, MHD_Connection* c, void** req_cls, MHD_RequestTerminationCode) {
    delete static_cast<HttpServer::Pozadavek*>(*req_cls);
    *req_cls = nullptr;
    static_cast<HttpServer*>(cls)->PozadavekSkoncil(c);
}

// Every notification other than a start is treated as a close.
void Spojeni(void* cls, MHD_Connection* c, void**, MHD_ConnectionNotificationCode kod) {
    auto* s = static_cast<HttpServer*>(cls);
    if (kod == MHD_CONNECTION_NOTIFY_STARTED)
        s->SpojeniZacalo(c);
    else
        s->SpojeniSkoncilo(c);
}

bool JeGetNeboHead(const char* metoda) {
    return std::strcmp(metoda, MHD_HTTP_METHOD_GET) == 0 || std::strcmp(metoda, MHD_HTTP_METHOD_HEAD) == 0;
}

MHD_Result Pristup(void* cls, MHD_Connection* spojeni, const char*, const char* metoda, const char*,
                   const char*, size_t* velikostDat, void** req_cls) {
    auto* p = static_cast<HttpServer::Pozadavek*>(*req_cls);
    // A request without a slot from ZapisUri gets one here, so later calls always find it.
    if (!p) {
        p = new HttpServer::Pozadavek;
        *req_cls = p;
    }
    if (!p->Videno) {
        p->Videno = true;
        // Refused before a byte of its body is read: no body can hold a worker or memory.
        if (!JeGetNeboHead(metoda))
            return static_cast<MHD_Result>(static_cast<HttpServer*>(cls)->Odmitni(spojeni, metoda));
        return MHD_YES;
    }
    if (*velikostDat) { // a body is never expected: drop it
        *velikostDat = 0;
        return MHD_YES;
    }
    // Reached on a call with no pending upload data, after any body has been dropped.
    return static_cast<MHD_Result>(static_cast<HttpServer*>(cls)->Obsluz(spojeni, *p, metoda));
}

MHD_Result Odpovez(MHD_Connection* spojeni, unsigned kod, const std::string& telo) {
    // MUST_COPY lets telo be a temporary; destroying the response after queueing drops only this
    // function's reference.
    MHD_Response* r =
        MHD_create_response_from_buffer(telo.size(), const_cast<char*>(telo.data()), MHD_RESPMEM_MUST_COPY);
    if (!r) return MHD_NO;
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, kTypObsahu);
    MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    const MHD_Result v = MHD_queue_response(spojeni, kod, r);
    MHD_destroy_response(r);
    return v;
}

void Protokoluj(void*, const char* fmt, va_list ap) {
    std::vfprintf(stderr, fmt, ap);
}

std::string AdresaSpojeni(MHD_Connection* spojeni) {
    const MHD_ConnectionInfo* i = MHD_get_connection_info(spojeni, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    // "?" stands for an address that cannot be read; buf starts as "?" so a family other than IPv4
    // or IPv6 also gives it.
    if (!i || !i->client_addr) return "?";
    char buf[INET6_ADDRSTRLEN] = "?";
    const sockaddr* a = i->client_addr;
    if (a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, buf, sizeof buf);
    else if (a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, buf, sizeof buf);
    return buf;
}

} // namespace

// Token bucket: each address holds up to davka_ tokens, refills at rychlost_ a second and spends
// one per allowed request. At 20 a second with a burst of 200, a client that sends 200 at once is
// left at 0, and 0.1 s later has 2 more.
bool OmezovacRychlosti::Povol(const std::string& adresa, std::chrono::steady_clock::time_point ted) {
    // A zero or negative rate allows everything without taking the lock.
    if (rychlost_ <= 0) return true;
    std::lock_guard l(m_);
    if (kbeliky_.size() > 100000) {
        // Forget the addresses that are full again anyway.
        for (auto it = kbeliky_.begin(); it != kbeliky_.end();) {
            const double s = std::chrono::duration<double>(ted - it->second.Posledni).count();
            // A bucket that would be full by now answers exactly like a new one, so dropping it
            // changes no decision.
            if (it->second.Tokeny + s * rychlost_ >= davka_)
                it = kbeliky_.erase(it);
            else
                ++it;
        }
    }
    // A new address starts with a full bucket and is charged below like any other.
    auto [it, nove] = kbeliky_.try_emplace(adresa, Kbelik{davka_, ted});
    Kbelik& k = it->second;
    if (!nove) {
        const double s = std::chrono::duration<double>(ted - k.Posledni).count();
        // Refills for the time since the last request, capped at the burst.
        k.Tokeny = std::min(davka_, k.Tokeny + s * rychlost_);
        k.Posledni = ted;
    }
    // Fractions carry over: 0.6 tokens refuse now and allow again once 0.4 more have accrued; a
    // refusal spends nothing.
    if (k.Tokeny < 1) return false;
    k.Tokeny -= 1;
    return true;
}

HttpServer::HttpServer(NastaveniHttp n, Skripty& s)
    : n_(std::move(n)), skripty_(s), omezovac_(n_.PozadavkuZaSekundu, n_.Davka) {}

HttpServer::~HttpServer() {
    Zastav();
}

std::string HttpServer::AdresaKlienta(MHD_Connection* c) const {
    // Used only with a configured header, and only when its value looks like an IP address;
    // otherwise the socket peer is used.
    if (!n_.HlavickaAdresy.empty()) {
        const char* h = MHD_lookup_connection_value(c, MHD_HEADER_KIND, n_.HlavickaAdresy.c_str());
        if (h && *h) {
            // X-Forwarded-For lists every hop: the proxy appends the address it saw last.
            std::string_view v(h);
            const size_t carka = v.rfind(',');
            if (carka != std::string_view::npos) v.remove_prefix(carka + 1);
            while (!v.empty() && v.front() == ' ')
                v.remove_prefix(1);
            while (!v.empty() && v.back() == ' ')
                v.remove_suffix(1);
            // Only what an IP address holds: the value goes into the database as text.
            const bool adresa = !v.empty() && v.size() <= 64 && std::all_of(v.begin(), v.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                       c == '.' || c == ':';
            });
            if (adresa) return std::string(v);
        }
    }
    return AdresaSpojeni(c);
}

void HttpServer::SpojeniZacalo(MHD_Connection* c) {
    // Without a descriptor the connection gets no clock, and the watcher never cuts it.
    const MHD_ConnectionInfo* i = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (!i) return;
    std::lock_guard l(hodinyM_);
    hodiny_[c] = Hodiny{i->connect_fd, std::chrono::steady_clock::now()};
}

void HttpServer::PozadavekSkoncil(MHD_Connection* c) {
    std::lock_guard l(hodinyM_);
    auto it = hodiny_.find(c);
    // The clock restarts when a request finishes, so the next request on a kept-alive connection
    // is timed from then, its idle wait included.
    if (it != hodiny_.end()) it->second.Zacatek = std::chrono::steady_clock::now();
}

// libmicrohttpd reports the close before it closes the socket, so under the lock the descriptor is
// still the connection's own.
void HttpServer::SpojeniSkoncilo(MHD_Connection* c) {
    std::lock_guard l(hodinyM_);
    hodiny_.erase(c);
}

void HttpServer::Hlidej() {
    const auto limit = std::chrono::seconds(n_.CelkovyLimit);
    // Wakes at most once a second, and more often for short limits: a 2-second limit is checked
    // every 500 ms.
    const auto krok = std::chrono::milliseconds(std::min<unsigned>(1000, n_.CelkovyLimit * 250));
    std::unique_lock l(hodinyM_);
    while (!konci_) {
        // Waiting releases hodinyM_, so the callbacks can change the map between scans; Zastav
        // sets konci_ under the same lock and notifies.
        konec_.wait_for(l, krok);
        const auto ted = std::chrono::steady_clock::now();
        for (auto& [c, h] : hodiny_)
            if (h.Fd >= 0 && ted - h.Zacatek > limit) {
                // The worker sees the end of the stream and closes the connection in its own thread.
                ::shutdown(h.Fd, SHUT_RDWR);
                // Marked so each connection is shut down only once; its entry stays until
                // libmicrohttpd reports the close.
                h.Fd = -1;
            }
    }
}

bool HttpServer::Spust(std::string& chyba) {
    sockaddr_storage ss{};
    socklen_t delka = 0;
    // Only literal addresses are taken, IPv4 tried first; a host name ends in the error below.
    if (inet_pton(AF_INET, n_.Adresa.c_str(), &reinterpret_cast<sockaddr_in*>(&ss)->sin_addr) == 1) {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        // Port in network byte order; 0 lets the system choose.
        a->sin_port = htons(n_.Port);
        delka = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, n_.Adresa.c_str(), &reinterpret_cast<sockaddr_in6*>(&ss)->sin6_addr) ==
               1) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(n_.Port);
        delka = sizeof(sockaddr_in6);
    } else {
        chyba = "not an IP address: " + n_.Adresa;
        return false;
    }
    (void)delka;
    // ITC wakes a worker that stopped listening at its connection limit, so that stopping never hangs.
    unsigned priznaky = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC;
    if (ss.ss_family == AF_INET6) priznaky |= MHD_USE_IPv6;
    if (n_.Protokol) priznaky |= MHD_USE_ERROR_LOG;
    // The pool holds the whole request line: a record upload carries complete texts in its query.
    const size_t pamet = n_.MaxDelkaUri + 64 * 1024;
    // With the defaults, each connection gets 1048576 + 65536 = 1114112 bytes, and 384 MiB allows
    // 361 of them, below the configured 1000. At least one connection is always allowed.
    limitSpojeni_ =
        static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(n_.LimitSpojeni, n_.MaxPamet / pamet)));
    // Each option value is cast to the exact type libmicrohttpd reads for it, since variadic
    // arguments are not converted; the same this goes to every callback.
    d_ = MHD_start_daemon(
        priznaky, 0, nullptr, nullptr, &Pristup, this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&ss),
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(n_.Vlakna), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        pamet, MHD_OPTION_CONNECTION_MEMORY_INCREMENT, static_cast<size_t>(16 * 1024),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(n_.CasovyLimit), MHD_OPTION_CONNECTION_LIMIT,
        limitSpojeni_, MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(n_.LimitSpojeniNaAdresu),
        MHD_OPTION_URI_LOG_CALLBACK, &ZapisUri, this, MHD_OPTION_NOTIFY_COMPLETED, &Dokonceno, this,
        MHD_OPTION_NOTIFY_CONNECTION, &Spojeni, this, MHD_OPTION_EXTERNAL_LOGGER, &Protokoluj, nullptr,
        MHD_OPTION_LISTENING_ADDRESS_REUSE, static_cast<unsigned>(1), MHD_OPTION_END);
    if (!d_) {
        chyba = "cannot listen on " + n_.Adresa + ":" + std::to_string(n_.Port);
        return false;
    }
    const MHD_DaemonInfo* i = MHD_get_daemon_info(d_, MHD_DAEMON_INFO_BIND_PORT);
    // With port 0 the bound port is read back, so Port() reports the real one.
    port_ = i ? i->port : n_.Port;
    konci_ = false;
    // The watcher starts only once the daemon runs.
    hlidac_ = std::thread([this] { Hlidej(); });
    return true;
}

void HttpServer::Zastav() {
    // joinable and d_ both guard, so a second call, such as the destructor's after an explicit
    // stop, does nothing.
    if (hlidac_.joinable()) {
        {
            std::lock_guard l(hodinyM_);
            // Set under the lock so the watcher, which checks it under that lock, cannot miss the
            // wake-up.
            konci_ = true;
        }
        konec_.notify_all();
        hlidac_.join();
    }
    if (d_) {
        MHD_stop_daemon(d_);
        d_ = nullptr;
    }
}

int HttpServer::Odmitni(void* s, const char*) {
    return Odpovez(static_cast<MHD_Connection*>(s), MHD_HTTP_METHOD_NOT_ALLOWED, "");
}

int HttpServer::Obsluz(void* s, Pozadavek& p, const char* metoda) {
    auto* spojeni = static_cast<MHD_Connection*>(s);
    // Any method other than GET or HEAD gets 405 here as well.
    if (!JeGetNeboHead(metoda)) return Odpovez(spojeni, MHD_HTTP_METHOD_NOT_ALLOWED, "");
    if (p.Uri.size() > n_.MaxDelkaUri) return Odpovez(spojeni, MHD_HTTP_URI_TOO_LONG, "");
    const std::string adresa = AdresaKlienta(spojeni);
    // Only requests within the URI length reach the limiter and spend a token.
    if (!omezovac_.Povol(adresa, std::chrono::steady_clock::now()))
        return Odpovez(spojeni, MHD_HTTP_TOO_MANY_REQUESTS, "");

    const size_t otaznik = p.Uri.find('?');
    const std::string_view cesta = std::string_view(p.Uri).substr(0, otaznik);
    const std::string_view dotaz =
        otaznik == std::string::npos ? std::string_view() : std::string_view(p.Uri).substr(otaznik + 1);
    // Answered whatever the base path is, before the base check.
    if (cesta == "/system/funkce/test-proxy.php") return Odpovez(spojeni, MHD_HTTP_OK, "[ProxyTest:1:]");
    // With base "/katalix/", the path "/katalix/login.php" gives the script "login.php"; a shorter
    // or different path gets 404.
    if (cesta.substr(0, n_.ZakladniCesta.size()) != n_.ZakladniCesta)
        return Odpovez(spojeni, MHD_HTTP_NOT_FOUND, "");
    const std::string_view skript = cesta.substr(n_.ZakladniCesta.size());
    TNDotaz d;
    d.Rozloz(dotaz); // a broken "%" stays literal, as a browser-facing script would keep it
    try {
        const auto odpoved = skripty_.Proved(skript, d, adresa);
        // A script the scripts do not know gives no answer, which becomes 404.
        if (!odpoved) return Odpovez(spojeni, MHD_HTTP_NOT_FOUND, "");
        return Odpovez(spojeni, MHD_HTTP_OK, *odpoved);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "katalix-server: %.*s: %s\n", static_cast<int>(skript.size()), skript.data(),
                     e.what());
        return Odpovez(spojeni, MHD_HTTP_INTERNAL_SERVER_ERROR, "");
    }
}
