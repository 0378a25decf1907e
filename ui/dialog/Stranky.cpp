// Every page of the universal dialog, by name. A new page is one class and one line here.
#include "ui/dialog/StrankyZakladni.h"
#include "ui/dialog/TStranka.h"
#include "ui/dialog/import/StrankaImport.h"
#include "ui/dialog/kontakty/StrankyKontaktu.h"
#include "ui/dialog/pujcky/StrankyPujcek.h"
#include "ui/dialog/statistiky/StrankaStatistiky.h"
#include "ui/dialog/zaznam/AutomatickeVyplneni.h"
#include "ui/dialog/zaznam/StrankaZaznam.h"
#include "ui/dialog/zaznam/StrankyCiselniku.h"
#include "ui/dialog/nastaveni/StrankyDatabaze.h"
#include "ui/dialog/nastaveni/StrankyEmail.h"
#include "ui/dialog/nastaveni/StrankyProxy.h"
#include "ui/dialog/nastaveni/StrankySloupce.h"
#include "ui/dialog/uzivatele/StrankyUzivatelu.h"

// Fills the registry that NajdiStranku and NazvyStranek read. ZajistiRegistraci calls it exactly
// once, through a function-local static, before the first look-up or listing. Each line binds a
// page name to a factory that builds that page class on the dialog, so a page is constructed only
// when AktivujDialog asks for it. The names must match the strings callers pass to UniDialog and
// the rows of the caption and button tables. A name missing here makes AktivujDialog fail, and the
// stack then shows its initialization error.
void RegistrujStrankyProgramu() {
    RegistrujStranku<TStrankaOProgramu>("OProgramu");
    RegistrujStranku<TStrankaKontaktNaVyrobce>("KontaktNaVyrobce");
    // This page hands its answer back through VysledkyDialogu().TypZaznamu and not through the
    // save flag.
    RegistrujStranku<TStrankaPridatZaznam>("PridatZaznam");
    RegistrujStranku<TStrankaAdresar>("Adresar");
    RegistrujStranku<TStrankaNovyKontakt>("NovyKontakt");
    RegistrujStranku<TStrankaSkupinyKontaktu>("SkupinyKontaktu");
    RegistrujStranku<TStrankaNarozeniny>("Narozeniny");
    RegistrujStranku<TStrankaPujcky>("Pujcky");
    RegistrujStranku<TStrankaPujcka>("Pujcka");
    RegistrujStranku<TStrankaStatistiky>("Statistiky");
    RegistrujStranku<TStrankaZaznam>("ZaznamAudioVideoKniha");
    RegistrujStranku<TStrankaKategorie>("Kategorie");
    RegistrujStranku<TStrankaKlicovaSlova>("KlicovaSlova");
    RegistrujStranku<TStrankaSeznamRegionu>("SeznamRegionu");
    RegistrujStranku<TStrankaSeznamZvuku>("SeznamZvuku");
    RegistrujStranku<TStrankaSeznamTitulku>("SeznamTitulku");
    RegistrujStranku<TStrankaAutomatickyZaznam>("AutomatickyZaznam");
    RegistrujStranku<TStrankaZadatHesloDatabaze>("ZadatHesloDatabaze");
    RegistrujStranku<TStrankaNastavitHesloDatabaze>("NastavitHesloDatabaze");
    RegistrujStranku<TStrankaVlastnostiDatabaze>("VlastnostiDatabaze");
    RegistrujStranku<TStrankaLogin>("Login");
    RegistrujStranku<TStrankaNovyUzivatel>("NovyUzivatel");
    RegistrujStranku<TStrankaNastaveniUzivatele>("NastaveniUzivatele");
    RegistrujStranku<TStrankaSloupce>("Sloupce");
    RegistrujStranku<TStrankaAutomatickeZalohovani>("AutomatickeZalohovani");
    RegistrujStranku<TStrankaProxy>("Proxy");
    RegistrujStranku<TStrankaEmailovyUcet>("EmailovyUcet");
    RegistrujStranku<TStrankaSMTPAuth>("SMTPAuth");
    RegistrujStranku<TStrankaDoporucitProgram>("DoporucitProgram");
    RegistrujStranku<TStrankaImport>("Import");
}
