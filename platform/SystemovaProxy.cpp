/*
 * Returns http_proxy, else HTTP_PROXY, or empty when neither is set.
 */
#include "platform/SystemovaProxy.h"

#include <cstdlib>

std::string SystemovaProxy() {
    for (const char* nazev : {"http_proxy", "HTTP_PROXY"})
        if (const char* v = std::getenv(nazev); v && *v) return v;
    return {};
}
