#pragma once
// Loans: who borrowed which item, when and for what fee. A loan keeps its own copy of the
// record's identification and of the borrower, so the history stays readable.

#include <cstdint>
#include <string_view>

#include "core/io/Kodovani.h"
#include "core/media/TNFiltr.h"
#include "core/media/TNSloupce.h"
#include "core/types/TNDatumCas.h"
#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"

class TNMediaItem;

struct TNMediaPujcka {
    static constexpr size_t kMinVelikost = 4 + 2 + 2 + 2 + 1 + 7 * 3 + 7 + 4 + 2 + 11; // version 1
    TNMediaPujcka() { Vycisti(); }

    int32_t Id = -1;
    bool KOdstraneni = false;
    int32_t Typ = 0;
    TNString Kod, Nazev, PuvodniNazev, Interpret;
    TNDatumCas RokVydani, PujcenoDne, MaVratitDne;
    bool Vraceno = false;
    TNDatumCas VracenoDne;
    int32_t Pujcovne = 0, Splaceno = 0;
    TNString CeleJmeno, Ulice, PSC, Obec, Okres, Kraj, Stat, PevnaLinka, CisloPrukazu, Telefon, Email,
        Poznamka;

    // The defaults of a new loan (dates today, identifier -1).
    void Vycisti();
    // Copies every field; the identifier only with withIdentity.
    void Prevezmi(const TNMediaPujcka& o, bool withIdentity);
    bool Nacti(ByteReader& r, int verze);
    void Zapis(ByteWriter& w) const;
    bool StejnaData(const TNMediaPujcka& o) const;
};

class TNMediaPujcky : public TNSeznam<TNMediaPujcka> {
  public:
    static constexpr uint16_t kVerze = 3;

    TNMediaPujcky() { Reset(); }

    bool Prestavit = false;
    int32_t VerzeSekce = kVerze;
    TNMediaPujcka AktivniPujcka;
    TNSloupce Sloupce;
    int32_t AktualniFiltr = 0;
    TNFiltr Filtr;

    // Destroys every loan; default columns, version 3, identifiers from 1, empty filter.
    void Reset();
    int32_t IndexPujcky(int32_t id) const;
    // Removes the chosen loans (indexes), keeping the rest.
    void SmazPujcky(const std::vector<int32_t>& indexy);
    void OznacProPrestaveni() {
        Prestavit = true;
        Filtr.Prestavit = true;
    }
    // Rebuilds and sorts the filtered list when it is marked for rebuild.
    bool PrestavPujcky();
    bool SeradPujcky();

    // The loans section; a version other than 1-3 or a damaged section fails.
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
};

// Sorts loan entries by the column key (keys not listed leave the order).
bool SeradPujckyPodle(TNFiltr& f, const TNMediaPujcky& p, std::string_view klic, bool vzestupne);
