// Opening, saving and creating the catalogue, its password prompt, its cover files, its backups
// and the catalogue commands of the main window.

#include <cstdio>
#include <filesystem>

#include "app/Konstanty.h"
#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/io/Soubor.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"

namespace fs = std::filesystem;

namespace {
// Label and pattern pairs are separated by '|'. The second pair lets the user choose a file with
// any extension. The text holds non-ASCII characters, so it goes through ZUtf8. The save filter is
// plain ASCII and stays a string_view.
const std::string kFiltrOtevreni = ZUtf8("Katalix|*.dtb|Všechny soubory|*.*");
constexpr std::string_view kFiltrUlozeni = "Katalix|*.dtb";

// Returns only the last path element. For example, "/a/kat.dtb" gives "kat.dtb", and a path ending
// in '/' gives an empty name.
std::string Jmeno(const std::string& cesta) {
    return fs::path(cesta).filename().string();
}
// Returns the parent folder with a trailing '/', so that callers can append a file name directly.
// For example, "/a/kat.dtb" gives "/a/". A bare "kat.dtb" has an empty parent and gives "./".
std::string Slozka(const std::string& cesta) {
    std::string s = fs::path(cesta).parent_path().string();
    if (s.empty()) s = ".";
    return s + "/";
}

// Takes both texts in UTF-8, converts them, and shows a modal error box with a single OK button.
void Chyba(const std::string& textUtf8, const char* titulekUtf8) {
    seam::Okna().Zprava(ZUtf8(textUtf8), ZUtf8(titulekUtf8), seam::Ikona::Chyba, seam::Tlacitka::Ok);
}

// Shows the text with the quoted target. When the name was too short to use, the target may be
// empty.
void ZpravaZapisu(const std::string& cil) {
    Chyba("Soubor \"" + cil +
              "\" nelze otevřít pro zápis!\nDisk může být plný, chráněn proti zápisu nebo nemáte právo "
              "zápisu do "
              "dané složky.\n\nDoporučujeme uložit databázi do jiného souboru položkou menu Soubor - Uložit "
              "jako...",
          "Soubor nelze uložit");
}

// Copies every cover file named by a record from one folder to another; `prepsat` replaces
// files that are there already.
bool MaObaly(const TNMediaList& m) {
    // Returns true as soon as any record has a cover with a non-empty file name. An empty
    // catalogue, or covers that are all unnamed, give false. This lets callers skip creating a
    // covers folder that would never be used.
    for (const auto& z : m.Zaznamy)
        for (const auto& o : z->Obaly)
            if (!o->Soubor.Prazdny()) return true;
    return false;
}

// Returns before touching the disk when either folder is empty, when both are the same, or when
// there are no covers. Callers therefore pass an empty target to mean "nowhere to copy".
void KopirujObaly(TNCommon& c, const TNMediaList& m, const std::string& zdroj, const std::string& cil,
                  bool prepsat) {
    if (zdroj.empty() || cil.empty() || zdroj == cil || !MaObaly(m)) return;
    std::error_code ec;
    // Creates the target folder, including any missing parents. A failure is held in ec and does
    // not throw. Later copies into a missing folder then simply do not happen.
    fs::create_directories(cil, ec);
    for (const auto& z : m.Zaznamy)
        for (const auto& o : z->Obaly) {
            // Only covers stored as a bare file name are copied. A cover whose name includes a
            // folder stays where it is.
            if (o->Soubor.Prazdny() || !JeHoleJmenoSouboru(o->Soubor.View())) continue;
            // The stored name is converted to UTF-8 so that it can be joined to the UTF-8 folder
            // paths.
            const std::string jmeno = DoUtf8(o->Soubor.View());
            if (!c.SouborExistuje(zdroj + jmeno)) continue;
            // Without prepsat, a file already at the target is kept. This matters for the shared
            // covers folders of backups and copies, which collect files from many saves.
            if (!prepsat && fs::exists(cil + jmeno, ec)) continue;
            c.KopirujSoubor(zdroj + jmeno, cil + jmeno);
        }
}
} // namespace

// Refreshes the portable data folder on every call, so a change of flash-disk mode is seen before
// the path is built. A catalogue with a file name asks the media list for the folder. One without
// a file name uses the per-user default folder.
std::string TNGlobal::SlozkaObalu() const {
    TNMediaList& m = *Data().media;
    m.DatovaSlozkaPrenosna = RezimFlashDisku() ? Data().common->NastavDatovouSlozku() : std::string();
    if (!m.Soubor.empty()) return m.VratSlozkuObalu();
    return SlozkaObaluBezSouboru();
}

std::string TNGlobal::SlozkaObaluBezSouboru() const {
    // A catalogue without a file name keeps its covers beside the default catalogue of the user
    // (the user's data folder, also in flash-disk mode).
    const std::string slozka =
        Data().common->NastavDatovouSlozku() + "obaly_" + std::string(PrefixAplikace) + ".katalix.dtb/";
    std::error_code ec;
    // The folder is created on every call. A creation error is ignored and the path is still
    // returned.
    fs::create_directories(slozka, ec);
    return slozka;
}

// ---- opening ----

bool TNGlobal::OtevriDatabazi(const std::string& jmeno, bool pamatovat) {
    TNMediaList& m = *Data().media;
    TNSetup& s = *Data().setup;
    // Cleared at the start and set again in every failing branch, so after the call it describes
    // this attempt only.
    m.OtevreniSelhalo = false;
    // In flash-disk mode the covers folder lies in the user's data folder.
    m.DatovaSlozkaPrenosna = RezimFlashDisku() ? Data().common->NastavDatovouSlozku() : std::string();
    std::string soubor = jmeno;
    // Only a remembered open is mapped to the flash-disk path. If PrenosnaCesta gives an empty
    // result, the given name is used.
    if (pamatovat && RezimFlashDisku()) {
        const std::string p = PrenosnaCesta(jmeno);
        if (!p.empty()) soubor = p;
    }
    bool vysledek = false;
    // A name of three characters or fewer counts as no file, just like a missing one. This
    // includes the empty setting left by the New command.
    if (soubor.size() > 3 && Data().common->SouborExistuje(soubor)) {
        seam::HlavniOkno().ObnovSeznam(); // the list shows nothing while the catalogue is read
        // The remembered password is used when remembering is on, otherwise the one just typed
        // into the prompt. The typed one is cleared right after it is read, so each typed password
        // is tried only once.
        const std::string heslo =
            (s.JeNastaveno("PamatovatHesloDB") ? s.Text("ZapamatovaneHesloDB") : s.Text("VlozeneHesloDB"))
                .Str();
        s.NastavText("VlozeneHesloDB", "", TypText8);
        const VysledekOtevreni v = m.NactiSoubor(soubor, heslo);
        // The result is stored because PotvrdHesloDatabaze reads it after this call to tell a
        // wrong password from the other outcomes.
        PosledniOtevreni = v;
        switch (v) {
        case VysledekOtevreni::Ok:
            // A restore (pamatovat false) leaves the catalogue and the setting without a file
            // name. A later save then has to ask for a name instead of writing over the backup.
            m.Soubor = pamatovat ? soubor : std::string();
            NastavCestu("SouborMediaList", pamatovat ? soubor : std::string());
            m.Nacteno = true;
            // Records that got new identifiers while reading keep the reader's mark.
            m.Upraveno = m.Upraveno || !pamatovat;
            // The restore source is noted only for version 2 files. UlozDatabazi uses it once, on
            // the next save, to copy the covers from beside the backup.
            m.PrenosnaCesta = !pamatovat && m.Verze == 2;
            m.CestaPrenosna.Nastav(m.PrenosnaCesta ? soubor : std::string());
            m.Prestavit = true;
            // Once any catalogue has opened, a later missing file gets a message. On the very
            // first start, the new catalogue is created silently.
            s.NastavCislo("PrvniSouborMediaListUspesneOtevren", 1, TypFlag);
            m.DoplnChybejiciId();
            vysledek = true;
            break;
        case VysledekOtevreni::SpatneHeslo:
            // The prompt reopens this very file with this very flag.
            m.Soubor.clear();
            NastavCestu("SouborMediaList", pamatovat ? soubor : std::string());
            hesloSoubor_ = soubor;
            hesloPamatovat_ = pamatovat;
            // While PotvrdHesloDatabaze is reopening the file, overujeHeslo_ is set. A repeated
            // wrong password then does not queue a second prompt, because the open prompt handles
            // it. Returning true means the open is pending, not that it failed.
            if (!overujeHeslo_) seam::Dispecer().Casovac("timerHeslo", true);
            vysledek = true;
            break;
        case VysledekOtevreni::NelzeOtevrit:
            m.OtevreniSelhalo = true;
            Chyba("Soubor " + soubor +
                      " se nepodařilo otevřít.\nOvěřte, že máte právo přístupu do složky.\nDatabázi můžete "
                      "otevřít "
                      "také přes menu Soubor.",
                  "Soubor nelze otevřít");
            break;
        case VysledekOtevreni::ChybnaVerze:
            m.OtevreniSelhalo = true;
            Chyba("Soubor " + soubor +
                      " je chybné verze.\nSoubor nelze otevřít v této verzi programu.\nSoubor může být "
                      "poškozen nebo "
                      "používáte zastaralou verzi aplikace.",
                  "Soubor nelze otevřít");
            break;
        case VysledekOtevreni::Poskozeny:
            // Whatever part broke (also the head or the loans head): the file is damaged. The
            // catalogue has no file name, so nothing writes over it unless the user chooses it; the
            // setting names it, so that the next start tells again what became of the user's file.
            m.OtevreniSelhalo = true;
            if (pamatovat) NastavCestu("SouborMediaList", soubor);
            Chyba("Soubor " + soubor + " se nepodařilo otevřít.\nSoubor je pravděpodobně poškozen.",
                  "Soubor nelze otevřít");
            break;
        }
        // Every outcome except success and a wrong password ends with an empty catalogue, after
        // the branch has shown its message. A wrong password leaves the catalogue contents alone
        // until the prompt decides.
        if (v != VysledekOtevreni::Ok && v != VysledekOtevreni::SpatneHeslo) {
            m.Vycisti();
            m.OtevreniSelhalo = true;
        }
        // Sample records are added only on the first run and only into an empty catalogue.
        // PocetSpusteni is raised after this call, in SpustProgram. They are not added while a
        // password is still awaited.
        if (v != VysledekOtevreni::SpatneHeslo && s.Cislo("PocetSpusteni") == 0 && m.Zaznamy.Pocet() == 0)
            PridejUkazkoveZaznamy();
    } else {
        // A name that is missing or too short is reported to the password prompt code as
        // NelzeOtevrit.
        PosledniOtevreni = VysledekOtevreni::NelzeOtevrit;
        if (s.JeNastaveno("PrvniSouborMediaListUspesneOtevren"))
            seam::Okna().Zprava(
                ZUtf8("Soubor " + jmeno +
                      " se nepodařilo otevřít!\nPříkazem menu Soubor - Otevřít... otevřete jiný "
                      "soubor.\nNyní bude vytvořena nová databáze."),
                ZUtf8("Databázi nelze otevřít"), seam::Ikona::Chyba, seam::Tlacitka::Ok);
        m.Vycisti();
        // Only the first run's samples are a change; an empty catalogue has nothing to save.
        if (s.Cislo("PocetSpusteni") == 0 && m.Zaznamy.Pocet() == 0) PridejUkazkoveZaznamy();
        m.Prestavit = true;
    }
    // Both branches end on the first tab with the list redrawn.
    s.NastavCislo("ZalozkaMediaListu", 0, TypNum8);
    m.AktualniZalozka = 0;
    seam::HlavniOkno().ObnovSeznam();
    return vysledek;
}

void TNGlobal::PridejUkazkoveZaznamy() {
    TNMediaList& m = *Data().media;
    // Rebuilding is requested so that the list shows the inserted samples.
    m.VlozUkazkoveZaznamy();
    m.Prestavit = true;
}

// ---- the password prompt ----

void TNGlobal::timerHesloTimer() {
    // The timer is stopped first, so each wrong-password result opens the prompt only once.
    seam::Dispecer().Casovac("timerHeslo", false);
    // Marks the catalogue as unchanged. If the prompt is closed, NovaDatabazePrikaz then replaces
    // it without asking to save it.
    Data().media->Upraveno = false;
    // Cleared before the page opens and set only by PotvrdHesloDatabaze, so the check after the
    // page reflects this prompt alone.
    HesloPrijato = false;
    Data().setup->NastavText("VlozeneHesloDB", "", TypText8);
    seam::Okna().OtevriStranku("ZadatHesloDatabaze", 0, 0);
    // Closing the prompt without an accepted password leaves the user with a new, empty catalogue.
    if (!HesloPrijato) NovaDatabazePrikaz();
}

bool TNGlobal::PotvrdHesloDatabaze(std::string_view heslo, bool pamatovat) {
    TNSetup& s = *Data().setup;
    // The typed password is stored where OtevriDatabazi reads it. When remembering is on, that is
    // the remembered slot, which is why that slot is also overwritten. The previous remembered
    // value is kept in case this attempt fails.
    s.NastavCislo("PamatovatHesloDB", pamatovat ? 1 : 0, TypFlag);
    const TNString zapamatovane = s.Text("ZapamatovaneHesloDB");
    s.NastavText("VlozeneHesloDB", heslo, TypText8);
    if (pamatovat) s.NastavText("ZapamatovaneHesloDB", heslo, TypText8);
    // This guard stops OtevriDatabazi from starting the prompt timer again. The inner block ends
    // the busy cursor before any message box appears.
    overujeHeslo_ = true;
    {
        seam::BusyCursor busy;
        OtevriDatabazi(hesloSoubor_, hesloPamatovat_);
    }
    overujeHeslo_ = false;
    // On a wrong password, the previous remembered password is put back and the typed one is
    // cleared. Focus returns to the password field. Returning false keeps the prompt open for
    // another try.
    if (PosledniOtevreni == VysledekOtevreni::SpatneHeslo) {
        s.NastavText("ZapamatovaneHesloDB", zapamatovane.View(), TypText8);
        s.NastavText("VlozeneHesloDB", "", TypText8);
        seam::Okna().Zprava(ZUtf8("Zadali jste nesprávné heslo!"), ZUtf8("Chybné heslo"), seam::Ikona::Chyba,
                            seam::Tlacitka::Ok);
        seam::Okna().Zamer("edit12Heslo");
        return false;
    }
    // Other failures also count as accepted. OtevriDatabazi has already shown its message and left
    // an empty catalogue, so the timer must not create a new one as well.
    HesloPrijato = true;
    return true;
}

// ---- saving ----

bool TNGlobal::UlozDatabazi(const std::string& jmeno, bool zobrazitChyby, bool pamatovat) {
    TNMediaList& m = *Data().media;
    TNCommon& c = *Data().common;
    // A name of three characters or fewer gives an empty target, which is always reported as
    // unwritable.
    std::string cil = jmeno.size() > 3 ? jmeno : std::string();
    if (pamatovat && RezimFlashDisku() && !cil.empty()) {
        const std::string p = PrenosnaCesta(cil);
        if (!p.empty()) cil = p;
    }
    // This message is shown even when zobrazitChyby is false. That flag only governs the failure
    // of the write itself.
    if (cil.empty() || !LzeZapsat(cil)) {
        ZpravaZapisu(cil);
        return false;
    }
    // Covers folders are made only for a catalogue that has covers.
    const std::string staraSlozkaObalu = MaObaly(m) ? SlozkaObalu() : std::string();
    const std::string slozkaOpustenych = m.OpusteneObrazky.empty() ? std::string() : SlozkaObalu();
    const bool bezSouboru = m.Soubor.empty();
    // A catalogue without a file is named PrefixAplikace + ".katalix.dtb", which matches the
    // folder built by SlozkaObaluBezSouboru.
    const std::string staryNazev =
        m.Soubor.empty() ? std::string(PrefixAplikace) + ".katalix.dtb" : Jmeno(m.Soubor);
    bool ok;
    {
        // The records are locked only while the file is written. The lock is released before the
        // covers are copied.
        auto zamek = m.ZamkniZaznamy();
        if (pamatovat) {
            ok = m.UlozSoubor(cil);
        } else {
            TNDatumCas ted;
            ted.NastavTed();
            // A copy carries the current date and time.
            ok = m.UlozKopii(cil, ted);
        }
    }
    if (!ok) {
        if (zobrazitChyby) ZpravaZapisu(cil);
        return false;
    }
    // Once saved, the catalogue counts as version 2, whatever version it was read from.
    m.Verze = 2;
    if (pamatovat) {
        NastavCestu("SouborMediaList", cil);
        // Under a new name the covers go along into the new file's covers folder.
        if (MaObaly(m)) KopirujObaly(c, m, staraSlozkaObalu, SlozkaObalu(), false);
        // Pictures of records removed for good go once no saved file names them; a file saved
        // under another name leaves the old file's folder alone.
        if (!slozkaOpustenych.empty() && (bezSouboru || slozkaOpustenych == SlozkaObalu()))
            m.SmazOpusteneObrazky(slozkaOpustenych);
        else
            m.OpusteneObrazky.clear();
    } else {
        // Every copy in one folder shares one covers folder named after the current catalogue.
        KopirujObaly(c, m, staraSlozkaObalu, Slozka(cil) + "obaly_" + staryNazev + "/", false);
    }
    // After a restore from a version 2 file, covers that sit beside the backup are copied into
    // this catalogue's folder and overwrite what is there. Two folder names are tried: one named
    // after the catalogue and one named after the backup file. The marks are then cleared, so this
    // happens only on the first save. Without covers the target is empty, and KopirujObaly does
    // nothing.
    if (m.PrenosnaCesta) {
        const std::string puvod = m.CestaPrenosna.Str();
        const std::string cilObalu = MaObaly(m) ? SlozkaObalu() : std::string();
        for (const std::string& kandidat :
             {Slozka(puvod) + "obaly_" + staryNazev + "/", Slozka(puvod) + "obaly_" + Jmeno(puvod) + "/"})
            KopirujObaly(c, m, kandidat, cilObalu, true);
        m.PrenosnaCesta = false;
        m.CestaPrenosna.Vymaz();
    }
    // Runs after every successful save, copies included. It always backs up the file named in the
    // settings, not the target just written.
    AutomatickaZalohaDatabaze();
    return true;
}

void TNGlobal::AutomatickaZalohaDatabaze() {
    TNSetup& s = *Data().setup;
    TNMediaList& m = *Data().media;
    if (!s.JeNastaveno("PovolitZalohovaniMediaListu")) return;
    // Without a file name there is no current catalogue file on disk to copy.
    if (m.Soubor.empty()) return;
    // On failure the automatic backup is switched off in the settings and unticked in the menu, so
    // the same error does not return on every save.
    auto vypni = [&](const char* zprava) {
        seam::Chyba(ZUtf8(zprava));
        s.NastavCislo("PovolitZalohovaniMediaListu", 0, TypFlag);
        seam::HlavniOkno().ZaskrtniMenu(seam::menu::ZalohovaniDB, false);
    };
    const std::string soubor = CestaZNastaveni("SouborMediaList");
    std::string slozka = CestaZNastaveni("SlozkaZalohovaniMediaListu");
    std::error_code ec;
    if (slozka.empty() || !fs::is_directory(slozka, ec)) {
        vypni("Složka pro automatické zálohování databáze Katalix neexistuje!\nAutomatické zálohování bude "
              "nyní "
              "vypnuto.");
        return;
    }
    // A trailing '/' is added so that the time prefix and the file name can be appended directly.
    if (slozka.back() != '/') slozka += '/';
    TNDatumCas ted;
    ted.NastavTed();
    char buf[32];
    // The prefix is the four-digit year, two-digit month, day, hour and minute, with underscores
    // after the date and after the time. Backups taken in different minutes therefore get
    // different names, while two taken in the same minute share one.
    std::snprintf(buf, sizeof buf, "%04u%02u%02u_%02u%02u_", unsigned(ted.Rok), unsigned(ted.Mesic),
                  unsigned(ted.Den), unsigned(ted.Hodina), unsigned(ted.Minuta));
    bool ok;
    {
        seam::BusyCursor busy;
        ok = Data().common->KopirujSoubor(soubor, slozka + buf + Jmeno(soubor));
        // Covers are copied only after the file copy succeeded. They go into one "obaly_<name>/"
        // folder next to all backups of this catalogue, and files already there are not replaced.
        if (ok && MaObaly(m))
            KopirujObaly(*Data().common, m, SlozkaObalu(), slozka + "obaly_" + Jmeno(m.Soubor) + "/", false);
    }
    if (!ok)
        vypni("Automatické zálohování databáze Katalix se nezdařilo!\nDisk může být plný nebo nemáte "
              "dostatečná "
              "přístupová práva do složky pro zálohování.Automatické zálohování bude nyní vypnuto.");
}

// ---- commands ----
// The commands that replace the catalogue hold the record upload from their save question until the
// new catalogue is in place: marks set in between would go with the dropped one.

bool TNGlobal::ZeptejSeNaUlozeniDatabaze(std::string_view otazkaUtf8) {
    // An unchanged catalogue lets the command go ahead without asking.
    if (!Data().media->Upraveno) return true;
    const std::string otazka =
        otazkaUtf8.empty() ? "Databáze byla změněna.\nPřejete si soubor uložit?" : std::string(otazkaUtf8);
    const auto o = seam::Okna().Zprava(ZUtf8(otazka), ZUtf8("Uložení databáze"), seam::Ikona::Otazka,
                                       seam::Tlacitka::AnoNeZrusit);
    // Cancel stops the command. No continues and discards the changes.
    if (o == seam::Odpoved::Zrusit) return false;
    // A save that did not happen stops the command: nothing is lost.
    if (o == seam::Odpoved::Ano) return UlozDatabaziPrikaz();
    return true;
}

bool TNGlobal::NovaDatabazePrikaz() {
    // The upload stays held until this command returns.
    const DrzNahravani drz(*this);
    if (!ZeptejSeNaUlozeniDatabaze()) return false;
    // The setting is cleared so that the next start does not reopen the previous file.
    NastavCestu("SouborMediaList", "");
    {
        // The records are locked only while they are cleared.
        auto zamek = Data().media->ZamkniZaznamy();
        Data().media->Vycisti();
        Data().media->Prestavit = true;
    }
    seam::HlavniOkno().ObnovSeznam();
    // The properties page opens for the new, empty catalogue.
    seam::Okna().OtevriStranku("VlastnostiDatabaze", 0, 0);
    return true;
}

bool TNGlobal::OtevriDatabaziPrikaz() {
    const DrzNahravani drz(*this);
    if (!ZeptejSeNaUlozeniDatabaze()) return false;
    // The dialog proposes the current file name. Cancelling it stops the command and returns
    // false.
    if (!VyberSouborProOtevreni(ZUtf8("Otevřít databázi..."), kFiltrOtevreni, true,
                                Jmeno(CestaZNastaveni("SouborMediaList")), "dtb"))
        return false;
    seam::BusyCursor busy;
    return OtevriDatabazi(VybranySoubor.Cesta, true);
}

// Opens a path handed over from outside, without a file dialog but after the save question.
bool TNGlobal::OtevriPredanouDatabazi(const std::string& soubor) {
    const DrzNahravani drz(*this);
    if (!ZeptejSeNaUlozeniDatabaze()) return false;
    seam::BusyCursor busy;
    return OtevriDatabazi(soubor, true);
}

bool TNGlobal::UlozDatabaziPrikaz() {
    // A name under four characters counts as none, so the user is asked for one, as UlozDatabazi
    // would reject it anyway.
    if (Data().media->Soubor.size() < 4) return UlozDatabaziJakoPrikaz();
    seam::BusyCursor busy;
    return UlozDatabazi(Data().media->Soubor, true, true);
}

bool TNGlobal::UlozDatabaziJakoPrikaz() {
    // Saving with remembering on makes the chosen file the current catalogue.
    if (!VyberSouborProUlozeni(ZUtf8("Uložit databázi jako..."), kFiltrUlozeni, true,
                               Jmeno(CestaZNastaveni("SouborMediaList")), "dtb"))
        return false;
    seam::BusyCursor busy;
    return UlozDatabazi(VybranySoubor.Cesta, true, true);
}

void TNGlobal::CestaDatabazePrikaz() const {
    // Shows the path stored in the settings, which is empty for a catalogue that was never saved.
    seam::Okna().Zprava(ZUtf8("Aktuální soubor databáze: \n") + Data().setup->Text("SouborMediaList").Str(),
                        ZUtf8("Cesta souboru databáze"), seam::Ikona::Zadna, seam::Tlacitka::Ok);
}

void TNGlobal::ZalohujDatabaziPrikaz() {
    TNDatumCas dnes;
    dnes.NastavTed();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u ", unsigned(dnes.Rok), unsigned(dnes.Mesic),
                  unsigned(dnes.Den));
    // The proposed name is "Záloha ", the date with dashes and a space, then the current file
    // name.
    const std::string navrh = "Záloha " + std::string(buf) + Jmeno(CestaZNastaveni("SouborMediaList"));
    if (!VyberSouborProUlozeni(ZUtf8("Zálohovat databázi Katalix..."), kFiltrUlozeni, false, navrh, "dtb"))
        return;
    bool ok;
    {
        seam::BusyCursor busy;
        // Saves a copy without remembering, so the current file name stays as it is. A failure has
        // already been reported inside UlozDatabazi, so only success gets a message here.
        ok = UlozDatabazi(VybranySoubor.Cesta, true, false);
    }
    if (ok)
        seam::Okna().Zprava(ZUtf8("Databáze aplikace Katalix byla úspěšně zálohována do souboru " +
                                  Jmeno(VybranySoubor.Cesta)),
                            ZUtf8("Zálohováno"), seam::Ikona::Zadna, seam::Tlacitka::Ok);
}

void TNGlobal::ObnovDatabaziPrikaz() {
    const DrzNahravani drz(*this);
    if (!ZeptejSeNaUlozeniDatabaze("Právě otevřená databáze byla změněna.\nPřejete si soubor uložit?"))
        return;
    if (!VyberSouborProOtevreni(ZUtf8("Obnovit databázi Katalix..."), kFiltrOtevreni, false, "", "dtb"))
        return;
    seam::BusyCursor busy;
    // Opens without remembering, so the restored data has no file name and counts as changed until
    // it is saved.
    OtevriDatabazi(VybranySoubor.Cesta, false);
}

void TNGlobal::PrepniZalohovaniDatabaze() {
    // Flips the flag and the menu tick together. Turning it on opens the backup settings on the
    // page's catalogue section, index 0.
    const bool zapnuto = !Data().setup->JeNastaveno("PovolitZalohovaniMediaListu");
    Data().setup->NastavCislo("PovolitZalohovaniMediaListu", zapnuto ? 1 : 0, TypFlag);
    seam::HlavniOkno().ZaskrtniMenu(seam::menu::ZalohovaniDB, zapnuto);
    if (zapnuto) seam::Okna().OtevriStranku("AutomatickeZalohovani", 0, 0);
}
