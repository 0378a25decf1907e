// GCstar's .gcs collections (films, music, books): an XML file whose items hold their simple
// fields as attributes and their lists as <line><col> tables, with the pictures in a folder
// "<name>_pictures" beside it.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/io/Soubor.h"
#include "core/media/TNMediaList.h"
#include "import/Import.h"
#include "import/Xml.h"

namespace import {

namespace fs = std::filesystem;

namespace {

using Tabulka = std::vector<std::vector<std::string>>;

// Receives the XML elements in document order and tracks their depth. Depth 0 is <collection> with
// its type attribute, depth 1 an <item> with its simple fields as attributes, depth 2 an item's
// child elements, depth 3 <line> and depth 4 <col>. Child texts and line tables collect in deti_,
// and at the item's end Preved turns everything into one record. Items of a root other than
// <collection> are ignored.
class GCstarCtenar final : public XmlUdalosti {
  public:
    explicit GCstarCtenar(Davka& d) : d_(d) {}

    void Zacatek(std::string_view jmeno, const char** a) override {
        // h is the depth of this element before counting it, so the root is 0. Konec decrements
        // first and so sees the same depth.
        const size_t h = hloubka_++;
        if (h == 0) {
            koren_ = jmeno == "collection";
            for (const char** p = a; p && *p; p += 2)
                if (std::strcmp(p[0], "type") == 0) typ_ = p[1];
        } else if (h == 1 && jmeno == "item" && koren_) {
            atributy_.clear();
            deti_.clear();
            for (const char** p = a; p && *p; p += 2)
                atributy_[p[0]] = p[1];
            vItem_ = true;
        } else if (vItem_ && h == 3 && jmeno == "line")
            radek_.clear();
    }

    void Konec(std::string_view jmeno, std::string& text) override {
        const size_t h = --hloubka_;
        if (!vItem_) return;
        if (h == 4 && jmeno == "col")
            radek_.push_back(std::move(text));
        else if (h == 3 && jmeno == "line")
            tabulka_.push_back(std::move(radek_));
        else if (h == 2) {
            // A child with lines stores its table, and a child with only text becomes a 1×1 table.
            // A child with neither is not stored. tabulka_ is cleared so that the next child
            // starts empty.
            if (!tabulka_.empty())
                deti_[std::string(jmeno)] = std::move(tabulka_);
            else if (!text.empty())
                deti_[std::string(jmeno)] = Tabulka{{std::move(text)}};
            tabulka_.clear();
        } else if (h == 1 && jmeno == "item") {
            Preved();
            vItem_ = false;
        }
    }

    bool Koren() const { return koren_; }
    const std::string& Typ() const { return typ_; }
    const std::set<std::string>& Obrazky() const { return obrazky_; }

  private:
    // Marks the name as used even when it is missing, so the end-of-item report does not count it
    // as unplaced. D does the same for children.
    std::string A(const char* n) {
        pouzite_.insert(n);
        const auto it = atributy_.find(n);
        return it == atributy_.end() ? std::string() : it->second;
    }
    const Tabulka* D(const char* n) {
        pouzite_.insert(n);
        const auto it = deti_.find(n);
        return it == deti_.end() ? nullptr : &it->second;
    }
    // Joins one column of a child table, skipping empty cells. Audio lines {{"cs", "DD"}, {"en",
    // "DTS"}} give "cs; en".
    std::string Sloupec(const char* n, size_t sloupec = 0, const char* oddelovac = "; ") {
        std::string s;
        if (const Tabulka* t = D(n))
            for (const auto& r : *t)
                if (r.size() > sloupec && !r[sloupec].empty()) s += (s.empty() ? "" : oddelovac) + r[sloupec];
        return s;
    }
    void Seznam(const char* n, std::vector<std::string>& out) {
        if (const Tabulka* t = D(n))
            for (const auto& r : *t)
                if (!r.empty() && !r[0].empty()) out.push_back(Text(r[0]).Str());
    }
    // Empty text leaves the target unchanged, so of "comment" and "comments" the later non-empty
    // one wins.
    void Txt(const std::string& s, TNString& cil) {
        if (!s.empty()) cil = Text(s, &presne_);
    }
    // Records the name → field pair only when this item has that attribute or child. Later items
    // overwrite the same entry.
    void Mapuj(const char* n, const char* kam) {
        if (atributy_.count(n) || deti_.count(n)) d_.zprava.mapovani[n] = kam;
    }
    void Preved();

    Davka& d_;
    size_t hloubka_ = 0;
    bool koren_ = false, vItem_ = false, presne_ = true;
    std::string typ_;
    std::map<std::string, std::string> atributy_;
    std::map<std::string, Tabulka> deti_;
    Tabulka tabulka_;
    std::vector<std::string> radek_;
    std::set<std::string> pouzite_, obrazky_;
};

// GCstar writes times as "115 min", "1 h 55 min" or a bare number of minutes.
int32_t Minuty(const std::string& s) {
    // Digits accumulate. An 'h' closes the hours, any other non-space character after digits
    // closes the minutes, and a trailing number counts as minutes. "1 h 55 min" gives 60 + 55 =
    // 115, and "115 min" and "90" give 115 and 90.
    int32_t h = 0, m = 0, cislo = 0;
    bool ma = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            cislo = cislo * 10 + (s[i] - '0');
            ma = true;
        } else if (ma && (s[i] == 'h' || s[i] == 'H')) {
            h = cislo, cislo = 0, ma = false;
        } else if (ma && s[i] != ' ') {
            m = cislo, cislo = 0, ma = false;
        }
    }
    if (ma) m = cislo;
    return h * 60 + m;
}

void GCstarCtenar::Preved() {
    int32_t typ = typ_ == "GCfilms"    ? TypVideo
                  : typ_ == "GCmusics" ? TypAudio
                  : typ_ == "GCbooks"  ? TypKniha
                                       : 0;
    // Other collection types build no record; NactiGCstar refuses them afterwards.
    if (!typ) return;
    // The used names and the exactness flag are per item.
    pouzite_.clear();
    presne_ = true;
    auto zp = std::make_unique<Zaznam>();
    TNMediaItem& z = zp->z;
    z.NastavTyp(typ);
    zp->zdroj = A("id");
    Txt(A("title"), z.Nazev);
    Mapuj("title", "Nazev");
    Txt(A("original"), z.PuvodniNazev);
    Mapuj("original", "PuvodniNazev");
    Seznam("genre", zp->kategorie);
    Mapuj("genre", "Kategorie");
    Seznam("tags", zp->klicova);
    Mapuj("tags", "Keywords");
    Mapuj("rating", "Hodnoceni");
    // GCstar ratings are passed as a 0–10 scale to Procenta.
    z.Hodnoceni = Procenta(A("rating"), 0, 10);
    Mapuj("comment", "Poznamka");
    Mapuj("comments", "Poznamka");
    Txt(Sloupec("comment"), z.Poznamka);
    Txt(Sloupec("comments"), z.Poznamka);
    Txt(A("location"), z.Umisteni);
    Mapuj("location", "Umisteni");
    Mapuj("added", "DatumPorizeni");
    // An acquisition date is preferred over "added", and the "acquisition" mapping is recorded
    // only when it is used.
    if (const std::string s = A("acquisition"); !s.empty())
        Datum(s, z.DatumPorizeni), d_.zprava.mapovani["acquisition"] = "DatumPorizeni";
    else if (const std::string s2 = A("added"); !s2.empty())
        Datum(s2, z.DatumPorizeni);
    if (const std::string s = A("purchaseprice"); !s.empty()) Castka(s, z.PorizovaciCena);
    Mapuj("purchaseprice", "PorizovaciCena");
    // Films keep the link in "webPage", the other types in "web".
    const std::string web = A(typ == TypVideo ? "webPage" : "web");
    Txt(web, z.Homepage);
    Mapuj(typ == TypVideo ? "webPage" : "web", "Homepage");
    const std::string format = A("format");
    A("favourite"); // no place: reported below when set
    // Taken out of the used names again, so a set favourite is counted as unplaced, while "0" or
    // empty is ignored by `nic` below.
    pouzite_.erase("favourite");
    for (const char* n : {"image", "cover"}) {
        const std::string obr = A(n);
        if (obr.empty()) continue;
        // Only the bare name counts: the picture is looked for in the collection's own folders.
        const std::string jmeno = fs::path(obr).filename().string();
        // Only a bare file name is kept. The names collect in obrazky_ for NactiGCstar to load.
        if (JeHoleJmenoSouboru(jmeno)) {
            zp->obaly.push_back(jmeno);
            obrazky_.insert(jmeno);
        }
        Mapuj(n, "Obaly");
    }
    // "none" means not lent. The loan is tied to the record through the source id.
    if (const std::string b = A("borrower"); !b.empty() && b != "none") {
        Pujcka p;
        p.zdroj = zp->zdroj;
        p.jmeno = Text(b).Str();
        Datum(A("lendDate"), p.pujceno);
        d_.pujcky.push_back(p);
    }
    // Read only to mark the loan attributes as used, so they are never reported as unplaced.
    A("lendDate");
    A("borrowings");
    A("borrower");

    if (typ == TypVideo) {
        TNMediaVideo& v = *z.Video;
        Txt(A("director"), z.Interpret);
        Mapuj("director", "Interpret");
        for (const char* n : {"date", "release"}) {
            Mapuj(n, "DatumVydani");
            if (const std::string s = A(n); !s.empty()) Datum(s, z.DatumVydani);
        }
        Mapuj("time", "Video.Delka");
        v.Delka = Minuty(A("time"));
        std::string zeme = A("country");
        // " / " separators become "; ", as in "USA / UK" to "USA; UK".
        for (size_t p; (p = zeme.find(" / ")) != std::string::npos;)
            zeme.replace(p, 3, "; ");
        Txt(zeme, z.ZemePuvodu);
        Mapuj("country", "ZemePuvodu");
        Txt(Sloupec("synopsis"), z.Popis);
        Mapuj("synopsis", "Popis");
        if (const Tabulka* t = D("actors"))
            for (const auto& r : *t) {
                if (r.empty()) continue;
                auto& h = v.Postavy[v.Postavy.Pridej()];
                h.Herec = Text(r[0], &presne_);
                if (r.size() > 1) h.Postava = Text(r[1], &presne_);
            }
        Mapuj("actors", "Video.Postavy");
        Txt(Sloupec("audio"), z.Jazyk);
        Mapuj("audio", "Jazyk");
        Seznam("subt", zp->titulky);
        Mapuj("subt", "Video.Titulky");
        Txt(A("producer"), v.Producent);
        Mapuj("producer", "Video.Producent");
        Txt(A("composer"), v.Hudba);
        Mapuj("composer", "Video.Hudba");
        Txt(A("writer"), v.Scenar);
        Mapuj("writer", "Video.Scenar");
        Mapuj("video", "Video.NormaObrazu");
        v.NormaObrazu = NormaObrazu(A("video"));
        if (!format.empty()) {
            auto& m = v.Media[v.Media.Pridej()];
            if (!(m.Typ = TypMedia(format))) m.Nazev = Text(format, &presne_);
        }
        Mapuj("format", "Video.Media");
        A("format");
        Mapuj("seen", "MamShlednuto");
        z.MamShlednuto = A("seen") == "1";
    } else if (typ == TypAudio) {
        TNMediaAudio& a = *z.Audio;
        Txt(A("artist"), z.Interpret);
        Mapuj("artist", "Interpret");
        Mapuj("release", "DatumVydani");
        if (const std::string s = A("release"); !s.empty()) Datum(s, z.DatumVydani);
        Txt(A("label"), a.Vydavatel);
        Mapuj("label", "Audio.Vydavatel");
        const Tabulka* stopy = D("tracks");
        // A medium is created when there is a format or a tracks table. Track rows need at least a
        // number and a title; a third column is the length.
        if (!format.empty() || stopy) {
            auto& m = a.Media[a.Media.Pridej()];
            if (!(m.Typ = TypMedia(format)) && !format.empty()) m.Nazev = Text(format, &presne_);
            if (stopy)
                for (const auto& r : *stopy) {
                    if (r.size() < 2) continue;
                    auto& s = m.Stopy[m.Stopy.Pridej()];
                    s.Cislo = std::atoi(r[0].c_str());
                    s.Nazev = Text(r[1], &presne_);
                    if (r.size() > 2) Delka(r[2], s.DelkaMinuty, s.DelkaSekundy);
                }
        }
        A("format");
        Mapuj("format", "Audio.Media");
        Mapuj("tracks", "Audio.Media.Stopy");
        Txt(A("origin"), z.ZemePuvodu);
        Mapuj("origin", "ZemePuvodu");
    } else {
        TNMediaKniha& k = *z.Kniha;
        Txt(Sloupec("authors"), z.Interpret);
        Mapuj("authors", "Interpret");
        Mapuj("publication", "DatumVydani");
        if (const std::string s = A("publication"); !s.empty()) Datum(s, z.DatumVydani);
        Txt(A("publisher"), k.Nakladatelstvi);
        Mapuj("publisher", "Kniha.Nakladatelstvi");
        Txt(A("isbn"), k.ISBN);
        Mapuj("isbn", "Kniha.ISBN");
        Txt(A("translator"), k.Prekladatel);
        Mapuj("translator", "Kniha.Prekladatel");
        Txt(A("language"), z.Jazyk);
        Mapuj("language", "Jazyk");
        Mapuj("pages", "Kniha.PocetStran");
        k.PocetStran = std::atoi(A("pages").c_str());
        // Only a positive edition number is kept. Otherwise the name is removed from the used set,
        // so non-numeric edition text is reported as unplaced.
        if (const long e = std::atol(A("edition").c_str()); e > 0) {
            k.CisloVydani = int32_t(e);
            Mapuj("edition", "Kniha.CisloVydani");
        } else
            pouzite_.erase("edition");
        Txt(Sloupec("description"), z.Popis);
        Mapuj("description", "Popis");
        Mapuj("read", "MamShlednuto");
        z.MamShlednuto = A("read") == "1";
        // Books have no place for the format, so a set format is reported as unplaced.
        pouzite_.erase("format");
    }
    // "" and "0" count as not set, so flags such as seen="0" are not reported.
    auto nic = [](const std::string& s) { return s.empty() || s == "0"; };
    for (const auto& [n, v] : atributy_)
        if (!pouzite_.count(n) && !nic(v)) ++d_.zprava.bezMista[n];
    for (const auto& [n, t] : deti_)
        if (!pouzite_.count(n) && !t.empty()) ++d_.zprava.bezMista[n];
    if (!presne_) ++d_.zprava.znakyNahrazeny;
    ++d_.zprava.pocet[typ];
    d_.zaznamy.push_back(std::move(zp));
}

} // namespace

// Checks run in order: entities first, then XML errors, then the root, then the collection type,
// then an empty result. Pictures are loaded only after all of them pass.
bool NactiGCstar(const std::string& cesta, Davka& d) {
    d = Davka();
    if (!ZkontrolujVstup(cesta, d)) return false;
    std::ifstream f(cesta, std::ios::binary);
    GCstarCtenar g(d);
    XmlCtenar x(g, kMaxText);
    x.CtiProud(f);
    if (x.Entita()) return Selhani(d, Chyba::Entity, x.Chyba());
    if (!x.Chyba().empty()) return Selhani(d, Chyba::Poskozeny, x.Chyba());
    if (!g.Koren()) return Selhani(d, Chyba::NeniFormat, "not a GCstar collection");
    if (g.Typ() != "GCfilms" && g.Typ() != "GCmusics" && g.Typ() != "GCbooks")
        return Selhani(d, Chyba::NeniFormat,
                       "a GCstar collection of type " + g.Typ() + " (only films, music and books are taken)");
    if (d.zaznamy.empty()) return Selhani(d, Chyba::Prazdny, cesta + ": no records");
    // The pictures folder GCstar keeps beside the collection, then the collection's own folder.
    const fs::path p(cesta);
    // For "dir/filmy.gcs" the folders are "dir/filmy_pictures", then "dir". For each picture the
    // first readable copy wins; a picture found in neither folder is simply left out.
    const fs::path slozky[] = {p.parent_path() / (p.stem().string() + "_pictures"), p.parent_path()};
    for (const std::string& jmeno : g.Obrazky())
        for (const fs::path& s : slozky) {
            std::string data;
            if (NactiCelySoubor((s / jmeno).string(), data, kMaxObrazek) == VysledekCteni::Ok) {
                d.obrazky[jmeno] = std::move(data);
                break;
            }
        }
    return true;
}

} // namespace import
