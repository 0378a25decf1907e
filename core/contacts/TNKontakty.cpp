/*
 * Keeps the address book in memory and moves it to and from its binary file. Each contact and
 * group is read and written field by field through ByteReader and ByteWriter in one fixed order,
 * so Nacti and Zapis must stay mirror images. NactiZDat checks the header, resets the book, then
 * reads groups, settings and contacts, and resets again if any read fails. NactiKontakty wraps it
 * with file access, settings and messages, and UlozKontakty writes the whole book atomically and
 * may copy the file to a backup folder. Sorting and the filtered lists are redone only while
 * SeznamZmenen is set, which every change to the contact list sets.
 */
#include "core/contacts/TNKontakty.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/io/Soubor.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"

namespace fs = std::filesystem;

// ---- one contact ----

bool TNKontakt::Nacti(ByteReader& r) {
    // Fields are read in file order with no check between them: a failed read makes every later
    // read fail too, so only the final Ok() decides the result.
    r.Num32(Id);
    r.IdList(Skupiny);
    r.Text16(CeleJmeno);
    r.Text8(RezervaText1);
    r.Flag(RezervaFlag1);
    r.Num8(Pohlavi);
    r.Datum(DatumNarozeni);
    r.Flag(Upozornovat);
    r.Num16(RezervaCislo1);
    r.Text8(MobilniTelefon);
    r.Num16(RezervaCislo2);
    r.Num16(RezervaCislo3);
    r.Text8(MobilniTelefon2);
    r.Num16(RezervaCislo4);
    r.Num16(RezervaCislo5);
    r.Text8(MobilniTelefon3);
    r.Num16(RezervaCislo6);
    r.Text8(Email);
    r.Text8(Email2);
    r.Text8(MobilniEmail);
    r.Text16(Internet);
    r.Text8(ICQ);
    r.Text8(Skype);
    // These sixteen text8 fields are stored back to back; their order here is the file order and
    // must match the list in Zapis.
    for (TNString* t : {&KrestniJmeno, &DruheJmeno, &Prijmeni, &TitulyPred, &TitulyZa, &Ulice, &PSC, &Obec,
                        &Okres, &Kraj, &Stat, &PevnaLinka, &Firma, &Pozice, &Obor, &TelefonFirmy})
        r.Text8(*t);
    r.Text16(InternetFirmy);
    for (TNString* t : {&CisloPrukazu, &BankovniSpojeni, &Pomocne1, &Pomocne2, &Pomocne3})
        r.Text8(*t);
    r.Text16(Poznamka);
    r.Flag(RezervaFlag2);
    r.Flag(RezervaFlag3);
    r.Flag(RezervaFlag4);
    r.Flag(RezervaFlag5);
    r.Num32(RezervaCislo7);
    r.Num32(RezervaCislo8);
    r.Num32(RezervaCislo9);
    r.Text32(RezervaText2);
    r.Text32(RezervaText3);
    r.Text32(RezervaText4);
    // A record cut off part-way returns false; fields read before the break already hold their new
    // values.
    return r.Ok();
}

// Writes exactly what Nacti reads, in the same order and widths; KOdstraneni and
// RezervaNeulozena1/2 are not stored. Num8 and Num16 clamp, so a Pohlavi of 300 would be stored as
// 255.
void TNKontakt::Zapis(ByteWriter& w) const {
    w.Num32(Id);
    w.IdList(Skupiny);
    w.Text16(CeleJmeno);
    w.Text8(RezervaText1);
    w.Flag(RezervaFlag1);
    w.Num8(Pohlavi);
    w.Datum(DatumNarozeni);
    w.Flag(Upozornovat);
    w.Num16(RezervaCislo1);
    w.Text8(MobilniTelefon);
    w.Num16(RezervaCislo2);
    w.Num16(RezervaCislo3);
    w.Text8(MobilniTelefon2);
    w.Num16(RezervaCislo4);
    w.Num16(RezervaCislo5);
    w.Text8(MobilniTelefon3);
    w.Num16(RezervaCislo6);
    w.Text8(Email);
    w.Text8(Email2);
    w.Text8(MobilniEmail);
    w.Text16(Internet);
    w.Text8(ICQ);
    w.Text8(Skype);
    for (const TNString* t :
         {&KrestniJmeno, &DruheJmeno, &Prijmeni, &TitulyPred, &TitulyZa, &Ulice, &PSC, &Obec, &Okres, &Kraj,
          &Stat, &PevnaLinka, &Firma, &Pozice, &Obor, &TelefonFirmy})
        w.Text8(*t);
    w.Text16(InternetFirmy);
    for (const TNString* t : {&CisloPrukazu, &BankovniSpojeni, &Pomocne1, &Pomocne2, &Pomocne3})
        w.Text8(*t);
    w.Text16(Poznamka);
    w.Flag(RezervaFlag2);
    w.Flag(RezervaFlag3);
    w.Flag(RezervaFlag4);
    w.Flag(RezervaFlag5);
    w.Num32(RezervaCislo7);
    w.Num32(RezervaCislo8);
    w.Num32(RezervaCislo9);
    w.Text32(RezervaText2);
    w.Text32(RezervaText3);
    w.Text32(RezervaText4);
}

// Linear search of the contact's group identifiers; a contact with an empty list belongs to no
// group.
bool TNKontakt::PatriDoSkupiny(int32_t id) const {
    return std::find(Skupiny.begin(), Skupiny.end(), id) != Skupiny.end();
}

// ---- groups ----

void TNSkupinyKontaktu::VychoziSkupiny() {
    // Clearing first means NovaSkupina hands the five defaults the smallest free identifiers in
    // turn, all white and with no description.
    Vymaz();
    for (const char* nazev : {"Rodina", "Přátelé", "Kolegové", "Zákaznící", "Konkurenti"})
        NovaSkupina(0x00FFFFFF, "", ZUtf8(nazev));
}

int32_t TNSkupinyKontaktu::NovaSkupina(int32_t barva, std::string_view popis, std::string_view nazev) {
    // Scans upward from 0 for the first identifier no group uses: with groups 0, 1 and 3 the new
    // group gets 2.
    int32_t id = 0;
    while (IndexPodleId(id) >= 0)
        ++id;
    const int32_t i = Pridej();
    // A failed append returns -1 before anything is set; on success the result is the new group's
    // index, not its identifier.
    if (i < 0) return -1;
    TNSkupinaKontaktu& s = (*this)[i];
    s.Id = id;
    s.Barva = barva;
    s.Nazev.Nastav(nazev);
    s.Popis.Nastav(popis);
    return i;
}

// ---- selections ----

bool operator==(const TNIndexySkupin& a, const TNIndexySkupin& b) {
    // Pozice, IdSkupiny and Prestavit are not compared: only length, the ungrouped flag and each
    // entry's Vybrano.
    if (a.Pocet() != b.Pocet() || a.Nezarazene != b.Nezarazene) return false;
    for (int32_t i = 0; i < a.Pocet(); ++i)
        if (a[i].Vybrano != b[i].Vybrano) return false;
    return true;
}

void VyberVse(TNIndexySkupin& vyber, bool hodnota) {
    for (auto& e : vyber)
        e->Vybrano = hodnota;
    // Nezarazene follows the entries, so selecting all also includes contacts without a group.
    vyber.Nezarazene = hodnota;
}

int32_t PocetVybranych(const TNIndexySkupin& vyber) {
    int32_t k = 0;
    for (const auto& e : vyber)
        k += e->Vybrano ? 1 : 0;
    return k;
}

void TNKontakty::ObnovVyber(TNIndexySkupin& vyber) const {
    // Rebuilds only when asked; afterwards the entries mirror the groups one-to-one, all selected,
    // and Prestavit is cleared so later calls keep the user's choices.
    if (!vyber.Prestavit) return;
    // If resizing fails the selection is left as it was and Prestavit stays set, so the next call
    // tries again.
    if (!vyber.Zmen(Skupiny.Pocet())) return;
    for (int32_t i = 0; i < Skupiny.Pocet(); ++i) {
        vyber[i].Pozice = i;
        vyber[i].IdSkupiny = Skupiny[i].Id;
        vyber[i].Vybrano = true;
    }
    vyber.Nezarazene = true;
    vyber.Prestavit = false;
}

bool TNKontakty::PrestavKontakty(TNIndexyKontaktu& seznam, const TNIndexySkupin& vyber) const {
    // Returns false, meaning the list is unchanged, when the selection equals the one this list
    // was built from and the contacts have not changed since.
    if (vyber == seznam.PouzityVyber && !SeznamZmenen) return false;
    // Sized for every contact first, then cut to the number kept.
    seznam.Polozky.assign(size_t(Pocet()), 0);
    seznam.PouzityVyber = vyber;
    seznam.VybranyRadek = 0;
    const int32_t k = PocetVybranych(vyber);
    int32_t n = 0;
    // With every entry selected all contacts are listed in array order, grouped or not, whatever
    // Nezarazene says; an empty selection also lands here, since 0 equals 0.
    if (k == vyber.Pocet()) {
        for (int32_t i = 0; i < Pocet(); ++i)
            seznam.Polozky[size_t(n++)] = i;
    } else {
        for (int32_t i = 0; i < Pocet(); ++i) {
            const TNKontakt& c = (*this)[i];
            bool ano = false;
            // An ungrouped contact is kept when nothing is selected or ungrouped contacts are.
            // Example: groups A and B, only A selected, Nezarazene false: an ungrouped contact is
            // dropped, one in A and B is kept, one only in B is dropped.
            if (c.Skupiny.empty()) {
                ano = k == 0 || vyber.Nezarazene;
            } else if (k > 0) {
                for (const auto& e : vyber)
                    if (e->Vybrano && c.PatriDoSkupiny(e->IdSkupiny)) {
                        ano = true;
                        break;
                    }
            }
            if (ano) seznam.Polozky[size_t(n++)] = i;
        }
    }
    seznam.Polozky.resize(size_t(n));
    seznam.Pocet = n;
    return true;
}

// ---- the address book ----

TNKontakty& TNKontakty::Globalni() {
    static TNKontakty k;
    return k;
}

TNSetup& TNKontakty::Setup() const {
    // Falls back to the global settings when none were installed.
    return Nastaveni ? *Nastaveni : TNSetup::Globalni();
}

// The chosen sort mode and direction, PrenosnaCesta and Nastaveni survive a reset. RezimProvedeny
// -1 makes the next SeradKontakty run for any mode other than -1.
void TNKontakty::Reset() {
    Vymaz();
    DalsiId = 1;
    Zmeneno = false;
    SeznamZmenen = false;
    IdentifikatorAplikace.Nastav("pelikon-2");
    PracovniKontakt = TNKontakt();
    Skupiny.VychoziSkupiny();
    PracovniSkupiny.Vymaz();
    RozsireniFlag = 0;
    RozsireniVelikost = 0;
    ZobrazovaciIndex.clear();
    RezimProvedeny = -1;
    SestupneProvedeno = false;
    Sloupce = TNSloupce();
    Sloupce2 = TNSloupce();
}

int32_t TNKontakty::Pridej(std::string_view jmeno) {
    // Appends a default contact, names it and marks the lists for rebuilding.
    const int32_t i = TNSeznam<TNKontakt>::Pridej();
    if (i < 0) return -1;
    (*this)[i].CeleJmeno.Nastav(jmeno);
    SeznamZmenen = true;
    return i;
}

void TNKontakty::SmazKontakt(int32_t index) {
    if (!PlatnyIndex(index)) return;
    // Clears every removal mark first so that Zkompaktuj drops only the chosen contact.
    for (auto& c : *this)
        c->KOdstraneni = false;
    (*this)[index].KOdstraneni = true;
    Zkompaktuj();
    // Compaction moves the last contact into the gap: sort again even when the order is unchanged.
    SeznamZmenen = true;
    SeradKontakty(RezimTrideni, Sestupne);
    // The shown lists hold indexes: they must be rebuilt after any removal.
    SeznamZmenen = true;
    Zmeneno = true;
}

void TNKontakty::SeradKontakty(int32_t rezim, bool sestupne) {
    RezimTrideni = rezim;
    Sestupne = sestupne;
    // The requested mode is stored even when nothing else is done; the work is skipped only when
    // this exact mode and direction were applied last and the list has not changed.
    if (rezim == RezimProvedeny && sestupne == SestupneProvedeno && !SeznamZmenen) return;
    seam::BusyCursor busy;
    // Only mode 0 reorders the contacts, by whole name in the collation's order; other modes keep
    // the current array order.
    if (rezim == 0) {
        // Stable, as the adjacent-swap passes: equal names keep their order.
        const TNKolace& k = TNKolace::Globalni();
        std::stable_sort(items_.begin(), items_.end(), [&](const auto& a, const auto& b) {
            return sestupne ? k.Porovnej(b->CeleJmeno, a->CeleJmeno) < 0
                            : k.Porovnej(a->CeleJmeno, b->CeleJmeno) < 0;
        });
    }
    // The display index becomes the identity over the current order, e.g. 0, 1, 2 for three
    // contacts.
    ZobrazovaciIndex.resize(size_t(Pocet()));
    for (int32_t i = 0; i < Pocet(); ++i)
        ZobrazovaciIndex[size_t(i)] = i;
    RezimProvedeny = rezim;
    SestupneProvedeno = sestupne;
    SeznamZmenen = false;
}

// ---- the file ----

TNKontakty::Cteni TNKontakty::NactiZDat(std::string_view data) {
    ByteReader r(data);
    uint16_t druhe = 0;
    // Another magic or version, or a cut header, returns before Reset, so the book in memory is
    // untouched.
    if (r.Hlavicka(kMagic, &druhe) != kVerze) return Cteni::JinyFormat;
    Reset();
    int32_t n = 0, pocetSkupin = 0;
    // Pocet refuses a group count the remaining bytes cannot hold before Skupiny is resized, and
    // the file's groups replace the defaults Reset made.
    bool ok = r.Text8(IdentifikatorAplikace) && r.Num32(n) &&
              r.Pocet(pocetSkupin, TNSkupinaKontaktu::kMinVelikost) && Skupiny.Zmen(pocetSkupin);
    for (int32_t i = 0; ok && i < pocetSkupin; ++i) {
        TNSkupinaKontaktu& s = Skupiny[i];
        ok = r.Num32(s.Id) && r.Num32(s.Barva) && r.Text8(s.Nazev) && r.Text16(s.Popis);
    }
    ok = ok && r.Num32(DalsiId) && Sloupce.Nacti(r) && r.Num32(RozsireniFlag) && r.Num32(RozsireniVelikost);
    // Each contact is followed by the extension bytes when the flag says so.
    const uint64_t rozsireni = (ok && RozsireniFlag > 0) ? uint32_t(RozsireniVelikost) : 0;
    const uint64_t naKontakt = TNKontakt::kMinVelikost + rozsireni;
    // Checked before allocating: n contacts of at least kMinVelikost bytes plus their extension
    // must fit in what is left, e.g. 10 contacts with a 7-byte extension need 1000 bytes. With a
    // 32-bit n the 64-bit product cannot overflow.
    ok = ok && n >= 0 && uint64_t(n) * naKontakt <= r.Zbyva() && Zmen(n);
    for (int32_t i = 0; ok && i < n; ++i)
        ok = (*this)[i].Nacti(r) && (rozsireni == 0 || r.Preskoc(rozsireni));
    // Any failure leaves a reset book rather than a half-read one.
    if (!ok) {
        Reset();
        return Cteni::Poskozeny;
    }
    // With RezimTrideni -1, as the trial load in NactiKontakty sets, this matches RezimProvedeny
    // and no sort runs.
    SeradKontakty(RezimTrideni, Sestupne);
    return Cteni::Ok;
}

std::string TNKontakty::ZapisDoDat() const {
    ByteWriter w;
    // The second header number is read by NactiZDat but not tested.
    w.Hlavicka(kMagic, kVerze, kIdAplikace);
    w.Text8(IdentifikatorAplikace);
    w.Num32(Pocet());
    w.Num32(Skupiny.Pocet());
    for (const auto& s : Skupiny) {
        w.Num32(s->Id);
        w.Num32(s->Barva);
        w.Text8(s->Nazev);
        w.Text16(s->Popis);
    }
    w.Num32(DalsiId);
    Sloupce.Zapis(w);
    // No extension bytes are ever written.
    w.Num32(0);
    w.Num32(0);
    for (const auto& c : *this)
        c->Zapis(w);
    return w.Vezmi();
}

std::string TNKontakty::Cesta(const std::string& cesta, bool pracovni) const {
    // Only working files go through PrenosnaCesta; with no rule installed or an empty answer the
    // given path is used.
    if (pracovni && PrenosnaCesta) {
        std::string jina = PrenosnaCesta(cesta);
        if (!jina.empty()) return jina;
    }
    return cesta;
}

bool TNKontakty::NactiKontakty(const std::string& puvodni, bool pracovni) {
    const std::string cesta = Cesta(puvodni, pracovni);
    TNSetup& setup = Setup();
    std::string data;
    // A path of three characters or fewer, or a file that cannot be read, counts as missing.
    const bool existuje = cesta.size() > 3 && NactiCelySoubor(cesta, data) == VysledekCteni::Ok;
    // A backup is first parsed into a throwaway book, so a bad one is reported before anything in
    // memory changes.
    if (!pracovni) {
        // A backup that cannot be read leaves the address book and its file as they were.
        TNKontakty zkouska;
        zkouska.RezimTrideni = -1; // no sorting: only whether it reads
        const Cteni v = existuje ? zkouska.NactiZDat(data) : Cteni::Chybi;
        if (v != Cteni::Ok) {
            PosledniCteni = v;
            // Another kind or version is reported by the command.
            if (v != Cteni::JinyFormat)
                seam::Okna().Zprava(ZUtf8("Soubor kontaktů \"" + cesta + "\" se nepodařilo otevřít!\n" +
                                          (existuje ? "Soubor je pravděpodobně poškozen.\n" : "") +
                                          "Otevřené kontakty zůstávají beze změny."),
                                    ZUtf8("Kontakty nelze otevřít"), seam::Ikona::Chyba, seam::Tlacitka::Ok);
            return false;
        }
    }
    Cteni vysledek = Cteni::Chybi;
    if (existuje) {
        vysledek = NactiZDat(data);
        PosledniCteni = vysledek;
        // Another format returns without a message or a reset; PosledniCteni lets the caller
        // report it.
        if (vysledek == Cteni::JinyFormat) return false;
        if (vysledek == Cteni::Ok) {
            setup.NastavCislo("PrvniSouborKontaktyUspesneOtevren", 1, TypFlag);
            // A restored backup is marked modified and clears the stored file name, so it is saved
            // only under a name chosen again.
            Zmeneno = !pracovni;
            SeznamZmenen = true;
            setup.NastavText("SouborKontakty", pracovni ? ZUtf8(cesta) : std::string(), TypText16);
            return true;
        }
    }
    // A damaged file is reported always and no longer named for saving, so that nothing
    // overwrites it unless the user chooses it in a dialog.
    PosledniCteni = vysledek;
    const bool poskozeny = existuje;
    // The message shows for a damaged file, or for a missing one once some file has opened
    // successfully before; on a first run with no file a new book is created silently.
    if (poskozeny || setup.JeNastaveno("PrvniSouborKontaktyUspesneOtevren")) {
        seam::Okna().Zprava(
            ZUtf8("Soubor kontaktů \"" + cesta +
                  "\" se nepodařilo otevřít!\nPříkazem menu Kontakty - Otevřít soubor... otevřete "
                  "jiný soubor.\nNyní bude vytvořena nová databáze kontaktů."),
            ZUtf8("Kontakty nelze otevřít"), seam::Ikona::Chyba, seam::Tlacitka::Ok);
    }
    // Only a damaged working file is dropped from the settings; a missing one stays named.
    if (poskozeny && pracovni) setup.NastavText("SouborKontakty", "", TypText16);
    // Either way the book starts empty with the default groups and is marked modified so it gets
    // saved.
    Reset();
    SeradKontakty(RezimTrideni, Sestupne);
    Zmeneno = true;
    SeznamZmenen = true;
    return false;
}

bool TNKontakty::UlozKontakty(const std::string& puvodni, bool pracovni) {
    const std::string cesta = Cesta(puvodni, pracovni);
    // Same short-path rule as loading: nothing is written.
    if (cesta.size() <= 3) return false;
    // A failed write leaves Zmeneno and the settings as they were.
    if (ZapisAtomicky(cesta, ZapisDoDat()) != VysledekZapisu::Ok) return false;
    if (pracovni) {
        Zmeneno = false;
        Setup().NastavText("SouborKontakty", ZUtf8(cesta), TypText16);
    }
    // The backup copies the file just written back from disk, not the data in memory.
    if (Setup().JeNastaveno("PovolitZalohovaniKontaktu")) AutomatickaZaloha(cesta);
    return true;
}

std::string NazevAutomatickeZalohy(const TNDatumCas& t, std::string_view jmeno) {
    char buf[32];
    // Zero-padded fields: Rok 999, Mesic 3, Den 5, Hodina 14, Minuta 7 give 09990305_1407_
    // followed by the name.
    std::snprintf(buf, sizeof buf, "%04u%02u%02u_%02u%02u_", unsigned(t.Rok), unsigned(t.Mesic),
                  unsigned(t.Den), unsigned(t.Hodina), unsigned(t.Minuta));
    return buf + std::string(jmeno);
}

void TNKontakty::AutomatickaZaloha(const std::string& cesta) {
    TNSetup& setup = Setup();
    // Each failure reports, switches the setting off and unticks its menu item, so no later save
    // tries a backup until it is enabled again.
    auto vypni = [&](const char* zprava) {
        seam::Chyba(ZUtf8(zprava));
        setup.NastavCislo("PovolitZalohovaniKontaktu", 0, TypFlag);
        seam::HlavniOkno().ZaskrtniMenu(seam::menu::ZalohovaniKontaktu, false);
    };
    std::string slozka = DoUtf8(setup.Text("SlozkaZalohovaniKontaktu").View());
    std::error_code ec;
    // An empty setting or a path that is not a directory disables backups; filesystem errors go
    // into ec instead of being thrown.
    if (slozka.empty() || !fs::is_directory(slozka, ec)) {
        vypni("Složka pro automatické zálohování kontaktů neexistuje!\nAutomatické zálohování bude nyní "
              "vypnuto.");
        return;
    }
    if (slozka.back() != '/') slozka += '/';
    TNDatumCas ted;
    ted.NastavTed();
    const std::string cil = slozka + NazevAutomatickeZalohy(ted, fs::path(cesta).filename().string());
    bool ok;
    {
        seam::BusyCursor busy;
        std::string data;
        ok = NactiCelySoubor(cesta, data) == VysledekCteni::Ok &&
             ZapisAtomicky(cil, data) == VysledekZapisu::Ok;
    }
    if (!ok)
        vypni("Automatické zálohování kontaktů se nezdařilo!\nDisk může být plný nebo nemáte dostatečná "
              "přístupová "
              "práva do složky pro zálohování.Automatické zálohování bude nyní vypnuto.");
}
