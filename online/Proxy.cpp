/*
 * Finds a proxy for the program. It first tries the maker's test address directly. It then takes
 * the system's proxy value, splits it into host, port and account with RozdelProxy, and tests the
 * connection through it. OtestujProxy runs each test on its own TNWeb with a small answer limit.
 * Every settings write is handed to the dispatcher's main thread, and a found host and port are
 * kept as temporary settings whether or not the test succeeds.
 */
#include "online/Proxy.h"

#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "core/web/webdata.h"
#include "online/Adresy.h"
#include "online/TNWeb.h"
#include "platform/SystemovaProxy.h"

AdresaProxy RozdelProxy(std::string_view h) {
    AdresaProxy a;
    if (const size_t schema = h.find("://"); schema != std::string_view::npos) h.remove_prefix(schema + 3);
    // "user:password@" comes with or without a scheme (curl takes both). It ends at the last "@":
    // a password may hold "@" or "/" itself, and none of it may end up in the host or the port.
    if (const size_t zavinac = h.rfind('@'); zavinac != std::string_view::npos) {
        const std::string_view ucet = h.substr(0, zavinac);
        h.remove_prefix(zavinac + 1);
        const size_t d = ucet.find(':');
        DekodujUrl(ucet.substr(0, d), a.Uzivatel);
        if (d != std::string_view::npos) DekodujUrl(ucet.substr(d + 1), a.Heslo);
    }
    if (const size_t lomitko = h.find('/'); lomitko != std::string_view::npos) h = h.substr(0, lomitko);
    // Without any ":" the whole rest is the host and the port stays empty. For "[::1]:3128" the
    // last ":" gives host "[::1]".
    const size_t dvojtecka = h.rfind(':');
    a.Host = std::string(h.substr(0, dvojtecka));
    if (dvojtecka != std::string_view::npos) a.Port = std::string(h.substr(dvojtecka + 1));
    return a;
}

bool OtestujProxy(bool pouzivat, std::string_view host, std::string_view heslo, std::string_view uzivatel,
                  bool overovat, std::string_view port, const std::atomic<bool>* zrusit) {
    TNWeb w;
    w.Zrusit = zrusit;
    w.PoslatUserAgent = false;
    // The expected answer is a short marker, so 4096 bytes and 20 s bound a test through a proxy
    // that hangs or returns a large page.
    w.Limity.MaxOdpoved = 4096;
    w.Limity.CelkemMs = 20000;
    w.NastavProxy(pouzivat, host, heslo, uzivatel, overovat, port);
    // Success needs both request result 1 and the exact marker text. A proxy that answers with a
    // page of its own fails the second check.
    return w.Pozadavek(AdresaTestuProxy(), "GET", false, false, false, {}, false) == 1 &&
           w.Odpoved == "[ProxyTest:1:]";
}

int32_t ZjistiProxy(bool test, bool ulozit, AdresaProxy* nalezena, TNSetup* nastaveni) {
    TNSetup& s = nastaveni ? *nastaveni : TNSetup::Globalni();
    auto zapis = [](const std::function<void()>& prace) { seam::Dispecer().NaHlavnimVlakne(prace); };
    // The direct connection is tried first. When it works no proxy is looked for, and if saving
    // was asked for, both proxy flags are switched off.
    if (test && OtestujProxy(false, {}, {}, {}, false, {})) {
        if (ulozit)
            zapis([&s] {
                s.NastavCislo("Proxy_Pouzivat", 0, TypFlag);
                s.NastavCislo("Proxy_Overovat", 0, TypFlag);
            });
        return 3;
    }
    const std::string hodnota = SystemovaProxy();
    if (hodnota.empty()) return 0;
    // The environment holds UTF-8; the program's texts are windows-1250.
    const AdresaProxy r = RozdelProxy(hodnota);
    const AdresaProxy a{ZUtf8(r.Host), ZUtf8(r.Port), ZUtf8(r.Uzivatel), ZUtf8(r.Heslo)};
    if (nalezena) *nalezena = a;
    zapis([&s, &a] {
        s.NastavText("Docasne_Proxy_Host", a.Host, TypText16);
        s.NastavText("Docasne_Proxy_Port", a.Port, TypText16);
    });
    int32_t vysledek = 1;
    // The proxy is tested with a login only when the system value carried a user name.
    const bool overovat = !a.Uzivatel.empty();
    if (test && OtestujProxy(true, a.Host, a.Heslo, a.Uzivatel, overovat, a.Port)) {
        if (ulozit)
            zapis([&s, &a, overovat] {
                s.NastavCislo("Proxy_Pouzivat", 1, TypFlag);
                s.NastavText("Proxy_Host", a.Host, TypText16);
                s.NastavText("Proxy_Port", a.Port, TypText16);
                s.NastavCislo("Proxy_Overovat", overovat, TypFlag);
                if (overovat) {
                    // The password is protected when the settings are written.
                    s.NastavText("Proxy_User", a.Uzivatel, TypText16);
                    s.NastavText("Proxy_Pass", a.Heslo, TypText16);
                }
            });
        vysledek = 2;
    }
    return vysledek;
}
