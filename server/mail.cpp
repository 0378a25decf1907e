/*
 * Sends recommendation mail through the Posta interface in one of two ways: through libcurl's SMTP
 * client to a relay, or by inserting it into the outbox table. SestavDoporuceni builds the whole
 * message for Odesli. It writes the headers with a Q-encoded subject and encodes the windows-1250
 * body as quoted-printable.
 */
#include "server/mail.h"

#include <curl/curl.h>
#include <sodium.h>

#include <cstring>
#include <ctime>

#include "server/storage.h"
#include "server/text.h"

namespace {

// Read position in the message; it lives as a local of Odesli for the whole transfer.
struct Cteni {
    const std::string* data;
    size_t pozice = 0;
};

// libcurl's read callback copies as much of the rest as fits and returns 0 at the end, which ends
// the upload. A 10000-byte message read through a 4096-byte buffer goes out as 4096, 4096, 1808,
// then 0.
size_t CtiData(char* buf, size_t velikost, size_t pocet, void* ud) {
    auto* c = static_cast<Cteni*>(ud);
    const size_t n = std::min(velikost * pocet, c->data->size() - c->pozice);
    std::memcpy(buf, c->data->data() + c->pozice, n);
    c->pozice += n;
    return n;
}

class Smtp final : public Posta {
  public:
    Smtp(std::string relay, long limit) : relay_(std::move(relay)), limit_(limit) {}
    bool Odesli(const std::string& od, const std::string& komu, const std::string& zprava,
                std::string& chyba) override {
        CURL* c = curl_easy_init();
        if (!c) {
            chyba = "curl";
            return false;
        }
        const std::string url = "smtp://" + relay_;
        const std::string from = "<" + od + ">";
        const std::string to = "<" + komu + ">";
        // A single recipient; the list is freed after the transfer.
        curl_slist* rcpt = curl_slist_append(nullptr, to.c_str());
        Cteni cteni{&zprava};
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, CtiData);
        curl_easy_setopt(c, CURLOPT_READDATA, &cteni);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        // The same number of seconds bounds both connecting and the whole exchange.
        curl_easy_setopt(c, CURLOPT_TIMEOUT, limit_);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limit_);
        // Keeps libcurl from using signals for its time-outs, which matters when several threads
        // send mail.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        const CURLcode r = curl_easy_perform(c);
        curl_slist_free_all(rcpt);
        curl_easy_cleanup(c);
        if (r != CURLE_OK) {
            // Any libcurl failure comes back as its text.
            chyba = curl_easy_strerror(r);
            return false;
        }
        return true;
    }

  private:
    std::string relay_;
    long limit_;
};

class Schranka final : public Posta {
  public:
    explicit Schranka(Uloziste& u) : u_(u) {}
    bool Odesli(const std::string& od, const std::string& komu, const std::string& zprava,
                std::string&) override {
        // Stored with id 0 and the current time; queued mail is always reported as sent, and chyba
        // is left as it was.
        u_.VlozDoOdchozi(OdchoziZprava{0, static_cast<int64_t>(std::time(nullptr)), od, komu, zprava});
        return true;
    }

  private:
    Uloziste& u_;
};

// Quoted-printable body: 8-bit text survives any relay and a line can never start with a lone ".".
std::string QuotedPrintable(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string vystup, radek;
    auto zalom = [&](bool mekce) {
        vystup += radek;
        vystup += mekce ? "=\r\n" : "\r\n";
        radek.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // CR LF, a lone LF and a lone CR each end a line and become one CR LF: "a \nb" gives
        // "a=20\r\nb\r\n".
        if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (!radek.empty() && (radek.back() == ' ' || radek.back() == '\t')) {
                const char c = radek.back();
                radek.pop_back();
                radek += c == ' ' ? "=20" : "=09";
            }
            zalom(false);
            continue;
        }
        std::string kus;
        // Printable ASCII other than "=" stays literal, as do space and tab; "." is encoded only
        // as the first byte of a line.
        if ((b >= 33 && b <= 126 && b != '=' && !(b == '.' && radek.empty())) || b == ' ' || b == '\t')
            kus.push_back(static_cast<char>(b));
        else if (b == 0)
            continue;
        else
            kus = std::string("=") + hex[b >> 4] + hex[b & 15];
        // A soft break "=" keeps each encoded line within 76 characters.
        if (radek.size() + kus.size() > 75) zalom(true);
        radek += kus;
    }
    if (!radek.empty() && (radek.back() == ' ' || radek.back() == '\t')) {
        const char c = radek.back();
        radek.pop_back();
        radek += c == ' ' ? "=20" : "=09";
    }
    vystup += radek;
    // The result always ends with CR LF; an empty text gives just that.
    vystup += "\r\n";
    return vystup;
}

// One RFC 2047 encoded word: letters and digits stay, a space becomes "_", and any other byte
// becomes "=XX". "a-b" gives "=?windows-1250?Q?a=2Db?=".
std::string QHlavicka(const std::string& cp1250) {
    static const char hex[] = "0123456789ABCDEF";
    std::string s = "=?windows-1250?Q?";
    for (char c : cp1250) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
            s.push_back(c);
        else if (b == ' ')
            s.push_back('_');
        else
            s += std::string("=") + hex[b >> 4] + hex[b & 15];
    }
    return s + "?=";
}

} // namespace

std::unique_ptr<Posta> SmtpPosta(const std::string& relay, long casovyLimit) {
    return std::make_unique<Smtp>(relay, casovyLimit);
}
std::unique_ptr<Posta> OdchoziSchranka(Uloziste& u) {
    return std::make_unique<Schranka>(u);
}

bool BezpecnaHlavicka(const std::string& hodnota) {
    for (char c : hodnota)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
    return true;
}

std::string SestavDoporuceni(const std::string& od, const std::string& odesilatel,
                             const std::string& prijemce, const std::string& text,
                             const std::string& adresaProgramu, long long cas) {
    char datum[64];
    const std::time_t t = static_cast<std::time_t>(cas);
    std::tm tm{};
    // The Date header is in UTC, taken from the given Unix time.
    gmtime_r(&t, &tm);
    std::strftime(datum, sizeof datum, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    unsigned char nahoda[12];
    randombytes_buf(nahoda, sizeof nahoda);
    // Without "@", find gives npos, and npos + 1 wraps to 0, so the whole address becomes the
    // domain.
    std::string domena = od.substr(od.find('@') + 1);
    std::string m;
    m += "From: Katalix <" + od + ">\r\n";
    m += "To: <" + prijemce + ">\r\n";
    // Replies go to the recommending user, not to the server's sender address.
    m += "Reply-To: <" + odesilatel + ">\r\n";
    m += "Subject: " + QHlavicka(Cp1250("Doporučení programu Katalix")) + "\r\n";
    m += std::string("Date: ") + datum + "\r\n";
    m += "Message-ID: <" + Hex(nahoda, sizeof nahoda) + "@" + domena + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=windows-1250\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n";
    m += "Auto-Submitted: auto-generated\r\n\r\n";
    // The fixed texts are converted to windows-1250 here; the address, the program address and the
    // text are inserted as they are.
    std::string telo = Cp1250("Dobrý den,\r\n\r\nuživatel s e-mailovou adresou ") + odesilatel +
                       Cp1250(" Vám doporučuje program Katalix pro katalogizaci filmů, hudby a knih.\r\n") +
                       Cp1250("Program je ke stažení na adrese ") + adresaProgramu +
                       Cp1250("\r\n\r\nZpráva od odesílatele:\r\n\r\n") + text +
                       Cp1250("\r\n\r\n-- \r\nTato zpráva byla odeslána automaticky z webu programu Katalix "
                              "na žádost odesílatele. Na tuto adresu neodpovídejte.\r\n");
    m += QuotedPrintable(telo);
    return m;
}
