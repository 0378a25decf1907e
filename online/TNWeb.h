#pragma once
// One HTTP request to the maker's server (libcurl) and its parsed answer, and the two entries
// through which every other part of the program sends a request.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/web/webdata.h"

class TNSetup;

// The user agent of every request.
inline constexpr std::string_view kUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)";
// The answer text after an unexpected error.
inline constexpr std::string_view kVyjimka = "Nastala vyjimka...";

// Limits of one request. An answer above the size limit is a failed request (-1): answers are
// small texts or 64 KB download chunks, anything much larger is a broken or hostile server.
struct LimityPozadavku {
    size_t MaxOdpoved = 4u << 20;
    long SpojeniMs = 10000;
    long CelkemMs = 60000;
};

// A flag that aborts every running request within about 100 ms once set (the program closes).
// Requests started afterwards fail at once.
std::atomic<bool>& PrerusitSit();

class TNWeb {
  public:
    TNWeb();
    ~TNWeb();
    TNWeb(const TNWeb&) = delete;
    TNWeb& operator=(const TNWeb&) = delete;

    // The user name and password in the program's windows-1250; they go to the proxy as UTF-8.
    void NastavProxy(bool pouzivat, std::string_view host, std::string_view heslo, std::string_view uzivatel,
                     bool overovat, std::string_view port);
    // 1 success, -1 no answer, -2 unexpected error. The save-file name, when given, receives the
    // document too (written atomically).
    int32_t Pozadavek(const std::string& adresa, std::string_view metoda, bool posilatHlavicky,
                      bool drzetHlavicky, bool drzetCookies, const std::string& souborUlozit, bool rozlozit);

    std::string Odpoved;
    std::string Cookies;
    std::string Hlavicky;
    // The parsed answer (owned; replaced by every parsed request).
    std::unique_ptr<TNWebData> Data;
    LimityPozadavku Limity;
    // The proxy test sends no user agent.
    bool PoslatUserAgent = true;
    // The HTTP status of the last answer (0 without one).
    long Stav = 0;
    // Set by another thread: the request ends within about 50 ms without an answer (-1).
    const std::atomic<bool>* Zrusit = nullptr;

    struct {
        bool Pouzivat = false;
        std::string Host, Port;
        bool Overovat = false;
        std::string Uzivatel, Heslo;
    } Proxy;
};

// Sends a GET through a new TNWeb with the proxy of the settings; the answer text goes to
// `odpoved` and, when parsing and `polozky` is given, the items are copied there. Callable from
// any thread; the hourglass only from the main thread. `nastaveni` null: the process settings.
// The settings are read through the main-thread dispatcher.
int32_t HttpSend(const std::string& adresa, bool presypaciHodiny, std::string& odpoved, TNWebData* polozky,
                 bool rozlozit, TNSetup* nastaveni = nullptr);

// A request answered by "ReturnCode" and "ReturnText"; shows the documented messages when asked.
// -2 no answer, -1 no code, else the code.
int32_t HttpReturn(const std::string& adresa, bool presypaciHodiny, bool zpravy, std::string& zprava,
                   TNSetup* nastaveni = nullptr);
