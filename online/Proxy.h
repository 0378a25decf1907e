#pragma once
// Finding an HTTP proxy and testing a connection to the maker's server through it.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

class TNSetup;

// A proxy value split into its parts: "host:port", or an address "[http://][user:password@]host:port[/]";
// the split is at the last ":" of the host part. The account is percent-decoded.
struct AdresaProxy {
    std::string Host, Port, Uzivatel, Heslo;
};
AdresaProxy RozdelProxy(std::string_view hodnota);

// True exactly when the test script answered "[ProxyTest:1:]" (no user agent is sent). The texts
// are the program's windows-1250, as the page and the settings hold them. `zrusit`, set by another
// thread, ends the test at once (false).
bool OtestujProxy(bool pouzivat, std::string_view host, std::string_view heslo, std::string_view uzivatel,
                  bool overovat, std::string_view port, const std::atomic<bool>* zrusit = nullptr);

// 0 nothing found, 1 a system proxy found (not tested or not working), 2 it works, 3 the direct
// connection works. The found proxy goes into "Docasne_Proxy_Host" / "Docasne_Proxy_Port" and,
// when asked, into `nalezena` (with its user and password, in windows-1250). Settings are written
// on the main thread. `nastaveni` null: the process settings.
int32_t ZjistiProxy(bool test, bool ulozit, AdresaProxy* nalezena = nullptr, TNSetup* nastaveni = nullptr);
