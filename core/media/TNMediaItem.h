#pragma once
// A catalogue record: the general part shared by all types plus one type part (Audio, Video,
// Kniha) with its sub-lists, and its layout inside the catalogue file (versions 1 and 2).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/io/Kodovani.h"
#include "core/types/TNBarva.h"
#include "core/types/TNDatumCas.h"
#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"

enum TypZaznamu : int32_t { TypNenastaven = 0, TypAudio = 1, TypVideo = 2, TypKniha = 3 };

// A sub-list of a record: items without identifiers, stored with its own version (always 1), and
// one spare working item for the editors that is never stored. The working item is made on first
// use: a catalogue holds hundreds of thousands of sub-lists, and only an open editor needs it.
template <class Item> class TNPodseznam : public TNSeznam<Item> {
  public:
    static constexpr uint16_t kVerze = 1;

    TNPodseznam() = default;
    TNPodseznam(const TNPodseznam& o) : TNSeznam<Item>(o) {}
    TNPodseznam& operator=(const TNPodseznam& o) {
        TNSeznam<Item>::operator=(o);
        return *this;
    }
    TNPodseznam(TNPodseznam&&) noexcept = default;
    TNPodseznam& operator=(TNPodseznam&&) noexcept = default;

    Item& Pracovni() {
        if (!pracovni_) pracovni_ = std::make_unique<Item>();
        return *pracovni_;
    }

    bool Nacti(ByteReader& r) {
        uint16_t verze;
        int32_t n;
        if (!r.Num16(verze)) return false;
        if (verze != kVerze) {
            r.Selhani();
            return false;
        }
        if (!r.Pocet(n, Item::kMinVelikost) || !this->Zmen(n)) {
            r.Selhani();
            return false;
        }
        for (auto& it : *this)
            if (!it->Nacti(r)) return false;
        return r.Ok();
    }
    void Zapis(ByteWriter& w) const {
        w.Num16(kVerze);
        w.Num32(this->Pocet());
        for (const auto& it : *this)
            it->Zapis(w);
    }
    bool operator==(const TNPodseznam& o) const {
        if (this->Pocet() != o.Pocet()) return false;
        for (int32_t i = 0; i < this->Pocet(); ++i)
            if (!((*this)[i] == o[i])) return false;
        return true;
    }

  private:
    std::unique_ptr<Item> pracovni_;
};

struct TNMediaAudioStopa {
    static constexpr size_t kMinVelikost = 21;
    int32_t Typ = 0, Cislo = 0, RezervaCislo = 0, DelkaMinuty = 0, DelkaSekundy = 0;
    TNString Nazev, Interpret, Text, Hudba, Popis;
    int32_t DatovyTok = 0, VelikostSouboru = 0;
    TNString Komprese;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaAudioStopa&) const = default;
};
using TNMediaAudioStopy = TNPodseznam<TNMediaAudioStopa>;

struct TNMediaAudioMedium {
    static constexpr size_t kMinVelikost = 15;
    int32_t Typ = 0, RezervaCislo1 = 0, RezervaCislo2 = 0, RezervaCislo3 = 0;
    TNString Oznaceni, Nazev, Obsah, RezervaText;
    TNMediaAudioStopy Stopy;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaAudioMedium&) const = default;
};
using TNMediaAudioMedia = TNPodseznam<TNMediaAudioMedium>;

struct TNMediaVideoStopa {
    static constexpr size_t kMinVelikost = 21;
    int32_t Typ = 0, Delka = 0;
    TNString Nazev, Popis, Komprese;
    int32_t DatovyTok = 0;
    TNString KompreseZvuku;
    int32_t DatovyTokZvuku = 0, VelikostSouboru = 0, FormatObrazu = 0;
    TNString Rozliseni;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaVideoStopa&) const = default;
};
using TNMediaVideoStopy = TNPodseznam<TNMediaVideoStopa>;

struct TNMediaVideoMedium {
    static constexpr size_t kMinVelikost = 13;
    int32_t Typ = 0, RezervaCislo1 = 0, RezervaCislo2 = 0, RezervaCislo3 = 0;
    TNString Oznaceni, Nazev, Obsah;
    TNMediaVideoStopy Stopy;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaVideoMedium&) const = default;
};
using TNMediaVideoMedia = TNPodseznam<TNMediaVideoMedium>;

struct TNMediaVideoPostava {
    static constexpr size_t kMinVelikost = 4;
    bool HlavniRole = false;
    TNString Herec, Postava;
    int32_t TypPostavy = 0;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaVideoPostava&) const = default;
};
class TNMediaVideoPostavy : public TNPodseznam<TNMediaVideoPostava> {
  public:
    // The editor's "Herců" / "Postav" buttons.
    void SeradPodleHercu() {
        SeradPodleNazvu([](const TNMediaVideoPostava& p) -> const TNString& { return p.Herec; });
    }
    void SeradPodlePostav() {
        SeradPodleNazvu([](const TNMediaVideoPostava& p) -> const TNString& { return p.Postava; });
    }
};

struct TNMediaKnihaKapitola {
    static constexpr size_t kMinVelikost = 11;
    int32_t Cislo = 0, OdStranky = 0, PocetStran = 0;
    TNString Nazev, Popis;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaKnihaKapitola&) const = default;
};
using TNMediaKnihaKapitoly = TNPodseznam<TNMediaKnihaKapitola>;

// A display image made from a cover's thumbnail: a JPEG of the given size, kept in memory only.
struct TNObrazek {
    int32_t Sirka = 0, Vyska = 0;
    std::string Jpeg;
    bool Prazdny() const { return Jpeg.empty(); }
};

struct TNMediaObal {
    static constexpr size_t kMinVelikost = 10;
    TNString Soubor, Nahled, Nazev, Poznamka;
    // Not stored: the preview image (box 135) and the list image (box 40).
    TNObrazek ObrazekNahledu, ObrazekSeznamu;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaObal& o) const {
        return Soubor == o.Soubor && Nahled == o.Nahled && Nazev == o.Nazev && Poznamka == o.Poznamka;
    }
};
using TNMediaObaly = TNPodseznam<TNMediaObal>;

struct TNMediaAudio {
    TNString Vydavatel, WwwStrankyVydavatele, OSA;
    bool OchranaProtiKopirovani = false;
    TNString RezervaText1, RezervaText2;
    TNMediaAudioMedia Media;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaAudio&) const = default;
};

struct TNMediaVideo {
    TNString Distributor, WwwStrankyDistributora, Producent, Namet, Scenar, Kamera, Hudba, Zvuk, OSA,
        WwwStrankyIMDB;
    bool OchranaProtiKopirovani = false;
    int32_t Delka = 0;
    bool Barevny = true;
    bool ObsahujeMenu = true;
    int32_t NormaObrazu = 0, FormatObrazu = 0, KvalitaObrazu = 0;
    std::vector<int32_t> Regiony, Zvuky, Titulky;
    TNMediaVideoPostavy Postavy;
    TNMediaVideoMedia Media;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaVideo&) const = default;
};

struct TNMediaKniha {
    int32_t TypKnihy = 0;
    TNString WwwStrankyAutora, NarodnostAutora;
    TNDatumCas DatumNarozeniAutora;
    TNString MistoNarozeniAutora, UdajeOAutorovi, Prekladatel, Ilustrator, Nakladatelstvi,
        WwwStrankyNakladatelstvi, ISBN;
    int32_t CisloVydani = 1;
    TNDatumCas DatumVydaniOriginalu;
    TNString FormatKnihy;
    int32_t PocetStran = 0, Desky = 0, Vazba = 0, Papir = 0;
    bool PapirovaObalka = false, Zalozka = false, VicesvazkovaKniha = false;
    int32_t PocetSvazku = 1, Obrazky = 0;
    bool Barevna = false;
    int32_t StavKnihy = 0;
    TNMediaKnihaKapitoly Kapitoly;
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaKniha&) const = default;
};

class TNMediaItem {
  public:
    static constexpr size_t kMinVelikost = 60;

    TNMediaItem() { Vycisti(); }
    TNMediaItem(const TNMediaItem& o) { Prevezmi(o, true); }
    TNMediaItem& operator=(const TNMediaItem& o) {
        if (this != &o) Prevezmi(o, true);
        return *this;
    }

    int32_t Id = 0;
    bool KOdstraneni = false;
    bool Smazano = false;
    // Written by the search thread while the list may read it.
    std::atomic<bool> Nalezeno{false};
    bool NaSeznamuPrani = false;
    TNDatumCas Vytvoreno, Zmeneno;
    int32_t Typ = TypNenastaven;
    bool MamShlednuto = false;
    TNString Kod;
    TNBarva Barva;
    TNString Nazev, PuvodniNazev, Interpret;
    TNDatumCas DatumPorizeni;
    int32_t PorizovaciCena = 0;
    TNDatumCas DatumVydani;
    TNString Jazyk, ZemePuvodu, Poznamka, Popis, EAN;
    int32_t Original = 0;
    bool RezervaFlag = false;
    bool PovolitOdeslaniNaInternet = true;
    int32_t Hodnoceni = 0;
    int32_t RezervaCislo1 = 0;
    int32_t IDZaznamu = -1;
    int32_t OdeslanoCas = 1;
    int32_t RezervaCislo2 = 0;
    std::vector<int32_t> Kategorie, Keywords;
    bool Pujceno = false;
    int32_t IdPujcky = -1;
    int32_t Pujcovne = 0;
    TNMediaObaly Obaly;
    TNString Homepage, FanClubHomepage, Umisteni;

    std::unique_ptr<TNMediaAudio> Audio;
    std::unique_ptr<TNMediaVideo> Video;
    std::unique_ptr<TNMediaKniha> Kniha;

    // Every field back to the default of a new record (creation time now, acquired today).
    void Vycisti();
    // Replaces the type part with a fresh one of the given type (none for other values).
    void NastavTyp(int32_t typ);
    // Copies everything; the identifier and the loan reference only with withIdentity.
    void Prevezmi(const TNMediaItem& o, bool withIdentity);

    bool Nacti(ByteReader& r, int verze);
    void Zapis(ByteWriter& w, int verze = 2) const;

    // Equal in every stored field (runtime marks are not compared).
    bool StejnaData(const TNMediaItem& o) const;
};
