// Every page of the universal dialog, by name. A new page is one class and one line here.
#include "ui/dialog/StrankyZakladni.h"
#include "ui/dialog/TStranka.h"
#include "ui/dialog/nastaveni/StrankyDatabaze.h"
#include "ui/dialog/nastaveni/StrankyEmail.h"
#include "ui/dialog/nastaveni/StrankyProxy.h"
#include "ui/dialog/nastaveni/StrankySloupce.h"
#include "ui/dialog/uzivatele/StrankyUzivatelu.h"

void RegistrujStrankyProgramu() {
    RegistrujStranku<TStrankaOProgramu>("OProgramu");
    RegistrujStranku<TStrankaKontaktNaVyrobce>("KontaktNaVyrobce");
    RegistrujStranku<TStrankaPridatZaznam>("PridatZaznam");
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
}
