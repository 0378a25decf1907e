#pragma once
// How the recommendation mail leaves the server: through an SMTP relay, or into the outbox table
// for an operator's own mailer when no relay is configured.

#include <memory>
#include <string>

class Uloziste;

class Posta {
  public:
    virtual ~Posta() = default;
    // `zprava` is the whole message, headers included, lines ending CR LF.
    virtual bool Odesli(const std::string& od, const std::string& komu, const std::string& zprava,
                        std::string& chyba) = 0;
};

// relay: "host:port"; time-out in seconds for the whole conversation.
std::unique_ptr<Posta> SmtpPosta(const std::string& relay, long casovyLimit);
std::unique_ptr<Posta> OdchoziSchranka(Uloziste& u);

// The fixed recommendation message. The addresses must already have passed the e-mail check (so
// they cannot carry CR or LF); the text is windows-1250 and goes only into the body.
std::string SestavDoporuceni(const std::string& od, const std::string& odesilatel,
                             const std::string& prijemce, const std::string& text,
                             const std::string& adresaProgramu, long long cas);

// True when the value can stand in a header line (no CR, LF or other control bytes).
bool BezpecnaHlavicka(const std::string& hodnota);
