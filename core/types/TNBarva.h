/*
 * An RGB colour as three unchecked int32_t channels, compared member by member.
 */
#pragma once
#include <cstdint>

class TNBarva {
  public:
    int32_t Cervena = 0, Zelena = 0, Modra = 0;
    void Nastav(int32_t r, int32_t g, int32_t b) {
        Cervena = r;
        Zelena = g;
        Modra = b;
    }
    friend bool operator==(const TNBarva&, const TNBarva&) = default;
};
