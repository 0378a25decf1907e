// Every page of the universal dialog, by name. A new page is one class and one line here.
#include "ui/dialog/StrankyZakladni.h"
#include "ui/dialog/TStranka.h"

void RegistrujStrankyProgramu() {
    RegistrujStranku<TStrankaOProgramu>("OProgramu");
    RegistrujStranku<TStrankaKontaktNaVyrobce>("KontaktNaVyrobce");
    RegistrujStranku<TStrankaPridatZaznam>("PridatZaznam");
}
