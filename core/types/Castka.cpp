#include "core/types/Castka.h"

int32_t CisloZTextu(std::string_view text) {
    uint32_t n = 0; // unsigned: overflow of very long digit runs wraps instead of being undefined
    for (char c : text)
        if (c >= '0' && c <= '9') n = n * 10u + uint32_t(c - '0');
    return int32_t(n);
}

int32_t CastkaZKorun(int32_t koruny, int32_t halere) {
    return int32_t(uint32_t(koruny) * 100u + uint32_t(halere >= 10 ? halere : halere * 10));
}

void RozdelCastku(int32_t castka, int32_t& koruny, int32_t& halere) {
    koruny = castka / 100;
    halere = castka % 100;
}
