// The contacts commands of the main window: new, open, save, save as, the path, one-off backups,
// restores and the automatic backup switch.

#include <cstdio>
#include <filesystem>

#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/contacts/TNKontakty.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"

namespace fs = std::filesystem;

namespace {
// Same label and pattern pairs as the catalogue filters. Only the open filter has non-ASCII text
// and goes through ZUtf8.
constexpr std::string_view kFiltrUlozeni = "Kontakty|*.dat";
const std::string kFiltrOtevreni = ZUtf8("Kontakty|*.dat|Všechny soubory|*.*");

// Returns the last path element only. For example, "/a/k.dat" gives "k.dat".
std::string Jmeno(const std::string& cesta) {
    return fs::path(cesta).filename().string();
}

// Used both when saving to a chosen file fails and when saving to the file named in the settings
// fails.
void ZpravaZapisu(const std::string& cesta) {
    seam::Okna().Zprava(
        ZUtf8("Soubor \"" + cesta +
              "\" nelze otevřít pro zápis!\nDisk může být plný, chráněn proti zápisu nebo nemáte "
              "právo zápisu do dané složky.\n\nDoporučujeme uložit kontakty do jiného souboru položkou "
              "menu Kontakty - Soubor kontaktů - Uložit jako..."),
        "Soubor nelze uložit", seam::Ikona::Chyba, seam::Tlacitka::Ok);
}

// A file of another kind or version leaves the address book as it was: say so.
void ZpravaCizihoSouboru(const TNKontakty& k, const std::string& cesta) {
    // Only a file of another format gets this message. Other read failures end silently here.
    if (k.PosledniCteni != TNKontakty::Cteni::JinyFormat) return;
    seam::Okna().Zprava(ZUtf8("Soubor kontaktů \"" + cesta +
                              "\" je chybné verze.\nSoubor nelze otevřít v této verzi programu."),
                        ZUtf8("Kontakty nelze otevřít"), seam::Ikona::Chyba, seam::Tlacitka::Ok);
}
} // namespace

bool TNGlobal::ZeptejSeNaUlozeniKontaktu() {
    // Unchanged contacts let the command go ahead without asking. Cancel stops it, and No discards
    // the changes.
    if (!Data().kontakty->Zmeneno) return true;
    const auto o =
        seam::Okna().Zprava(ZUtf8("Kontakty byly změněny.\nPřejete si soubor uložit?"),
                            ZUtf8("Uložení kontaktů"), seam::Ikona::Otazka, seam::Tlacitka::AnoNeZrusit);
    if (o == seam::Odpoved::Zrusit) return false;
    // A save that did not happen (cancelled dialog, failed write) stops the command: nothing is lost.
    if (o == seam::Odpoved::Ano) return UlozKontaktyPrikaz();
    return true;
}

bool TNGlobal::UlozKontaktyPrikaz() {
    // The target comes from the settings. A name under four characters counts as none and leads to
    // Save as.
    const std::string soubor = CestaZNastaveni("SouborKontakty");
    if (soubor.size() < 4) return UlozKontaktyJakoPrikaz();
    bool ok;
    {
        seam::BusyCursor busy;
        // Writes with the flag set to true, which the one-off backup passes as false.
        ok = Data().kontakty->UlozKontakty(soubor, true);
    }
    if (!ok) ZpravaZapisu(soubor);
    return ok;
}

bool TNGlobal::UlozKontaktyJakoPrikaz() {
    // The dialog proposes the current file name. Cancelling returns false, so a caller such as the
    // save question also stops.
    if (!VyberSouborProUlozeni(ZUtf8("Uložit kontakty jako..."), kFiltrUlozeni, true,
                               Jmeno(CestaZNastaveni("SouborKontakty")), "dat"))
        return false;
    bool ok;
    {
        seam::BusyCursor busy;
        ok = Data().kontakty->UlozKontakty(VybranySoubor.Cesta, true);
    }
    if (!ok) ZpravaZapisu(VybranySoubor.Cesta);
    return ok;
}

bool TNGlobal::OtevriKontaktyPrikaz() {
    if (!ZeptejSeNaUlozeniKontaktu()) return false;
    // Runs only after the save question. A cancelled dialog returns false and leaves the contacts
    // untouched.
    if (!VyberSouborProOtevreni(ZUtf8("Otevřít kontakty..."), kFiltrOtevreni, true,
                                Jmeno(CestaZNastaveni("SouborKontakty")), "dat"))
        return false;
    bool ok;
    {
        seam::BusyCursor busy;
        ok = Data().kontakty->NactiKontakty(VybranySoubor.Cesta, true);
    }
    // A failed read is reported only when the file has another format.
    if (!ok) ZpravaCizihoSouboru(*Data().kontakty, VybranySoubor.Cesta);
    return ok;
}

void TNGlobal::NoveKontaktyPrikaz() {
    if (!ZeptejSeNaUlozeniKontaktu()) return;
    // Clears the stored path first, so a later Save asks for a file name.
    NastavCestu("SouborKontakty", "");
    TNKontakty& k = *Data().kontakty;
    k.Reset();
    k.SeznamZmenen = true;
    // The list is marked changed both before and after sorting, using the current sort mode and
    // direction.
    k.SeradKontakty(k.RezimTrideni, k.Sestupne);
    k.SeznamZmenen = true;
}

void TNGlobal::CestaKontaktuPrikaz() const {
    // Shows the path stored in the settings, which is empty after New.
    seam::Okna().Zprava(ZUtf8("Aktuální soubor kontaktů: \n") + Data().setup->Text("SouborKontakty").Str(),
                        ZUtf8("Cesta souboru kontaktů"), seam::Ikona::Zadna, seam::Tlacitka::Ok);
}

void TNGlobal::ZalohujKontaktyPrikaz() {
    TNDatumCas dnes;
    dnes.NastavTed();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u ", unsigned(dnes.Rok), unsigned(dnes.Mesic),
                  unsigned(dnes.Den));
    // The proposed name is "Záloha ", the date with dashes and a space, then the current contacts
    // file name.
    const std::string navrh = "Záloha " + std::string(buf) + Jmeno(CestaZNastaveni("SouborKontakty"));
    if (!VyberSouborProUlozeni(ZUtf8("Zálohovat kontakty..."), kFiltrUlozeni, false, navrh, "dat"))
        return;
    bool ok;
    {
        seam::BusyCursor busy;
        // Writes with the flag set to false, unlike an ordinary save. The success message follows
        // only when the write succeeded.
        ok = Data().kontakty->UlozKontakty(VybranySoubor.Cesta, false);
    }
    if (!ok) {
        ZpravaZapisu(VybranySoubor.Cesta);
        return;
    }
    seam::Okna().Zprava(
        ZUtf8("Databáze kontaktů byla úspěšně zálohována do souboru " + Jmeno(VybranySoubor.Cesta)),
        ZUtf8("Zálohováno"), seam::Ikona::Zadna, seam::Tlacitka::Ok);
}

void TNGlobal::ObnovKontaktyPrikaz() {
    if (!ZeptejSeNaUlozeniKontaktu()) return;
    // The restore dialog proposes no name.
    if (!VyberSouborProOtevreni(ZUtf8("Obnovit kontakty ze zálohy..."), kFiltrOtevreni, false, "", "dat"))
        return;
    bool ok;
    {
        seam::BusyCursor busy;
        // Reads with the flag set to false, unlike the ordinary open command.
        ok = Data().kontakty->NactiKontakty(VybranySoubor.Cesta, false);
    }
    if (!ok) ZpravaCizihoSouboru(*Data().kontakty, VybranySoubor.Cesta);
}

void TNGlobal::PrepniZalohovaniKontaktu() {
    // Flips the flag and the menu tick together. Turning it on opens the backup settings page at
    // index 1, while the catalogue toggle uses index 0.
    const bool zapnuto = !Data().setup->JeNastaveno("PovolitZalohovaniKontaktu");
    Data().setup->NastavCislo("PovolitZalohovaniKontaktu", zapnuto ? 1 : 0, TypFlag);
    seam::HlavniOkno().ZaskrtniMenu(seam::menu::ZalohovaniKontaktu, zapnuto);
    if (zapnuto) seam::Okna().OtevriStranku("AutomatickeZalohovani", 1, 0);
}
