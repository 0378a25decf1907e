/*
 * Keeps the program's settings as named entries. Each entry has a type code that decides which
 * field carries its value: Cislo, Text, DatumCas or one of the two arrays. The setters create
 * missing entries and overwrite the type of existing ones. NactiSoubor parses the file into a
 * scratch list before merging it. UlozSoubor writes every entry back, and the entries named in
 * kChraneneKlice pass through TNOchrana in both directions.
 */
#include "core/setup/TNSetup.h"

#include <cstdio>

#include "core/io/Kodovani.h"
#include "core/io/Soubor.h"
#include "core/setup/Ochrana.h"
#include "core/text/Cp1250.h"

namespace {
// Array types are detected by range, so these checks depend on the number arrays being the
// consecutive codes 100..102 and the text arrays 110..112.
bool JePoleCisel(uint8_t t) {
    return t >= TypPoleNum32 && t <= TypPoleNum16;
}
bool JePoleTextu(uint8_t t) {
    return t >= TypPoleText32 && t <= TypPoleText16;
}
// Element width in bytes: the 8-bit array gives 1, the 16-bit array gives 2, and every other code
// gives 4.
int SirkaCisla(uint8_t t) {
    return t == TypPoleNum8 ? 1 : t == TypPoleNum16 ? 2 : 4;
}
int SirkaTextu(uint8_t t) {
    return t == TypPoleText8 ? 1 : t == TypPoleText16 ? 2 : 4;
}

// JeChranenyKlic compares whole names byte by byte, so only these exact spellings are treated as
// passwords.
constexpr std::string_view kChraneneKlice[] = {"ZapamatovaneHesloDB", "VlozeneHesloDB", "Proxy_Pass",
                                               "EmailovyUcet_Pass", "EmailovyUcet_SMTP_Pass"};
} // namespace

TNSetup& TNSetup::Globalni() {
    static TNSetup setup;
    return setup;
}

bool TNSetup::JeChranenyKlic(std::string_view nazev) {
    for (auto k : kChraneneKlice)
        if (k == nazev) return true;
    return false;
}

// Each default goes through the setters, so calling this on a filled store resets only these keys
// and keeps all others; Reset empties the list first.
void TNSetup::NastavVychozi() {
    NastavCislo("PocetSpusteni", 0, TypNum32);
    NastavCislo("PamatovatHesloDB", 0, TypFlag);
    NastavText("ZapamatovaneHesloDB", "", TypText8);
    NastavText("VlozeneHesloDB", "", TypText8);
    // The literal is UTF-8 in the source; ZUtf8 turns it into the windows-1250 bytes the store
    // holds.
    NastavText("TextDoporuceni",
               ZUtf8("Ahoj,\r\n\r\nchci ti doporučit program Katalix, ve kterém si vedu katalog svých filmů, "
                     "hudby a knih a přehled o tom, komu jsem co půjčil. Je zdarma ke stažení na domovské "
                     "stránce programu.\r\n\r\nMěj se hezky"),
               TypText16);
    NastavCislo("Proxy_Pouzivat", 0, TypFlag);
    NastavCislo("Proxy_Overovat", 0, TypFlag);
    NastavCislo("Proxy_AutomatickyZjisteno", 0, TypFlag);
    NastavCislo("ZobrazovatRozsirenyTitulek", 1, TypFlag);
    NastavCislo("ZobrazovatStavovyRadek", 1, TypFlag);
    NastavCislo("PoziceSidebaru2", 4, TypNum8);
    NastavCislo("SirkaSidebaru", 160, TypNum16);
    NastavCislo("PoziceZalozek", 1, TypNum8);
    NastavCislo("OknoX", -1, TypNum32);
    NastavCislo("OknoY", -1, TypNum32);
    NastavCislo("SirkaOkna", 790, TypNum32);
    NastavCislo("VyskaOkna", 560, TypNum32);
    NastavCislo("Maximalizovano", 0, TypFlag);
    NastavCislo("TrideniKontaktu", 1, TypNum8);
    NastavCislo("TriditKontaktySestupne", 0, TypFlag);
    NastavCislo("PovolitZvuk", 1, TypFlag);
    NastavCislo("Novinky_ID", -1, TypNum32);
    NastavCislo("Novinky_Cas", -1, TypNum32);
    NastavCislo("PosledniSekce", 0, TypNum8);
    NastavCislo("0Kontakty_Skupina", -1, TypNum32);
    NastavCislo("TypUkladani", 0, TypNum8);
    NastavCislo("PrvniSouborMediaListUspesneOtevren", 0, TypFlag);
    NastavCislo("PrvniSouborKontaktyUspesneOtevren", 0, TypFlag);
    NastavCislo("ZobrazovatOdkazDoporucitProgramZnamemu", 1, TypFlag);
    NastavCislo("ZalozkaMediaListu", 0, TypNum8);
    NastavCislo("TypZobrazeniSloupcu", 0, TypNum8);
    NastavCislo("PovolitZalohovaniMediaListu", 0, TypFlag);
    NastavCislo("PovolitZalohovaniKontaktu", 0, TypFlag);
    NastavCislo("ZobrazitNahled", 1, TypFlag);
    NastavCislo("VyskaNahledu", 145, TypNum16);
    NastavCislo("PovolitAutomatickouAktualizaci", 1, TypFlag);
}

// Linear scan returning the first entry with an equal name, or -1; every getter and setter pays
// it.
int32_t TNSetup::IndexKlice(std::string_view nazev) const {
    for (int32_t i = 0; i < Pocet(); ++i)
        if ((*this)[i].Nazev == nazev) return i;
    return -1;
}

// Sets the type even on an existing entry, without clearing its other fields, so a key retyped
// from TypText8 to TypNum32 keeps its old Text.
int32_t TNSetup::ZajistiKlic(std::string_view nazev, uint8_t typ) {
    int32_t i = IndexKlice(nazev);
    if (i < 0) {
        i = Pridej();
        if (i < 0) return -1;
        (*this)[i].Nazev.Nastav(nazev);
    }
    (*this)[i].Typ = typ;
    return i;
}

int32_t TNSetup::NastavCislo(std::string_view nazev, int32_t hodnota, uint8_t typ) {
    const int32_t i = ZajistiKlic(nazev, typ);
    if (i < 0) return -1;
    TNSetupItem& e = (*this)[i];
    // For array types the number is the element count: NastavCislo("X", 3, TypPoleNum8) leaves
    // PoleCisel {0, 0, 0} and Cislo 3. A negative count becomes 0.
    if (JePoleCisel(typ) || JePoleTextu(typ)) {
        if (hodnota < 0) hodnota = 0;
        try {
            if (JePoleCisel(typ))
                e.PoleCisel.resize(size_t(hodnota), 0);
            else
                e.PoleTextu.resize(size_t(hodnota));
        } catch (...) {
            // A count too large to allocate leaves an empty array with count 0, but the index is
            // still returned as if set.
            e.PoleCisel.clear();
            e.PoleTextu.clear();
            e.Cislo = 0;
            return i;
        }
    }
    e.Cislo = hodnota;
    return i;
}

int32_t TNSetup::NastavText(std::string_view nazev, std::string_view text, uint8_t typ) {
    const int32_t i = ZajistiKlic(nazev, typ);
    if (i >= 0) (*this)[i].Text.Nastav(text);
    return i;
}

bool TNSetup::JeNastaveno(std::string_view nazev) const {
    return Cislo(nazev) != 0;
}

// A missing key reads as 0, so it cannot be told apart from a stored zero.
int32_t TNSetup::Cislo(std::string_view nazev) const {
    const int32_t i = IndexKlice(nazev);
    return i < 0 ? 0 : (*this)[i].Cislo;
}

TNString TNSetup::Text(std::string_view nazev) const {
    const int32_t i = IndexKlice(nazev);
    return i < 0 ? TNString() : (*this)[i].Text;
}

int32_t TNSetup::DelkaTextu(std::string_view nazev) const {
    const int32_t i = IndexKlice(nazev);
    return i < 0 ? 0 : (*this)[i].Text.Delka();
}

namespace {
// Reads one entry's value of type t; unknown types have no value.
bool NactiHodnotu(ByteReader& r, TNSetupItem& e) {
    switch (e.Typ) {
    case TypNum8:
        return r.Num8(e.Cislo);
    case TypNum16:
        return r.Num16(e.Cislo);
    case TypNum32:
        return r.Num32(e.Cislo);
    case TypFlag: {
        bool b;
        if (!r.Flag(b)) return false;
        e.Cislo = b;
        return true;
    }
    case TypText8:
        return r.Text8(e.Text);
    case TypText16:
        return r.Text16(e.Text);
    case TypText32:
        return r.Text32(e.Text);
    case TypDatum:
        return r.Datum(e.DatumCas);
    case TypCas:
        return r.Cas(e.DatumCas);
    case TypDatumCas:
        return r.DatumCas(e.DatumCas);
    default:
        break;
    }
    // Cislo receives the stored count and sizes the vector; the element reads are not checked one
    // by one, only r.Ok() after the loop.
    if (JePoleCisel(e.Typ)) {
        const int w = SirkaCisla(e.Typ);
        if (!r.Pocet(e.Cislo, size_t(w))) return false;
        e.PoleCisel.resize(size_t(e.Cislo));
        for (auto& v : e.PoleCisel)
            r.Cislo(w, v);
        return r.Ok();
    }
    if (JePoleTextu(e.Typ)) {
        const int w = SirkaTextu(e.Typ);
        if (!r.Pocet(e.Cislo, size_t(w))) return false;
        e.PoleTextu.resize(size_t(e.Cislo));
        for (auto& t : e.PoleTextu)
            r.Text(t, w);
        return r.Ok();
    }
    return true;
}

// Mirrors NactiHodnotu case by case, but text types take their text from the parameter, so
// UlozSoubor can write a protected form without changing the entry.
void ZapisHodnotu(ByteWriter& w, const TNSetupItem& e, std::string_view text) {
    switch (e.Typ) {
    case TypNum8:
        w.Num8(e.Cislo);
        return;
    case TypNum16:
        w.Num16(e.Cislo);
        return;
    case TypNum32:
        w.Num32(e.Cislo);
        return;
    case TypFlag:
        w.Flag(e.Cislo != 0);
        return;
    case TypText8:
        w.Text(text, 1);
        return;
    case TypText16:
        w.Text(text, 2);
        return;
    case TypText32:
        w.Text(text, 4);
        return;
    case TypDatum:
        w.Datum(e.DatumCas);
        return;
    case TypCas:
        w.Cas(e.DatumCas);
        return;
    case TypDatumCas:
        w.DatumCas(e.DatumCas);
        return;
    default:
        break;
    }
    if (JePoleCisel(e.Typ)) {
        w.Num32(int64_t(e.PoleCisel.size()));
        for (int32_t v : e.PoleCisel)
            w.Cislo(v, SirkaCisla(e.Typ));
    } else if (JePoleTextu(e.Typ)) {
        w.Num32(int64_t(e.PoleTextu.size()));
        for (const auto& t : e.PoleTextu)
            w.Text(t, SirkaTextu(e.Typ));
    }
}
} // namespace

bool TNSetup::NactiSoubor(const std::string& cesta) {
    // Cleared first, so a later load that succeeds or finds no file forgets an earlier damaged
    // file.
    poskozeny_ = false;
    std::string data;
    if (NactiCelySoubor(cesta, data) != VysledekCteni::Ok) return false;

    // Parse into a scratch list first: a damaged file changes nothing.
    ByteReader r(data);
    std::vector<TNSetupItem> polozky;
    int32_t n = 0;
    // Any version other than kVerze, like any short read, marks the file damaged, and the entries
    // parsed so far are dropped.
    bool ok = r.Hlavicka(kMagic) == kVerze && r.Pocet(n, 2);
    for (int32_t k = 0; ok && k < n; ++k) {
        TNSetupItem e;
        ok = r.Num8(e.Typ) && r.Text8(e.Nazev) && NactiHodnotu(r, e);
        if (ok) polozky.push_back(std::move(e));
    }
    if (!ok) {
        poskozeny_ = true;
        poskozenaCesta_ = cesta;
        return false;
    }
    // Names found in the file replace whole entries, type included; keys the file lacks keep their
    // current values. A name written twice ends with its last value.
    for (auto& e : polozky) {
        if (JeChranenyKlic(e.Nazev.View()) && TNOchrana::JeChraneny(e.Text.View())) {
            // Another computer's or another key's value reads as empty, never as a password.
            e.Text.Nastav(TNOchrana::Globalni().Desifruj(e.Text.View()).value_or(std::string()));
        }
        const int32_t i = ZajistiKlic(e.Nazev.View(), e.Typ);
        if (i >= 0) (*this)[i] = std::move(e);
    }
    return true;
}

bool TNSetup::UlozSoubor(const std::string& cesta) {
    ByteWriter w;
    w.Hlavicka(kMagic, kVerze);
    w.Num32(Pocet());
    for (const auto& p : *this) {
        const TNSetupItem& e = *p;
        if (JeChranenyKlic(e.Nazev.View()) && e.Typ >= TypText8 && e.Typ <= TypText32) {
            // Stored as text16 so the longer protected form always fits; never in clear.
            TNSetupItem chraneny;
            // Only the type of this scratch entry is used: it selects the width-2 text form.
            chraneny.Typ = TypText16;
            // With no key, Zasifruj gives nullopt and an empty text is written, so the password is
            // lost from the file rather than kept in clear.
            const auto sifra = TNOchrana::Globalni().Zasifruj(e.Text.View());
            w.Num8(chraneny.Typ);
            w.Text8(e.Nazev);
            ZapisHodnotu(w, chraneny, sifra.value_or(std::string()));
            continue;
        }
        w.Num8(e.Typ);
        w.Text8(e.Nazev);
        ZapisHodnotu(w, e, e.Text.View());
    }
    // Clearing the flag stops a second save from renaming the new file over the kept damaged copy.
    if (poskozeny_ && poskozenaCesta_ == cesta) {
        // Keep the damaged file beside the new one; if that is impossible, write nothing.
        if (std::rename(cesta.c_str(), (cesta + ".poskozeny").c_str()) != 0) return false;
        poskozeny_ = false;
    }
    return ZapisAtomicky(cesta, w.Data()) == VysledekZapisu::Ok;
}
