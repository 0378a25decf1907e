#pragma once
// A catalogue record: the general part shared by all types plus one type part (Audio, Video,
// Kniha) with its sub-lists, and its layout inside the catalogue file (versions 1 and 2).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
    using Polozka = Item;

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
    // The stored fields in their order, for any of the field visitors of TNMediaItem.cpp.
    template <class V, class S> static void Pole(V& v, S& s);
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
    // The stored fields in their order, for any of the field visitors of TNMediaItem.cpp.
    template <class V, class S> static void Pole(V& v, S& s);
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
    // The stored fields in their order, for any of the field visitors of TNMediaItem.cpp.
    template <class V, class S> static void Pole(V& v, S& s);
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
    // The stored fields in their order, for any of the field visitors of TNMediaItem.cpp.
    template <class V, class S> static void Pole(V& v, S& s);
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
    // The stored fields in their order, for any of the field visitors of TNMediaItem.cpp.
    template <class V, class S> static void Pole(V& v, S& s);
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
    // The stored fields in their order, for any of the field visitors of TNMediaItem.cpp.
    template <class V, class S> static void Pole(V& v, S& s);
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
    // The stored fields in their order, for any of the field visitors of TNMediaItem.cpp.
    template <class V, class S> static void Pole(V& v, S& s);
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
    template <class V, class S> static void Pole(V& v, S& s);
    // Copies an encoded part from r to w as Zapis would write it again, without building it.
    static bool Prepis(ByteReader& r, ByteWriter& w);
    // Checks and passes an encoded part as Prepis does; stejne when Prepis would copy the bytes
    // as they are (every flag 0 or 1).
    static bool Over(ByteReader& r, bool& stejne);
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
    template <class V, class S> static void Pole(V& v, S& s);
    // Copies an encoded part from r to w as Zapis would write it again, without building it.
    static bool Prepis(ByteReader& r, ByteWriter& w);
    // Checks and passes an encoded part as Prepis does; stejne when Prepis would copy the bytes
    // as they are (every flag 0 or 1).
    static bool Over(ByteReader& r, bool& stejne);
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
    template <class V, class S> static void Pole(V& v, S& s);
    // Copies an encoded part from r to w as Zapis would write it again, without building it.
    static bool Prepis(ByteReader& r, ByteWriter& w);
    // Checks and passes an encoded part as Prepis does; stejne when Prepis would copy the bytes
    // as they are (every flag 0 or 1).
    static bool Over(ByteReader& r, bool& stejne);
    bool Nacti(ByteReader& r);
    void Zapis(ByteWriter& w) const;
    bool operator==(const TNMediaKniha&) const = default;
};

// A type part that stays in its encoded form (the bytes Zapis writes) until it is first used: most
// records of a large catalogue are never opened in an editor, and the encoded part takes a fraction
// of the memory of the built one. Used like a unique_ptr; the first access through get, * or ->
// builds the part and frees the bytes. That first access must not happen on two threads at once
// (the search and the save never look into type parts; the save writes the bytes as they are).
template <class T> class TNTypovaCast {
  public:
    TNTypovaCast() = default;
    TNTypovaCast(std::unique_ptr<T> p) : p_(reinterpret_cast<uintptr_t>(p.release())) {}
    TNTypovaCast(const TNTypovaCast& o) { Kopiruj(o); }
    TNTypovaCast& operator=(const TNTypovaCast& o) {
        if (this != &o) Kopiruj(o);
        return *this;
    }
    TNTypovaCast(TNTypovaCast&& o) noexcept : p_(std::exchange(o.p_, 0)) {}
    TNTypovaCast& operator=(TNTypovaCast&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, 0);
        }
        return *this;
    }
    TNTypovaCast& operator=(std::unique_ptr<T> p) {
        reset();
        p_ = reinterpret_cast<uintptr_t>(p.release());
        return *this;
    }
    ~TNTypovaCast() { reset(); }

    explicit operator bool() const { return p_ != 0; }
    friend bool operator==(const TNTypovaCast& a, std::nullptr_t) { return a.p_ == 0; }
    T* get() const {
        if (p_ & kKod) Rozbal();
        return reinterpret_cast<T*>(p_);
    }
    T& operator*() const { return *get(); }
    T* operator->() const { return get(); }
    void reset() {
        if (p_ & kKod)
            delete[] Kod();
        else
            delete reinterpret_cast<T*>(p_);
        p_ = 0;
    }

    // True while the part is held in its encoded form.
    bool Zakodovana() const { return (p_ & kKod) != 0; }
    // Reads an encoded part into its encoded form (checked as a read of the part checks it). The
    // bytes read are kept as they are unless a flag must be written anew.
    bool Nacti(ByteReader& r) {
        ByteReader zacatek = r;
        bool stejne = true;
        if (!T::Over(r, stejne)) return false;
        if (stejne) {
            Uloz(zacatek.Bajty(r.Pozice() - zacatek.Pozice()));
            return true;
        }
        thread_local ByteWriter w;
        w.Vyprazdni();
        if (!T::Prepis(zacatek, w)) return false;
        Uloz(std::string_view(w.Data()));
        return true;
    }
    // Writes the part (a default one when there is none).
    void Zapis(ByteWriter& w) const {
        if (p_ & kKod)
            w.Bajty(Bajty());
        else if (p_)
            reinterpret_cast<const T*>(p_)->Zapis(w);
        else
            T{}.Zapis(w);
    }

  private:
    // The encoded form is one allocation: its length (4 bytes), then the bytes; the pointer is
    // marked in its lowest bit, which an allocation's address never has.
    static constexpr uintptr_t kKod = 1;
    mutable uintptr_t p_ = 0;

    char* Kod() const { return reinterpret_cast<char*>(p_ & ~kKod); }
    std::string_view Bajty() const {
        uint32_t n;
        std::memcpy(&n, Kod(), sizeof n);
        return std::string_view(Kod() + sizeof n, n);
    }
    void Uloz(std::string_view b) {
        const uint32_t n = uint32_t(b.size());
        char* k = new char[sizeof n + b.size()];
        std::memcpy(k, &n, sizeof n);
        if (n) std::memcpy(k + sizeof n, b.data(), b.size());
        reset();
        p_ = reinterpret_cast<uintptr_t>(k) | kKod;
    }
    void Rozbal() const {
        auto t = std::make_unique<T>();
        ByteReader r(Bajty());
        t->Nacti(r); // the bytes were checked when they were read
        delete[] Kod();
        p_ = reinterpret_cast<uintptr_t>(t.release());
    }
    void Kopiruj(const TNTypovaCast& o) {
        if (o.p_ & kKod) {
            const std::string_view b = o.Bajty();
            Uloz(b);
        } else if (o.p_) {
            auto t = std::make_unique<T>(*reinterpret_cast<const T*>(o.p_));
            reset();
            p_ = reinterpret_cast<uintptr_t>(t.release());
        } else {
            reset();
        }
    }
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

    // Kept encoded until first used (see TNTypovaCast).
    TNTypovaCast<TNMediaAudio> Audio;
    TNTypovaCast<TNMediaVideo> Video;
    TNTypovaCast<TNMediaKniha> Kniha;

    // Every field back to the default of a new record (creation time now, acquired today).
    void Vycisti();
    // Replaces the type part with a fresh one of the given type (none for other values).
    void NastavTyp(int32_t typ);
    // Copies everything; the identifier and the loan reference only with withIdentity.
    void Prevezmi(const TNMediaItem& o, bool withIdentity);

    bool Nacti(ByteReader& r, int verze);
    void Zapis(ByteWriter& w, int verze = 2) const;
    // Passes one stored record, checked as Nacti checks it but with nothing built: where the next
    // record begins, at a fraction of the cost of reading this one.
    static bool Preskoc(ByteReader& r, int verze);

    // Equal in every stored field (runtime marks are not compared).
    bool StejnaData(const TNMediaItem& o) const;

  private:
    template <class V, class S> static void Obecne(V& v, S& s, bool v2);
};
