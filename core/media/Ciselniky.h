#pragma once
// Code lists (categories, keywords, DVD regions, sound tracks, subtitles): editable named items
// that records refer to by identifier; and the fixed value lists (index -> text) of the record
// fields. Texts are windows-1250.

#include <cstdint>
#include <string_view>

#include "core/io/Kodovani.h"
#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"

struct TNPolozkaCiselniku {
    static constexpr size_t kMinVelikost = 5; // id num32 + name text8
    int32_t Id = 0;
    int32_t Cislo = 0; // runtime only
    TNString Nazev;
    bool KOdstraneni = false;
};

enum class DruhCiselniku { Kategorie, KeyWords, Regiony, Zvuky, Titulky };

class TNCiselnik : public TNSeznam<TNPolozkaCiselniku> {
  public:
    static constexpr uint16_t kVerze = 1;

    explicit TNCiselnik(DruhCiselniku druh) : druh_(druh) {}
    DruhCiselniku Druh() const { return druh_; }

    // Appends an item with the next identifier; index or -1.
    int32_t Pridej(std::string_view nazev);
    int32_t IdNaIndexu(int32_t index) const { return PlatnyIndex(index) ? (*this)[index].Id : -1; }
    // The first item whose name has the same length and equals it with A-Z folded.
    int32_t NajdiNeboPridej(std::string_view nazev, bool pridat);
    // Empties the list (identifiers from 1 again) and appends the default items.
    void VychoziPolozky();
    void SeradPodleNazvu() {
        TNSeznam::SeradPodleNazvu([](const TNPolozkaCiselniku& p) -> const TNString& { return p.Nazev; });
    }

    // Fails on another version, a cut list or a count the data cannot hold; the list is then empty.
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;

    // The spare item of the code-list editor.
    TNPolozkaCiselniku Pracovni;

  private:
    DruhCiselniku druh_;
};

// Identical layouts, one class per list as the catalogue names them.
using TNMediaJednaKategorie = TNPolozkaCiselniku;
using TNMediaKeyWord = TNPolozkaCiselniku;
using TNMediaVideoRegion = TNPolozkaCiselniku;
using TNMediaVideoZvuk = TNPolozkaCiselniku;
using TNMediaVideoJednyTitulky = TNPolozkaCiselniku;

class TNMediaKategorie : public TNCiselnik {
  public:
    TNMediaKategorie() : TNCiselnik(DruhCiselniku::Kategorie) {}
};
class TNMediaKeyWords : public TNCiselnik {
  public:
    TNMediaKeyWords() : TNCiselnik(DruhCiselniku::KeyWords) {}
};
class TNMediaVideoRegiony : public TNCiselnik {
  public:
    TNMediaVideoRegiony() : TNCiselnik(DruhCiselniku::Regiony) {}
};
class TNMediaVideoZvuky : public TNCiselnik {
  public:
    TNMediaVideoZvuky() : TNCiselnik(DruhCiselniku::Zvuky) {}
};
class TNMediaVideoTitulky : public TNCiselnik {
  public:
    TNMediaVideoTitulky() : TNCiselnik(DruhCiselniku::Titulky) {}
};

// Value lists: index -> text; index 0 is "VYBERTE", an index outside the list gives an empty text.
namespace hodnoty {
TNString TypMedia(int32_t i);           // medium Typ (audio and video media)
TNString TypStopy(int32_t i);           // track Typ (audio and video tracks)
TNString TypPostavy(int32_t i);         // TypPostavy, as in the combo box
TNString TypPostavyVSeznamu(int32_t i); // outside the combo box: 14 "Jiný typ postavy", 7 empty
TNString TypKnihy(int32_t i);
TNString Desky(int32_t i);
TNString Vazba(int32_t i);
TNString Papir(int32_t i);
TNString Obrazky(int32_t i);
TNString StavKnihy(int32_t i);
TNString Original(int32_t i);
TNString NormaObrazu(int32_t i);
TNString FormatObrazu(int32_t i);
TNString KvalitaObrazu(int32_t i);
// Number of entries of a list including index 0.
int32_t PocetTypuMedia();
int32_t PocetTypuStopy();
int32_t PocetTypuPostavy();
int32_t PocetTypuKnihy();
} // namespace hodnoty
