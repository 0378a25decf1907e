// Opening addresses: the real opener, with Qt's own handler per scheme standing in for the browser.
#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/Platforma.h"
#include "support/TestSupport.h"

// Records each URL it is handed instead of opening it. setUrlHandler finds the slot by its name
// "otevri" at run time, so that name must stay a slot and the moc include at the end must stay.
class Prohlizec : public QObject {
    Q_OBJECT
  public:
    std::vector<QUrl> otevreno;
  public slots:
    void otevri(const QUrl& url) { otevreno.push_back(url); }
};

namespace {
// Every scheme the cases use, allowed or refused, is listed here so that any opened address
// reaches the recorder and never a real program.
const char* const kSchemata[] = {"http", "https", "mailto", "file", "javascript", "data", "ftp"};

// Made anew for each case, so every case starts with an empty list.
struct Prohlizece {
    Prohlizec p;
    Prohlizece() {
        for (const char* s : kSchemata)
            QDesktopServices::setUrlHandler(QString::fromLatin1(s), &p, "otevri");
    }
    // Removes the handlers again, so none is left pointing at p after it is destroyed.
    ~Prohlizece() {
        for (const char* s : kSchemata)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
    }
};
} // namespace

TEST(OtevriAdresu, WebAddressesOpenAndEveryOtherSchemeIsRefused) {
    struct Pripad {
        const char* adresa; // UTF-8 here, handed over as windows-1250 like every caller does
        bool email;
        const char* otevre; // the address the browser gets (decoded), nullptr = refused
    };
    const Pripad pripady[] = {
        {"www.example.cz", false, "http://www.example.cz"},
        {"  www.example.cz/katalog?a=1  ", false, "http://www.example.cz/katalog?a=1"},
        {"example.cz:8080/x", false, "http://example.cz:8080/x"},
        {"https://example.cz/a?b=c", false, "https://example.cz/a?b=c"},
        {"HTTP://Example.cz/", false, "http://example.cz/"},
        {"https://example.cz/čtení", false, "https://example.cz/čtení"},
        {"file:///etc/passwd", false, nullptr},
        {"javascript:alert(1)", false, nullptr},
        {"JavaScript:alert(1)", false, nullptr},
        {"data:text/html,<b>x</b>", false, nullptr},
        {"ftp://example.cz/", false, nullptr},
        {"mailto:jan@example.cz", false, nullptr},
        {"mailto:jan@example.cz", true, "mailto:jan@example.cz"},
        {"http://", false, nullptr},
        {"https:example.cz", false, nullptr},
        {"", false, nullptr},
        {"   ", false, nullptr},
    };
    for (const Pripad& p : pripady) {
        Prohlizece b;
        // ok must agree with the recorder. Returning true without a handler call, or calling the
        // handler and returning false, both fail the case.
        const bool ok = platforma::OtevriAdresu(Cz(p.adresa), p.email);
        if (p.otevre) {
            EXPECT_TRUE(ok) << p.adresa;
            ASSERT_EQ(b.p.otevreno.size(), 1u) << p.adresa;
            EXPECT_EQ(b.p.otevreno[0].toString().toStdString(), p.otevre) << p.adresa;
        } else {
            EXPECT_FALSE(ok) << p.adresa;
            EXPECT_TRUE(b.p.otevreno.empty()) << p.adresa;
        }
    }
}

#include "AdresaTest.moc"
