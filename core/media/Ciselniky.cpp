/*
 * Holds the code lists that records refer to by identifier and the fixed value lists that turn a
 * field's index into its text. A TNCiselnik is filled either from its built-in default names
 * (VychoziPolozky) or from saved data (Nacti), and Zapis writes the exact layout that Nacti reads
 * back. The value lists in hodnoty are built once on first use; each puts "VYBERTE" at index 0, so
 * the first listed text has index 1.
 */
#include "core/media/Ciselniky.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "core/text/Cp1250.h"

// If setting the name fails, the slot just appended is removed again, so a failed add leaves the
// list as it was and returns -1.
int32_t TNCiselnik::Pridej(std::string_view nazev) {
    const int32_t i = TNSeznam::Pridej();
    if (i < 0) return -1;
    if (!(*this)[i].Nazev.Nastav(nazev)) {
        Smaz(i);
        return -1;
    }
    return i;
}

// A linear scan that returns the first match, so with duplicate names the lowest index wins. The
// lengths are compared first; a match found at position 0 in a name of equal length then covers
// the whole name. When nothing matches and pridat is true, the result is Pridej's, which can still
// be -1.
int32_t TNCiselnik::NajdiNeboPridej(std::string_view nazev, bool pridat) {
    for (int32_t i = 0; i < Pocet(); ++i) {
        TNString& n = (*this)[i].Nazev;
        if (size_t(n.Delka()) != nazev.size()) continue;
        const int32_t p = n.Najdi(nazev, 0, false, false);
        if (n.Nalezeno && p == 0) return i;
    }
    return pridat ? Pridej(nazev) : -1;
}

namespace {

// "Sport" appears three times. VychoziPolozky adds each entry through Pridej, not NajdiNeboPridej,
// so all three become separate items.
const char* const kKategorie[] = {
    "Blues",      "Country",     "Dance",      "Folk",        "Hard metal",  "Hard punk",   "Hard rock",
    "Hip Hop",    "Hudební DVD", "Idol",       "Jazz",        "Klasika",     "Metal",       "Mluvené slovo",
    "New Age",    "Opera",       "Pop",        "Punk",        "R&B",         "Rap",         "Relaxace",
    "Rock",       "Rock&Roll",   "Soul",       "Sound Track", "SuperStar",   "Vocal",       "World Music",
    "Blu-ray",    "Akční",       "Animovaný",  "Český",       "Světový",     "Dobrodružný", "Dokument",
    "Drama",      "Erotika",     "Historický", "Horor",       "Hudební",     "Komedie",     "Krimi",
    "Rodinný",    "Romantika",   "Sci-Fi",     "Fantasy",     "Sport",       "Story",       "Seriál",
    "Thiller",    "Válečný",     "Western",    "Zábavný",     "Životopisný", "Citáty",      "Detektivka",
    "Lékařský",   "Komiks",      "Román",      "Pro ženy",    "Pro muže",    "Pro děti",    "Nepřístupné",
    "Fan film",   "Naučný",      "Beletrie",   "Poezie",      "Kuchařka",    "Sport",       "Psychologie",
    "Sociologie", "Zahrada",     "Umění",      "Sport",       "Bydlení",     "Cestopis",    "Počítače"};
const char* const kRegiony[] = {"0. Všechny",
                                "1. USA, Kanada",
                                "2. Západní Evropa, Japonsko, jižní Afrika",
                                "3. Jihovýchodní Asie",
                                "4. Austrálie, Jižní Amerika",
                                "5. Východní Evropa, Rusko, Afrika",
                                "6. Čína",
                                "Bez regionů"};
const char* const kZvuky[] = {"DTS česky",     "5.1 česky",       "2ch česky",       "DTS anglicky",
                              "5.1 anglicky",  "2ch anglicky",    "DTS slovensky",   "5.1 slovensky",
                              "2ch slovensky", "DTS francouzsky", "5.1 francouzsky", "2ch francouzsky",
                              "DTS německy",   "5.1 německy",     "2ch německy",     "DTS polsky",
                              "5.1 polsky",    "2ch polsky"};
const char* const kTitulky[] = {"české",       "anglické", "slovenské", "bulharské",
                                "francouzské", "německé",  "polské",    "italské"};

// Each text is passed through ZUtf8 in array order, so an item's position in the vector matches
// its position in the array.
template <size_t N> std::vector<std::string> Preved(const char* const (&texty)[N]) {
    std::vector<std::string> v;
    for (const char* t : texty)
        v.push_back(ZUtf8(t));
    return v;
}

// The default names of each list in windows-1250, converted once.
const std::vector<std::string>& VychoziNazvy(DruhCiselniku druh) {
    // Indexed by int(druh), so the order must follow DruhCiselniku: Kategorie, KeyWords, Regiony,
    // Zvuky, Titulky. KeyWords has no default names. A new enum value without an entry here would
    // read past the array. The static is built once, on the first call.
    static const std::vector<std::string> nazvy[] = {
        Preved(kKategorie), {}, Preved(kRegiony), Preved(kZvuky), Preved(kTitulky)};
    return nazvy[int(druh)];
}

} // namespace

// The result of Pridej is ignored, so a name that cannot be set is simply left out. Only
// categories and subtitles are sorted by name; regions and sound tracks keep the order of their
// arrays.
void TNCiselnik::VychoziPolozky() {
    Vymaz();
    DalsiId = 1;
    for (const auto& n : VychoziNazvy(druh_))
        Pridej(n);
    if (druh_ == DruhCiselniku::Kategorie || druh_ == DruhCiselniku::Titulky) SeradPodleNazvu();
}

bool TNCiselnik::Nacti(ByteReader& r) {
    uint16_t verze = 0;
    int32_t n = 0, dalsi = 0;
    // A wrong version marks the reader as failed before anything in the list is touched.
    if (!r.Num16(verze) || verze != kVerze) {
        r.Selhani();
        return false;
    }
    // Pocet checks the count against the remaining data, at least kMinVelikost (5) bytes per item.
    if (!r.Pocet(n, TNPolozkaCiselniku::kMinVelikost) || !r.Num32(dalsi)) return false;
    Vymaz();
    if (!Zmen(n)) {
        r.Selhani();
        return false;
    }
    // The reads in this loop are not checked one by one; the single r.Ok() check after the loop
    // decides. On failure the partly read items are cleared, and DalsiId keeps its old value.
    for (auto& p : *this) {
        r.Num32(p->Id);
        r.Text8(p->Nazev);
    }
    if (!r.Ok()) {
        Vymaz();
        return false;
    }
    DalsiId = dalsi;
    return true;
}

// Writes version, count, DalsiId, then Id and Nazev for each item, which is the order Nacti reads.
// Cislo and KOdstraneni are not saved.
void TNCiselnik::Zapis(ByteWriter& w) const {
    w.Num16(kVerze);
    w.Num32(Pocet());
    w.Num32(DalsiId);
    for (const auto& p : *this) {
        w.Num32(p->Id);
        w.Text8(p->Nazev);
    }
}

namespace hodnoty {
namespace {

struct Seznam {
    std::vector<TNString> texty;
    // Every list in this file uses the default vyberte = true, so texty holds one entry more than
    // the listed texts.
    Seznam(std::initializer_list<const char*> utf8, bool vyberte = true) {
        if (vyberte) texty.emplace_back(ZUtf8("VYBERTE"));
        for (const char* t : utf8)
            texty.emplace_back(ZUtf8(t));
    }
    // Returns a copy; a negative index or one past the end gives an empty TNString instead of
    // failing.
    TNString operator()(int32_t i) const {
        return (i >= 0 && size_t(i) < texty.size()) ? texty[size_t(i)] : TNString();
    }
};

const Seznam& Media() {
    static const Seznam s{
        "CD",     "MP3 CD",   "Video CD",       "DVD",          "MP3 DVD",      "Blue-Ray disk",
        "HD-DVD", "Minidisk", "Paměťová karta", "Video kazeta", "Audio kazeta", "Gramofonová deska"};
    return s;
}
const Seznam& Stopy() {
    static const Seznam s{"Stopa Video CD", "MP3", "WMA",  "OGG", "WAV", "Video soubor", "CD video",
                          "DVD video",      "AVI", "MPEG", "WMV", "MOV", "Jiný typ"};
    return s;
}
const Seznam& Postavy() {
    static const Seznam s{"Kladný hrdina", "Záporná postava", "Neutrální postava",
                          "Rádce",         "Kaskadér/Dublér", "Jen se mihne",
                          "-----",         "Režie",           "Námět",
                          "Scénář",        "Kamera",          "Hudba",
                          "Zvuk",          "Jiný typ"};
    return s;
}
const Seznam& Knihy() {
    static const Seznam s{"Povídkova kniha",
                          "Román",
                          "Novela",
                          "Pohádková kniha",
                          "Kniha humoru",
                          "Báje a pověsti",
                          "Kniha fotografií",
                          "Odborná kniha",
                          "Encyklopedie",
                          "Jazykový slovník",
                          "Výkladový slovník",
                          "Učebnice",
                          "Zpěvník",
                          "Časopis",
                          "Noviny",
                          "Ostatní"};
    return s;
}

} // namespace

TNString TypMedia(int32_t i) {
    return Media()(i);
}
TNString TypStopy(int32_t i) {
    return Stopy()(i);
}
TNString TypPostavy(int32_t i) {
    return Postavy()(i);
}
// In Postavy, index 7 is the "-----" separator and index 14 is "Jiný typ". Outside the combo box,
// 14 gets the longer wording and the separator shows as empty; every other index is as in
// TypPostavy.
TNString TypPostavyVSeznamu(int32_t i) {
    if (i == 14) return TNString(ZUtf8("Jiný typ postavy"));
    if (i == 7) return TNString();
    return Postavy()(i);
}
TNString TypKnihy(int32_t i) {
    return Knihy()(i);
}
TNString Desky(int32_t i) {
    static const Seznam s{"Tvrdé", "Měkké", "Jiné"};
    return s(i);
}
TNString Vazba(int32_t i) {
    static const Seznam s{"Vázaná", "Lepená", "Brožovaná", "Sešívaná", "Jiná"};
    return s(i);
}
TNString Papir(int32_t i) {
    static const Seznam s{"Obyčejný bílý", "Lesklý", "Křídový", "Recyklovaný", "Novinový", "Jiný"};
    return s(i);
}
TNString Obrazky(int32_t i) {
    static const Seznam s{"NE",
                          "ANO",
                          "Po celém obsahu, barevné",
                          "Po celém obsahu, černobílé",
                          "Uprostřed, barevné",
                          "Uprostřed, černobílé",
                          "Jinde, barevné",
                          "Jinde, černobílé"};
    return s(i);
}
TNString StavKnihy(int32_t i) {
    static const Seznam s{"Kniha je nová", "Výborný stav",      "Dobrý stav",      "Ucházející stav",
                          "Špatný stav",   "Velmi špatný stav", "Salátové vydání", "Chybí stránky",
                          "Chybí obálka",  "Jiný stav"};
    return s(i);
}
TNString Original(int32_t i) {
    static const Seznam s{"Originál", "Kopie"};
    return s(i);
}
TNString NormaObrazu(int32_t i) {
    static const Seznam s{"PAL", "SECAM", "Jiný"};
    return s(i);
}
TNString FormatObrazu(int32_t i) {
    static const Seznam s{"4:3", "16:9", "16:10", "Jiný"};
    return s(i);
}
TNString KvalitaObrazu(int32_t i) {
    // With "VYBERTE" at 0, index 1 is "100%" and index 10 is "10%".
    static const Seznam s{"100%", "90%", "80%", "70%", "60%", "50%", "40%", "30%", "20%", "10%"};
    return s(i);
}
// Counts include "VYBERTE": 12 media texts give 13, and likewise Stopy gives 14, Postavy 15 and
// Knihy 17.
int32_t PocetTypuMedia() {
    return int32_t(Media().texty.size());
}
int32_t PocetTypuStopy() {
    return int32_t(Stopy().texty.size());
}
int32_t PocetTypuPostavy() {
    return int32_t(Postavy().texty.size());
}
int32_t PocetTypuKnihy() {
    return int32_t(Knihy().texty.size());
}

} // namespace hodnoty
