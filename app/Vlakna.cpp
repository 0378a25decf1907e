/*
 * Sets Zavira, then ends each existing thread among Online, Aktualizace and Zvuk.
 */
#include "app/TNGlobal.h"

void TNGlobal::UkonciVlakna() {
    Zavira = true;
    for (std::unique_ptr<Vlakno>* v : {&Online, &Aktualizace, &Zvuk})
        if (*v) (*v)->Ukonci();
}
