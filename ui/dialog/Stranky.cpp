// Every page of the universal dialog, by name. A new page is one class and one line here.
#include "ui/dialog/StrankyZakladni.h"
#include "ui/dialog/TStranka.h"
#include "ui/dialog/kontakty/StrankyKontaktu.h"
#include "ui/dialog/pujcky/StrankyPujcek.h"
#include "ui/dialog/zaznam/AutomatickeVyplneni.h"
#include "ui/dialog/zaznam/StrankaZaznam.h"
#include "ui/dialog/zaznam/StrankyCiselniku.h"

void RegistrujStrankyProgramu() {
    RegistrujStranku<TStrankaOProgramu>("OProgramu");
    RegistrujStranku<TStrankaKontaktNaVyrobce>("KontaktNaVyrobce");
    RegistrujStranku<TStrankaPridatZaznam>("PridatZaznam");
    RegistrujStranku<TStrankaAdresar>("Adresar");
    RegistrujStranku<TStrankaNovyKontakt>("NovyKontakt");
    RegistrujStranku<TStrankaSkupinyKontaktu>("SkupinyKontaktu");
    RegistrujStranku<TStrankaNarozeniny>("Narozeniny");
    RegistrujStranku<TStrankaPujcky>("Pujcky");
    RegistrujStranku<TStrankaPujcka>("Pujcka");
    RegistrujStranku<TStrankaZaznam>("ZaznamAudioVideoKniha");
    RegistrujStranku<TStrankaKategorie>("Kategorie");
    RegistrujStranku<TStrankaKlicovaSlova>("KlicovaSlova");
    RegistrujStranku<TStrankaSeznamRegionu>("SeznamRegionu");
    RegistrujStranku<TStrankaSeznamZvuku>("SeznamZvuku");
    RegistrujStranku<TStrankaSeznamTitulku>("SeznamTitulku");
    RegistrujStranku<TStrankaAutomatickyZaznam>("AutomatickyZaznam");
}
