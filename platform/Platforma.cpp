/*
 * Finds the program's folders from /proc and the XDG environment variables, and turns windows-1250
 * address text into a URL that only the permitted schemes pass: Url does the checks,
 * AdresaKOtevreni returns the encoded result and OtevriAdresu hands it to the desktop.
 */
#include "platform/Platforma.h"

#include <QDesktopServices>
#include <QUrl>
#include <cstdlib>
#include <filesystem>

#include "core/text/Cp1250.h"

namespace platforma {

std::string SlozkaSpustitelneho() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    std::string s = exe.parent_path().string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

static std::string XdgSlozka(const char* promenna, const char* vychozi) {
    // A variable that is not an absolute path is ignored and HOME is used instead.
    if (const char* x = std::getenv(promenna); x && *x == '/') return x;
    if (const char* h = std::getenv("HOME"); h && *h == '/') return std::string(h) + vychozi;
    return {};
}

std::string SlozkaAplikacnichDat() {
    return XdgSlozka("XDG_DATA_HOME", "/.local/share");
}
std::string SlozkaKonfigurace() {
    return XdgSlozka("XDG_CONFIG_HOME", "/.config");
}

namespace {

bool ZnakSchematu(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// The scheme in lower case, or empty when the text has none ("www.example.cz:8080/" has a port).
std::string Schema(std::string_view a) {
    const size_t d = a.find(':');
    if (d == std::string_view::npos || d == 0) return {};
    const char prvni = a[0];
    if (!((prvni >= 'a' && prvni <= 'z') || (prvni >= 'A' && prvni <= 'Z'))) return {};
    for (size_t i = 0; i < d; ++i)
        if (!ZnakSchematu(a[i])) return {};
    // A digit right after the colon marks a port, as in "localhost:8080", so the text counts as
    // having no scheme.
    if (d + 1 < a.size() && a[d + 1] >= '0' && a[d + 1] <= '9') return {};
    std::string s(a.substr(0, d));
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

QUrl Url(std::string_view adresaCp1250, bool email) {
    std::string a = DoUtf8(adresaCp1250);
    // Leading and trailing bytes up to the space, control characters included, are stripped before
    // the scheme is looked for.
    while (!a.empty() && static_cast<unsigned char>(a.front()) <= ' ')
        a.erase(a.begin());
    while (!a.empty() && static_cast<unsigned char>(a.back()) <= ' ')
        a.pop_back();
    if (a.empty()) return {};
    const std::string schema = Schema(a);
    if (schema.empty())
        a = (a.rfind("//", 0) == 0 ? "http:" : "http://") + a;
    else if (schema != "http" && schema != "https" && !(email && schema == "mailto"))
        return {};
    const QUrl url(QString::fromUtf8(a.data(), qsizetype(a.size())), QUrl::TolerantMode);
    if (!url.isValid()) return {};
    const QString s = url.scheme().toLower();
    // The parsed scheme is checked again, so the returned URL carries one of the allowed schemes
    // whatever the tolerant parser made of the text.
    if (s == QLatin1String("mailto")) return email ? url : QUrl();
    if ((s != QLatin1String("http") && s != QLatin1String("https")) || url.host().isEmpty()) return {};
    return url;
}

} // namespace

std::string AdresaKOtevreni(std::string_view adresaCp1250, bool email) {
    const QUrl url = Url(adresaCp1250, email);
    return url.isEmpty() ? std::string() : url.toEncoded().toStdString();
}

bool OtevriAdresu(std::string_view adresaCp1250, bool email) {
    const QUrl url = Url(adresaCp1250, email);
    if (url.isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platforma
