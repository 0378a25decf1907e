// The start-up and shut-down sequences that the main window runs in its constructor, close
// query and close, and the saving and reloading around a change of the logged-in user.

#include <filesystem>
#include <utility>

#include "app/Konstanty.h"
#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "app/Uzivatele.h"
#include "core/contacts/TNKontakty.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "core/users/TNUzivatele.h"

namespace fs = std::filesystem;

namespace {
// The product's home page (a build setting); the server replaces it later.
constexpr std::string_view kDomovskaStranka = "https://www.velmora.cz/katalix";

bool ZeptejSeNaUkonceni(const char* otazkaUtf8) {
    return seam::Okna().Zprava(ZUtf8(otazkaUtf8), ZUtf8("Ukončit program?"), seam::Ikona::Otazka,
                               seam::Tlacitka::AnoNe) == seam::Odpoved::Ano;
}
} // namespace

std::string TNGlobal::SouborNastaveni() const {
    return Data().common->NastavDatovouSlozku() + std::string(PrefixAplikace) + ".setup.dat";
}

// The current user's settings, referral code, registry values, contacts and last catalogue.
void TNGlobal::NactiDataUzivatele() {
    Data().setup->NactiSoubor(SouborNastaveni());
    Data().common->NactiReferenta();
    NactiRegistr();
    TNKontakty& k = *Data().kontakty;
    k.RezimTrideni = Data().setup->Cislo("TrideniKontaktu");
    k.Sestupne = Data().setup->JeNastaveno("TriditKontaktySestupne");
    const std::string kontakty = CestaZNastaveni("SouborKontakty");
    if (!k.NactiKontakty(kontakty, true) && k.PosledniCteni == TNKontakty::Cteni::JinyFormat) {
        // A file of another kind or version is no longer named for saving, so nothing writes over
        // it unless the user chooses it in a dialog; this user gets a new address book.
        seam::Okna().Zprava(ZUtf8("Soubor kontaktů \"" + kontakty +
                                  "\" je chybné verze.\nSoubor nelze otevřít v této verzi programu.\nNyní "
                                  "bude vytvořena nová databáze kontaktů."),
                            ZUtf8("Kontakty nelze otevřít"), seam::Ikona::Chyba, seam::Tlacitka::Ok);
        NastavCestu("SouborKontakty", "");
        k.Reset();
        k.SeznamZmenen = true;
        k.SeradKontakty(k.RezimTrideni, k.Sestupne);
        k.SeznamZmenen = true;
        k.Zmeneno = true;
    }
    // A catalogue named on the command line takes the place of the last one, once.
    std::string katalog = CestaZNastaveni("SouborMediaList");
    if (!SouborZPrikazoveRadky.empty()) katalog = std::exchange(SouborZPrikazoveRadky, std::string());
    OtevriDatabazi(katalog, true);
}

void TNGlobal::SpustProgram() {
    NastavVerzi("Katalix", 1, "", 7);
    Data().setup->NastavText("Homepage", kDomovskaStranka, TypText16);
    AdresaFora = std::string(kDomovskaStranka) + "/forum";
    ZjistiFlashDisk();
    if (!PrihlaseniPriStartu()) return;
    NactiDataUzivatele();
    Data().setup->NastavCislo("PocetSpusteni", Data().setup->Cislo("PocetSpusteni") + 1, TypNum32);
}

bool TNGlobal::PrihlaseniPriStartu() {
    KonecPriPrihlaseni = false;
    TNUzivatele& u = *Data().uzivatele;
    Data().common->NastavDatovouSlozku(true); // loads the accounts
    if (u.PlatnyIndex(u.Aktualni) && u[u.Aktualni].Autologin) return true;
    PrihlasujePriStartu = true;
    const bool prihlaseno = seam::Okna().OtevriStranku("Login", 0, 0);
    PrihlasujePriStartu = false;
    if (prihlaseno && u.PlatnyIndex(u.Aktualni)) return true;
    // Accounts made on the page are kept; nothing of any account's data was loaded or is written.
    UlozUzivatele(*Data().common, u);
    KonecPriPrihlaseni = true;
    return false;
}

void TNGlobal::DokonciInicializaciProgramu() {
    seam::HlavniOkno().AktivujNastaveni();
    seam::Dispecer().Casovac("timerStart", true);
    seam::Dispecer().Casovac("timerHodiny", true);
}

bool TNGlobal::FormCloseQuery() {
    TNMediaList& m = *Data().media;
    if (m.Upraveno) {
        std::string cil = m.Soubor;
        bool ulozit = true;
        if (cil.size() <= 3) {
            const auto o =
                seam::Okna().Zprava(ZUtf8("Databáze není uložena.\nPřejete si ji uložit do souboru?"),
                                    ZUtf8("Neuloženo"), seam::Ikona::Otazka, seam::Tlacitka::AnoNeZrusit);
            if (o == seam::Odpoved::Zrusit) return false;
            ulozit = o == seam::Odpoved::Ano;
            if (ulozit) {
                // Only a file the user chose: a cancelled dialog saves nothing and keeps the program open.
                if (!VyberSouborProUlozeni(ZUtf8("Uložit databázi jako..."), "Katalix|*.dtb", true,
                                           fs::path(CestaZNastaveni("SouborMediaList")).filename().string(),
                                           "dtb"))
                    return false;
                cil = VybranySoubor.Cesta;
            }
        }
        if (ulozit) {
            bool ok;
            {
                seam::BusyCursor busy;
                ok = UlozDatabazi(cil, true, true);
            }
            if (!ok &&
                !ZeptejSeNaUkonceni("Při ukládání datového souboru došlo k chybě a ukončením programu může "
                                    "dojít ke ztrátě dat!\nOpravdu si přejete program ukončit bez uložení?\n"
                                    "Doporučujeme zvolit NE a poté v menu Soubor příkaz Uložit jako..."))
                return false;
        }
    }
    TNKontakty& k = *Data().kontakty;
    if (k.Zmeneno) {
        std::string cil = CestaZNastaveni("SouborKontakty");
        bool ulozit = true;
        if (cil.size() <= 3) {
            const auto o = seam::Okna().Zprava(ZUtf8("Kontakty nejsou uloženy.\nPřejete si soubor uložit?"),
                                               ZUtf8("Uložení kontaktů"), seam::Ikona::Otazka,
                                               seam::Tlacitka::AnoNeZrusit);
            if (o == seam::Odpoved::Zrusit) return false;
            ulozit = o == seam::Odpoved::Ano;
            if (ulozit) {
                if (!VyberSouborProUlozeni(ZUtf8("Uložit kontakty jako..."), "Kontakty|*.dat", true,
                                           fs::path(cil).filename().string(), "dat"))
                    return false;
                cil = VybranySoubor.Cesta;
            }
        }
        if (ulozit) {
            bool ok;
            {
                seam::BusyCursor busy;
                ok = k.UlozKontakty(cil, true);
            }
            if (!ok &&
                !ZeptejSeNaUkonceni("Při ukládání souboru kontaktů došlo k chybě a ukončením programu může "
                                    "dojít ke ztrátě dat!\nOpravdu si přejete program ukončit bez uložení?\n"
                                    "Doporučujeme zvolit NE a poté v menu Kontakty příkaz Soubor kontaktů - "
                                    "Uložit jako..."))
                return false;
        }
    }
    return true;
}

void TNGlobal::UlozHodnotyNastaveni(const HodnotyOkna& okno) {
    TNSetup& s = *Data().setup;
    s.NastavCislo("Maximalizovano", okno.maximalizovano ? 1 : 0, TypFlag);
    s.NastavCislo("OknoX", okno.x, TypNum32);
    s.NastavCislo("OknoY", okno.y, TypNum32);
    s.NastavCislo("SirkaOkna", okno.sirka, TypNum32);
    s.NastavCislo("VyskaOkna", okno.vyska, TypNum32);
    s.NastavCislo("TrideniKontaktu", Data().kontakty->RezimTrideni, TypNum8);
    s.NastavCislo("TriditKontaktySestupne", Data().kontakty->Sestupne ? 1 : 0, TypFlag);
    s.NastavText("VlozeneHesloDB", "", TypText8);
    if (!s.JeNastaveno("PamatovatHesloDB")) s.NastavText("ZapamatovaneHesloDB", "", TypText8);
    s.NastavCislo("VyskaNahledu", okno.vyskaNahledu, TypNum16);
}

void TNGlobal::FormClose(const HodnotyOkna& okno) {
    Zavira = true;
    UlozUzivatele(*Data().common, *Data().uzivatele);
    UlozHodnotyNastaveni(okno);
    UlozRegistr();
    Data().setup->UlozSoubor(SouborNastaveni());
    // Only to a file that names it; a never-saved address book was offered in the close query.
    if (Data().kontakty->Zmeneno) Data().kontakty->UlozKontakty(CestaZNastaveni("SouborKontakty"), true);
}

bool TNGlobal::UlozVse(const HodnotyOkna& okno) {
    UlozHodnotyNastaveni(okno);
    // False when the contacts or the catalogue stayed unsaved (a failed write, a cancelled dialog).
    bool ulozeno = true;
    if (Data().kontakty->Zmeneno) ulozeno = UlozKontaktyPrikaz() && ulozeno;
    if (Data().media->Upraveno) ulozeno = UlozDatabaziPrikaz() && ulozeno;
    UlozRegistr();
    Data().setup->UlozSoubor(SouborNastaveni());
    seam::HlavniOkno().SkryjInformace();
    return ulozeno;
}

bool TNGlobal::NactiVse() {
    // Birthdays name the previous account's contacts and news its settings: they go, and the
    // on-line thread checks the birthdays of the account now logged in.
    for (int32_t i = Informace.Pocet() - 1; i >= 0; --i)
        if (Informace[i].Druh == 1 || Informace[i].Druh == 4) Informace.Odeber(i);
    ZobrazenaInformace = -1;
    if (Prihlaseno) PozadovatNarozeniny = true;
    ZjistiFlashDisk();
    Data().setup->Reset();
    NactiDataUzivatele();
    DokonciInicializaciProgramu();
    seam::HlavniOkno().PrepocitejRozlozeni();
    return true;
}
