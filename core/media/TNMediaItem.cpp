/*
 * Reads, writes, copies and checks the binary form of catalogue records and their type parts. Each
 * kind of data states its field order once, as a template (Pole, or Obecne for a record's general
 * part), and the visitor passed in decides what happens: CteniPoli reads into the fields,
 * ZapisPoli writes them, KopiePoli copies or only walks the encoded bytes, and PreskoceniPoli
 * skims a record while keeping the values the layout depends on. A record is its general part in
 * version 1 or 2, then, for the three media types, a presence byte and the type part. Nacti clears
 * the record before reading, and Zapis always writes the version 2 layout.
 */
#include "core/media/TNMediaItem.h"

#include <type_traits>

namespace {

// The field visitors: reading into the fields, writing them, and copying the encoded fields from a
// reader to a writer as writing the read fields would give them (flags become 0 or 1), which is
// how a catalogue keeps its type parts encoded without building them. Without a writer the copy
// only checks and passes the fields, which is how a record is skimmed.
struct CteniPoli {
    ByteReader& r;
    template <class T> void Num8(T& x) { r.Num8(x); }
    template <class T> void Num16(T& x) { r.Num16(x); }
    template <class T> void Num32(T& x) { r.Num32(x); }
    void Flag(bool& x) { r.Flag(x); }
    void Text8(TNString& t) { r.Text8(t); }
    void Text16(TNString& t) { r.Text16(t); }
    void Text32(TNString& t) { r.Text32(t); }
    void Raw32(TNString& t) { r.Raw32(t); }
    void Datum(TNDatumCas& d) { r.Datum(d); }
    void DatumCas(TNDatumCas& d) { r.DatumCas(d); }
    void Barva(TNBarva& b) { r.Barva(b); }
    void IdList(std::vector<int32_t>& v) { r.IdList(v); }
    // A sub-list is read only while the reader is still good, so an earlier failure in the record
    // leaves the list untouched.
    template <class L> void Seznam(L& l) {
        if (r.Ok()) l.Nacti(r);
    }
};

struct ZapisPoli {
    ByteWriter& w;
    // Every integer field arrives as int64_t, so the width on disk is chosen by the method name,
    // not by the field's type.
    void Num8(int64_t x) { w.Num8(x); }
    void Num16(int64_t x) { w.Num16(x); }
    void Num32(int64_t x) { w.Num32(x); }
    void Flag(bool x) { w.Flag(x); }
    void Text8(const TNString& t) { w.Text8(t); }
    void Text16(const TNString& t) { w.Text16(t); }
    void Text32(const TNString& t) { w.Text32(t); }
    void Raw32(const TNString& t) { w.Raw32(t); }
    void Datum(const TNDatumCas& d) { w.Datum(d); }
    void DatumCas(const TNDatumCas& d) { w.DatumCas(d); }
    void Barva(const TNBarva& b) { w.Barva(b); }
    void IdList(const std::vector<int32_t>& v) { w.IdList(v); }
    template <class L> void Seznam(const L& l) { l.Zapis(w); }
};

// kPise chooses between copying the bytes to a writer and only walking them; both variants read
// exactly the same bytes.
template <bool kPise> struct KopiePoli {
    ByteReader& r;
    ByteWriter* w; // only with kPise; without, the fields are checked and passed
    // The copy is the bytes read except for flags, so runs of read bytes go to the writer at once.
    const char* beh = nullptr;
    size_t delka = 0;
    // Without a writer: a flag was neither 0 nor 1, so the copy would differ from the bytes read.
    bool zmena = false;

    // Extends the pending run when b starts where the run ends, otherwise flushes the run and
    // starts a new one. Example: a 1-byte view at p followed by a 2-byte view at p+1 becomes one
    // run of 3 bytes and a single write.
    void Pridej(std::string_view b) {
        if constexpr (!kPise) return;
        if (b.empty()) return;
        if (beh && beh + delka == b.data()) {
            delka += b.size();
            return;
        }
        Vypis();
        beh = b.data();
        delka = b.size();
    }
    // Must run before anything is written out of order (the normalised flag) and once at the end,
    // or the pending bytes would be lost or land in the wrong place.
    void Vypis() {
        if constexpr (!kPise) return;
        if (delka) w->Bajty(std::string_view(beh, delka));
        beh = nullptr;
        delka = 0;
    }
    // A little-endian count of 4 bytes that fails for more items of minVelikost than the rest holds.
    bool Pocet(int32_t& n, size_t minVelikost) {
        // The count is checked by division, so n times minVelikost cannot overflow. Example: 10
        // bytes left and 4 bytes per item allow at most 2 items, so n = 3 fails. A count with the
        // top bit set reads as negative and fails as well.
        const std::string_view b = r.Bajty(4);
        if (!r.Ok()) return false;
        n = int32_t(uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
                    uint32_t(uint8_t(b[3])) << 24);
        if (n < 0 || size_t(n) > r.Zbyva() / minVelikost) {
            r.Selhani();
            return false;
        }
        Pridej(b);
        return true;
    }
    // A number is passed through unchanged; its bytes are never interpreted.
    void Cislo(int bajtu) {
        const std::string_view b = r.Bajty(size_t(bajtu));
        if (r.Ok()) Pridej(b);
    }
    // A bool stored in one byte is handled as a flag, so it gets the same 0/1 treatment.
    template <class T> void Num8(const T&) {
        if constexpr (std::is_same_v<T, bool>)
            Flag(false);
        else
            Cislo(1);
    }
    template <class T> void Num16(const T&) {
        // bool fields are only ever one-byte flags; wider numbers holding a bool are rejected at
        // compile time.
        static_assert(!std::is_same_v<T, bool>);
        Cislo(2);
    }
    template <class T> void Num32(const T&) {
        static_assert(!std::is_same_v<T, bool>);
        Cislo(4);
    }
    // Bytes 0 and 1 are copied as they are. Any other value ends the run, and a true flag is
    // written instead, which is what reading and then writing would produce. Without a writer, it
    // only records that the copy would differ.
    void Flag(const bool&) {
        const std::string_view b = r.Bajty(1);
        if (!r.Ok()) return;
        if (uint8_t(b[0]) <= 1) {
            Pridej(b);
        } else if constexpr (kPise) {
            Vypis();
            w->Flag(true);
        } else {
            zmena = true;
        }
    }
    // Prefixes of 1, 2 or 4 bytes are little-endian lengths. A 4-byte value above the int32 range
    // turns negative and fails, like a length longer than the remaining bytes. The prefix and the
    // body are added separately but are normally merged into one run.
    void Text(int prefix) {
        const std::string_view p = r.Bajty(size_t(prefix));
        if (!r.Ok()) return;
        uint32_t u = 0;
        for (int i = 0; i < prefix; ++i)
            u |= uint32_t(uint8_t(p[size_t(i)])) << (8 * i);
        const auto n = int32_t(u);
        if (n < 0 || size_t(n) > r.Zbyva()) {
            r.Selhani();
            return;
        }
        Pridej(p);
        Pridej(r.Bajty(size_t(n)));
    }
    void Text8(const TNString&) { Text(1); }
    void Text16(const TNString&) { Text(2); }
    void Text32(const TNString&) { Text(4); }
    // Raw32 has the same layout as Text32, so it is copied the same way.
    void Raw32(const TNString&) { Text(4); }
    // A date is 4 bytes (1, 1 and 2) and a date-time is 7 bytes; the comma operator keeps the
    // reads in order.
    void Datum(const TNDatumCas&) { Cislo(1), Cislo(1), Cislo(2); }
    void DatumCas(const TNDatumCas&) { Cislo(1), Cislo(1), Cislo(2), Cislo(1), Cislo(1), Cislo(1); }
    void Barva(const TNBarva&) { Cislo(1), Cislo(1), Cislo(1); }
    void IdList(const std::vector<int32_t>&) {
        int32_t n;
        // Pocet with 4 bytes per item has already bounded n, so n * 4 fits in the remaining bytes.
        if (Pocet(n, 4)) Pridej(r.Bajty(size_t(n) * 4));
    }
    // The list's 2-byte version must equal L::kVerze, or the read fails. Each item is then walked
    // through Polozka::Pole with this same visitor, so nested lists such as the tracks of a medium
    // are handled recursively. The static empty item is only a source of types, because this
    // visitor ignores values.
    template <class L> void Seznam(const L&) {
        using Polozka = typename L::Polozka;
        static const Polozka prazdna{};
        const std::string_view v = r.Bajty(2);
        if (!r.Ok()) return;
        if (uint16_t(uint8_t(v[0]) | uint8_t(v[1]) << 8) != L::kVerze) {
            r.Selhani();
            return;
        }
        Pridej(v);
        int32_t n;
        if (!Pocet(n, Polozka::kMinVelikost)) return;
        // Stops at the first failed item instead of walking the remaining count over bad data.
        for (int32_t i = 0; i < n && r.Ok(); ++i)
            Polozka::Pole(*this, prazdna);
    }
};

// Success is judged once, after the whole field walk, from the reader's state.
template <class T> bool NactiPole(T& t, ByteReader& r) {
    CteniPoli v{r};
    T::Pole(v, t);
    return r.Ok();
}
template <class T> void ZapisPole(const T& t, ByteWriter& w) {
    ZapisPoli v{w};
    T::Pole(v, t);
}
// The fields are walked on a static default instance, since KopiePoli uses only their types. The
// final Vypis flushes the last run of bytes.
template <class T, bool kPise = true> bool PrepisPole(ByteReader& r, ByteWriter* w, bool* zmena = nullptr) {
    static const T prazdna{};
    KopiePoli<kPise> v{r, w};
    T::Pole(v, prazdna);
    v.Vypis();
    if (zmena) *zmena = v.zmena;
    return r.Ok();
}
// stejne is true when copying would reproduce the input byte for byte, meaning no flag lay outside
// 0 and 1. The return value only says whether the bytes parse.
template <class T> bool OverPole(ByteReader& r, bool& stejne) {
    bool zmena = false;
    const bool ok = PrepisPole<T, false>(r, nullptr, &zmena);
    stejne = !zmena;
    return ok;
}

// Skims a record's general part: passes it as the copy does, but keeps the numbers and flags in the
// scratch record, since what follows depends on them (the loan, the type).
struct PreskoceniPoli : KopiePoli<false> {
    using KopiePoli::Flag;
    using KopiePoli::Num16;
    // Obecne needs the read Pujceno value to know whether IdPujcky follows, and Preskoc needs Typ
    // afterwards, so these overloads store what they read. Any nonzero byte counts as true here.
    // Other fields fall through the using declarations to the base, which only passes bytes.
    void Flag(bool& x) {
        const std::string_view b = r.Bajty(1);
        if (r.Ok()) x = b[0] != 0;
    }
    // Reads a little-endian unsigned 16-bit value. The non-const int32_t overload wins over the
    // base template for int32_t fields.
    void Num16(int32_t& x) {
        const std::string_view b = r.Bajty(2);
        if (r.Ok()) x = int32_t(uint8_t(b[0]) | uint32_t(uint8_t(b[1])) << 8);
    }
};

} // namespace

// ---- sub-list items ----

template <class V, class S> void TNMediaAudioStopa::Pole(V& v, S& s) {
    // The order and widths here are the byte layout for reading, writing and copying alike, so one
    // edit changes all three together.
    v.Num8(s.Typ), v.Num16(s.Cislo), v.Num8(s.RezervaCislo), v.Num8(s.DelkaMinuty), v.Num8(s.DelkaSekundy);
    v.Text8(s.Nazev), v.Text8(s.Interpret), v.Text8(s.Text), v.Text8(s.Hudba), v.Text16(s.Popis);
    v.Num32(s.DatovyTok), v.Num32(s.VelikostSouboru), v.Text8(s.Komprese);
}
bool TNMediaAudioStopa::Nacti(ByteReader& r) {
    return NactiPole(*this, r);
}
void TNMediaAudioStopa::Zapis(ByteWriter& w) const {
    ZapisPole(*this, w);
}

template <class V, class S> void TNMediaAudioMedium::Pole(V& v, S& s) {
    v.Num8(s.Typ), v.Num8(s.RezervaCislo1), v.Num8(s.RezervaCislo2), v.Num8(s.RezervaCislo3);
    v.Text8(s.Oznaceni), v.Text8(s.Nazev), v.Text8(s.Obsah), v.Text16(s.RezervaText);
    // The track list follows the medium's own fields; its version and count come from Seznam.
    v.Seznam(s.Stopy);
}
bool TNMediaAudioMedium::Nacti(ByteReader& r) {
    return NactiPole(*this, r);
}
void TNMediaAudioMedium::Zapis(ByteWriter& w) const {
    ZapisPole(*this, w);
}

template <class V, class S> void TNMediaVideoStopa::Pole(V& v, S& s) {
    v.Num8(s.Typ), v.Num8(s.Delka), v.Text8(s.Nazev), v.Text16(s.Popis), v.Text8(s.Komprese);
    v.Num32(s.DatovyTok), v.Text8(s.KompreseZvuku), v.Num32(s.DatovyTokZvuku), v.Num32(s.VelikostSouboru);
    v.Num8(s.FormatObrazu), v.Text8(s.Rozliseni);
}
bool TNMediaVideoStopa::Nacti(ByteReader& r) {
    return NactiPole(*this, r);
}
void TNMediaVideoStopa::Zapis(ByteWriter& w) const {
    ZapisPole(*this, w);
}

template <class V, class S> void TNMediaVideoMedium::Pole(V& v, S& s) {
    v.Num8(s.Typ), v.Num8(s.RezervaCislo1), v.Num8(s.RezervaCislo2), v.Num8(s.RezervaCislo3);
    v.Text8(s.Oznaceni), v.Text8(s.Nazev), v.Text8(s.Obsah);
    v.Seznam(s.Stopy);
}
bool TNMediaVideoMedium::Nacti(ByteReader& r) {
    return NactiPole(*this, r);
}
void TNMediaVideoMedium::Zapis(ByteWriter& w) const {
    ZapisPole(*this, w);
}

template <class V, class S> void TNMediaVideoPostava::Pole(V& v, S& s) {
    v.Flag(s.HlavniRole), v.Text8(s.Herec), v.Text8(s.Postava), v.Num8(s.TypPostavy);
}
bool TNMediaVideoPostava::Nacti(ByteReader& r) {
    return NactiPole(*this, r);
}
void TNMediaVideoPostava::Zapis(ByteWriter& w) const {
    ZapisPole(*this, w);
}

template <class V, class S> void TNMediaKnihaKapitola::Pole(V& v, S& s) {
    // Popis uses a 4-byte length prefix, unlike the 1-byte prefix of Nazev.
    v.Num16(s.Cislo), v.Num16(s.OdStranky), v.Num16(s.PocetStran), v.Text8(s.Nazev), v.Text32(s.Popis);
}
bool TNMediaKnihaKapitola::Nacti(ByteReader& r) {
    return NactiPole(*this, r);
}
void TNMediaKnihaKapitola::Zapis(ByteWriter& w) const {
    ZapisPole(*this, w);
}

template <class V, class S> void TNMediaObal::Pole(V& v, S& s) {
    v.Text16(s.Soubor), v.Raw32(s.Nahled), v.Text16(s.Nazev), v.Text16(s.Poznamka);
}
bool TNMediaObal::Nacti(ByteReader& r) {
    return NactiPole(*this, r);
}
void TNMediaObal::Zapis(ByteWriter& w) const {
    ZapisPole(*this, w);
}

// ---- type parts ----

template <class V, class S> void TNMediaAudio::Pole(V& v, S& s) {
    v.Text8(s.Vydavatel), v.Text8(s.WwwStrankyVydavatele), v.Text8(s.OSA), v.Flag(s.OchranaProtiKopirovani);
    v.Text8(s.RezervaText1), v.Text8(s.RezervaText2);
    v.Seznam(s.Media);
}
bool TNMediaAudio::Nacti(ByteReader& r) {
    return NactiPole(*this, r);
}
void TNMediaAudio::Zapis(ByteWriter& w) const {
    ZapisPole(*this, w);
}
// Re-encodes the type part straight from the reader to the writer without building the object;
// only flags may change.
bool TNMediaAudio::Prepis(ByteReader& r, ByteWriter& w) {
    return PrepisPole<TNMediaAudio>(r, &w);
}
bool TNMediaAudio::Over(ByteReader& r, bool& stejne) {
    return OverPole<TNMediaAudio>(r, stejne);
}

template <class V, class S> void TNMediaVideo::Pole(V& v, S& s) {
    v.Text8(s.Distributor), v.Text8(s.WwwStrankyDistributora), v.Text8(s.Producent), v.Text8(s.Namet);
    v.Text8(s.Scenar), v.Text8(s.Kamera), v.Text8(s.Hudba), v.Text8(s.Zvuk), v.Text8(s.OSA);
    v.Text8(s.WwwStrankyIMDB);
    v.Flag(s.OchranaProtiKopirovani), v.Num32(s.Delka), v.Flag(s.Barevny), v.Flag(s.ObsahujeMenu);
    v.Num8(s.NormaObrazu), v.Num8(s.FormatObrazu), v.Num8(s.KvalitaObrazu);
    // Each list is a 4-byte count followed by 4 bytes per identifier.
    v.IdList(s.Regiony), v.IdList(s.Zvuky), v.IdList(s.Titulky);
    v.Seznam(s.Postavy);
    v.Seznam(s.Media);
}
bool TNMediaVideo::Nacti(ByteReader& r) {
    return NactiPole(*this, r);
}
void TNMediaVideo::Zapis(ByteWriter& w) const {
    ZapisPole(*this, w);
}
bool TNMediaVideo::Prepis(ByteReader& r, ByteWriter& w) {
    return PrepisPole<TNMediaVideo>(r, &w);
}
bool TNMediaVideo::Over(ByteReader& r, bool& stejne) {
    return OverPole<TNMediaVideo>(r, stejne);
}

template <class V, class S> void TNMediaKniha::Pole(V& v, S& s) {
    // The comma operator keeps these reads in order across the line break.
    v.Num8(s.TypKnihy), v.Text8(s.WwwStrankyAutora), v.Text8(s.NarodnostAutora),
        v.Datum(s.DatumNarozeniAutora);
    v.Text8(s.MistoNarozeniAutora), v.Text16(s.UdajeOAutorovi), v.Text8(s.Prekladatel), v.Text8(s.Ilustrator);
    v.Text8(s.Nakladatelstvi), v.Text16(s.WwwStrankyNakladatelstvi), v.Text8(s.ISBN), v.Num16(s.CisloVydani);
    v.Datum(s.DatumVydaniOriginalu), v.Text8(s.FormatKnihy), v.Num16(s.PocetStran);
    v.Num8(s.Desky), v.Num8(s.Vazba), v.Num8(s.Papir);
    v.Flag(s.PapirovaObalka), v.Flag(s.Zalozka), v.Flag(s.VicesvazkovaKniha);
    v.Num16(s.PocetSvazku), v.Num8(s.Obrazky), v.Flag(s.Barevna), v.Num8(s.StavKnihy);
    v.Seznam(s.Kapitoly);
}
bool TNMediaKniha::Nacti(ByteReader& r) {
    return NactiPole(*this, r);
}
void TNMediaKniha::Zapis(ByteWriter& w) const {
    ZapisPole(*this, w);
}
bool TNMediaKniha::Prepis(ByteReader& r, ByteWriter& w) {
    return PrepisPole<TNMediaKniha>(r, &w);
}
bool TNMediaKniha::Over(ByteReader& r, bool& stejne) {
    return OverPole<TNMediaKniha>(r, stejne);
}

// ---- the record ----

void TNMediaItem::Vycisti() {
    // Restores the defaults that fields missing from a version 1 record keep after Nacti. Nalezeno
    // is atomic and is cleared with a relaxed store.
    Id = 0;
    KOdstraneni = Smazano = NaSeznamuPrani = false;
    Nalezeno.store(false, std::memory_order_relaxed);
    Vytvoreno.NastavTed();
    Zmeneno.Reset();
    Typ = TypNenastaven;
    MamShlednuto = false;
    Kod.Vymaz();
    Barva.Nastav(255, 255, 255);
    for (TNString* t : {&Nazev, &PuvodniNazev, &Interpret, &Jazyk, &ZemePuvodu, &Poznamka, &Popis, &EAN,
                        &Homepage, &FanClubHomepage, &Umisteni})
        t->Vymaz();
    // The reset comes first so that only the date is set to today.
    DatumPorizeni.Reset();
    DatumPorizeni.NastavDnes();
    PorizovaciCena = 0;
    DatumVydani.Reset();
    DatumVydani.Rok = 0;
    Original = 0;
    RezervaFlag = false;
    PovolitOdeslaniNaInternet = true;
    Hodnoceni = 0;
    RezervaCislo1 = 0;
    IDZaznamu = -1;
    OdeslanoCas = 1;
    RezervaCislo2 = 0;
    Kategorie.clear();
    Keywords.clear();
    Pujceno = false;
    IdPujcky = -1;
    Pujcovne = 0;
    Obaly.Vymaz();
    Audio.reset();
    Video.reset();
    Kniha.reset();
}

// Clears all three parts and builds a default part only for the matching type. Any other value
// leaves every part empty but is still stored in Typ.
void TNMediaItem::NastavTyp(int32_t typ) {
    Audio.reset();
    Video.reset();
    Kniha.reset();
    if (typ == TypAudio)
        Audio = std::make_unique<TNMediaAudio>();
    else if (typ == TypVideo)
        Video = std::make_unique<TNMediaVideo>();
    else if (typ == TypKniha)
        Kniha = std::make_unique<TNMediaKniha>();
    Typ = typ;
}

void TNMediaItem::Prevezmi(const TNMediaItem& o, bool withIdentity) {
    // Copying onto itself is skipped.
    if (this == &o) return;
    // The record's own identity is kept, so that without withIdentity it takes over the content
    // but keeps its Id and IdPujcky.
    const int32_t id = Id, idPujcky = IdPujcky;
    KOdstraneni = o.KOdstraneni;
    Smazano = o.Smazano;
    Nalezeno.store(o.Nalezeno.load(std::memory_order_relaxed), std::memory_order_relaxed);
    NaSeznamuPrani = o.NaSeznamuPrani;
    Vytvoreno = o.Vytvoreno;
    Zmeneno = o.Zmeneno;
    MamShlednuto = o.MamShlednuto;
    Kod = o.Kod;
    Barva = o.Barva;
    Nazev = o.Nazev;
    PuvodniNazev = o.PuvodniNazev;
    Interpret = o.Interpret;
    DatumPorizeni = o.DatumPorizeni;
    PorizovaciCena = o.PorizovaciCena;
    DatumVydani = o.DatumVydani;
    Jazyk = o.Jazyk;
    ZemePuvodu = o.ZemePuvodu;
    Poznamka = o.Poznamka;
    Popis = o.Popis;
    EAN = o.EAN;
    Original = o.Original;
    RezervaFlag = o.RezervaFlag;
    PovolitOdeslaniNaInternet = o.PovolitOdeslaniNaInternet;
    Hodnoceni = o.Hodnoceni;
    RezervaCislo1 = o.RezervaCislo1;
    IDZaznamu = o.IDZaznamu;
    OdeslanoCas = o.OdeslanoCas;
    RezervaCislo2 = o.RezervaCislo2;
    Kategorie = o.Kategorie;
    Keywords = o.Keywords;
    Pujceno = o.Pujceno;
    Pujcovne = o.Pujcovne;
    Obaly = o.Obaly;
    Homepage = o.Homepage;
    FanClubHomepage = o.FanClubHomepage;
    Umisteni = o.Umisteni;
    // The parts are copied as they are held (encoded ones stay encoded).
    Typ = o.Typ;
    // A part is dropped when the source has another type. A part the source holds is copied as it
    // is held. A missing part of the source's own type becomes a default one, so the target always
    // ends up with the part of its type.
    auto kopie = [&](auto& cil, const auto& zdroj, int32_t typ) {
        using T = std::remove_pointer_t<decltype(zdroj.get())>;
        if (o.Typ != typ)
            cil.reset();
        else if (zdroj)
            cil = zdroj;
        else
            cil = std::make_unique<T>();
    };
    kopie(Audio, o.Audio, TypAudio);
    kopie(Video, o.Video, TypVideo);
    kopie(Kniha, o.Kniha, TypKniha);
    Id = withIdentity ? o.Id : id;
    IdPujcky = withIdentity ? o.IdPujcky : idPujcky;
}

// The general part; version 1 lacks the fields marked v2.
template <class V, class S> void TNMediaItem::Obecne(V& v, S& s, bool v2) {
    // A version 1 record is read by skipping every if (v2) field; those fields then keep the
    // defaults from Vycisti.
    v.Num32(s.Id), v.Flag(s.Smazano), v.Flag(s.NaSeznamuPrani), v.DatumCas(s.Vytvoreno),
        v.DatumCas(s.Zmeneno);
    v.Num16(s.Typ);
    if (v2) v.Flag(s.MamShlednuto);
    v.Text8(s.Kod), v.Barva(s.Barva), v.Text8(s.Nazev), v.Text8(s.PuvodniNazev), v.Text8(s.Interpret);
    v.Datum(s.DatumPorizeni);
    if (v2) v.Num16(s.PorizovaciCena);
    v.Datum(s.DatumVydani), v.Text8(s.Jazyk), v.Text8(s.ZemePuvodu), v.Text16(s.Poznamka);
    if (v2) v.Text16(s.Popis);
    v.Text8(s.EAN), v.Num8(s.Original), v.Flag(s.RezervaFlag), v.Flag(s.PovolitOdeslaniNaInternet);
    v.Num8(s.Hodnoceni), v.Num8(s.RezervaCislo1), v.Num32(s.IDZaznamu);
    if (v2) v.Num32(s.OdeslanoCas), v.Num32(s.RezervaCislo2);
    v.IdList(s.Kategorie), v.IdList(s.Keywords), v.Flag(s.Pujceno);
    // IdPujcky is present only when the Pujceno flag just read is set, so any visitor walking this
    // layout must keep that flag's value.
    if (s.Pujceno) v.Num32(s.IdPujcky);
    v.Num16(s.Pujcovne);
    if (v2) v.Seznam(s.Obaly);
    v.Text8(s.Homepage), v.Text8(s.FanClubHomepage);
    if (v2) v.Text8(s.Umisteni);
}

bool TNMediaItem::Nacti(ByteReader& r, int verze) {
    // Only versions 1 and 2 exist; any other version fails the reader before a single byte is
    // consumed.
    if (verze != 1 && verze != 2) {
        r.Selhani();
        return false;
    }
    const bool v2 = verze == 2;
    // Clears the record first, so fields absent from the data keep their defaults instead of old
    // values.
    Vycisti();
    CteniPoli v{r};
    Obecne(v, *this, v2);
    if (!r.Ok()) {
        // After a failed read, no type part is assumed.
        Typ = TypNenastaven;
        return false;
    }
    // A type outside the three media types has no part and no presence byte.
    if (Typ < TypAudio || Typ > TypKniha) return true;
    const int32_t typ = Typ;
    int32_t pritomno = 0;
    // The presence byte is read in both versions. A version 1 record, a zero byte or a failed read
    // gives a default part of the type, and the result is then the reader's state.
    if (!r.Num8(pritomno) || !v2 || pritomno == 0) {
        NastavTyp(typ);
        return r.Ok();
    }
    // Kept encoded until first used.
    if (typ == TypAudio) return Audio.Nacti(r);
    if (typ == TypVideo) return Video.Nacti(r);
    return Kniha.Nacti(r);
}

bool TNMediaItem::Preskoc(ByteReader& r, int verze) {
    if (verze != 1 && verze != 2) {
        r.Selhani();
        return false;
    }
    const bool v2 = verze == 2;
    // One scratch record per thread takes the values the layout depends on, so skimming never
    // builds a caller-visible record.
    thread_local TNMediaItem pomocny;
    // Cleared so that a failed read of the flag cannot leave a previous call's value deciding
    // whether a loan id follows.
    pomocny.Pujceno = false;
    PreskoceniPoli v{{r, nullptr}};
    Obecne(v, pomocny, v2);
    if (!r.Ok()) return false;
    const int32_t typ = pomocny.Typ;
    if (typ < TypAudio || typ > TypKniha) return true;
    int32_t pritomno = 0;
    if (!r.Num8(pritomno) || !v2 || pritomno == 0) return r.Ok();
    // Type parts are walked without a writer, which checks their structure and copies nothing.
    if (typ == TypAudio) return PrepisPole<TNMediaAudio, false>(r, nullptr);
    if (typ == TypVideo) return PrepisPole<TNMediaVideo, false>(r, nullptr);
    return PrepisPole<TNMediaKniha, false>(r, nullptr);
}

void TNMediaItem::Zapis(ByteWriter& w, int verze) const {
    (void)verze; // only the newest version is written
    ZapisPoli v{w};
    Obecne(v, *this, true);
    if (Typ < TypAudio || Typ > TypKniha) return;
    // The presence byte is always 1, so a version 1 record read with a default part is written
    // back in version 2 layout with that part included.
    w.Num8(1);
    // A type set without NastavTyp still gets a readable part with its defaults.
    if (Typ == TypAudio)
        Audio.Zapis(w);
    else if (Typ == TypVideo)
        Video.Zapis(w);
    else
        Kniha.Zapis(w);
}

// Equality is decided by the full encoding, so it includes Id, the dates and the type parts. Each
// call encodes both records completely.
bool TNMediaItem::StejnaData(const TNMediaItem& o) const {
    ByteWriter a, b;
    Zapis(a);
    o.Zapis(b);
    return a.Data() == b.Data();
}
