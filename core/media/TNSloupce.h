#pragma once
// Column sets of the catalogue and loans lists: which columns show, in what order, how wide,
// and which one sorts; their stored format (versions 1 and 2) and the default sets.

#include <cstdint>
#include <string_view>

#include "core/io/Kodovani.h"
#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"

// What the column sets need of a header control; the main window's header implements it.
class IHlavicka {
  public:
    virtual ~IHlavicka() = default;
    virtual void ZacatekUprav() {}
    virtual void KonecUprav() {}
    virtual void VymazSekce() = 0;
    // Appends a section with the caption (windows-1250); returns its index.
    virtual int32_t PridejSekci(const TNString& titulek) = 0;
    virtual void NastavSirku(int32_t sekce, int32_t sirka) = 0;
    virtual void NastavKlikaci(int32_t sekce, bool klikaci) = 0;
    virtual void NastavMezeSirky(int32_t sekce, int32_t min, int32_t max) = 0;
    virtual int32_t PocetSekci() const = 0;
    virtual int32_t Sirka(int32_t sekce) const = 0;
};

struct TNSloupec {
    static constexpr size_t kMinVelikost = 4 + 3 + 2 + 3; // version 1, empty texts
    int32_t Id = 0;
    TNString Klic, Titulek, Napoveda;
    int32_t Sirka = 50;
    bool Viditelny = false;
    bool MenitelnaSirka = true;
    bool VlevoZarovnany = true;
    int32_t MinVyskaRadku = 0;
    int32_t Radku = 0;
    bool Raditelny = true;
    bool RaditPodle = false;
    bool Vzestupne = true;
    int32_t Cislo = 0; // runtime only
    bool KOdstraneni = false;

    bool operator==(const TNSloupec& o) const;
};

class TNSloupce : public TNSeznam<TNSloupec> {
  public:
    static constexpr uint16_t kVerze = 2;

    int32_t Pridej(std::string_view klic, std::string_view titulek, bool raditelny, int32_t radku,
                   int32_t minVyska, bool vlevo, bool menitelna, bool viditelny, int32_t sirka,
                   std::string_view napoveda);

    // A version other than 1 or 2 fails before anything changes; a cut set leaves it empty.
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;

    int32_t IndexKlice(std::string_view klic) const;
    // The last column with the sort flag; -1 when none has it.
    int32_t IndexRazeni() const;

    void NaplnHlavicku(IHlavicka& h) const;
    // Widens the widest visible resizable column so that the set fills the width; returns its new
    // width, or -1 when there is no such column (the set is unchanged).
    int32_t PrizpusobSirku(int32_t celkovaSirka);
    void PrevezmiSirky(const IHlavicka& h);

    bool operator==(const TNSloupce& o) const;
};

// The default set of a catalogue view (0-3; 4 and others: empty) and of the loans list.
void VychoziSloupceZobrazeni(TNSloupce& s, int32_t zobrazeni);
void VychoziSloupcePujcek(TNSloupce& s);
