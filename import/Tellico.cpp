/*
 * Reads Tellico collections, plain XML or zipped with pictures under images/, into an import
 * batch, and writes one record type of the catalogue back out as a zipped Tellico file.
 * TellicoCtenar gets start and end events from XmlCtenar and keeps the path of open elements. From
 * them it gathers field definitions, each entry's values, embedded pictures and loans, and at each
 * closing entry Preved maps the values onto a new record and counts fields that found no place.
 * NactiTellico picks the zip or stream path, and Dokonci turns parser and format failures into
 * batch errors. ZapisTellico builds the XML with Zapis, gathering pictures and borrowers aside and
 * appending them after the entries.
 */
#include "import/Tellico.h"

#include <algorithm>
#include <cstdio>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/io/Soubor.h"
#include "core/media/Jpeg.h"
#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "import/Xml.h"
#include "import/Zip.h"

namespace import {

namespace fs = std::filesystem;

// Declared here because the reader's end handler uses it, while the definition comes after the
// anonymous namespace.
std::string Base64Dekoduj(std::string_view s);

namespace {

const char* Atribut(const char** a, const char* jmeno) {
    // The array holds name and value pairs and ends with a null pointer; a null array or a missing
    // name gives nullptr.
    for (; a && *a; a += 2)
        if (std::strcmp(a[0], jmeno) == 0) return a[1];
    return nullptr;
}

// A field definition from the fields section: its display title, its Tellico type (1 when the
// attribute is absent) and its prop values, of which Hodnoceni reads minimum and maximum.
struct PoleTellica {
    std::string titulek;
    int typ = 1;
    std::map<std::string, std::string> vlastnosti;
};

using Hodnoty = std::vector<std::vector<std::string>>;

// Tellico's default fields that this reader knows by name: title and, for ratings, the scale.
const char* VychoziTitulek(const std::string& n) {
    // Titulek falls back to this table when the document defines no title for a field; an unknown
    // name gives nullptr and stays as written.
    static const std::map<std::string, const char*> t = {
        {"title", "Title"},
        {"subtitle", "Subtitle"},
        {"author", "Author"},
        {"editor", "Editor"},
        {"binding", "Binding"},
        {"pur_date", "Purchase Date"},
        {"pur_price", "Purchase Price"},
        {"publisher", "Publisher"},
        {"edition", "Edition"},
        {"cr_year", "Copyright Year"},
        {"pub_year", "Publication Year"},
        {"isbn", "ISBN#"},
        {"lccn", "LCCN#"},
        {"pages", "Pages"},
        {"translator", "Translator"},
        {"language", "Language"},
        {"genre", "Genre"},
        {"keyword", "Keywords"},
        {"series", "Series"},
        {"series_num", "Series Number"},
        {"condition", "Condition"},
        {"signed", "Signed"},
        {"read", "Read"},
        {"gift", "Gift"},
        {"loaned", "Loaned"},
        {"rating", "Personal Rating"},
        {"cover", "Cover"},
        {"plot", "Plot Summary"},
        {"comments", "Comments"},
        {"medium", "Medium"},
        {"year", "Year"},
        {"certification", "Certification"},
        {"region", "Region"},
        {"nationality", "Nationality"},
        {"format", "Format"},
        {"cast", "Cast"},
        {"director", "Director"},
        {"producer", "Producer"},
        {"writer", "Writer"},
        {"composer", "Composer"},
        {"studio", "Studio"},
        {"subtitle", "Subtitle Languages"},
        {"audio-track", "Audio Tracks"},
        {"running-time", "Running Time"},
        {"aspect-ratio", "Aspect Ratio"},
        {"widescreen", "Widescreen"},
        {"color", "Color Mode"},
        {"directors-cut", "Director's Cut"},
        {"artist", "Artist"},
        {"label", "Label"},
        {"track", "Tracks"},
        {"id", "ID"},
        {"cdate", "Date Created"},
        {"mdate", "Date Modified"},
    };
    const auto it = t.find(n);
    return it == t.end() ? nullptr : it->second;
}

// Depth h counts from 0 at the root: collection and borrowers are at 1; fields, entry, images and
// borrower at 2; a field definition, an entry's field, an image and a loan at 3; prop and the
// items of a list field at 4; table columns at 5. Each handler acts only on an element at its
// expected depth under the expected parent, so a same-named element anywhere else is ignored.
class TellicoCtenar final : public XmlUdalosti {
  public:
    explicit TellicoCtenar(Davka& d) : d_(d) {}

    // The parent is marked as having children before the new element is pushed, and Konec uses
    // that mark to tell a plain value from a container. Until the root is known to be tellico or
    // bookcase, nothing else is acted on.
    void Zacatek(std::string_view jmeno, const char** a) override {
        const size_t h = cesta_.size();
        if (h > 0) deti_[h - 1] = true;
        cesta_.emplace_back(jmeno);
        deti_.push_back(false);
        if (h == 0) {
            koren_ = jmeno == "tellico" || jmeno == "bookcase";
            return;
        }
        if (!koren_) return;
        if (h == 1 && jmeno == "collection") {
            const char* t = Atribut(a, "type");
            // A missing or non-numeric type gives 0, which Dokonci later rejects.
            typ_ = t ? std::atoi(t) : 0;
            kolekce_ = true;
        } else if (h == 3 && cesta_[2] == "fields" && jmeno == "field") {
            const char* n = Atribut(a, "name");
            pole_ = n ? n : "";
            if (pole_ == "_default") vychozi_ = true;
            PoleTellica p;
            const char* t = Atribut(a, "title");
            p.titulek = t ? t : pole_;
            const char* ty = Atribut(a, "type");
            p.typ = ty ? std::atoi(ty) : 1;
            // A second definition with the same name replaces the first.
            definice_[pole_] = p;
        } else if (h == 4 && cesta_[3] == "field" && jmeno == "prop") {
            const char* n = Atribut(a, "name");
            vlastnost_ = n ? n : "";
        } else if (h == 2 && jmeno == "entry") {
            const char* id = Atribut(a, "id");
            zaznam_ = id ? id : "";
            // Values are gathered per entry, so they are cleared at each entry's start.
            hodnoty_.clear();
        } else if (h == 4 && InEntry()) {
            // A date field holds year, month and day; a list of years would be <years><year>.
            if ((jmeno == "year" || jmeno == "month" || jmeno == "day") &&
                cesta_[3] != std::string(jmeno) + "s")
                datum_ = true;
        } else if (h == 3 && cesta_[2] == "images" && jmeno == "image") {
            // The id is remembered until the image ends, when its text holds the base64 data.
            const char* id = Atribut(a, "id");
            obrazek_ = id ? id : "";
        } else if (h == 2 && jmeno == "borrower" && cesta_[1] == "borrowers") {
            const char* n = Atribut(a, "name");
            dluznik_ = n ? n : "";
        } else if (h == 3 && jmeno == "loan" && cesta_[2] == "borrower") {
            pujcka_ = Pujcka();
            const char* r = Atribut(a, "entryRef");
            pujcka_.zdroj = r ? r : "";
            // The borrower's name comes from the enclosing borrower element and is converted to
            // windows-1250 for each loan.
            pujcka_.jmeno = Text(dluznik_).Str();
            if (const char* l = Atribut(a, "loanDate")) Datum(l, pujcka_.pujceno);
            // maVratit is true only when the due date parses; a loan date that does not parse
            // leaves pujceno as it was.
            if (const char* l = Atribut(a, "dueDate")) pujcka_.maVratit = Datum(l, pujcka_.vratit);
        }
    }

    void Konec(std::string_view jmeno, std::string& text) override {
        // The ending element is still on the path, so its depth is size minus one. text is
        // mutable, so values are moved out rather than copied.
        const size_t h = cesta_.size() - 1; // depth of the element that ends (0 = the root)
        const bool maDeti = deti_.back();
        if (koren_ && kolekce_) {
            // Prop values land in the definition of the field opened last.
            if (h == 4 && cesta_[3] == "field" && jmeno == "prop")
                definice_[pole_].vlastnosti[vlastnost_] = text;
            else if (InEntryAt(h))
                KonecVEntry(h, jmeno, text, maDeti);
            else if (h == 2 && jmeno == "entry")
                Preved();
            else if (h == 3 && jmeno == "image" && cesta_[2] == "images") {
                // A picture is decoded only when an entry read earlier named it and it is not
                // stored yet, so images that follow the entries, as ZapisTellico writes them, are
                // filtered; decoded data above kMaxObrazek is dropped.
                if (!text.empty() && pouzite_.count(obrazek_) && !d_.obrazky.count(obrazek_)) {
                    std::string data = Base64Dekoduj(text);
                    if (data.size() <= kMaxObrazek) d_.obrazky[obrazek_] = std::move(data);
                }
            } else if (h == 3 && jmeno == "loan" && cesta_[2] == "borrower") {
                pujcka_.poznamka = Text(text).Str();
                // Loans are kept whatever their entryRef; Vloz later drops those that match no
                // added record.
                d_.pujcky.push_back(pujcka_);
            }
        }
        // Popping only after handling keeps cesta_ and deti_ the same length and the depths above
        // valid.
        cesta_.pop_back();
        deti_.pop_back();
    }

    bool Tellico() const { return koren_; }
    int Typ() const { return typ_; }
    const std::set<std::string>& PouziteObrazky() const { return pouzite_; }

  private:
    // True while the open element lies below an entry's field level, that is, for elements a field
    // contains.
    bool InEntry() const { return cesta_.size() > 3 && cesta_[2] == "entry"; }
    // Used while the ending element is still pushed: h of 3 or more means a field of an entry or
    // something inside one.
    bool InEntryAt(size_t h) const { return h >= 3 && cesta_.size() > 3 && cesta_[2] == "entry"; }

    // Entry children: <f>text</f>, <fs><f>text</f>...</fs>, <fs><f><column>..</column>...</f></fs>,
    // and dates as <f><year/><month/><day/></f>.
    void KonecVEntry(size_t h, std::string_view jmeno, std::string& text, bool maDeti) {
        // Every value becomes a row: a single cell for a plain value, and the collected columns
        // for a table row. A field made of year, month and day becomes one date text. For example,
        // year 2004 and month 5 with an empty day give "2004-5-1", and a year alone gives "2004".
        if (h == 3) {
            if (datum_) {
                std::string s = datumCasti_[0];
                if (!datumCasti_[1].empty())
                    s += "-" + datumCasti_[1] + "-" + (datumCasti_[2].empty() ? "1" : datumCasti_[2]);
                // The date row goes under the field's own name, and the parts are cleared for the
                // next date.
                hodnoty_[std::string(jmeno)].h.push_back({s});
                datum_ = false;
                for (auto& c : datumCasti_)
                    c.clear();
            } else if (!maDeti)
                hodnoty_[std::string(jmeno)].h.push_back({std::move(text)});
        } else if (h == 4) {
            // At depth 4 a list item is stored under its own name, so the items of a genres
            // element become rows of "genre", the name Preved asks for.
            if (datum_ && (jmeno == "year" || jmeno == "month" || jmeno == "day"))
                datumCasti_[jmeno == "year" ? 0 : jmeno == "month" ? 1 : 2] = text;
            else if (maDeti) {
                // A child with children is a table row, and its columns were gathered in radek_ at
                // depth 5.
                hodnoty_[std::string(jmeno)].h.push_back(std::move(radek_));
                radek_.clear();
            } else
                hodnoty_[std::string(jmeno)].h.push_back({std::move(text)});
        } else if (h == 5 && jmeno == "column")
            radek_.push_back(std::move(text));
    }

    // Returns nullptr when the entry lacks the field; otherwise it marks the field as used, so the
    // field is not counted as having no place.
    const Hodnoty* Vezmi(const char* n) {
        const auto it = hodnoty_.find(n);
        if (it == hodnoty_.end()) return nullptr;
        it->second.pouzito = true;
        return &it->second.h;
    }
    // Marks the field as used and gives its first value.
    std::string Prvni(const char* n) {
        const Hodnoty* h = Vezmi(n);
        // An absent field, a field with no rows and a first row with no cells all give an empty
        // string.
        return h && !h->empty() && !h->front().empty() ? h->front().front() : std::string();
    }
    std::string Vse(const char* n) {
        // Joins the first cell of each row with "; ", so two directors A and B become "A; B";
        // empty cells are skipped.
        const Hodnoty* h = Vezmi(n);
        std::string s;
        if (h)
            for (const auto& r : *h)
                if (!r.empty() && !r[0].empty()) s += (s.empty() ? "" : "; ") + r[0];
        return s;
    }
    void Seznam(const char* n, std::vector<std::string>& out) {
        // Each non-empty first cell is converted separately, as the batch holds code-list item
        // names in windows-1250.
        if (const Hodnoty* h = Vezmi(n))
            for (const auto& r : *h)
                if (!r.empty() && !r[0].empty()) out.push_back(Text(r[0]).Str());
    }
    void Txt(const char* n, TNString& cil, bool vse = false) {
        const std::string s = vse ? Vse(n) : Prvni(n);
        // An empty value leaves the target untouched. So when Preved tries several alternative
        // names into one field, the last non-empty one wins.
        if (!s.empty()) cil = Text(s, &presne_);
    }
    // The report names each field's place once; a name comes as the same literal every time.
    void Mapuj(const char* n, const char* kam) {
        // Only a field that the current entry has is recorded, under its display title, so the
        // report's mapping shows fields that some entry actually carried.
        if (!namapovano_.count(n) && hodnoty_.count(n)) {
            d_.zprava.mapovani[Titulek(n)] = kam;
            namapovano_.insert(n);
        }
    }
    std::string Titulek(const std::string& n) const {
        // The document's own title wins, then the built-in table, then the field's name.
        const auto it = definice_.find(n);
        if (it != definice_.end() && !it->second.titulek.empty()) return it->second.titulek;
        const char* t = VychoziTitulek(n);
        return t ? t : n;
    }
    int32_t Hodnoceni(const char* n) {
        // The scale defaults to 1..5 unless the definition's props override it. Example: "3" gives
        // 60 per cent; a value above the maximum gives 0.
        const std::string s = Prvni(n);
        double min = 1, max = 5;
        const auto it = definice_.find(n);
        if (it != definice_.end()) {
            const auto& v = it->second.vlastnosti;
            if (v.count("minimum")) min = std::atof(v.at("minimum").c_str());
            if (v.count("maximum")) max = std::atof(v.at("maximum").c_str());
        }
        return Procenta(s, min, max);
    }
    int32_t Cele(const char* n) {
        const std::string s = Prvni(n);
        // strtol takes a leading number, so "120 min" gives 120 and text without one gives 0.
        return int32_t(std::strtol(s.c_str(), nullptr, 10));
    }

    void Preved();
    void Nepouzito(const char* n) {
        // Undoes the mark that reading set, so a value that was read but not understood is counted
        // in bezMista.
        if (const auto it = hodnoty_.find(n); it != hodnoty_.end()) it->second.pouzito = false;
    }

    Davka& d_;
    std::vector<std::string> cesta_;
    // Runs parallel to cesta_, with one flag per open element saying whether it has had a child.
    std::vector<bool> deti_;
    bool koren_ = false, kolekce_ = false, vychozi_ = false;
    int typ_ = 0;
    // Field definitions by name, used for titles and rating scales.
    std::map<std::string, PoleTellica> definice_;
    std::string pole_, vlastnost_;
    std::string zaznam_;
    // The entry's fields with the mark of those that found a place.
    struct PoleZaznamu {
        Hodnoty h;
        bool pouzito = false;
    };
    // The transparent comparator lets lookups with a const char* avoid building a std::string.
    std::map<std::string, PoleZaznamu, std::less<>> hodnoty_;
    // Keyed by pointer, so only the same literal counts as the same name.
    std::set<const char*> namapovano_;
    // Columns of the table row being read.
    std::vector<std::string> radek_;
    bool datum_ = false;
    // Year, month and day of the date field being read, in that order.
    std::string datumCasti_[3];
    std::string obrazek_;
    // Picture identifiers that entries referred to; both image loading paths decode or load only
    // these.
    std::set<std::string> pouzite_;
    std::string dluznik_;
    Pujcka pujcka_;
    // Cleared whenever a text conversion loses characters; Preved resets it per record.
    bool presne_ = true;
};

void TellicoCtenar::Preved() {
    // The collection's type decides the record type. Any other collection adds nothing here, and
    // Dokonci rejects it after parsing.
    int32_t typ = TypNenastaven;
    if (typ_ == kTellicoVideo)
        typ = TypVideo;
    else if (typ_ == kTellicoHudba)
        typ = TypAudio;
    else if (typ_ == kTellicoKniha || typ_ == kTellicoKomiks)
        typ = TypKniha;
    if (typ == TypNenastaven) return;
    auto zp = std::make_unique<Zaznam>();
    zp->zdroj = zaznam_;
    TNMediaItem& z = zp->z;
    z.NastavTyp(typ);
    // The exactness flag starts fresh for each record, so znakyNahrazeny counts records, not
    // fields.
    presne_ = true;

    // What every type shares.
    Txt("title", z.Nazev);
    Mapuj("title", "Nazev");
    // Four spellings are accepted for the original title; the last one present and non-empty wins.
    for (const char* n : {"origtitle", "original-title", "orig-title", "original_title"}) {
        Mapuj(n, "PuvodniNazev");
        Txt(n, z.PuvodniNazev);
    }
    Seznam("genre", zp->kategorie);
    Mapuj("genre", "Kategorie");
    Seznam("keyword", zp->klicova);
    Mapuj("keyword", "Keywords");
    Txt("language", z.Jazyk, true);
    Mapuj("language", "Jazyk");
    Txt("nationality", z.ZemePuvodu, true);
    Mapuj("nationality", "ZemePuvodu");
    Txt("comments", z.Poznamka);
    Mapuj("comments", "Poznamka");
    Txt("plot", z.Popis);
    Mapuj("plot", "Popis");
    Mapuj("rating", "Hodnoceni");
    z.Hodnoceni = Hodnoceni("rating");
    Mapuj("pur_date", "DatumPorizeni");
    if (const std::string s = Prvni("pur_date"); !s.empty()) Datum(s, z.DatumPorizeni);
    Mapuj("pur_price", "PorizovaciCena");
    if (const std::string s = Prvni("pur_price"); !s.empty()) Castka(s, z.PorizovaciCena);
    // Created and modified dates are read without a mapping, and the loop at the end never counts
    // them as having no place.
    if (const std::string s = Prvni("cdate"); !s.empty()) Datum(s, z.Vytvoreno);
    if (const std::string s = Prvni("mdate"); !s.empty()) Datum(s, z.Zmeneno);
    // Barcode-like fields all go to EAN, the last non-empty one winning.
    for (const char* n : {"upc", "ean", "barcode"}) {
        Mapuj(n, "EAN");
        Txt(n, z.EAN);
    }
    Txt("url", z.Homepage);
    Mapuj("url", "Homepage");
    Txt("location", z.Umisteni);
    Mapuj("location", "Umisteni");
    // Every referenced picture identifier is kept for the record and noted in pouzite_, so its
    // image data is loaded later.
    if (const Hodnoty* h = Vezmi("cover"))
        for (const auto& r : *h)
            if (!r.empty() && !r[0].empty()) {
                zp->obaly.push_back(r[0]);
                pouzite_.insert(r[0]);
            }
    Mapuj("cover", "Obaly");
    // Reading id and loaned only marks them used: the entry's id and the borrowers section already
    // carry that information.
    Vezmi("id");
    Vezmi("loaned");
    // Medium is read once for all types, which marks it used; the book branch unmarks it because
    // books have no place for it.
    const std::string medium = Prvni("medium");

    if (typ == TypVideo) {
        TNMediaVideo& v = *z.Video;
        Mapuj("year", "DatumVydani");
        if (const std::string s = Prvni("year"); !s.empty()) Datum(s, z.DatumVydani);
        Txt("director", z.Interpret, true);
        Mapuj("director", "Interpret");
        if (const Hodnoty* h = Vezmi("cast"))
            for (const auto& r : *h) {
                // Rows hold actor and role; a row with both empty is skipped, but a role without
                // an actor is kept.
                if (r.empty() || (r[0].empty() && (r.size() < 2 || r[1].empty()))) continue;
                TNMediaVideoPostava& p = v.Postavy[v.Postavy.Pridej()];
                p.Herec = Text(r[0], &presne_);
                if (r.size() > 1) p.Postava = Text(r[1], &presne_);
            }
        Mapuj("cast", "Video.Postavy");
        Seznam("region", zp->regiony);
        Mapuj("region", "Video.Regiony");
        Seznam("subtitle", zp->titulky);
        Mapuj("subtitle", "Video.Titulky");
        Seznam("audio-track", zp->zvuky);
        Mapuj("audio-track", "Video.Zvuky");
        Mapuj("format", "Video.NormaObrazu");
        v.NormaObrazu = NormaObrazu(Prvni("format"));
        Mapuj("aspect-ratio", "Video.FormatObrazu");
        v.FormatObrazu = FormatObrazu(Prvni("aspect-ratio"));
        Mapuj("color", "Video.Barevny");
        if (const std::string c = Prvni("color"); !c.empty())
            v.Barevny = c.find("Black") == std::string::npos;
        Mapuj("running-time", "Video.Delka");
        // Only the leading number of the text is kept.
        v.Delka = Cele("running-time");
        Txt("studio", v.Distributor, true);
        Mapuj("studio", "Video.Distributor");
        Txt("producer", v.Producent, true);
        Mapuj("producer", "Video.Producent");
        Txt("writer", v.Scenar, true);
        Mapuj("writer", "Video.Scenar");
        Txt("composer", v.Hudba, true);
        Mapuj("composer", "Video.Hudba");
        Txt("imdb", v.WwwStrankyIMDB);
        Mapuj("imdb", "Video.WwwStrankyIMDB");
        if (!medium.empty()) {
            TNMediaVideoMedium& m = v.Media[v.Media.Pridej()];
            m.Typ = TypMedia(medium);
            // A medium name that TypMedia does not know stays as the medium's name text.
            if (m.Typ == 0) m.Nazev = Text(medium, &presne_);
        }
        Mapuj("medium", "Video.Media");
        // Either field set to the literal "true" marks the record as seen; other values leave it
        // unset.
        for (const char* n : {"seen", "watched"}) {
            Mapuj(n, "MamShlednuto");
            if (Prvni(n) == "true") z.MamShlednuto = true;
        }
    } else if (typ == TypAudio) {
        TNMediaAudio& a = *z.Audio;
        Mapuj("year", "DatumVydani");
        if (const std::string s = Prvni("year"); !s.empty()) Datum(s, z.DatumVydani);
        Txt("artist", z.Interpret, true);
        Mapuj("artist", "Interpret");
        Txt("label", a.Vydavatel, true);
        Mapuj("label", "Audio.Vydavatel");
        const Hodnoty* stopy = Vezmi("track");
        // One medium holds every track. It is also created when there is a medium but no tracks,
        // or tracks but no medium.
        if (!medium.empty() || stopy) {
            TNMediaAudioMedium& m = a.Media[a.Media.Pridej()];
            m.Typ = TypMedia(medium);
            if (m.Typ == 0) m.Nazev = Text(medium, &presne_);
            if (stopy)
                for (const auto& r : *stopy) {
                    if (r.empty()) continue;
                    TNMediaAudioStopa& s = m.Stopy[m.Stopy.Pridej()];
                    // Numbered by the count after adding, so tracks are numbered from 1 in file
                    // order.
                    s.Cislo = m.Stopy.Pocet();
                    s.Nazev = Text(r[0], &presne_);
                    if (r.size() > 1) s.Interpret = Text(r[1], &presne_);
                    // The third column is a length such as "4:37"; a length that does not parse
                    // leaves the track's length as it was.
                    if (r.size() > 2) Delka(r[2], s.DelkaMinuty, s.DelkaSekundy);
                }
        }
        Mapuj("medium", "Audio.Media");
        Mapuj("track", "Audio.Media.Stopy");
    } else {
        TNMediaKniha& k = *z.Kniha;
        Txt("author", z.Interpret, true);
        Mapuj("author", "Interpret");
        Mapuj("pub_year", "DatumVydani");
        if (const std::string s = Prvni("pub_year"); !s.empty()) Datum(s, z.DatumVydani);
        Mapuj("cr_year", "Kniha.DatumVydaniOriginalu");
        if (const std::string s = Prvni("cr_year"); !s.empty()) Datum(s, k.DatumVydaniOriginalu);
        Txt("publisher", k.Nakladatelstvi, true);
        Mapuj("publisher", "Kniha.Nakladatelstvi");
        Txt("isbn", k.ISBN);
        Mapuj("isbn", "Kniha.ISBN");
        Txt("translator", k.Prekladatel, true);
        Mapuj("translator", "Kniha.Prekladatel");
        Txt("illustrator", k.Ilustrator, true);
        Mapuj("illustrator", "Kniha.Ilustrator");
        Mapuj("pages", "Kniha.PocetStran");
        k.PocetStran = Cele("pages");
        // Only a positive leading number counts: "2nd" gives 2, while "First" gives 0 and is
        // reported as having no place. The mapping is written directly, because Mapuj would record
        // it even for a value that was not understood.
        if (hodnoty_.count("edition")) {
            const std::string s = Prvni("edition");
            const long e = std::strtol(s.c_str(), nullptr, 10);
            if (e > 0)
                k.CisloVydani = int32_t(e), d_.zprava.mapovani[Titulek("edition")] = "Kniha.CisloVydani";
            else
                Nepouzito("edition");
        }
        if (hodnoty_.count("binding")) {
            const std::string b = Prvni("binding");
            // Only these exact binding names are understood; any other binding is counted as
            // having no place.
            if (b == "Hardback")
                k.Desky = 1;
            else if (b == "Paperback" || b == "Trade Paperback")
                k.Desky = 2;
            else
                Nepouzito("binding");
            if (k.Desky) d_.zprava.mapovani[Titulek("binding")] = "Kniha.Desky";
        }
        if (hodnoty_.count("condition")) {
            // Only "New" has a place; any other condition is counted as having no place.
            if (Prvni("condition") == "New")
                k.StavKnihy = 1, d_.zprava.mapovani[Titulek("condition")] = "Kniha.StavKnihy";
            else
                Nepouzito("condition");
        }
        Mapuj("read", "MamShlednuto");
        z.MamShlednuto = Prvni("read") == "true";
        // Books have no medium field, so a medium value is reported as having no place.
        if (!medium.empty()) Nepouzito("medium");
    }

    // A field counts as having no place when nothing read it, or it was unmarked, and at least one
    // of its cells holds text; each record adds at most one to each field title.
    for (const auto& [n, p] : hodnoty_) {
        if (p.pouzito || n == "cdate" || n == "mdate") continue;
        const Hodnoty& h = p.h;
        bool prazdne = true;
        for (const auto& r : h)
            for (const auto& c : r)
                prazdne = prazdne && c.empty();
        if (!prazdne) ++d_.zprava.bezMista[Titulek(n)];
    }
    if (!presne_) ++d_.zprava.znakyNahrazeny;
    ++d_.zprava.pocet[typ];
    d_.zaznamy.push_back(std::move(zp));
}

bool Dokonci(Davka& d, XmlCtenar& x, TellicoCtenar& t) {
    // Entity declarations are checked first, so such a document fails as Entity rather than as
    // damaged. A parse error comes next; only then are the root and the collection type checked.
    if (x.Entita()) return Selhani(d, Chyba::Entity, x.Chyba());
    if (!x.Chyba().empty()) return Selhani(d, Chyba::Poskozeny, x.Chyba());
    if (!t.Tellico()) return Selhani(d, Chyba::NeniFormat, "not a Tellico document");
    if (t.Typ() != kTellicoVideo && t.Typ() != kTellicoHudba && t.Typ() != kTellicoKniha &&
        t.Typ() != kTellicoKomiks)
        return Selhani(d, Chyba::NeniFormat,
                       "a Tellico collection of type " + std::to_string(t.Typ()) +
                           " (only books, videos and music are taken)");
    return true;
}

} // namespace

std::string Base64Dekoduj(std::string_view s) {
    // The table maps each alphabet character to its 6-bit value and every other byte to -1.
    static const auto tab = [] {
        std::array<int8_t, 256> t{};
        t.fill(-1);
        const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            t[uint8_t(abc[i])] = int8_t(i);
        return t;
    }();
    std::string out;
    out.reserve(s.size() / 4 * 3);
    uint32_t v = 0;
    int bitu = 0;
    for (char c : s) {
        const int8_t x = tab[uint8_t(c)];
        // Skipping every byte outside the alphabet also skips line breaks inside the text.
        if (x < 0) continue; // whitespace, padding
        v = (v << 6) | uint32_t(x);
        bitu += 6;
        // Each character adds 6 bits, and a byte is emitted whenever 8 are ready. Four characters
        // give 24 bits, three bytes; a padded pair gives 12 bits, one byte, and the 4 spare bits
        // are dropped. Bits shifted out of the top of v are never needed again.
        if (bitu >= 8) {
            bitu -= 8;
            out.push_back(char((v >> bitu) & 0xff));
        }
    }
    return out;
}

bool NactiTellico(const std::string& cesta, Davka& d) {
    d = Davka();
    if (!ZkontrolujVstup(cesta, d)) return false;
    std::ifstream f(cesta, std::ios::binary);
    char hlavicka[4] = {};
    // Failing to read even one byte means an empty file.
    if (!f.read(hlavicka, 4) && f.gcount() == 0) return Selhani(d, Chyba::Prazdny, cesta + ": empty file");
    f.seekg(0);

    TellicoCtenar t(d);
    // kMaxText bounds any single text the parser gathers, which is where pictures come in base64.
    XmlCtenar x(t, kMaxText);
    if (std::memcmp(hlavicka, "PK", 2) == 0) {
        f.close();
        ZipCtenar zip;
        if (!zip.Otevri(cesta)) return Selhani(d, Chyba::Poskozeny, zip.Chyba());
        // tellico.xml is streamed chunk by chunk into the parser, at most kMaxXml unpacked; the
        // final call with an empty chunk and true ends the document.
        bool ok = zip.Cti("tellico.xml", kMaxXml, [&](std::string_view kus) { return x.Cti(kus, false); });
        if (ok) ok = x.Cti({}, true);
        // When the parser itself failed, Dokonci reports its message; otherwise the failure came
        // from the zip, which is reported as Bomba or Poskozeny.
        if (!ok && x.Chyba().empty())
            return Selhani(d, zip.Bomba() ? Chyba::Bomba : Chyba::Poskozeny, zip.Chyba());
        if (!Dokonci(d, x, t)) return false;
        // Referenced pictures that the XML did not embed are loaded from images/ in the archive,
        // only for identifiers that JeHoleJmenoSouboru accepts and only up to kMaxObrazek each. A
        // picture refused as a bomb is reported, and other missing ones surface in Vloz as
        // ObrazekChybi.
        for (const std::string& id : t.PouziteObrazky()) {
            if (d.obrazky.count(id) || !JeHoleJmenoSouboru(id)) continue;
            std::string data;
            if (zip.CtiCely("images/" + id, kMaxObrazek, data))
                d.obrazky[id] = std::move(data);
            else if (zip.Bomba())
                d.zprava.problemy.push_back({Problem::ObrazekOdmitnut, {}, id});
        }
    } else {
        // A plain XML file is parsed straight from the stream, so pictures can only come embedded.
        x.CtiProud(f);
        if (!Dokonci(d, x, t)) return false;
    }
    // A valid document without any record fails, which also drops its loans.
    if (d.zaznamy.empty()) return Selhani(d, Chyba::Prazdny, cesta + ": no records");
    return true;
}

} // namespace import

// ---- writing ----

namespace import {

namespace {

std::string Xml(std::string_view cp1250) {
    // Converts windows-1250 to UTF-8 and escapes it for text and double-quoted attributes. The
    // apostrophe is left as it is, so attributes must use double quotes.
    const std::string u = DoUtf8(cp1250);
    std::string o;
    o.reserve(u.size());
    for (char c : u) {
        switch (c) {
        case '&':
            o += "&amp;";
            break;
        case '<':
            o += "&lt;";
            break;
        case '>':
            o += "&gt;";
            break;
        case '"':
            o += "&quot;";
            break;
        default:
            // XML 1.0 has no place for the other control characters.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') o += c;
        }
    }
    return o;
}

std::vector<std::string> Rozdel(std::string_view s) {
    // Splits on ';', trims spaces and drops empty parts: "A; ;B" gives A and B.
    std::vector<std::string> out;
    while (!s.empty()) {
        const size_t p = s.find(';');
        std::string_view kus = s.substr(0, p);
        while (!kus.empty() && kus.front() == ' ')
            kus.remove_prefix(1);
        while (!kus.empty() && kus.back() == ' ')
            kus.remove_suffix(1);
        if (!kus.empty()) out.emplace_back(kus);
        if (p == std::string_view::npos) break;
        s.remove_prefix(p + 1);
    }
    return out;
}

std::string Iso(const TNDatumCas& d) {
    char b[32];
    // 2 May 1999 gives "1999-05-02".
    std::snprintf(b, sizeof b, "%04u-%02u-%02u", unsigned(d.Rok), unsigned(d.Mesic), unsigned(d.Den));
    return b;
}

// Collects an entry's child elements at fixed indentation; every method writes nothing for an
// empty value.
class Zapis {
  public:
    void Pole(const char* n, std::string_view cp1250) {
        if (!cp1250.empty()) x_ += std::string("   <") + n + ">" + Xml(cp1250) + "</" + n + ">\n";
    }
    // Written as is, so callers pass text that is already escaped UTF-8, as the colour value
    // "Black &amp; White" is.
    void PoleUtf8(const char* n, const std::string& utf8) {
        if (!utf8.empty()) x_ += std::string("   <") + n + ">" + utf8 + "</" + n + ">\n";
    }
    // Writes the plural wrapper around single items, the shape the reader stores under the item's
    // name.
    void Vice(const char* n, const std::vector<std::string>& cp1250) {
        if (cp1250.empty()) return;
        x_ += std::string("   <") + n + "s>\n";
        for (const auto& v : cp1250)
            x_ += std::string("    <") + n + ">" + Xml(v) + "</" + n + ">\n";
        x_ += std::string("   </") + n + "s>\n";
    }
    // Each row becomes an element of column children, which the reader reads back as a table row.
    void Tabulka(const char* n, const std::vector<std::vector<std::string>>& radky) {
        if (radky.empty()) return;
        x_ += std::string("   <") + n + "s>\n";
        for (const auto& r : radky) {
            x_ += std::string("    <") + n + ">\n";
            for (const auto& c : r)
                x_ += "     <column>" + Xml(c) + "</column>\n";
            x_ += std::string("    </") + n + ">\n";
        }
        x_ += std::string("   </") + n + "s>\n";
    }
    // Returned by reference, so ZapisTellico appends the header and closing sections to the same
    // buffer.
    std::string& Text() { return x_; }

  private:
    std::string x_;
};

std::vector<std::string> Nazvy(const TNCiselnik& c, const std::vector<int32_t>& ids) {
    std::vector<std::string> out;
    // Identifiers no longer in the code list are skipped.
    for (int32_t id : ids)
        if (const int32_t i = c.IndexPodleId(id); i >= 0) out.emplace_back(c[i].Nazev.View());
    return out;
}

// Katalix media with no counterpart give nullptr, and then no medium is written.
const char* MediumTellica(int32_t typ, int32_t katalix) {
    if (typ == TypVideo) switch (katalix) {
        case 3:
            return "VCD";
        case 4:
            return "DVD";
        case 6:
            return "Blu-ray";
        case 7:
            return "HD DVD";
        case 10:
            return "VHS";
        }
    if (typ == TypAudio) switch (katalix) {
        case 1:
            return "Compact Disc";
        case 4:
            return "DVD";
        case 11:
            return "Cassette";
        case 12:
            return "Vinyl";
        }
    return nullptr;
}

void BezMista(Zprava& z, const char* pole, bool ma) {
    if (ma) ++z.bezMista[pole];
}

} // namespace

std::vector<int32_t> TypyKatalogu(const TNMediaList& k) {
    // Lists which of the video, audio and book types have live records, in that order.
    bool je[4] = {};
    for (const auto& z : k.Zaznamy)
        if (!z->Smazano && z->Typ >= TypAudio && z->Typ <= TypKniha) je[z->Typ] = true;
    std::vector<int32_t> out;
    for (int32_t t : {TypVideo, TypAudio, TypKniha})
        if (je[t]) out.push_back(t);
    return out;
}

bool ZapisTellico(TNMediaList& k, int32_t typ, const std::string& cesta, Zprava& zp, std::string& chyba) {
    // Any type other than video or audio is written as a book collection.
    const int tellico = typ == TypVideo ? kTellicoVideo : typ == TypAudio ? kTellicoHudba : kTellicoKniha;
    const std::string slozka = k.VratSlozkuObalu();
    ZipZapisovac zip;
    Zapis w;
    std::string& x = w.Text();
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico V11.0//EN' "
         "'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n"
         "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n";
    std::string nazev = k.Nazev.Str();
    // A catalogue without a name is exported under the name "Katalix".
    if (nazev.empty()) nazev = ZUtf8("Katalix");
    x += " <collection title=\"" + Xml(nazev) + "\" type=\"" + std::to_string(tellico) + "\">\n";
    // Tellico's own fields of the collection type, and the original title, which it lacks.
    x += "  <fields>\n   <field name=\"_default\"/>\n"
         "   <field name=\"origtitle\" title=\"Original Title\" category=\"General\" type=\"1\" flags=\"0\" "
         "format=\"1\"/>\n  </fields>\n";
    std::string obrazky, dluznici;
    std::map<std::string, std::string> pujckyPodleJmena;
    std::set<std::string> ulozeneObrazky;
    // Entries are numbered from 1 in export order; loans refer to these numbers through entryRef.
    int32_t id = 0;
    for (const auto& p : k.Zaznamy) {
        const TNMediaItem& z = *p;
        if (z.Smazano || z.Typ != typ) continue;
        ++id;
        x += "  <entry id=\"" + std::to_string(id) + "\">\n";
        w.Pole("title", z.Nazev.View());
        w.Pole("origtitle", z.PuvodniNazev.View());
        // Interpret is split once and written as director, artist or author, depending on the
        // type.
        const auto lide = Rozdel(z.Interpret.View());
        w.Vice("genre", Nazvy(k.Kategorie, z.Kategorie));
        w.Vice("keyword", Nazvy(k.KeyWords, z.Keywords));
        w.Vice("language", Rozdel(z.Jazyk.View()));
        w.Pole("comments", z.Poznamka.View());
        w.Pole("plot", z.Popis.View());
        // Per cent back to a 1..5 rating: 80 gives 90/20, which is 4; 5 gives 0, clamped to 1.
        if (z.Hodnoceni > 0) w.PoleUtf8("rating", std::to_string(std::clamp((z.Hodnoceni + 10) / 20, 1, 5)));
        w.PoleUtf8("pur_date", Iso(z.DatumPorizeni));
        if (z.PorizovaciCena > 0) {
            char b[32];
            // Haléře as a decimal price: 12999 gives "129.99".
            std::snprintf(b, sizeof b, "%d.%02d", z.PorizovaciCena / 100, z.PorizovaciCena % 100);
            w.PoleUtf8("pur_price", b);
        }
        // A zero year gives an empty string, so no year element is written.
        const std::string rok = z.DatumVydani.Rok > 0 ? std::to_string(z.DatumVydani.Rok) : std::string();
        if (typ == TypVideo) {
            const TNMediaVideo& v = *z.Video;
            w.PoleUtf8("year", rok);
            w.Vice("director", lide);
            w.Vice("nationality", Rozdel(z.ZemePuvodu.View()));
            std::vector<std::vector<std::string>> herci;
            for (const auto& h : v.Postavy)
                herci.push_back({h->Herec.Str(), h->Postava.Str()});
            w.Tabulka("cast", herci);
            if (v.Media.Pocet() > 0)
                if (const char* m = MediumTellica(typ, v.Media[0].Typ)) w.PoleUtf8("medium", m);
            if (v.Delka > 0) w.PoleUtf8("running-time", std::to_string(v.Delka));
            w.Vice("studio", Rozdel(v.Distributor.View()));
            w.Vice("producer", Rozdel(v.Producent.View()));
            w.Vice("writer", Rozdel(v.Scenar.View()));
            w.Vice("composer", Rozdel(v.Hudba.View()));
            if (v.NormaObrazu == 1 || v.NormaObrazu == 2)
                w.PoleUtf8("format", v.NormaObrazu == 1 ? "PAL" : "SECAM");
            // Indexed by FormatObrazu, so 1..3 map to the ratios that FormatObrazu reads back.
            static const char* const pomery[] = {"", "4:3", "16:9", "16:10"};
            if (v.FormatObrazu >= 1 && v.FormatObrazu <= 3) {
                x += "   <aspect-ratios>\n    <aspect-ratio>";
                x += pomery[v.FormatObrazu];
                x += "</aspect-ratio>\n   </aspect-ratios>\n";
            }
            w.PoleUtf8("color", v.Barevny ? "Color" : "Black &amp; White");
            // Only the first region whose name starts with a digit and a dot is written, as
            // "Region N", the form IdRegionu matches on import.
            for (const auto& r : Nazvy(k.Regiony, v.Regiony))
                if (!r.empty() && r[0] >= '0' && r[0] <= '8' && r[1] == '.') {
                    w.PoleUtf8("region", std::string("Region ") + r[0]);
                    break;
                }
            w.Vice("subtitle", Nazvy(k.Titulky, v.Titulky));
            w.Vice("audio-track", Nazvy(k.Zvuky, v.Zvuky));
            // Video fields with no Tellico counterpart are counted when they hold text.
            BezMista(zp, "Video.WwwStrankyIMDB", !v.WwwStrankyIMDB.View().empty());
            BezMista(zp, "Video.Namet", !v.Namet.View().empty());
            BezMista(zp, "Video.Kamera", !v.Kamera.View().empty());
            BezMista(zp, "Video.Zvuk", !v.Zvuk.View().empty());
        } else if (typ == TypAudio) {
            const TNMediaAudio& a = *z.Audio;
            w.PoleUtf8("year", rok);
            w.Vice("artist", lide);
            w.Vice("label", Rozdel(a.Vydavatel.View()));
            if (a.Media.Pocet() > 0)
                if (const char* m = MediumTellica(typ, a.Media[0].Typ)) w.PoleUtf8("medium", m);
            std::vector<std::vector<std::string>> stopy;
            // Tracks of every medium are written as one list. Lengths are written as m:ss only
            // when not zero, which Delka reads back.
            for (const auto& m : a.Media)
                for (const auto& s : m->Stopy) {
                    char d[32] = "";
                    if (s->DelkaMinuty > 0 || s->DelkaSekundy > 0)
                        std::snprintf(d, sizeof d, "%d:%02d", s->DelkaMinuty, s->DelkaSekundy);
                    stopy.push_back({s->Nazev.Str(), s->Interpret.Str(), d});
                }
            w.Tabulka("track", stopy);
            BezMista(zp, "ZemePuvodu", !z.ZemePuvodu.View().empty());
        } else {
            const TNMediaKniha& b = *z.Kniha;
            w.Vice("author", lide);
            w.PoleUtf8("pub_year", rok);
            TNDatumCas vychozi;
            vychozi.Nastav(1, 1, 1980);
            if (b.DatumVydaniOriginalu.Rok > 0 &&
                !(b.DatumVydaniOriginalu.Den == 1 && b.DatumVydaniOriginalu.Mesic == 1 &&
                  b.DatumVydaniOriginalu.Rok == 1980))
                w.Vice("cr_year", {std::to_string(b.DatumVydaniOriginalu.Rok)});
            w.Pole("publisher", b.Nakladatelstvi.View());
            w.Pole("isbn", b.ISBN.View());
            w.Vice("translator", Rozdel(b.Prekladatel.View()));
            if (b.PocetStran > 0) w.PoleUtf8("pages", std::to_string(b.PocetStran));
            // Edition 1 is not written, only editions above it.
            if (b.CisloVydani > 1) w.PoleUtf8("edition", std::to_string(b.CisloVydani));
            if (b.Desky == 1 || b.Desky == 2) w.PoleUtf8("binding", b.Desky == 1 ? "Hardback" : "Paperback");
            if (b.StavKnihy == 1) w.PoleUtf8("condition", "New");
            if (z.MamShlednuto) w.PoleUtf8("read", "true");
            BezMista(zp, "ZemePuvodu", !z.ZemePuvodu.View().empty());
            BezMista(zp, "Kniha.Ilustrator", !b.Ilustrator.View().empty());
        }
        // The first cover is Tellico's cover; it has no place for more.
        for (int32_t i = 0; i < z.Obaly.Pocet(); ++i) {
            // A cover's file comes from the covers folder when its name is a bare file name;
            // otherwise, or when reading fails, the stored thumbnail is used.
            const TNMediaObal& o = z.Obaly[i];
            if (i > 0) {
                ++zp.bezMista["Obaly (more than one)"];
                break;
            }
            std::string data;
            const std::string jmeno = o.Soubor.Str();
            if (!slozka.empty() && JeHoleJmenoSouboru(jmeno))
                NactiCelySoubor(slozka + jmeno, data, kMaxObrazek);
            if (data.empty()) data = o.Nahled.Str(); // the thumbnail rather than nothing
            int32_t sirka = 0, vyska = 0;
            // Data whose JPEG size cannot be read is reported and the cover skipped, so the image
            // element can always state width and height.
            if (data.empty() || !jpeg::Rozmery(data, sirka, vyska)) {
                zp.problemy.push_back({Problem::ObalNelzeCist, DoUtf8(z.Nazev.View()), DoUtf8(jmeno)});
                continue;
            }
            // Record id and cover index make the identifier; the set keeps a repeated identifier
            // from being stored twice.
            const std::string idObrazku =
                "katalix-" + std::to_string(z.Id) + "-" + std::to_string(i) + ".jpeg";
            w.PoleUtf8("cover", idObrazku);
            if (ulozeneObrazky.insert(idObrazku).second) {
                obrazky += "   <image format=\"JPEG\" id=\"" + idObrazku + "\" width=\"" +
                           std::to_string(sirka) + "\" height=\"" + std::to_string(vyska) + "\"/>\n";
                zip.Pridej("images/" + idObrazku, std::move(data), false);
                ++zp.obalu;
            }
        }
        // Only a loan that is found and not yet returned is written. Loans are grouped by borrower
        // name, so each borrower element holds all of that person's loans.
        if (z.Pujceno) {
            const int32_t pi = k.Pujcky.IndexPujcky(z.IdPujcky);
            if (pi >= 0 && !k.Pujcky[pi].Vraceno) {
                const TNMediaPujcka& pu = k.Pujcky[pi];
                w.PoleUtf8("loaned", "true");
                pujckyPodleJmena[pu.CeleJmeno.Str()] +=
                    "   <loan uid=\"katalix-loan-" + std::to_string(pu.Id) + "\" entryRef=\"" +
                    std::to_string(id) + "\" loanDate=\"" + Iso(pu.PujcenoDne) + "\" dueDate=\"" +
                    Iso(pu.MaVratitDne) + "\">" + Xml(pu.Poznamka.View()) + "</loan>\n";
                ++zp.pujcek;
            }
        }
        x += "  </entry>\n";
        // Fields that any type can have but Tellico cannot hold are counted per record when they
        // have a value.
        BezMista(zp, "Kod", !z.Kod.View().empty());
        BezMista(zp, "EAN", !z.EAN.View().empty());
        BezMista(zp, "Umisteni", !z.Umisteni.View().empty());
        BezMista(zp, "Homepage", !z.Homepage.View().empty());
        BezMista(zp, "FanClubHomepage", !z.FanClubHomepage.View().empty());
        BezMista(zp, "NaSeznamuPrani", z.NaSeznamuPrani);
        ++zp.pocet[typ];
    }
    // The images section follows the entries, so a reader learns the referenced identifiers before
    // the image data.
    if (!obrazky.empty()) x += "  <images>\n" + obrazky + "  </images>\n";
    x += " </collection>\n";
    if (!pujckyPodleJmena.empty()) {
        x += " <borrowers>\n";
        int32_t b = 0;
        // Borrowers come out in name order, since the map is sorted, and are numbered from 1.
        for (const auto& [jmeno, pujcky] : pujckyPodleJmena)
            x += "  <borrower name=\"" + Xml(jmeno) + "\" uid=\"katalix-borrower-" + std::to_string(++b) +
                 "\">\n" + pujcky + "  </borrower>\n";
        x += " </borrowers>\n";
    }
    x += "</tellico>\n";
    // The document goes into the archive as tellico.xml, beside the images, and Uloz writes the
    // archive to cesta, reporting failure through chyba.
    zip.Pridej("tellico.xml", std::move(x));
    return zip.Uloz(cesta, chyba);
}

} // namespace import
