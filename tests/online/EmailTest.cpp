// The test e-mail against a real aiosmtpd on 127.0.0.1.
#include <gtest/gtest.h>

#include "OnlineSupport.h"
#include "core/text/Cp1250.h"
#include "online/TNEmail.h"

namespace {

std::string Posli(TNEmail& e, uint16_t port, std::string_view jmeno, std::string_view organizace,
                  std::string_view odpovedet, bool overovat = false, std::string_view uzivatel = {},
                  std::string_view heslo = {}, std::string_view adresa = "jan.novak@example.cz") {
    // This is set on every call, so a TNEmail reused for a second send keeps the same limit.
    e.CasovyLimit = 10;
    const bool ok = e.OdesliTestovaciEmail(Cz(jmeno), uzivatel, odpovedet, Cz(organizace), overovat, true,
                                           std::to_string(port), "127.0.0.1", adresa, heslo);
    return ok ? "OK" : DoUtf8(e.TextChyby);
}

// The headers of a received message, without the "Date:" value and the lines aiosmtpd adds.
std::string Hlavicky(const std::string& zprava, std::string* telo) {
    // The first empty line separates the headers from the body.
    const size_t konec = zprava.find("\r\n\r\n");
    // Cutting at konec + 2 keeps the CRLF of the last header, so every line in h ends with one and
    // the loop below always finds an end.
    std::string h = zprava.substr(0, konec + 2), vysledek;
    // The body starts after the four separator bytes and keeps its own trailing CRLF.
    if (telo) *telo = zprava.substr(konec + 4);
    for (size_t z = 0; z < h.size();) {
        const size_t k = h.find("\r\n", z);
        const std::string r = h.substr(z, k - z);
        z = k + 2;
        // rfind(prefix, 0) == 0 is a prefix test: it searches only at position 0.
        if (r.rfind("X-Peer", 0) == 0 || r.rfind("X-MailFrom", 0) == 0 || r.rfind("X-RcptTo", 0) == 0)
            continue;
        // The Date value changes with every send, so only its presence is compared. Lines are
        // joined with "\n" rather than CRLF so the expected strings stay plain.
        vysledek += (r.rfind("Date: ", 0) == 0 ? std::string("Date: *") : r) + "\n";
    }
    return vysledek;
}

} // namespace

// The first send fills every optional field and the second fills none, so together they cover both
// the present and the absent Organization and Reply-To lines.
TEST(Email, TheTestMessageArrivesWithTheExactHeadersAndBody) {
    SmtpServer smtp;
    ASSERT_TRUE(smtp.Spust());
    TNEmail e;
    ASSERT_EQ(Posli(e, smtp.Port(), "Jan Novák", "Spolek přátel", "odpovedi@example.cz"), "OK");
    // On success TextChyby is compared without conversion because "OK" is plain ASCII.
    EXPECT_EQ(e.KodChyby, 1);
    EXPECT_EQ(e.TextChyby, "OK");
    // Without a name the address is the display name; without organisation and reply address
    // their lines are absent.
    ASSERT_EQ(Posli(e, smtp.Port(), "", "", ""), "OK");
    // Zpravy returns the stored files sorted by name; the indexes below assume that order matches
    // the order of sending.
    const auto zpravy = smtp.Zpravy();
    ASSERT_EQ(zpravy.size(), 2u);
    std::string telo;
    // The headers must come in exactly this order. Each non-ASCII value is an encoded word:
    // windows-1250 bytes in Base64 between "=?windows-1250?B?" and "?=".
    EXPECT_EQ(Hlavicky(zpravy[0], &telo), "Content-Type: text/html; charset=windows-1250\n"
                                          "Content-Transfer-Encoding: 8bit\n"
                                          "From: =?windows-1250?B?" +
                                              Base64(Cz("Jan Novák")) +
                                              "?= <jan.novak@example.cz>\n"
                                              "To: <jan.novak@example.cz>\n"
                                              "Subject: =?windows-1250?B?" +
                                              Base64(Cz("Katalix 1: Test nastavení e-mailového účtu")) +
                                              "?=\n"
                                              "X-Priority: 3\n"
                                              "Date: *\n"
                                              "Organization: =?windows-1250?B?" +
                                              Base64(Cz("Spolek přátel")) +
                                              "?=\n"
                                              "Reply-To: <odpovedi@example.cz>\n"
                                              "X-mailer: https://www.velmora.cz/\n");
    // The body is windows-1250 HTML sent as 8-bit, ending with one CRLF.
    EXPECT_EQ(
        telo,
        Cz("<html><body><font face=\"Courier New\" size=\"2\" color=\"navy\">Vážený uživateli,<br>toto "
           "je testovací e-mail, který byl zaslán z aplikace Katalix 1.<br>Protože Vám e-mail přišel, je "
           "nastavení SMTP serveru pro odesílání e-mailových zpráv z programu Katalix 1 správné.<br><br>"
           "Pěkný den Vám přeje Vývojový tým Velmora<br><a href=\"https://www.velmora.cz/\" "
           "target=\"_blank\">www.velmora.cz</a><br></font></body></html>\r\n"));
    // Even the plain ASCII address is wrapped in an encoded word when it serves as the display
    // name.
    EXPECT_EQ(Hlavicky(zpravy[1], nullptr), "Content-Type: text/html; charset=windows-1250\n"
                                            "Content-Transfer-Encoding: 8bit\n"
                                            "From: =?windows-1250?B?" +
                                                Base64("jan.novak@example.cz") +
                                                "?= <jan.novak@example.cz>\n"
                                                "To: <jan.novak@example.cz>\n"
                                                "Subject: =?windows-1250?B?" +
                                                Base64(Cz("Katalix 1: Test nastavení e-mailového účtu")) +
                                                "?=\n"
                                                "X-Priority: 3\n"
                                                "Date: *\n"
                                                "X-mailer: https://www.velmora.cz/\n");
    // Neither send asked for a login, so the server recorded none.
    EXPECT_TRUE(smtp.Prihlaseni().empty());
}

// The server is started with credentials; only with the login flag set does the client send them,
// and the server logs each accepted login as "user:password".
TEST(Email, LoginGoesToTheServerOnlyWhenAsked) {
    SmtpServer smtp;
    ASSERT_TRUE(smtp.Spust({}, "jan", "tajne"));
    TNEmail e;
    EXPECT_EQ(Posli(e, smtp.Port(), "Jan", "", "", true, "jan", "tajne"), "OK");
    EXPECT_EQ(smtp.Prihlaseni(), std::vector<std::string>{"jan:tajne"});
    EXPECT_EQ(smtp.Zpravy().size(), 1u);
}

TEST(Email, EachRefusedStepGivesItsCodeAndTheServerReply) {
    // odmitnout names the SMTP step the server refuses, kod is the expected KodChyby, zacatek the
    // expected start of the error text, and odpoved a piece of the server reply that must appear
    // in it.
    struct Pripad {
        const char* odmitnout;
        bool prihlaseni;
        int32_t kod;
        const char* zacatek;
        const char* odpoved;
    };
    // The codes 2 to 5 follow the order of the SMTP exchange: login, MAIL FROM, RCPT TO, DATA.
    const Pripad pripady[] = {
        {"auth", true, 2, "Chybné přihlašovací údaje.\n", "535"},
        {"mail", false, 3, "Chyba při nastavování MailFrom.\n", "553 5.1.8 Sender refused"},
        {"rcpt", false, 4, "Chyba při nastavování MailTo.\n", "550 5.1.1 Recipient refused"},
        {"data", false, 5, "Chyba při odesílání testovací e-mailové zprávy.\n", "554 5.6.0 Message refused"},
    };
    // Each case gets a fresh server, so Zpravy sees only that case's output.
    for (const Pripad& p : pripady) {
        SmtpServer smtp;
        ASSERT_TRUE(p.prihlaseni ? smtp.Spust(p.odmitnout, "jan", "tajne") : smtp.Spust(p.odmitnout));
        TNEmail e;
        // The client always offers a password the server does not accept, but only the login case
        // turns login on, so only there can it matter.
        const std::string text = Posli(e, smtp.Port(), "Jan", "", "", p.prihlaseni, "jan", "spatne");
        EXPECT_EQ(e.KodChyby, p.kod) << p.odmitnout << ": " << text;
        EXPECT_EQ(text.rfind(p.zacatek, 0), 0u) << text;
        // The error text must carry the server's own reply, not only the client's message.
        EXPECT_NE(text.find(p.odpoved), std::string::npos) << text;
        EXPECT_TRUE(smtp.Zpravy().empty()) << p.odmitnout;
    }
}

// Malformed addresses fail with code 3 and unsafe name, organisation or reply address with code 5,
// and in every case nothing reaches the server.
TEST(Email, UnsafeInputAndMissingServersFailBeforeAnythingIsSent) {
    SmtpServer smtp;
    ASSERT_TRUE(smtp.Spust());
    struct Pripad {
        const char* popis;
        std::string jmeno, organizace, odpovedet, adresa;
        int32_t kod;
    };
    const Pripad pripady[] = {
        {"address fails the e-mail rule", "Jan", "", "", "jan novak@example.cz", 3},
        {"address with a line break", "Jan", "", "", "jan@example.cz\r\nBcc: x@example.cz", 3},
        {"name with a line break", "Jan\r\nBcc: x@example.cz", "", "", "jan@example.cz", 5},
        {"organisation with a line break", "Jan", "A\nB", "", "jan@example.cz", 5},
        {"bad reply address", "Jan", "", "x@@example.cz", "jan@example.cz", 5},
    };
    for (const Pripad& p : pripady) {
        TNEmail e;
        // The strings are plain ASCII apart from the line breaks, so they go in without Cz.
        EXPECT_FALSE(e.OdesliTestovaciEmail(p.jmeno, "", p.odpovedet, p.organizace, false, true,
                                            std::to_string(smtp.Port()), "127.0.0.1", p.adresa, ""))
            << p.popis;
        EXPECT_EQ(e.KodChyby, p.kod) << p.popis;
    }
    EXPECT_TRUE(smtp.Zpravy().empty());
    // Nobody listening: the login step fails.
    TNEmail e;
    e.CasovyLimit = 5;
    // VolnyPort closes its socket before returning, so nothing accepts connections on that port.
    EXPECT_FALSE(e.OdesliTestovaciEmail("Jan", "", "", "", false, true, std::to_string(VolnyPort()),
                                        "127.0.0.1", "jan@example.cz", ""));
    EXPECT_EQ(e.KodChyby, 2);
}

TEST(Email, ALoginIsNeverSentWhereTheServerOffersNone) {
    // A server without AUTH: libcurl would go on without logging in; the message must not go out.
    SmtpServer smtp;
    ASSERT_TRUE(smtp.Spust());
    TNEmail e;
    // Login is requested although the server was started without credentials and offers no AUTH.
    const std::string text = Posli(e, smtp.Port(), "Jan", "", "", true, "jan", "tajne");
    EXPECT_EQ(e.KodChyby, 2) << text;
    EXPECT_TRUE(smtp.Zpravy().empty());
}

TEST(Email, AServerWithoutSecuredLoginIsNotReportedAsWrongCredentials) {
    // The server asks for a login but offers no STARTTLS; the password must not go out in clear,
    // and the user must learn why, not that the password is wrong.
    SmtpServer smtp;
    ASSERT_TRUE(smtp.Spust({}, "jan", "tajne"));
    TNEmail e;
    // With TlsIMistne set, the client is expected to refuse a login over a connection without
    // STARTTLS and to report that with its own text.
    e.TlsIMistne = true;
    const std::string text = Posli(e, smtp.Port(), "Jan", "", "", true, "jan", "tajne");
    EXPECT_EQ(e.KodChyby, 2) << text;
    EXPECT_EQ(text.rfind("Server nenabízí zabezpečené přihlášení (STARTTLS)", 0), 0u) << text;
    EXPECT_EQ(text.find("Chybné přihlašovací údaje"), std::string::npos) << text;
    // The check for "250" ensures the error text does not carry the server's EHLO reply.
    EXPECT_EQ(text.find("250"), std::string::npos) << "no EHLO lines: " << text;
    EXPECT_TRUE(smtp.Prihlaseni().empty());
    EXPECT_TRUE(smtp.Zpravy().empty());
}
