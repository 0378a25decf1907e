#include "ui/Data.h"

#include "core/setup/TNSetup.h"

TNSetup& Nastaveni() {
    static TNSetup nastaveni;
    return nastaveni;
}
