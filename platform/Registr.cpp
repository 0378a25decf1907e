/*
 * Stores each key as an INI file read and written through QSettings: SouborKlice maps the key to
 * its file, Otevri opens one key at a time after closing the previous one, and the read and write
 * methods do nothing or return no value while no key is open.
 */
#include "platform/Registr.h"

#include <QSettings>
#include <QString>
#include <filesystem>

#include "platform/Platforma.h"

namespace platforma {

struct Registr::Data {
    std::unique_ptr<QSettings> s;
};

Registr::Registr() : d_(std::make_unique<Data>()) {}
Registr::~Registr() {
    Zavri();
}

std::string Registr::SouborKlice(const std::string& klic) {
    std::string relativni;
    for (char c : klic)
        relativni += c == '\\' ? '/' : c;
    // A key never leaves the configuration folder.
    std::string vysledek = SlozkaKonfigurace();
    size_t i = 0;
    while (i <= relativni.size()) {
        size_t j = relativni.find('/', i);
        if (j == std::string::npos) j = relativni.size();
        const std::string cast = relativni.substr(i, j - i);
        // Empty, "." and ".." parts are dropped, so "a\..\..\b" becomes the folder's "/a/b.ini".
        if (!cast.empty() && cast != "." && cast != "..") vysledek += "/" + cast;
        i = j + 1;
    }
    return vysledek + ".ini";
}

bool Registr::SmazKlic(const std::string& klic) {
    // With no configuration folder, SouborKlice would give a path from the root, so nothing is
    // removed and the call counts as success.
    if (SlozkaKonfigurace().empty()) return true;
    std::error_code ec;
    std::filesystem::remove(SouborKlice(klic), ec);
    return !ec;
}

bool Registr::Otevri(const std::string& klic, bool vytvorit) {
    Zavri();
    if (SlozkaKonfigurace().empty()) return false;
    const std::string soubor = SouborKlice(klic);
    std::error_code ec;
    if (!vytvorit && !std::filesystem::is_regular_file(soubor, ec)) return false;
    d_->s = std::make_unique<QSettings>(QString::fromStdString(soubor), QSettings::IniFormat);
    return true;
}

void Registr::Zavri() {
    // sync writes pending values to the file before the settings object is dropped.
    if (d_->s) d_->s->sync();
    d_->s.reset();
}

bool Registr::Otevreno() const {
    return d_->s != nullptr;
}

std::optional<std::string> Registr::CtiText(const std::string& nazev) const {
    if (!d_->s) return std::nullopt;
    const QVariant v = d_->s->value(QString::fromStdString(nazev));
    if (!v.isValid()) return std::nullopt;
    return v.toString().toStdString();
}

std::optional<int> Registr::CtiCislo(const std::string& nazev) const {
    if (!d_->s) return std::nullopt;
    const QVariant v = d_->s->value(QString::fromStdString(nazev));
    bool ok = false;
    const int n = v.toInt(&ok);
    // A missing value, or one such as "abc" that is not a whole number, gives no value.
    if (!v.isValid() || !ok) return std::nullopt;
    return n;
}

void Registr::ZapisText(const std::string& nazev, const std::string& hodnota) {
    if (d_->s) d_->s->setValue(QString::fromStdString(nazev), QString::fromStdString(hodnota));
}

void Registr::ZapisCislo(const std::string& nazev, int hodnota) {
    if (d_->s) d_->s->setValue(QString::fromStdString(nazev), hodnota);
}

} // namespace platforma
