#pragma once
// The settings store: named, typed entries with the program's defaults, kept in the settings file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types/TNDatumCas.h"
#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"

enum TypNastaveni : uint8_t {
    TypNum8 = 1,
    TypNum16 = 2,
    TypNum32 = 3,
    TypFlag = 4,
    TypText8 = 50,
    TypText16 = 51,
    TypText32 = 52,
    TypDatum = 90,
    TypCas = 91,
    TypDatumCas = 92,
    TypPoleNum32 = 100,
    TypPoleNum8 = 101,
    TypPoleNum16 = 102,
    TypPoleText32 = 110,
    TypPoleText8 = 111,
    TypPoleText16 = 112,
};

struct TNSetupItem {
    uint8_t Typ = 0;
    TNString Nazev;
    int32_t Cislo = 0;
    TNString Text;
    TNDatumCas DatumCas;
    std::vector<int32_t> PoleCisel;
    std::vector<TNString> PoleTextu;
};

class TNSetup : public TNSeznam<TNSetupItem> {
  public:
    static constexpr std::string_view kMagic = "TarqMediaList_SetupFile";
    static constexpr uint16_t kVerze = 1;

    TNSetup() { NastavVychozi(); }

    void NastavVychozi();
    void Reset() {
        Vymaz();
        NastavVychozi();
    }

    int32_t IndexKlice(std::string_view nazev) const;
    int32_t ZajistiKlic(std::string_view nazev, uint8_t typ);
    int32_t NastavCislo(std::string_view nazev, int32_t hodnota, uint8_t typ);
    int32_t NastavText(std::string_view nazev, std::string_view text, uint8_t typ);
    bool JeNastaveno(std::string_view nazev) const;
    int32_t Cislo(std::string_view nazev) const;
    TNString Text(std::string_view nazev) const;
    int32_t DelkaTextu(std::string_view nazev) const;

    // Missing file: the store stays as it is. A file that exists but does not read completely
    // leaves the store untouched and is remembered as damaged, so that the next save keeps it
    // beside as ".poskozeny" instead of writing over it.
    bool NactiSoubor(const std::string& cesta);
    // Silently does nothing when the file cannot be written.
    bool UlozSoubor(const std::string& cesta);

    bool Poskozeny() const { return poskozeny_; }

    // The one store of the process.
    static TNSetup& Globalni();

    // Entries whose text is a password: protected in the file, never stored in clear.
    static bool JeChranenyKlic(std::string_view nazev);

  private:
    bool poskozeny_ = false;
    std::string poskozenaCesta_;
};
