/*
 * Keeps the server's base address behind a mutex, starting from ZakladniAdresa on first use, and
 * derives the proxy test address from it.
 */
#include "online/Adresy.h"

#include <mutex>

#include "app/Konstanty.h"

namespace {
std::mutex zamek;
std::string& Adresa() {
    static std::string a(ZakladniAdresa());
    return a;
}
} // namespace

std::string AdresaServeru() {
    std::lock_guard z(zamek);
    return Adresa();
}

void NastavAdresuServeru(std::string adresa) {
    std::lock_guard z(zamek);
    Adresa() = std::move(adresa);
}

std::string AdresaTestuProxy() {
    const std::string a = AdresaServeru();
    const size_t schema = a.find("://");
    const size_t host = schema == std::string::npos ? 0 : schema + 3;
    // Cuts at the first '/' after "://"; with none, the whole address is kept.
    const size_t cesta = a.find('/', host);
    return a.substr(0, cesta) + "/system/funkce/test-proxy.php";
}
