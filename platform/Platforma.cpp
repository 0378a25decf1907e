#include "platform/Platforma.h"

#include <QDesktopServices>
#include <QUrl>
#include <cstdlib>
#include <filesystem>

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
    if (const char* x = std::getenv(promenna); x && *x == '/') return x;
    if (const char* h = std::getenv("HOME"); h && *h == '/') return std::string(h) + vychozi;
    return {};
}

std::string SlozkaAplikacnichDat() { return XdgSlozka("XDG_DATA_HOME", "/.local/share"); }
std::string SlozkaKonfigurace() { return XdgSlozka("XDG_CONFIG_HOME", "/.config"); }

bool JeBezpecnaAdresa(const std::string& adresa) {
    const QUrl url(QString::fromStdString(adresa), QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString s = url.scheme().toLower();
    if (s == "mailto") return true;
    return (s == "http" || s == "https") && !url.host().isEmpty();
}

bool OtevriAdresu(const std::string& adresa) {
    if (!JeBezpecnaAdresa(adresa)) return false;
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(adresa)));
}

} // namespace platforma
