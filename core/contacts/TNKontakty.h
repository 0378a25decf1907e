#pragma once
// The address book: contacts, contact groups, the contacts file with its automatic backup, the
// order of the contacts, and the group selections with the filtered contact lists built from them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/Kodovani.h"
#include "core/media/TNSloupce.h"
#include "core/types/TNDatumCas.h"
#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"

struct TNKontakt {
    bool KOdstraneni = false; // removal mark, not stored
    int32_t Id = 0;
    TNString CeleJmeno;
    int32_t Pohlavi = 0; // 0 not chosen, 1 "Žena", 2 "Muž"
    TNDatumCas DatumNarozeni;
    bool Upozornovat = false;
    std::vector<int32_t> Skupiny;
    TNString RezervaText1;
    bool RezervaFlag1 = false;
    int32_t RezervaCislo1 = 0;
    TNString MobilniTelefon;
    int32_t RezervaCislo2 = 0, RezervaCislo3 = 0;
    TNString MobilniTelefon2;
    int32_t RezervaCislo4 = 0, RezervaCislo5 = 0;
    TNString MobilniTelefon3;
    int32_t RezervaCislo6 = 0;
    TNString Email, Email2, MobilniEmail;
    TNString Internet;
    TNString ICQ;
    int32_t RezervaNeulozena1 = -1;
    TNString Skype;
    int32_t RezervaNeulozena2 = -1;
    TNString KrestniJmeno, DruheJmeno, Prijmeni;
    TNString TitulyPred, TitulyZa;
    TNString Ulice, PSC, Obec, Okres, Kraj, Stat;
    TNString PevnaLinka;
    TNString Firma, Pozice, Obor;
    TNString TelefonFirmy, InternetFirmy;
    TNString CisloPrukazu;
    TNString BankovniSpojeni;
    TNString Pomocne1, Pomocne2, Pomocne3;
    TNString Poznamka;
    bool RezervaFlag2 = true, RezervaFlag3 = false, RezervaFlag4 = false, RezervaFlag5 = false;
    int32_t RezervaCislo7 = 0, RezervaCislo8 = 0, RezervaCislo9 = 0;
    TNString RezervaText2, RezervaText3, RezervaText4;

    // The fewest bytes one contact takes in the file.
    static constexpr size_t kMinVelikost = 93;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool PatriDoSkupiny(int32_t id) const;
};

struct TNSkupinaKontaktu {
    int32_t Id = 0;
    int32_t Cislo = -1;         // runtime number, not stored
    int32_t Barva = 0x00FFFFFF; // colour value: red, green, blue in the low three bytes
    TNString Nazev;             // up to 100 characters
    TNString Popis;             // up to 100 characters
    static constexpr size_t kMinVelikost = 11;
};

// Groups have no identifier counter: a new group takes the smallest free identifier.
class TNSkupinyKontaktu : public TNSeznam<TNSkupinaKontaktu> {
  public:
    void VychoziSkupiny();
    int32_t NovaSkupina(int32_t barva, std::string_view popis, std::string_view nazev);
    int32_t IndexSkupiny(int32_t id) const { return IndexPodleId(id); }
};

// One entry of a group selection.
struct TNIndexSkupin {
    int32_t Pozice = 0;
    int32_t IdSkupiny = -1;
    bool Vybrano = false;
};

class TNIndexySkupin : public TNSeznam<TNIndexSkupin> {
  public:
    bool Prestavit = true;   // rebuild the entries from the groups list
    bool Nezarazene = false; // contacts without any group are included
    friend bool operator==(const TNIndexySkupin& a, const TNIndexySkupin& b);
};

void VyberVse(TNIndexySkupin& vyber, bool hodnota);
int32_t PocetVybranych(const TNIndexySkupin& vyber);

// A filtered contact list: indexes into the contacts array, in its order.
struct TNIndexyKontaktu {
    std::vector<int32_t> Polozky;
    int32_t Pocet = 0;
    int32_t VybranyRadek = -1;
    TNIndexySkupin PouzityVyber;
};

class TNSetup;

class TNKontakty : public TNSeznam<TNKontakt> {
  public:
    static constexpr std::string_view kMagic = "TarqContacts";
    static constexpr uint16_t kVerze = 1;
    static constexpr uint16_t kIdAplikace = 4;

    TNKontakty() { Reset(); }

    bool Zmeneno = false;
    bool SeznamZmenen = false;
    TNString IdentifikatorAplikace;
    TNKontakt PracovniKontakt;
    TNSkupinyKontaktu Skupiny;
    TNSkupinyKontaktu PracovniSkupiny;
    int32_t RozsireniFlag = 0;
    int32_t RozsireniVelikost = 0;
    std::vector<int32_t> ZobrazovaciIndex;
    int32_t RezimTrideni = 1;
    bool Sestupne = false;
    int32_t RezimProvedeny = -1;
    bool SestupneProvedeno = false;
    TNSloupce Sloupce;
    TNSloupce Sloupce2; // not stored

    // Flash-disk rule: gives the path to use for a working file (empty = use the given one).
    // Installed by the application.
    std::function<std::string(const std::string& cesta)> PrenosnaCesta;
    // The settings store the contacts file reports to ("SouborKontakty", backup settings).
    TNSetup* Nastaveni = nullptr;

    void Reset();
    int32_t Pridej(std::string_view jmeno);
    void SmazKontakt(int32_t index);
    void SeradKontakty(int32_t rezim, bool sestupne);

    // Paths are native file names. With asWorkingFile the file becomes "SouborKontakty"; without
    // it (restoring a backup) the address book is left modified and without a file name. A backup
    // that cannot be read changes nothing.
    bool NactiKontakty(const std::string& cesta, bool pracovni);
    bool UlozKontakty(const std::string& cesta, bool pracovni);

    // The whole file as bytes, and back; Nacti fails without changing anything for another
    // magic or version, and leaves a reset address book when the file breaks off part-way.
    enum class Cteni { Ok, JinyFormat, Poskozeny, Chybi };
    // What the last NactiKontakty found.
    Cteni PosledniCteni = Cteni::Ok;
    Cteni NactiZDat(std::string_view data);
    std::string ZapisDoDat() const;

    // Group selections and filtered lists.
    void ObnovVyber(TNIndexySkupin& vyber) const;
    bool PrestavKontakty(TNIndexyKontaktu& seznam, const TNIndexySkupin& vyber) const;

    static TNKontakty& Globalni();

  private:
    TNSetup& Setup() const;
    std::string Cesta(const std::string& cesta, bool pracovni) const;
    void AutomatickaZaloha(const std::string& cesta);
};

// The name of an automatic backup: "%04u%02u%02u_%02u%02u_%s" of the moment and the file name.
std::string NazevAutomatickeZalohy(const TNDatumCas& kdy, std::string_view jmenoSouboru);
