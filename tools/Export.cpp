/*
 * Turns a loaded catalogue into two export forms: a JSON document that mirrors the catalogue's
 * structure, and a flat CSV with one row per record. Small converters each map one catalogue type
 * to a JSON object. Pole applies a converter to every element of a list, and Zaznam builds a
 * record from these converters, adding the audio, video or book part that matches the record's
 * type. Text goes through U to UTF-8, dates go through Datum or DatumCas to fixed-width strings,
 * and cover previews go through Base64. The CSV side reuses U and the date helpers, adds Nazvy for
 * category and keyword names, and quotes each cell with CsvBunka.
 */
#include "tools/Export.h"

#include <cstdio>

#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "tools/Csv.h"

using json = nlohmann::ordered_json;

namespace {

// Every text that is exported passes through here, so both the JSON and the CSV carry UTF-8.
std::string U(const TNString& t) {
    return DoUtf8(t.View());
}

// Standard base64 with '=' padding, used for the binary cover previews, which JSON cannot hold as
// raw bytes.
std::string Base64(std::string_view b) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each started group of three bytes becomes four characters. For 5 bytes this gives (5+2)/3*4
    // = 8, the exact output length.
    out.reserve((b.size() + 2) / 3 * 4);
    size_t i = 0;
    // Takes whole groups only: with 5 bytes the loop encodes bytes 0–2, stops at i = 3 because 3+2
    // < 5 is false, and leaves two bytes for the tail.
    for (; i + 2 < b.size(); i += 3) {
        const uint32_t v =
            uint32_t(uint8_t(b[i])) << 16 | uint32_t(uint8_t(b[i + 1])) << 8 | uint8_t(b[i + 2]);
        for (int k = 18; k >= 0; k -= 6)
            out.push_back(abc[(v >> k) & 63]);
    }
    // One or two leftover bytes. Missing bytes count as zero bits, so one byte gives two
    // characters and "==", and two bytes give three characters and "=".
    if (i < b.size()) {
        uint32_t v = uint32_t(uint8_t(b[i])) << 16;
        if (i + 1 < b.size()) v |= uint32_t(uint8_t(b[i + 1])) << 8;
        out.push_back(abc[(v >> 18) & 63]);
        out.push_back(abc[(v >> 12) & 63]);
        out.push_back(i + 1 < b.size() ? abc[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// Date only, zero-padded and fixed width. Year 2003, month 7, day 4 gives "2003-07-04".
std::string Datum(const TNDatumCas& d) {
    char b[32];
    std::snprintf(b, sizeof b, "%04u-%02u-%02u", unsigned(d.Rok), unsigned(d.Mesic), unsigned(d.Den));
    return b;
}
// The same as Datum, followed by " HH:MM:SS". For example 9:05:00 on that day gives "2003-07-04
// 09:05:00".
std::string DatumCas(const TNDatumCas& d) {
    char b[48];
    std::snprintf(b, sizeof b, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(d.Rok), unsigned(d.Mesic),
                  unsigned(d.Den), unsigned(d.Hodina), unsigned(d.Minuta), unsigned(d.Sekunda));
    return b;
}

// The lists hold pointers to their items, so each element is dereferenced before fn sees it. An
// empty list gives an empty JSON array, never null.
template <class Seznam, class Fn> json Pole(const Seznam& s, Fn fn) {
    json a = json::array();
    for (const auto& p : s)
        a.push_back(fn(*p));
    return a;
}

// A set of columns: its next free id followed by every column's settings, in list order.
json Sloupce(const TNSloupce& s) {
    return json{{"DalsiId", s.DalsiId}, {"Sloupce", Pole(s, [](const TNSloupec& c) {
                                             return json{{"Id", c.Id},
                                                         {"Klic", U(c.Klic)},
                                                         {"Titulek", U(c.Titulek)},
                                                         {"Napoveda", U(c.Napoveda)},
                                                         {"Sirka", c.Sirka},
                                                         {"Viditelny", c.Viditelny},
                                                         {"MenitelnaSirka", c.MenitelnaSirka},
                                                         {"VlevoZarovnany", c.VlevoZarovnany},
                                                         {"MinVyskaRadku", c.MinVyskaRadku},
                                                         {"Radku", c.Radku},
                                                         {"Raditelny", c.Raditelny},
                                                         {"RaditPodle", c.RaditPodle},
                                                         {"Vzestupne", c.Vzestupne}};
                                         })}};
}

// A code list is exported as its next free id plus id/name pairs. Records refer to these ids in
// fields such as Kategorie.
json Ciselnik(const TNCiselnik& c) {
    return json{{"DalsiId", c.DalsiId}, {"Polozky", Pole(c, [](const TNPolozkaCiselniku& p) {
                                             return json{{"Id", p.Id}, {"Nazev", U(p.Nazev)}};
                                         })}};
}

// A loan carries its own copy of the item's and the borrower's details, so it reads on its own
// without looking up the record.
json Pujcka(const TNMediaPujcka& p) {
    return json{{"Id", p.Id},
                {"Typ", p.Typ},
                {"Kod", U(p.Kod)},
                {"Nazev", U(p.Nazev)},
                {"PuvodniNazev", U(p.PuvodniNazev)},
                {"Interpret", U(p.Interpret)},
                {"RokVydani", DatumCas(p.RokVydani)},
                {"PujcenoDne", DatumCas(p.PujcenoDne)},
                {"MaVratitDne", DatumCas(p.MaVratitDne)},
                {"Vraceno", p.Vraceno},
                {"VracenoDne", DatumCas(p.VracenoDne)},
                {"Pujcovne", p.Pujcovne},
                {"Splaceno", p.Splaceno},
                {"CeleJmeno", U(p.CeleJmeno)},
                {"Ulice", U(p.Ulice)},
                {"PSC", U(p.PSC)},
                {"Obec", U(p.Obec)},
                {"Okres", U(p.Okres)},
                {"Kraj", U(p.Kraj)},
                {"Stat", U(p.Stat)},
                {"PevnaLinka", U(p.PevnaLinka)},
                {"CisloPrukazu", U(p.CisloPrukazu)},
                {"Telefon", U(p.Telefon)},
                {"Email", U(p.Email)},
                {"Poznamka", U(p.Poznamka)}};
}

// A single audio track. Numbers are written as they are stored, and only text fields are
// converted.
json AudioStopa(const TNMediaAudioStopa& s) {
    return json{{"Typ", s.Typ},
                {"Cislo", s.Cislo},
                {"RezervaCislo", s.RezervaCislo},
                {"DelkaMinuty", s.DelkaMinuty},
                {"DelkaSekundy", s.DelkaSekundy},
                {"Nazev", U(s.Nazev)},
                {"Interpret", U(s.Interpret)},
                {"Text", U(s.Text)},
                {"Hudba", U(s.Hudba)},
                {"Popis", U(s.Popis)},
                {"DatovyTok", s.DatovyTok},
                {"VelikostSouboru", s.VelikostSouboru},
                {"Komprese", U(s.Komprese)}};
}

// A single video track, in the same manner as AudioStopa.
json VideoStopa(const TNMediaVideoStopa& s) {
    return json{{"Typ", s.Typ},
                {"Delka", s.Delka},
                {"Nazev", U(s.Nazev)},
                {"Popis", U(s.Popis)},
                {"Komprese", U(s.Komprese)},
                {"DatovyTok", s.DatovyTok},
                {"KompreseZvuku", U(s.KompreseZvuku)},
                {"DatovyTokZvuku", s.DatovyTokZvuku},
                {"VelikostSouboru", s.VelikostSouboru},
                {"FormatObrazu", s.FormatObrazu},
                {"Rozliseni", U(s.Rozliseni)}};
}

// The fields that audio and video media share.
template <class M> json Medium(const M& m) {
    // ordered_json keeps keys in insertion order, so the keys that callers add later come after
    // these shared ones.
    return json{{"Typ", m.Typ},
                {"RezervaCislo1", m.RezervaCislo1},
                {"RezervaCislo2", m.RezervaCislo2},
                {"RezervaCislo3", m.RezervaCislo3},
                {"Oznaceni", U(m.Oznaceni)},
                {"Nazev", U(m.Nazev)},
                {"Obsah", U(m.Obsah)}};
}

// The audio part of a record: publisher details followed by its media, each with its tracks.
json Audio(const TNMediaAudio& a) {
    return json{{"Vydavatel", U(a.Vydavatel)},
                {"WwwStrankyVydavatele", U(a.WwwStrankyVydavatele)},
                {"OSA", U(a.OSA)},
                {"OchranaProtiKopirovani", a.OchranaProtiKopirovani},
                {"RezervaText1", U(a.RezervaText1)},
                {"RezervaText2", U(a.RezervaText2)},
                {"Media", Pole(a.Media, [](const TNMediaAudioMedium& m) {
                     // An audio medium is the shared fields followed by RezervaText and its
                     // tracks. A video medium has no RezervaText.
                     json j = Medium(m);
                     j["RezervaText"] = U(m.RezervaText);
                     j["Stopy"] = Pole(m.Stopy, AudioStopa);
                     return j;
                 })}};
}

// The video part of a record: crew, picture and sound settings, the cast list, and the media with
// their tracks.
json Video(const TNMediaVideo& v) {
    return json{{"Distributor", U(v.Distributor)},
                {"WwwStrankyDistributora", U(v.WwwStrankyDistributora)},
                {"Producent", U(v.Producent)},
                {"Namet", U(v.Namet)},
                {"Scenar", U(v.Scenar)},
                {"Kamera", U(v.Kamera)},
                {"Hudba", U(v.Hudba)},
                {"Zvuk", U(v.Zvuk)},
                {"OSA", U(v.OSA)},
                {"WwwStrankyIMDB", U(v.WwwStrankyIMDB)},
                {"OchranaProtiKopirovani", v.OchranaProtiKopirovani},
                {"Delka", v.Delka},
                {"Barevny", v.Barevny},
                {"ObsahujeMenu", v.ObsahujeMenu},
                {"NormaObrazu", v.NormaObrazu},
                {"FormatObrazu", v.FormatObrazu},
                {"KvalitaObrazu", v.KvalitaObrazu},
                {"Regiony", v.Regiony},
                {"Zvuky", v.Zvuky},
                {"Titulky", v.Titulky},
                {"Postavy", Pole(v.Postavy,
                                 [](const TNMediaVideoPostava& p) {
                                     return json{{"HlavniRole", p.HlavniRole},
                                                 {"Herec", U(p.Herec)},
                                                 {"Postava", U(p.Postava)},
                                                 {"TypPostavy", p.TypPostavy}};
                                 })},
                {"Media", Pole(v.Media, [](const TNMediaVideoMedium& m) {
                     // A video medium is the shared fields followed by its tracks, with nothing in
                     // between.
                     json j = Medium(m);
                     j["Stopy"] = Pole(m.Stopy, VideoStopa);
                     return j;
                 })}};
}

// The book part of a record. The author's dates are date-only, and the chapters come last.
json Kniha(const TNMediaKniha& k) {
    return json{{"TypKnihy", k.TypKnihy},
                {"WwwStrankyAutora", U(k.WwwStrankyAutora)},
                {"NarodnostAutora", U(k.NarodnostAutora)},
                {"DatumNarozeniAutora", Datum(k.DatumNarozeniAutora)},
                {"MistoNarozeniAutora", U(k.MistoNarozeniAutora)},
                {"UdajeOAutorovi", U(k.UdajeOAutorovi)},
                {"Prekladatel", U(k.Prekladatel)},
                {"Ilustrator", U(k.Ilustrator)},
                {"Nakladatelstvi", U(k.Nakladatelstvi)},
                {"WwwStrankyNakladatelstvi", U(k.WwwStrankyNakladatelstvi)},
                {"ISBN", U(k.ISBN)},
                {"CisloVydani", k.CisloVydani},
                {"DatumVydaniOriginalu", Datum(k.DatumVydaniOriginalu)},
                {"FormatKnihy", U(k.FormatKnihy)},
                {"PocetStran", k.PocetStran},
                {"Desky", k.Desky},
                {"Vazba", k.Vazba},
                {"Papir", k.Papir},
                {"PapirovaObalka", k.PapirovaObalka},
                {"Zalozka", k.Zalozka},
                {"VicesvazkovaKniha", k.VicesvazkovaKniha},
                {"PocetSvazku", k.PocetSvazku},
                {"Obrazky", k.Obrazky},
                {"Barevna", k.Barevna},
                {"StavKnihy", k.StavKnihy},
                {"Kapitoly", Pole(k.Kapitoly, [](const TNMediaKnihaKapitola& c) {
                     return json{{"Cislo", c.Cislo},
                                 {"OdStranky", c.OdStranky},
                                 {"PocetStran", c.PocetStran},
                                 {"Nazev", U(c.Nazev)},
                                 {"Popis", U(c.Popis)}};
                 })}};
}

// One record. Keys that are added after the initializer appear in the output in the order they are
// added.
json Zaznam(const TNMediaItem& z) {
    json j{{"Id", z.Id},
           {"Smazano", z.Smazano},
           {"NaSeznamuPrani", z.NaSeznamuPrani},
           {"Vytvoreno", DatumCas(z.Vytvoreno)},
           {"Zmeneno", DatumCas(z.Zmeneno)},
           {"Typ", z.Typ},
           {"MamShlednuto", z.MamShlednuto},
           {"Kod", U(z.Kod)},
           {"Barva", {{"Cervena", z.Barva.Cervena}, {"Zelena", z.Barva.Zelena}, {"Modra", z.Barva.Modra}}},
           {"Nazev", U(z.Nazev)},
           {"PuvodniNazev", U(z.PuvodniNazev)},
           {"Interpret", U(z.Interpret)},
           {"DatumPorizeni", Datum(z.DatumPorizeni)},
           {"PorizovaciCena", z.PorizovaciCena},
           {"DatumVydani", Datum(z.DatumVydani)},
           {"Jazyk", U(z.Jazyk)},
           {"ZemePuvodu", U(z.ZemePuvodu)},
           {"Poznamka", U(z.Poznamka)},
           {"Popis", U(z.Popis)},
           {"EAN", U(z.EAN)},
           {"Original", z.Original},
           {"RezervaFlag", z.RezervaFlag},
           {"PovolitOdeslaniNaInternet", z.PovolitOdeslaniNaInternet},
           {"Hodnoceni", z.Hodnoceni},
           {"RezervaCislo1", z.RezervaCislo1},
           {"IDZaznamu", z.IDZaznamu},
           {"OdeslanoCas", z.OdeslanoCas},
           {"RezervaCislo2", z.RezervaCislo2},
           {"Kategorie", z.Kategorie},
           {"Keywords", z.Keywords},
           {"Pujceno", z.Pujceno}};
    // The loan id is written only for a lent item, so a record that is not lent has no IdPujcky
    // key. Pujcovne is always written.
    if (z.Pujceno) j["IdPujcky"] = z.IdPujcky;
    j["Pujcovne"] = z.Pujcovne;
    // Each cover's preview is base64 text. An empty preview gives "".
    j["Obaly"] = Pole(z.Obaly, [](const TNMediaObal& o) {
        return json{{"Soubor", U(o.Soubor)},
                    {"Nahled", Base64(o.Nahled.View())},
                    {"Nazev", U(o.Nazev)},
                    {"Poznamka", U(o.Poznamka)}};
    });
    j["Homepage"] = U(z.Homepage);
    j["FanClubHomepage"] = U(z.FanClubHomepage);
    j["Umisteni"] = U(z.Umisteni);
    // A record of a given type always gets its section. When the detail pointer is null, a
    // default-constructed part is exported instead. Records of the other types get no such key.
    if (z.Typ == TypAudio) j["Audio"] = Audio(z.Audio ? *z.Audio : TNMediaAudio{});
    if (z.Typ == TypVideo) j["Video"] = Video(z.Video ? *z.Video : TNMediaVideo{});
    if (z.Typ == TypKniha) j["Kniha"] = Kniha(z.Kniha ? *z.Kniha : TNMediaKniha{});
    return j;
}

// Turns ids into names joined by "; ". For ids {3, 7}, where 7 is no longer in the list, the
// result is just the name of 3. No ids gives "".
std::string Nazvy(const TNCiselnik& c, const std::vector<int32_t>& ids) {
    std::string s;
    for (int32_t id : ids) {
        const int32_t i = c.IndexPodleId(id);
        if (i < 0) continue; // an item that no longer exists is not shown
        if (!s.empty()) s += "; ";
        s += U(c[i].Nazev);
    }
    return s;
}

} // namespace

// The whole catalogue, starting with the header fields, then column sets, loans and code lists,
// with the records last. Assigning the first key turns the null json into an object.
json KatalogDoJson(const TNMediaList& k) {
    json j;
    j["Verze"] = k.Verze;
    j["Aplikace"] = U(k.Aplikace);
    j["Vytvoreno"] = DatumCas(k.Vytvoreno);
    j["Ulozeno"] = DatumCas(k.Ulozeno);
    j["Nazev"] = U(k.Nazev);
    j["Jmeno"] = U(k.Jmeno);
    // The password verifier is left out: it serves only to check a password.
    j["ChranitHeslem"] = k.ChranitHeslem;
    j["Poznamka"] = U(k.Poznamka);
    // This is the records' next free id, written at the top level rather than beside the records.
    j["DalsiId"] = k.Zaznamy.DalsiId;
    j["Sloupce"] = json::array();
    for (const auto& s : k.Sloupce)
        j["Sloupce"].push_back(Sloupce(s));
    // The loans section has its own version, next id and column set, next to its items.
    j["Pujcky"] = json{{"Verze", k.Pujcky.VerzeSekce},
                       {"DalsiId", k.Pujcky.DalsiId},
                       {"Sloupce", Sloupce(k.Pujcky.Sloupce)},
                       {"Polozky", Pole(k.Pujcky, Pujcka)}};
    j["Kategorie"] = Ciselnik(k.Kategorie);
    j["KeyWords"] = Ciselnik(k.KeyWords);
    j["Regiony"] = Ciselnik(k.Regiony);
    j["Zvuky"] = Ciselnik(k.Zvuky);
    j["Titulky"] = Ciselnik(k.Titulky);
    // Every record in the list is included, deleted ones too, since Smazano is one of the exported
    // fields.
    j["Zaznamy"] = Pole(k.Zaznamy, Zaznam);
    return j;
}

// A flat CSV with one header line and one line per record. Media, tracks, cast, covers and loans
// stay out.
std::string KatalogDoCsv(const TNMediaList& k) {
    static const char* const hlavicka[] = {
        "Id",          "Typ",          "Smazano",         "NaSeznamuPrani", "Kod",
        "Nazev",       "PuvodniNazev", "Interpret",       "DatumPorizeni",  "PorizovaciCena",
        "DatumVydani", "Jazyk",        "ZemePuvodu",      "Poznamka",       "Popis",
        "EAN",         "Original",     "Hodnoceni",       "MamShlednuto",   "Pujceno",
        "Pujcovne",    "Homepage",     "FanClubHomepage", "Umisteni",       "Vytvoreno",
        "Zmeneno",     "Kategorie",    "Keywords"};
    // The header names are plain words and need no quoting, so CsvBunka is not used for them.
    std::string out;
    for (size_t i = 0; i < std::size(hlavicka); ++i)
        out += (i ? "," : "") + std::string(hlavicka[i]);
    // Lines end in CRLF, as RFC 4180 quoting expects.
    out += "\r\n";
    for (const auto& p : k.Zaznamy) {
        const TNMediaItem& z = *p;
        // The cells must stay in the same order as hlavicka, and both have 28 entries. Adding a
        // column means adding it to both at the same position.
        const std::string pole[] = {std::to_string(z.Id),
                                    std::to_string(z.Typ),
                                    z.Smazano ? "1" : "0",
                                    z.NaSeznamuPrani ? "1" : "0",
                                    U(z.Kod),
                                    U(z.Nazev),
                                    U(z.PuvodniNazev),
                                    U(z.Interpret),
                                    Datum(z.DatumPorizeni),
                                    std::to_string(z.PorizovaciCena),
                                    Datum(z.DatumVydani),
                                    U(z.Jazyk),
                                    U(z.ZemePuvodu),
                                    U(z.Poznamka),
                                    U(z.Popis),
                                    U(z.EAN),
                                    std::to_string(z.Original),
                                    std::to_string(z.Hodnoceni),
                                    z.MamShlednuto ? "1" : "0",
                                    z.Pujceno ? "1" : "0",
                                    std::to_string(z.Pujcovne),
                                    U(z.Homepage),
                                    U(z.FanClubHomepage),
                                    U(z.Umisteni),
                                    DatumCas(z.Vytvoreno),
                                    DatumCas(z.Zmeneno),
                                    Nazvy(k.Kategorie, z.Kategorie),
                                    Nazvy(k.KeyWords, z.Keywords)};
        // Every cell goes through CsvBunka. A title such as "=1+1" is written as "'=1+1", and text
        // containing a comma or a quote is put in quotes with its quotes doubled.
        for (size_t i = 0; i < std::size(pole); ++i)
            out += (i ? "," : "") + CsvBunka(pole[i]);
        out += "\r\n";
    }
    return out;
}
