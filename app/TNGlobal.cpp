/*
 * Provides the application object that links the process's shared data objects. The constructor
 * installs the users module into TNCommon and gives the contacts and the catalogue callbacks that
 * call back into this object. Version values feed the captions, and tab activation keeps its index
 * in the settings. File paths live in the settings as windows-1250 and are converted to UTF-8
 * here. The registry calls load and save those paths, filling defaults in the user's data folder
 * when the remembered files are gone. Portable mode is a one-byte flag file in the program folder,
 * and switching it moves the working paths to the new data folder.
 */
#include "app/TNGlobal.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/Instalace.h"
#include "app/Konstanty.h"
#include "app/TNCommon.h"
#include "app/Uzivatele.h"
#include "core/contacts/TNKontakty.h"
#include "core/io/Soubor.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "core/users/TNUzivatele.h"
#include "platform/Registr.h"

namespace fs = std::filesystem;

namespace {
// The maker and year that close the window caption (a build setting).
constexpr std::string_view kPriponaTitulku = " - Velmora 2008";

// Wall-clock seconds, the default time source for information entries.
int64_t SystemoveHodiny() {
    return int64_t(std::time(nullptr));
}
} // namespace

TNGlobal::TNGlobal(Objekty o) : o_(o) {
    InstalujUzivatele(*o_.common, *o_.uzivatele);
    o_.kontakty->Nastaveni = o_.setup;
    // The lambdas capture this, so this object must outlive the contacts and the catalogue that
    // hold them.
    o_.kontakty->PrenosnaCesta = [this](const std::string& cesta) { return PrenosnaCesta(cesta); };
    o_.media->SlozkaObaluBezSouboru = [this] { return SlozkaObaluBezSouboru(); };
}

TNGlobal& TNGlobal::Globalni() {
    // The catalogue is constructed before g, so it is destroyed after g, which keeps a pointer to
    // it.
    static TNMediaList katalog;
    static TNGlobal g(Objekty{&TNCommon::Globalni(), &TNSetup::Globalni(), &TNUzivatele::Globalni(),
                              &TNKontakty::Globalni(), &katalog});
    return g;
}

// ---- version and captions ----

void TNGlobal::NastavVerzi(std::string_view nazev, int32_t hlavni, std::string_view pripona,
                           int32_t vedlejsi) {
    Nazev.Nastav(nazev);
    VerzeHlavni = hlavni;
    VerzeVedlejsi = vedlejsi;
    VerzePripona.Nastav(pripona);
    // For example, 1 and 7 give 107, "1.07" and "107".
    CisloVerze = hlavni * 100 + vedlejsi;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%02d", int(hlavni), int(vedlejsi));
    VerzeTecka = buf;
    std::snprintf(buf, sizeof buf, "%d%02d", int(hlavni), int(vedlejsi));
    VerzeCislo = buf;
}

// For example, name "X", version 1.07 and suffix "Beta" with both flags set give "X 1.07 Beta".
TNString TNGlobal::TitulekProgramu(bool sVedlejsi, bool sPriponou) const {
    std::string s = Nazev.Str() + " " + std::to_string(VerzeHlavni);
    if (sVedlejsi) {
        char buf[16];
        std::snprintf(buf, sizeof buf, ".%02d", int(VerzeVedlejsi));
        s += buf;
    }
    if (sPriponou && !VerzePripona.Prazdny()) s += " " + VerzePripona.Str();
    return TNString(s);
}

TNString TNGlobal::TitulekOkna() const {
    std::string s = TitulekProgramu(true, true).Str();
    // The account name in brackets appears only after the users file has been loaded.
    if (o_.uzivatele->Nacteno) s += " [" + o_.uzivatele->JmenoAktualniho() + "]";
    s += kPriponaTitulku;
    return TNString(s);
}

void TNGlobal::NastavTitulky() const {
    seam::HlavniOkno().NastavTitulky(TitulekOkna().View(), TitulekProgramu(true, true).View());
}

// ---- tabs and status texts ----

int32_t TNGlobal::PridejZalozku(std::string_view titulek, std::string_view stranka,
                                std::string_view tlacitko) {
    const int32_t i = Zalozky.Pridej();
    // When the list cannot grow, nothing is set and -1 is returned.
    if (i < 0) return -1;
    Zalozky[i].Titulek.Nastav(titulek);
    Zalozky[i].Stranka.Nastav(stranka);
    Zalozky[i].Tlacitko.Nastav(tlacitko);
    return i;
}

void TNGlobal::AktivujZalozku(int32_t index) {
    // -1 restores the section last saved under "PosledniSekce". The index is stored back even when
    // no tab has it.
    if (index == -1) index = o_.setup->Cislo("PosledniSekce");
    for (auto& z : Zalozky)
        z->Aktivni = false;
    if (Zalozky.PlatnyIndex(index)) {
        Zalozky[index].Aktivni = true;
        seam::HlavniOkno().ZobrazStranku(Zalozky[index].Stranka.View());
    }
    AktivniZalozka = index;
    PosledniZalozka = index;
    o_.setup->NastavCislo("PosledniSekce", index, TypNum8);
    // Status texts exist only for indexes 0 to kPocetStavu-1; other tabs leave the bar unchanged.
    if (index >= 0 && index < kPocetStavu) seam::HlavniOkno().NastavStavovyText(StavovyText[index].View());
}

void TNGlobal::NastavStavovyText(int32_t zalozka, std::string_view text) {
    if (zalozka < 0 || zalozka >= kPocetStavu) return;
    StavovyText[zalozka].Nastav(text);
    // The stored text reaches the window at once only for the active tab; otherwise AktivujZalozku
    // shows it later.
    if (zalozka == AktivniZalozka) seam::HlavniOkno().NastavStavovyText(text);
}

// ---- information queue ----

int32_t TNFrontaInformaci::Pridej(std::string_view text, std::string_view napoveda, bool unikatni,
                                  int32_t parametr, int32_t druh) {
    // Entries match by Druh only. The existing entry keeps its text, parameter and time.
    if (unikatni)
        for (int32_t i = 0; i < Pocet(); ++i)
            if (polozky_[size_t(i)].Druh == druh) return i;
    // An exception while building or appending the entry returns -1.
    try {
        TNInformace inf;
        inf.Druh = druh;
        inf.Parametr = parametr;
        inf.Text.Nastav(text);
        inf.Napoveda.Nastav(napoveda);
        inf.Cas = (Hodiny ? Hodiny : SystemoveHodiny)();
        polozky_.push_back(std::move(inf));
    } catch (...) {
        return -1;
    }
    // New entries always go to the end, so the last index is the new one.
    return Pocet() - 1;
}

int32_t TNFrontaInformaci::Nejnovejsi() const {
    int32_t nej = -1;
    for (int32_t i = 0; i < Pocet(); ++i)
        if (nej < 0 || polozky_[size_t(i)].Cas > polozky_[size_t(nej)].Cas) nej = i;
    return nej;
}

void TNFrontaInformaci::Odeber(int32_t index) {
    if (index >= 0 && index < Pocet()) polozky_.erase(polozky_.begin() + index);
}

int32_t TNGlobal::PridejInformaci(std::string_view text, std::string_view napoveda, bool unikatni,
                                  int32_t parametr, int32_t druh) {
    return Informace.Pridej(text, napoveda, unikatni, parametr, druh);
}

void TNGlobal::ZobrazInformaci(int32_t index) {
    // -2 picks the newest entry. With an empty queue this yields -1, and the call returns without
    // changing ZobrazenaInformace.
    if (index == -2) index = Informace.Nejnovejsi();
    if (index < 0 || index >= Informace.Pocet()) return;
    ZobrazenaInformace = index;
    seam::HlavniOkno().ZobrazInformaci(index);
}

void TNGlobal::VymazAktivniInformaci(int32_t index) {
    // The bar is hidden before removal. Entries after the removed one shift down by one, and the
    // newest remaining entry is then shown.
    seam::HlavniOkno().SkryjInformace();
    Informace.Odeber(index);
    ZobrazenaInformace = -1;
    if (Informace.Pocet() > 0) ZobrazInformaci(-2);
}

// ---- paths kept in the settings ----

std::string TNGlobal::CestaZNastaveni(std::string_view klic) const {
    return DoUtf8(o_.setup->Text(klic).View());
}

void TNGlobal::NastavCestu(std::string_view klic, const std::string& cesta) {
    o_.setup->NastavText(klic, ZUtf8(cesta), TypText16);
}

static std::string JmenoSouboru(const std::string& cesta) {
    // For example, "/a/b.dat" gives "b.dat"; a path ending in '/' gives an empty name.
    return fs::path(cesta).filename().string();
}

static std::string BezLomitka(std::string s) {
    // Trailing slashes are stripped but a lone "/" is kept, so "/d/x//" gives "/d/x" and "/" stays
    // "/".
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string TNGlobal::PrenosnaCesta(const std::string& cesta) const {
    // Outside flash-disk mode, or when the path has no file name, the result is empty. Otherwise
    // it is the user's data folder plus the file name, and building that folder also creates it
    // and reloads the users.
    if (!RezimFlashDisku()) return {};
    const std::string jmeno = JmenoSouboru(cesta);
    if (jmeno.empty()) return {};
    return o_.common->NastavDatovouSlozku() + jmeno;
}

// ---- the last file dialog ----

// The remembered folder of the dialog; before the first use a folder of the user's own, never the
// program folder (read-only when installed): backups start in the backup folder, a restore where
// the last backup went.
static std::string PocatecniSlozka(TNGlobal& g, TNSetup& setup, std::string_view klic) {
    std::vector<std::string_view> klice{klic};
    // Keys are tried in order and the first existing folder wins. Opening a backup falls back to
    // the save folder for backups, then to the two backup folders.
    if (klic == "OpenZalohyDir") klice.push_back("SaveZalohyDir");
    if (klic == "SaveZalohyDir" || klic == "OpenZalohyDir") {
        klice.push_back("SlozkaZalohovaniMediaListu");
        klice.push_back("SlozkaZalohovaniKontaktu");
    }
    std::error_code ec;
    for (std::string_view k : klice) {
        const std::string s = DoUtf8(setup.Text(k).View());
        if (!s.empty() && fs::is_directory(s, ec)) return s;
    }
    // Without a usable remembered folder, the user's data folder is used without its trailing '/'.
    return BezLomitka(g.Data().common->NastavDatovouSlozku());
}

static bool VyberSoubor(TNGlobal& g, TNSetup& setup, bool ulozit, std::string_view titulek,
                        std::string_view filtr, const char* klic, const std::string& navrh,
                        std::string_view pripona) {
    seam::DialogSouboru d;
    d.ulozit = ulozit;
    d.titulek = titulek;
    d.filtr = filtr;
    d.pripona = pripona;
    d.navrh = navrh;
    d.slozka = PocatecniSlozka(g, setup, klic);
    const auto vyber = seam::Okna().VyberSoubor(d);
    // Cancelling, or an empty path, leaves the remembered folder and VybranySoubor unchanged.
    if (!vyber || vyber->cesta.empty()) return false;
    // The chosen file's folder is stored under the same key, so the next dialog of that kind
    // starts there.
    setup.NastavText(klic, ZUtf8(BezLomitka(fs::path(vyber->cesta).parent_path().string())), TypText16);
    g.VybranySoubor.Cesta = vyber->cesta;
    g.VybranySoubor.IndexFiltru = vyber->indexFiltru;
    return true;
}

bool TNGlobal::VyberSouborProUlozeni(std::string_view titulek, std::string_view filtr, bool hlavniSlozka,
                                     const std::string& navrh, std::string_view pripona) {
    return VyberSoubor(*this, *o_.setup, true, titulek, filtr, hlavniSlozka ? "SaveDir" : "SaveZalohyDir",
                       navrh, pripona);
}

bool TNGlobal::VyberSouborProOtevreni(std::string_view titulek, std::string_view filtr, bool hlavniSlozka,
                                      const std::string& navrh, std::string_view pripona) {
    return VyberSoubor(*this, *o_.setup, false, titulek, filtr, hlavniSlozka ? "OpenDir" : "OpenZalohyDir",
                       navrh, pripona);
}

// ---- registry ----

std::string TNGlobal::KlicRegistruUzivatele(std::string_view jmeno) {
    // For example, maker "M", name "N" and user "eva" give "Software\\M\\N [eva]".
    std::string k = "Software\\" + std::string(NazevVyrobce) + "\\" + std::string(NazevAVerze);
    if (!jmeno.empty()) k += " [" + std::string(jmeno) + "]";
    return k;
}

std::string TNGlobal::KlicRegistru() const {
    // An invalid current index falls back to the key without an account name.
    return KlicRegistruUzivatele(
        o_.uzivatele->PlatnyIndex(o_.uzivatele->Aktualni) ? o_.uzivatele->JmenoAktualniho() : std::string());
}

void TNGlobal::NactiRegistr() {
    platforma::Registr r;
    if (r.Otevri(KlicRegistru(), false)) {
        // Missing values become "" or 0. When the key cannot be opened, all three values are
        // reset.
        NastavCestu("SouborMediaList", r.CtiText("MediaListFile").value_or(""));
        NastavCestu("SouborKontakty", r.CtiText("ContactsFile").value_or(""));
        o_.setup->NastavCislo("TypUkladani", r.CtiCislo("SavingType").value_or(0), TypNum8);
        r.Zavri();
    } else {
        NastavCestu("SouborMediaList", "");
        NastavCestu("SouborKontakty", "");
        o_.setup->NastavCislo("TypUkladani", 0, TypNum8);
    }
    // A remembered catalogue that is not an existing regular file resets both dialog folders to
    // the data folder and points to the default file there. Contacts get only the default file.
    if (!o_.common->SouborExistuje(CestaZNastaveni("SouborMediaList"))) {
        const std::string slozka = o_.common->NastavDatovouSlozku();
        o_.setup->NastavText("OpenDir", ZUtf8(BezLomitka(slozka)), TypText16);
        o_.setup->NastavText("SaveDir", ZUtf8(BezLomitka(slozka)), TypText16);
        NastavCestu("SouborMediaList", slozka + std::string(PrefixAplikace) + ".katalix.dtb");
    }
    if (!o_.common->SouborExistuje(CestaZNastaveni("SouborKontakty"))) {
        const std::string slozka = o_.common->NastavDatovouSlozku();
        NastavCestu("SouborKontakty", slozka + std::string(PrefixAplikace) + ".kontakty.dat");
    }
}

void TNGlobal::UlozRegistr() {
    platforma::Registr r;
    if (!r.Otevri(KlicRegistru(), true)) return;
    const std::string program = o_.common->NastavSlozkuProgramu();
    r.ZapisText("AppFolder", program);
    // DataFolder is written as the program folder plus "users", not the folder NastavDatovouSlozku
    // would give.
    r.ZapisText("DataFolder", program + "users");
    r.ZapisText("AppFullName", DoUtf8(TitulekProgramu(true, true).View()));
    r.ZapisCislo("Version", VerzeHlavni);
    r.ZapisCislo("VersionRelease", VerzeVedlejsi);
    r.ZapisText("MediaListFile", CestaZNastaveni("SouborMediaList"));
    r.ZapisText("ContactsFile", CestaZNastaveni("SouborKontakty"));
    // The saving type goes to both the settings and the registry: 1 in flash-disk mode, else 0.
    o_.setup->NastavCislo("TypUkladani", RezimFlashDisku() ? 1 : 0, TypNum8);
    r.ZapisCislo("SavingType", RezimFlashDisku() ? 1 : 0);
    r.Zavri();
}

// ---- portable mode ----

bool TNGlobal::RezimFlashDisku() const {
    return o_.common->RezimFlashDisku;
}

void TNGlobal::ZjistiFlashDisk() {
    // The flag is cleared first, so a failed read, an empty file or a first byte other than 1
    // means local mode.
    o_.common->RezimFlashDisku = false;
    std::string data;
    if (NactiCelySoubor(o_.common->NastavSlozkuProgramu() + "flashdisk.dat", data, 1 << 20) ==
            VysledekCteni::Ok &&
        !data.empty() && data[0] == 1)
        o_.common->RezimFlashDisku = true;
    seam::HlavniOkno().ZaskrtniMenu(seam::menu::FlashDisk, RezimFlashDisku());
}

bool TNGlobal::UlozFlashDisk(bool zobrazitChyby) {
    const std::string program = o_.common->NastavSlozkuProgramu();
    const char bajt = RezimFlashDisku() ? 1 : 0;
    // An installed program folder is never written, not even by root.
    if (SlozkaProgramuZapisovatelna(program) &&
        ZapisAtomicky(program + "flashdisk.dat", std::string_view(&bajt, 1)) == VysledekZapisu::Ok)
        return true;
    if (zobrazitChyby)
        seam::Chyba(ZUtf8(
            "Do soubor \"flashdisk.dat\" se nepodařilo zapsat informaci o nastavení!\nBuď není tato "
            "instalace programu umístěna na flash disku nebo nemáte právo zapisovat instalační složky " +
            program + " nebo je disk plný."));
    return false;
}

void TNGlobal::mnuFlashDiskClick() {
    bool zmena = false;
    if (RezimFlashDisku()) {
        o_.common->RezimFlashDisku = false;
        // When switching off, the flag is cleared before the write so the file gets 0. If the
        // write fails, the mode is restored to match the file.
        if (UlozFlashDisk(true)) {
            seam::Okna().Zprava(
                ZUtf8("Podpora flash disku byla vypnuta a veškerá data aplikace se nyní budou ukládat "
                      "do lokálních složek v tomto počítači.\nDoporučujeme ukončit a znovu spustit "
                      "aplikaci Katalix."),
                "Hotovo", seam::Ikona::Varovani, seam::Tlacitka::Ok);
            zmena = true;
        } else {
            // The file still says portable: so does this run.
            o_.common->RezimFlashDisku = true;
        }
    } else {
        const std::string program = o_.common->NastavSlozkuProgramu();
        if (seam::Otazka(
                ZUtf8(
                    "Po zaškrtnutí této volby budou veškerá data, které aplikace používá, ukládána do "
                    "instalační "
                    "složky aplikace, která je: " +
                    program +
                    "\nDo této složky tedy musíte mít právo zápisu a kapacita složky (flash disku) musí být "
                    "dostatečná.\nFlash disk je pak možno přenášet mezi různými počítači bez nutnosti "
                    "importu "
                    "dat.\n\nPo úspěšném nastavení budete vyzváni k uložení datových souborů do nové "
                    "složky.\n\n"
                    "Opravdu si přejete nyní aktivovat podporu flash disku?"),
                ZUtf8("Podpora přenosných flash disků"))) {
            o_.common->RezimFlashDisku = true;
            // The mode is set first so that UlozFlashDisk writes 1; the run then keeps portable
            // mode only if that write succeeded.
            o_.common->RezimFlashDisku = UlozFlashDisk(true);
            if (RezimFlashDisku()) {
                seam::Okna().Zprava(
                    ZUtf8("Nastavení podpory přenosných disků bylo úspěšně změněno.\nDoporučujeme "
                          "ukončit a znovu spustit aplikaci Katalix."),
                    "Hotovo", seam::Ikona::Varovani, seam::Tlacitka::Ok);
                zmena = true;
            }
        }
    }
    seam::HlavniOkno().ZaskrtniMenu(seam::menu::FlashDisk, RezimFlashDisku());
    // Users are saved and both data sets are marked changed even when nothing switched or the user
    // declined, so they are saved at exit.
    UlozUzivatele(*o_.common, *o_.uzivatele);
    o_.kontakty->Zmeneno = true;
    o_.media->Upraveno = true;
    if (!zmena) return;
    // Only after a real switch: the dialog folders and both working files move to the new data
    // folder, keeping their file names or using the prefix plus the default name.
    const std::string slozka = o_.common->NastavDatovouSlozku();
    o_.setup->NastavText("OpenDir", ZUtf8(BezLomitka(slozka)), TypText16);
    o_.setup->NastavText("SaveDir", ZUtf8(BezLomitka(slozka)), TypText16);
    auto presun = [&](std::string_view klic, std::string_view vychozi) {
        std::string jmeno = JmenoSouboru(CestaZNastaveni(klic));
        if (jmeno.empty()) jmeno = std::string(PrefixAplikace) + "." + std::string(vychozi);
        NastavCestu(klic, slozka + jmeno);
    };
    presun("SouborKontakty", "kontakty.dat");
    presun("SouborMediaList", "katalix.dtb");
    // The catalogue is saved at exit to its current file: that file moves too, and its covers
    // are fetched from the old place by that save.
    TNMediaList& m = *o_.media;
    // Only the first move records the old catalogue path in CestaPrenosna. Later switches keep
    // that earliest path and change only Soubor.
    if (m.Soubor.size() > 3) {
        if (!m.PrenosnaCesta) {
            m.PrenosnaCesta = true;
            m.CestaPrenosna.Nastav(m.Soubor);
        }
        m.Soubor = CestaZNastaveni("SouborMediaList");
    }
}

// Declared beside the installation's rules; defined here so that those rules need no application.
int32_t OznamAktualizaciSpravcemBalicku(TNGlobal& g) {
    // With unikatni set, repeated notices return and show the existing entry of that kind instead
    // of adding another.
    const int32_t i =
        g.PridejInformaci(TextAktualizaceSpravcemBalicku(), NapovedaAktualizaceSpravcemBalicku(), true, 0,
                          DruhAktualizaceSpravcemBalicku);
    g.ZobrazInformaci(i);
    return i;
}
