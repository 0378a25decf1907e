/*
 * Sends the SMTP account page's test message through libcurl. The inputs are checked first, then a
 * windows-1250 HTML message is built with encoded headers. libcurl then talks to the server while
 * Trasovani follows the conversation and CtiZpravu feeds the body. Both callbacks share one
 * Prubeh, whose reached step and last reply choose the error code and text after curl_easy_perform
 * returns. With odeslat false the body is never handed out, so the conversation stops at DATA and
 * counts as a success there.
 */
#include "online/TNEmail.h"

#include <curl/curl.h>

#include <cstring>
#include <ctime>

#include "app/Konstanty.h"
#include "app/TNCommon.h"
#include "core/text/Cp1250.h"
#include "core/types/TNString.h"
#include "core/web/webdata.h"

namespace {

bool BezZalomeni(std::string_view s) {
    return s.find('\r') == std::string_view::npos && s.find('\n') == std::string_view::npos;
}

// Servers on this computer, by name or loopback address, may get the login without TLS unless
// TlsIMistne is set. Any address starting with "127." counts as loopback.
bool JeLoopback(std::string_view server) {
    return server == "localhost" || server == "::1" || server == "[::1]" || server.substr(0, 4) == "127.";
}

// What the conversation reached, seen through libcurl's protocol trace. The login lines are
// only classified, never kept.
struct Prubeh {
    // The steps are ordered, so a comparison such as krok <= Prihlaseni means the conversation had
    // not yet reached MAIL FROM.
    enum Krok { Zadny, Pozdrav, Prihlaseni, Odesilatel, Prijemce, Data } krok = Zadny;
    bool prihlasen = false;
    std::string odpoved; // the server's last reply line(s)
    std::string zprava;
    size_t odeslano = 0;
    // Set when the message must not be sent, so the read callback aborts as soon as DATA asks for
    // the body.
    bool zastavitData = false;
    // Set when credentials were given. The body is then held back until a 235 reply has confirmed
    // the login.
    bool vyzadovatPrihlaseni = false;
    bool konec = false;
};

// This is libcurl's debug callback. Outgoing lines set the step from the SMTP command they start,
// and incoming lines become the last reply. libcurl expects 0 from it.
int Trasovani(CURL*, curl_infotype typ, char* data, size_t velikost, void* u) {
    auto* p = static_cast<Prubeh*>(u);
    const std::string_view s(data, velikost);
    if (typ == CURLINFO_HEADER_OUT) {
        auto zacina = [&](std::string_view v) {
            return s.size() >= v.size() && strncasecmp(s.data(), v.data(), v.size()) == 0;
        };
        // Commands are matched case-insensitively by prefix. Lines that start no known command,
        // such as the encoded login exchange or the message body, leave the step at login or data.
        // In any other step they count as greeting.
        if (zacina("QUIT"))
            p->konec = true; // the reply that counts came before it
        else if (zacina("EHLO") || zacina("HELO") || zacina("STARTTLS"))
            p->krok = Prubeh::Pozdrav;
        else if (zacina("AUTH"))
            p->krok = Prubeh::Prihlaseni;
        else if (zacina("MAIL FROM"))
            p->krok = Prubeh::Odesilatel;
        else if (zacina("RCPT TO"))
            p->krok = Prubeh::Prijemce;
        else if (zacina("DATA"))
            p->krok = Prubeh::Data;
        else if (p->krok != Prubeh::Prihlaseni && p->krok != Prubeh::Data)
            p->krok = Prubeh::Pozdrav;
    } else if (typ == CURLINFO_HEADER_IN && !p->konec) {
        // Line ends are cut first so that joined replies are separated by a single "\n". Example:
        // "250-SIZE" followed by "250 AUTH PLAIN" becomes one two-line reply, because the kept
        // text has "-" at index 3 and the same code. A later "354" then replaces it.
        std::string radek(s);
        while (!radek.empty() && (radek.back() == '\n' || radek.back() == '\r'))
            radek.pop_back();
        // A multi-line reply keeps its lines; a new reply replaces the last one.
        if (!p->odpoved.empty() && p->odpoved.size() >= 4 && p->odpoved[3] == '-' &&
            p->odpoved.compare(0, 3, radek, 0, 3) == 0)
            p->odpoved += "\n" + radek;
        else
            p->odpoved = radek;
        // 235 is the SMTP reply for a successful authentication, and only a 235 received during
        // the login step sets prihlasen.
        if (p->krok == Prubeh::Prihlaseni && radek.rfind("235", 0) == 0) p->prihlasen = true;
    }
    return 0;
}

// This is libcurl's read callback for the upload. It hands out the next part of zprava, at most
// velikost*pocet bytes, and returns 0 once everything is sent, which ends the body.
size_t CtiZpravu(char* cil, size_t velikost, size_t pocet, void* u) {
    auto* p = static_cast<Prubeh*>(u);
    // libcurl goes on without a login when the server offers none: the message must not go out.
    if (p->zastavitData || (p->vyzadovatPrihlaseni && !p->prihlasen)) return CURL_READFUNC_ABORT;
    const size_t n = std::min(velikost * pocet, p->zprava.size() - p->odeslano);
    std::memcpy(cil, p->zprava.data() + p->odeslano, n);
    p->odeslano += n;
    return n;
}

} // namespace

// Produces standard base64 with "=" padding. Full 3-byte groups become 4 characters, and a
// remaining 1 or 2 bytes give 2 or 3 characters plus padding. Example: "Ma" is 77 and 97, and its
// 6-bit groups 19, 22 and 4 give "TWE=".
std::string Base64(std::string_view data) {
    static const char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    s.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const uint32_t v =
            uint32_t(uint8_t(data[i])) << 16 | uint32_t(uint8_t(data[i + 1])) << 8 | uint8_t(data[i + 2]);
        s += abc[v >> 18];
        s += abc[(v >> 12) & 63];
        s += abc[(v >> 6) & 63];
        s += abc[v & 63];
    }
    if (i + 1 == data.size()) {
        const uint32_t v = uint32_t(uint8_t(data[i])) << 16;
        s += abc[v >> 18];
        s += abc[(v >> 12) & 63];
        s += "==";
    } else if (i + 2 == data.size()) {
        const uint32_t v = uint32_t(uint8_t(data[i])) << 16 | uint32_t(uint8_t(data[i + 1])) << 8;
        s += abc[v >> 18];
        s += abc[(v >> 12) & 63];
        s += abc[(v >> 6) & 63];
        s += '=';
    }
    return s;
}

// Uses localtime_r and tm_gmtoff, so the offset follows the local zone including summer time.
// Example: a tm_gmtoff of -16200 s is -270 min, printed as "-0430".
std::string DatumRfc822() {
    static const char* dny[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* mesice[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = std::time(nullptr);
    std::tm m{};
    localtime_r(&t, &m);
    const long posun = m.tm_gmtoff / 60;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", dny[m.tm_wday], m.tm_mday,
                  mesice[m.tm_mon], m.tm_year + 1900, m.tm_hour, m.tm_min, m.tm_sec, posun < 0 ? '-' : '+',
                  std::labs(posun) / 60, std::labs(posun) % 60);
    return buf;
}

// The same address is both sender and recipient, so the test mail returns to its own account. The
// display name, organization and subject are RFC 2047 B-encoded in windows-1250, and ZUtf8 turns
// the UTF-8 literals into that code page.
std::string TNEmail::SestavZpravu(std::string_view jmeno, std::string_view adresa,
                                  std::string_view organizace, std::string_view odpovedet,
                                  std::string_view datum) {
    const std::string nazev(NazevAVerze);
    // An empty name falls back to the address as the display name.
    const std::string zobrazit(jmeno.empty() ? adresa : jmeno);
    std::string m;
    auto radek = [&m](std::string_view r) {
        m += r;
        m += "\r\n";
    };
    radek("Content-Type: text/html; charset=windows-1250");
    radek("Content-Transfer-Encoding: 8bit");
    radek("From: =?windows-1250?B?" + Base64(zobrazit) + "?= <" + std::string(adresa) + ">");
    radek("To: <" + std::string(adresa) + ">");
    radek("Subject: =?windows-1250?B?" + Base64(ZUtf8(nazev + ": Test nastavení e-mailového účtu")) + "?=");
    radek("X-Priority: 3");
    radek("Date: " + std::string(datum));
    if (!organizace.empty()) radek("Organization: =?windows-1250?B?" + Base64(organizace) + "?=");
    if (!odpovedet.empty()) radek("Reply-To: <" + std::string(odpovedet) + ">");
    radek("X-mailer: " + std::string(kMailer));
    // The empty line ends the headers, and everything after it is the body.
    radek("");
    radek(
        ZUtf8("<html><body><font face=\"Courier New\" size=\"2\" color=\"navy\">Vážený uživateli,<br>toto je "
              "testovací e-mail, který byl zaslán z aplikace " +
              nazev +
              ".<br>Protože Vám e-mail přišel, je nastavení SMTP serveru pro odesílání e-mailových zpráv z "
              "programu " +
              nazev + " správné.<br><br>Pěkný den Vám přeje Vývojový tým Velmora<br><a href=\"" +
              std::string(kMailer) + "\" target=\"_blank\">www.velmora.cz</a><br></font></body></html>"));
    return m;
}

bool TNEmail::OdesliTestovaciEmail(std::string_view jmeno, std::string_view uzivatel,
                                   std::string_view odpovedet, std::string_view organizace, bool overovat,
                                   bool odeslat, std::string_view port, std::string_view server,
                                   std::string_view adresa, std::string_view heslo) {
    // Reset on each call, so an earlier failure does not remain when this call succeeds.
    KodChyby = 1;
    TextChyby = "OK";
    // Codes 2 to 5 index the texts from 0 through kod - 2, and the reason or the server's reply
    // follows the step's text.
    auto selhani = [this](int32_t kod, std::string_view duvod) {
        static const char* texty[] = {"Chybné přihlašovací údaje.\n", "Chyba při nastavování MailFrom.\n",
                                      "Chyba při nastavování MailTo.\n",
                                      "Chyba při odesílání testovací e-mailové zprávy.\n"};
        KodChyby = kod;
        TextChyby = ZUtf8(texty[kod - 2]) + std::string(duvod);
        return false;
    };
    // The addresses go into the conversation and the headers: only what the program's e-mail rule
    // allows, and no header value may start a new line.
    if (TNCommon::ZkontrolujEmail(TNString(adresa), false) != 1)
        return selhani(3, ZUtf8("Neplatná e-mailová adresa."));
    if (!odpovedet.empty() && TNCommon::ZkontrolujEmail(TNString(odpovedet), false) != 1)
        return selhani(5, ZUtf8("Neplatná adresa pro odpověď."));
    if (!BezZalomeni(jmeno) || !BezZalomeni(organizace))
        return selhani(5, ZUtf8("Jméno a organizace nesmí obsahovat konec řádku."));
    const auto cisloPortu = CtiCislo32(port);
    // Characters that would add a path, account, query or fragment to the built URL are refused,
    // leaving a bare host. The port must be 1 to 65535.
    if (server.empty() || !BezZalomeni(server) || server.find_first_of("/@?# ") != std::string_view::npos ||
        !cisloPortu || *cisloPortu <= 0 || *cisloPortu > 65535)
        return selhani(2, ZUtf8("Neplatný server nebo port."));

    // libcurl's global setup runs once per process, because a function-local static is initialized
    // once even when several threads call this.
    static const bool inicializovano = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)inicializovano;
    CURL* h = curl_easy_init();
    if (!h) return selhani(2, "");
    Prubeh p;
    p.zprava = SestavZpravu(jmeno, adresa, organizace, odpovedet, DatumRfc822());
    // Port 465 speaks TLS from the start (smtps). Any other port uses plain SMTP, which may be
    // upgraded by STARTTLS below.
    const bool tls465 = *cisloPortu == 465;
    const std::string url = std::string(tls465 ? "smtps://" : "smtp://") + std::string(server) + ":" +
                            std::to_string(*cisloPortu);
    const std::string od = "<" + std::string(adresa) + ">";
    // The only recipient is the sender's own address.
    curl_slist* prijemci = curl_slist_append(nullptr, od.c_str());
    const std::string u(uzivatel), hes(heslo);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for its timeouts, as multithreaded programs need.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, CasovyLimit);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, CasovyLimit);
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, od.c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, prijemci);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, Trasovani);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &p);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, CtiZpravu);
    curl_easy_setopt(h, CURLOPT_READDATA, &p);
    // With UPLOAD set, libcurl pulls the message through CtiZpravu, and its length is given in
    // advance.
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(p.zprava.size()));
    // Credentials are set only when a login was asked for and a user name is present.
    if (overovat && !u.empty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, u.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, hes.c_str());
        // The password goes out only encrypted, with the certificate checked; a server on this
        // computer is reached without leaving it.
        if (!tls465 && (TlsIMistne || !JeLoopback(server)))
            curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    }
    if (!odeslat) p.zastavitData = true;
    // This must match the condition above, so that the body is withheld only when credentials were
    // actually set.
    p.vyzadovatPrihlaseni = overovat && !u.empty();
    const CURLcode r = curl_easy_perform(h);
    curl_slist_free_all(prijemci);
    curl_easy_cleanup(h);

    // CURLUSESSL_ALL makes libcurl fail with this code when STARTTLS is not offered or does not
    // succeed.
    if (r == CURLE_USE_SSL_FAILED) {
        // Not a wrong password: the login was never sent, as the server offers no secured one.
        KodChyby = 2;
        TextChyby = ZUtf8("Server nenabízí zabezpečené přihlášení (STARTTLS), proto mu přihlašovací údaje "
                          "nebyly odeslány.\nPoužijte port 465 (SSL/TLS) nebo jiný server.");
        return false;
    }
    // Credentials were given but no 235 came, yet the conversation went on to MAIL FROM. The
    // server offered no login and libcurl continued without one.
    if (p.vyzadovatPrihlaseni && !p.prihlasen && p.krok >= Prubeh::Odesilatel)
        return selhani(2, ZUtf8("Server nenabízí přihlášení."));
    // In check-only mode the abort at DATA is the expected end, so reaching DATA counts as
    // success.
    if (r == CURLE_OK || (!odeslat && r == CURLE_ABORTED_BY_CALLBACK && p.krok == Prubeh::Data)) return true;
    // Any failure before MAIL FROM, including a connection that never opened, is reported as code
    // 2 with the server's reply or libcurl's own text.
    if (r == CURLE_LOGIN_DENIED || p.krok <= Prubeh::Prihlaseni) {
        if (p.odpoved.empty()) return selhani(2, curl_easy_strerror(r));
        return selhani(2, p.odpoved);
    }
    // The step reached tells which command was refused: MAIL FROM gives code 3, RCPT TO gives code
    // 4, and anything later gives code 5.
    if (p.krok == Prubeh::Odesilatel) return selhani(3, p.odpoved);
    if (p.krok == Prubeh::Prijemce) return selhani(4, p.odpoved);
    return selhani(5, p.odpoved.empty() ? std::string(curl_easy_strerror(r)) : p.odpoved);
}
