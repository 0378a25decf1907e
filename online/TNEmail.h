#pragma once
// The test e-mail of the SMTP account page, sent over libcurl's SMTP.

#include <cstdint>
#include <string>
#include <string_view>

// The "X-mailer: " header and the link in the body: the maker's web site.
inline constexpr std::string_view kMailer = "https://www.velmora.cz/";

class TNEmail {
  public:
    // 1 success, 2 login failed, 3 sender refused, 4 recipient refused, 5 sending failed.
    int32_t KodChyby = 1;
    // "OK", or the message of the failed step and the server's last reply (windows-1250).
    std::string TextChyby = "OK";
    // Seconds for connecting and for the whole conversation.
    long CasovyLimit = 30;
    // The login goes only over TLS, except to a server on this computer; tests switch the exception
    // off to meet a server without STARTTLS.
    bool TlsIMistne = false;

    // Texts are windows-1250. False with the error code and text set.
    bool OdesliTestovaciEmail(std::string_view jmeno, std::string_view uzivatel, std::string_view odpovedet,
                              std::string_view organizace, bool overovat, bool odeslat, std::string_view port,
                              std::string_view server, std::string_view adresa, std::string_view heslo);

    // The message lines (CR LF ends each), for a given date header value.
    static std::string SestavZpravu(std::string_view jmeno, std::string_view adresa,
                                    std::string_view organizace, std::string_view odpovedet,
                                    std::string_view datum);
};

// Base64 of the bytes.
std::string Base64(std::string_view data);
// The current local time in the RFC 822 form ("Wed, 16 Dec 2026 15:04:05 +0100").
std::string DatumRfc822();
