/*
 * Sends one HTTP request through libcurl and keeps its answer, status, cookies, headers and parsed
 * items on the TNWeb object. Pozadavek builds an easy handle from the object's limits, cookies,
 * headers and proxy, and Proved drives it through a multi handle, checking the process-wide
 * PrerusitSit flag and the object's Zrusit pointer between short waits. Body and header bytes are
 * collected into strings by callbacks that stop the transfer once a size cap would be passed.
 * HttpSend reads the proxy settings on the main thread and runs a GET; HttpReturn builds on it and
 * turns the "ReturnCode" item into messages.
 */
#include "online/TNWeb.h"

#include <curl/curl.h>

#include <mutex>

#include "core/io/Soubor.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"

// A function-local static, so it is created on first use and shared by every request of the
// process; nothing here ever clears it once set.
std::atomic<bool>& PrerusitSit() {
    static std::atomic<bool> prerusit{false};
    return prerusit;
}

namespace {

// curl_global_init must run before the first easy handle; call_once keeps several threads starting
// their first request at the same time from running it twice.
void InicializujCurl() {
    static std::once_flag jednou;
    std::call_once(jednou, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The target string and its byte cap; prekroceno is set only by the body callback.
struct Prijem {
    std::string* cil;
    size_t limit;
    bool prekroceno = false;
};

// libcurl passes velikost * pocet bytes; returning fewer than that aborts the transfer. With a 4
// MiB cap, 10 bytes of room left and a 16-byte chunk arriving, the whole chunk is dropped, not the
// first 10 bytes.
size_t ZapisOdpovedi(char* data, size_t velikost, size_t pocet, void* u) {
    auto* p = static_cast<Prijem*>(u);
    const size_t n = velikost * pocet;
    if (p->cil->size() + n > p->limit) {
        p->prekroceno = true;
        return 0; // ends the transfer with a write error
    }
    p->cil->append(data, n);
    return n;
}

// Like the body callback but without a flag: a header block over its cap (256 KiB from Pozadavek)
// just fails the transfer, which Pozadavek reports as -1.
size_t ZapisHlavicky(char* data, size_t velikost, size_t pocet, void* u) {
    auto* p = static_cast<Prijem*>(u);
    const size_t n = velikost * pocet;
    if (p->cil->size() + n > p->limit) return 0;
    p->cil->append(data, n);
    return n;
}

// curl_easy_init may return null; Pozadavek checks h before using it.
struct CurlEasy {
    CURL* h = curl_easy_init();
    ~CurlEasy() {
        if (h) curl_easy_cleanup(h);
    }
};
struct CurlSlist {
    curl_slist* s = nullptr;
    ~CurlSlist() { curl_slist_free_all(s); }
    void Pridej(const std::string& radek) {
        // On a failed append libcurl returns null and keeps the old list, so the lines added so
        // far stay owned and are freed by the destructor.
        if (curl_slist* n = curl_slist_append(s, radek.c_str())) s = n;
    }
};

// Runs the transfer through the multi interface so that the closing and cancel flags are seen
// every 50 ms.
CURLcode Proved(CURL* h, const std::atomic<bool>* zrusit) {
    // Fails before the easy handle is added, so nothing needs removing.
    CURLM* m = curl_multi_init();
    if (!m) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(m, h);
    CURLcode vysledek = CURLE_OK;
    bool hotovo = false;
    while (!hotovo) {
        // Checked before each perform as well, so a flag already set when the request starts ends
        // it before any connection.
        if (PrerusitSit().load() || (zrusit && zrusit->load())) {
            vysledek = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int bezi = 0;
        if (curl_multi_perform(m, &bezi) != CURLM_OK) {
            vysledek = CURLE_FAILED_INIT;
            break;
        }
        int zbyva = 0;
        // Only one easy handle is attached, so its DONE message carries the transfer's result.
        while (CURLMsg* z = curl_multi_info_read(m, &zbyva)) {
            if (z->msg == CURLMSG_DONE) {
                vysledek = z->data.result;
                hotovo = true;
            }
        }
        // No transfer left running and no DONE message: the loop ends with the result it has,
        // CURLE_OK.
        if (!hotovo && bezi == 0) hotovo = true;
        // Waits at most 50 ms for socket activity, which bounds how late a cancel flag is noticed.
        if (!hotovo) curl_multi_poll(m, nullptr, 0, 50, nullptr);
    }
    // The easy handle stays with the caller, which still reads the status and cookie list from it.
    curl_multi_remove_handle(m, h);
    curl_multi_cleanup(m);
    return vysledek;
}

} // namespace

TNWeb::TNWeb() = default;
TNWeb::~TNWeb() = default;

void TNWeb::NastavProxy(bool pouzivat, std::string_view host, std::string_view heslo,
                        std::string_view uzivatel, bool overovat, std::string_view port) {
    Proxy.Pouzivat = pouzivat;
    Proxy.Host = host;
    // The one place where the proxy account leaves windows-1250: the page's test and every request
    // send the same bytes.
    Proxy.Heslo = DoUtf8(heslo);
    Proxy.Uzivatel = DoUtf8(uzivatel);
    Proxy.Overovat = overovat;
    Proxy.Port = port;
}

// Stav is cleared first, so every failed request reports status 0.
int32_t TNWeb::Pozadavek(const std::string& adresa, std::string_view metoda, bool posilatHlavicky,
                         bool drzetHlavicky, bool drzetCookies, const std::string& souborUlozit,
                         bool rozlozit) {
    try {
        InicializujCurl();
        Stav = 0;
        CurlEasy c;
        if (!c.h) {
            Odpoved = kVyjimka;
            return -2;
        }
        std::string prijato, hlavicky;
        Prijem telo{&prijato, Limity.MaxOdpoved};
        // The header cap is 256u << 10 = 262144 bytes.
        Prijem hl{&hlavicky, 256u << 10};
        CurlSlist posilane;
        CURL* h = c.h;
        curl_easy_setopt(h, CURLOPT_URL, adresa.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        // Every request is sent as HTTP/1.0.
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
        if (PoslatUserAgent) curl_easy_setopt(h, CURLOPT_USERAGENT, std::string(kUserAgent).c_str());
        // Keeps libcurl from using signals for its timeouts, which is required when requests run
        // on several threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, Limity.SpojeniMs);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, Limity.CelkemMs);
        // Refuses early when the server announces a size above the cap; answers without an
        // announced size are stopped by ZapisOdpovedi.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(Limity.MaxOdpoved));
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, ZapisOdpovedi);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &telo);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ZapisHlavicky);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &hl);
        if (metoda != "GET") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, std::string(metoda).c_str());
        // Cookies holds one cookie per line; the non-empty lines are joined into one Cookie
        // header, e.g. "a=1\r\nb=2\n" gives "a=1; b=2".
        if (!Cookies.empty()) {
            std::string c2;
            size_t z = 0;
            while (z < Cookies.size()) {
                size_t k = Cookies.find('\n', z);
                if (k == std::string::npos) k = Cookies.size();
                std::string radek = Cookies.substr(z, k - z);
                if (!radek.empty() && radek.back() == '\r') radek.pop_back();
                if (!radek.empty()) c2 += (c2.empty() ? "" : "; ") + radek;
                z = k + 1;
            }
            curl_easy_setopt(h, CURLOPT_COOKIE, c2.c_str());
            // The option copies the string.
        }
        // An empty file name turns on the cookie engine without reading a file, so cookies set
        // during the transfer can be read back below.
        if (drzetCookies) curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
        if (posilatHlavicky) {
            size_t z = 0;
            while (z < Hlavicky.size()) {
                size_t k = Hlavicky.find('\n', z);
                if (k == std::string::npos) k = Hlavicky.size();
                std::string radek = Hlavicky.substr(z, k - z);
                if (!radek.empty() && radek.back() == '\r') radek.pop_back();
                if (!radek.empty()) posilane.Pridej(radek);
                z = k + 1;
            }
            // libcurl keeps only the pointer to this list, so posilane must live until Proved
            // returns, which it does as a local of this block's enclosing scope.
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, posilane.s);
        }
        // Without the proxy setting no proxy at all: libcurl would otherwise take one from the
        // environment, which only the proxy detection may do.
        if (Proxy.Pouzivat && !Proxy.Host.empty()) {
            curl_easy_setopt(h, CURLOPT_PROXY, Proxy.Host.c_str());
            curl_easy_setopt(h, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
            const auto port = CtiCislo32(Proxy.Port);
            // A port outside 1..65535 or not a number is not set, leaving libcurl's default.
            if (port && *port > 0 && *port < 65536) curl_easy_setopt(h, CURLOPT_PROXYPORT, long(*port));
            if (Proxy.Overovat) {
                curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, Proxy.Uzivatel.c_str());
                curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, Proxy.Heslo.c_str());
                // CURLAUTH_ANY lets libcurl pick whichever method the proxy offers.
                curl_easy_setopt(h, CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
            }
        } else {
            curl_easy_setopt(h, CURLOPT_PROXY, "");
        }

        const CURLcode r = Proved(h, Zrusit);
        // Transport errors, cancellation, timeouts and size overflow all give -1 with an empty
        // answer; Cookies and Hlavicky keep their old values.
        if (r != CURLE_OK || telo.prekroceno) {
            Odpoved.clear();
            return -1;
        }
        // An HTTP error status such as 404 still counts as success (1); callers see it only in
        // Stav.
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &Stav);
        if (!souborUlozit.empty() && ZapisAtomicky(souborUlozit, prijato) != VysledekZapisu::Ok) {
            Odpoved = kVyjimka;
            return -2;
        }
        // The engine's whole list replaces Cookies, one entry per line; libcurl requires the
        // caller to free the returned list.
        if (drzetCookies) {
            curl_slist* seznam = nullptr;
            Cookies.clear();
            if (curl_easy_getinfo(h, CURLINFO_COOKIELIST, &seznam) == CURLE_OK) {
                for (curl_slist* i = seznam; i; i = i->next)
                    Cookies += std::string(i->data) + "\n";
                curl_slist_free_all(seznam);
            }
        }
        if (drzetHlavicky) Hlavicky = hlavicky;
        // An empty body becomes "OK", so callers that treat an empty answer as no answer see a
        // success.
        Odpoved = prijato.empty() ? std::string("OK") : std::move(prijato);
        if (rozlozit) {
            Data = std::make_unique<TNWebData>();
            Data->Rozloz(Odpoved);
        }
        return 1;
    } catch (...) {
        Odpoved = kVyjimka;
        return -2;
    }
}

int32_t HttpSend(const std::string& adresa, bool presypaciHodiny, std::string& odpoved, TNWebData* polozky,
                 bool rozlozit, TNSetup* nastaveni) {
    TNWeb web;
    TNSetup& s = nastaveni ? *nastaveni : TNSetup::Globalni();
    // The settings belong to the main thread.
    const bool precteno = seam::Dispecer().NaHlavnimVlakne([&] {
        web.NastavProxy(s.Cislo("Proxy_Pouzivat") != 0, s.Text("Proxy_Host").Str(),
                        s.Text("Proxy_Pass").Str(), s.Text("Proxy_User").Str(),
                        s.Cislo("Proxy_Overovat") != 0, s.Text("Proxy_Port").Str());
    });
    // When the dispatcher does not run the settings read, no request is sent and the caller gets
    // -1 with an empty answer.
    if (!precteno) {
        odpoved.clear();
        return -1;
    }
    std::optional<seam::BusyCursor> kurzor;
    // The cursor exists only while Pozadavek runs.
    if (presypaciHodiny) kurzor.emplace();
    const int32_t r = web.Pozadavek(adresa, "GET", false, false, false, std::string(), rozlozit);
    kurzor.reset();
    odpoved = web.Odpoved;
    // When parsing was asked but nothing was parsed (the request failed), the caller's items are
    // emptied instead of keeping stale ones.
    if (rozlozit && polozky) {
        if (web.Data)
            polozky->Kopiruj(*web.Data);
        else
            polozky->Polozky.clear();
    }
    return r;
}

int32_t HttpReturn(const std::string& adresa, bool presypaciHodiny, bool zpravy, std::string& zprava,
                   TNSetup* nastaveni) {
    std::string odpoved;
    TNWebData d;
    HttpSend(adresa, presypaciHodiny, odpoved, &d, true, nastaveni);
    // Stays -2 only for an empty answer. A request that failed with -2 leaves kVyjimka in the
    // answer, which has no "ReturnCode" item, so it yields -1.
    int32_t kod = -2;
    if (!odpoved.empty()) {
        const TNWebDataItem* k = d.Prvni("ReturnCode");
        kod = k ? k->Cislo : -1;
        // Without a "ReturnText" item zprava keeps the caller's text.
        if (const TNWebDataItem* t = d.Prvni("ReturnText")) zprava = t->Text;
    }
    if (zpravy) {
        if (kod == -2 || kod == -1) {
            seam::Chyba(ZUtf8("Spojení se serverem se nepodařilo navázat (" + std::to_string(kod) +
                              ")!\nZkontrolujte, zda jste připojeni k internetu a opakujte akci."));
        } else if (kod == 1) {
            seam::Okna().Zprava(zprava, ZUtf8("Dokončeno"), seam::Ikona::Zadna, seam::Tlacitka::Ok);
        } else {
            seam::Chyba(zprava);
        }
    }
    return kod;
}
