/*
 * Reads CSV text into rows of UTF-8 fields and turns the rows into the media records of a batch.
 * RozlozCsv refuses binary data, picks the encoding (UTF-8 with a BOM, plain UTF-8, or
 * windows-1250 converted to UTF-8), guesses the delimiter and splits the text. RozlozCsvJako
 * repeats the split with the user's choices. The column keys come either from a recognised header
 * (ZnamaHlavicka) or from a mapping file (NactiMapu), one key per header column. PrevedCsv then
 * applies them to every row after the header and tallies unplaced columns and replaced characters
 * in the batch's report. NactiCsv chains these steps and clears the records on any failure.
 */
#include "import/Csv.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/io/Soubor.h"
#include "core/text/Cp1250.h"

namespace import {

namespace fs = std::filesystem;

// The entry with the empty key means "not converted". The other keys are the ones NactiMapu
// accepts and PrevedCsv dispatches on. The table is built once, as a function-local static.
const std::vector<CilCsv>& CileCsv() {
    static const std::vector<CilCsv> c = {
        {"", "(nepřevádět)"},
        {"Nazev", "Název"},
        {"PuvodniNazev", "Původní název"},
        {"Interpret", "Interpret / režie / autor"},
        {"Rok", "Rok vydání"},
        {"DatumVydani", "Datum vydání"},
        {"Kategorie", "Kategorie"},
        {"Keywords", "Klíčová slova"},
        {"Jazyk", "Jazyk"},
        {"ZemePuvodu", "Země původu"},
        {"Poznamka", "Poznámka"},
        {"Popis", "Popis"},
        {"EAN", "EAN"},
        {"Kod", "Označení"},
        {"Umisteni", "Umístění"},
        {"Homepage", "Web"},
        {"Hodnoceni", "Hodnocení (%)"},
        {"Hodnoceni5", "Hodnocení (1–5)"},
        {"Hodnoceni10", "Hodnocení (1–10)"},
        {"DatumPorizeni", "Datum pořízení"},
        {"PorizovaciCena", "Pořizovací cena"},
        {"Medium", "Médium"},
        {"Postavy", "Herci (herec:postava|...)"},
        {"Delka", "Délka (min)"},
        {"Distributor", "Distributor"},
        {"Producent", "Producent"},
        {"Scenar", "Scénář"},
        {"Hudba", "Hudba"},
        {"Stopy", "Stopy (název:interpret:délka|...)"},
        {"Vydavatel", "Vydavatel"},
        {"Nakladatelstvi", "Nakladatelství"},
        {"ISBN", "ISBN"},
        {"PocetStran", "Počet stran"},
        {"Prekladatel", "Překladatel"},
        {"RokOriginalu", "Rok vydání originálu"},
    };
    return c;
}

namespace {

// Checks only the bit patterns. A lead byte announces 0–3 continuation bytes (110xxxxx gives 1,
// 1110xxxx gives 2, 11110xxx gives 3), and each continuation byte must be 10xxxxxx and lie inside
// the string. For example, "\xC3\xA1" passes, but a lone 0x9A fails because its top bits match no
// lead form.
bool PlatneUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0) return false;
        for (int k = 1; k <= n; ++k)
            if (i + size_t(k) >= s.size() || (static_cast<unsigned char>(s[i + size_t(k)]) >> 6) != 2)
                return false;
        i += size_t(n) + 1;
    }
    return true;
}

// Quotes open a field only at its start. Inside quotes, a doubled quote is a literal quote, and
// delimiters and line breaks are kept. Outside quotes, CR, LF or CRLF end a row, and blank lines
// give no row. `bylo` marks that the current field has started, so empty fields still count. For
// example, `a,,"x""y"` gives ["a", "", "x\"y"], and "a," gives ["a", ""]. Scanning stops once
// maxRadku rows are collected.
std::vector<std::vector<std::string>> Rozdel(std::string_view s, char odd, size_t maxRadku = SIZE_MAX) {
    std::vector<std::vector<std::string>> radky;
    std::vector<std::string> radek;
    std::string pole;
    bool uvozovky = false, bylo = false;
    for (size_t i = 0; i < s.size() && radky.size() < maxRadku; ++i) {
        const char c = s[i];
        if (uvozovky) {
            if (c == '"') {
                if (i + 1 < s.size() && s[i + 1] == '"')
                    pole += '"', ++i;
                else
                    uvozovky = false;
            } else
                pole += c;
        } else if (c == '"' && pole.empty())
            uvozovky = true, bylo = true;
        else if (c == odd)
            radek.push_back(std::move(pole)), pole.clear(), bylo = true;
        else if (c == '\n' || c == '\r') {
            // CRLF is taken as a single line break.
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            if (bylo || !pole.empty()) radek.push_back(std::move(pole));
            if (!radek.empty()) radky.push_back(std::move(radek));
            radek.clear(), pole.clear(), bylo = false;
        } else
            pole += c, bylo = true;
    }
    if (bylo || !pole.empty()) radek.push_back(std::move(pole));
    // A last row without a closing line break still counts, but only while the row limit allows
    // it.
    if (!radek.empty() && radky.size() < maxRadku) radky.push_back(std::move(radek));
    return radky;
}

// Lowercases byte by byte with std::tolower. It is used only to compare header names with the
// lowercase tables in ZnamaHlavicka.
std::string Male(std::string_view s) {
    std::string o(s);
    for (char& c : o)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

} // namespace

// Each candidate splits at most the first 20 rows, and a candidate whose first row has fewer than
// 2 fields is skipped. The score is 1000 × (share of rows with as many fields as the first row) +
// that field count, so consistency outweighs width. For example, ';' giving 5 fields in all 20
// rows scores 1005, while ',' giving 3 fields in only 10 of them scores 503, so ';' wins. If no
// candidate qualifies, the result is ','.
char HadejOddelovac(std::string_view utf8) {
    char nejlepsi = ',';
    double skore = -1;
    for (char odd : {',', ';', '\t', '|'}) {
        const auto radky = Rozdel(utf8, odd, 20);
        if (radky.empty()) continue;
        const size_t n = radky[0].size();
        if (n < 2) continue;
        size_t stejne = 0;
        for (const auto& r : radky)
            stejne += r.size() == n;
        const double s = double(stejne) / double(radky.size()) * 1000 + double(n);
        if (s > skore) skore = s, nejlepsi = odd;
    }
    return nejlepsi;
}

bool RozlozCsv(std::string_view data, CsvTabulka& t, Zprava& zprava) {
    // The table is reset first, so a refusal leaves it empty.
    t = CsvTabulka();
    // Binary data: a NUL byte or many control characters.
    size_t ridici = 0;
    for (char c : data) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0) {
            zprava.chyba = Chyba::Binarni;
            zprava.detail = "binary data (a NUL byte): not a CSV text";
            return false;
        }
        if (u < 0x20 && c != '\t' && c != '\r' && c != '\n') ++ridici;
    }
    // Both limits must be passed. 20 control bytes in 1,000 bytes (2000 > 1000) is binary; 20 in
    // 5,000 bytes (2000 < 5000) is accepted.
    if (ridici > 16 && ridici * 100 > data.size()) {
        zprava.chyba = Chyba::Binarni;
        zprava.detail = "binary data (control characters): not a CSV text";
        return false;
    }
    std::string text;
    // A BOM decides the encoding without the UTF-8 check, and it is dropped so that the first
    // header name does not carry it.
    if (data.substr(0, 3) == "\xEF\xBB\xBF") {
        t.kodovani = Kodovani::Utf8Bom;
        text = std::string(data.substr(3));
    } else if (PlatneUtf8(data)) {
        t.kodovani = Kodovani::Utf8;
        text = std::string(data);
    } else {
        t.kodovani = Kodovani::Cp1250;
        text = DoUtf8(data);
    }
    t.oddelovac = HadejOddelovac(text);
    t.radky = Rozdel(text, t.oddelovac);
    // Empty data, or data with only blank lines, gives no rows.
    if (t.radky.empty()) {
        zprava.chyba = Chyba::Prazdny;
        zprava.detail = "no rows";
        return false;
    }
    return true;
}

// Runs no binary check and cannot fail, so the table may come out empty. With Cp1250 all bytes are
// converted, a BOM included.
void RozlozCsvJako(std::string_view data, Kodovani kodovani, char oddelovac, CsvTabulka& t) {
    t = CsvTabulka();
    t.kodovani = kodovani;
    t.oddelovac = oddelovac;
    if (kodovani == Kodovani::Cp1250)
        t.radky = Rozdel(DoUtf8(data), oddelovac);
    else {
        // The BOM is dropped for both UTF-8 choices.
        if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
        // Bytes that are no UTF-8 would reach the records as they are: read them as windows-1250.
        t.radky = Rozdel(PlatneUtf8(data) ? std::string(data) : DoUtf8(data), oddelovac);
    }
}

// Header names are compared lowercased against the Tellico and GCstar tables. In the keys, "-"
// marks the source's bookkeeping columns, which PrevedCsv skips silently, while "" marks columns
// it reports as unplaced. The tests run in order: Tellico's signature (title, id, date created) is
// checked before GCstar's, although both tables know "title".
bool ZnamaHlavicka(const std::vector<std::string>& h, std::vector<std::string>& klice, int32_t& typ,
                   std::string& zdroj) {
    static const std::map<std::string, const char*> tellico = {
        {"title", "Nazev"},
        {"album", "Nazev"},
        {"original title", "PuvodniNazev"},
        {"medium", "Medium"},
        {"production year", "Rok"},
        {"year", "Rok"},
        {"publication year", "Rok"},
        {"copyright year", "RokOriginalu"},
        {"genre", "Kategorie"},
        {"nationality", "ZemePuvodu"},
        {"cast", "Postavy"},
        {"director", "Interpret"},
        {"artist", "Interpret"},
        {"author", "Interpret"},
        {"producer", "Producent"},
        {"writer", "Scenar"},
        {"composer", "Hudba"},
        {"studio", "Distributor"},
        {"label", "Vydavatel"},
        {"publisher", "Nakladatelstvi"},
        {"language tracks", "Jazyk"},
        {"language", "Jazyk"},
        {"running time", "Delka"},
        {"plot summary", "Popis"},
        {"personal rating", "Hodnoceni5"},
        {"rating", "Hodnoceni5"},
        {"purchase date", "DatumPorizeni"},
        {"purchase price", "PorizovaciCena"},
        {"keywords", "Keywords"},
        {"comments", "Poznamka"},
        {"tracks", "Stopy"},
        {"isbn#", "ISBN"},
        {"pages", "PocetStran"},
        {"translator", "Prekladatel"},
        {"id", "-"},
        {"date created", "-"},
        {"date modified", "-"},
        {"loaned", "-"},
    };
    // GCstar's CSV export names its columns by the model's field names.
    static const std::map<std::string, const char*> gcstar = {
        {"title", "Nazev"},
        {"original", "PuvodniNazev"},
        {"director", "Interpret"},
        {"artist", "Interpret"},
        {"authors", "Interpret"},
        {"date", "Rok"},
        {"release", "Rok"},
        {"publication", "Rok"},
        {"genre", "Kategorie"},
        {"country", "ZemePuvodu"},
        {"time", "Delka"},
        {"synopsis", "Popis"},
        {"description", "Popis"},
        {"comment", "Poznamka"},
        {"comments", "Poznamka"},
        {"rating", "Hodnoceni10"},
        {"actors", "Postavy"},
        {"format", "Medium"},
        {"label", "Vydavatel"},
        {"publisher", "Nakladatelstvi"},
        {"isbn", "ISBN"},
        {"pages", "PocetStran"},
        {"language", "Jazyk"},
        {"tracks", "Stopy"},
        {"translator", "Prekladatel"},
        {"audio", "Jazyk"},
        {"location", "Umisteni"},
        {"web", "Homepage"},
        {"added", "DatumPorizeni"},
        {"id", "-"},
    };
    std::vector<std::string> m;
    for (const auto& s : h)
        m.push_back(Male(s));
    auto ma = [&](const char* n) { return std::find(m.begin(), m.end(), n) != m.end(); };
    const std::map<std::string, const char*>* mapa = nullptr;
    // A Tellico video or book file. "running time" or "cast" makes it video, otherwise "isbn#" or
    // "author" makes it a book, and anything else is video. For example, the header Title, Author,
    // ISBN#, ID, Date Created gives TypKniha.
    if (ma("title") && ma("id") && ma("date created")) { // Tellico
        mapa = &tellico;
        zdroj = "Tellico";
        typ = ma("running time") || ma("cast") ? TypVideo : ma("isbn#") || ma("author") ? TypKniha : TypVideo;
    } else if (ma("album") && ma("tracks") && ma("date created")) {
        mapa = &tellico;
        zdroj = "Tellico";
        typ = TypAudio;
    } else if (ma("title") && (ma("actors") || ma("synopsis") || ma("authors") || ma("tracks")) &&
               (ma("original") || ma("publication") || ma("release") || ma("added"))) {
        mapa = &gcstar;
        zdroj = "GCstar";
        // GCstar: "actors" or "synopsis" means films, "authors" means books, and the rest (the
        // "tracks" case) means music.
        typ = ma("actors") || ma("synopsis") ? TypVideo : ma("authors") ? TypKniha : TypAudio;
    } else if (ma("id") && ma("typ") && ma("nazev") && ma("puvodninazev")) { // this program's export
        zdroj = "Katalix";
        typ = TypNenastaven;
        klice.clear();
        for (const auto& s : h) {
            std::string k;
            for (const auto& c : CileCsv())
                if (s == c.klic) k = c.klic;
            if (s == "DatumVydani") k = "DatumVydani";
            if (s == "Typ") k = "Typ";
            klice.push_back(k);
        }
        return true;
    } else
        return false;
    // One key per header column, in order; names missing from the chosen table get "".
    klice.clear();
    for (const auto& s : m) {
        const auto it = mapa->find(s);
        klice.push_back(it == mapa->end() ? "" : it->second);
    }
    // Tellico's music collection calls the album "Album" and has "Year"; a book's "Title".
    return true;
}

// The file is read with a limit of 1 << 20 bytes. Columns the file does not name keep "" and are
// reported as unplaced. A line for a column already mapped overwrites the earlier key. `typ`
// changes only through a "typ" line; otherwise the caller's value stays.
bool NactiMapu(const std::string& cesta, std::vector<std::string>& klice,
               const std::vector<std::string>& hlavicka, int32_t& typ, std::string& chyba) {
    std::string data;
    if (NactiCelySoubor(cesta, data, 1 << 20) != VysledekCteni::Ok) {
        chyba = cesta + ": cannot be read";
        return false;
    }
    klice.assign(hlavicka.size(), "");
    size_t p = 0;
    int cislo = 0;
    while (p < data.size()) {
        size_t e = data.find('\n', p);
        if (e == std::string::npos) e = data.size();
        std::string radek = data.substr(p, e - p);
        p = e + 1;
        // Line numbers in the messages count from 1 and include comment and blank lines.
        ++cislo;
        if (!radek.empty() && radek.back() == '\r') radek.pop_back();
        if (radek.empty() || radek[0] == '#') continue;
        // The last '=' splits the line, so a column name may contain '=': "a=b=Nazev" maps column
        // "a=b" to Nazev.
        const size_t r = radek.rfind('=');
        if (r == std::string::npos) {
            chyba = cesta + ":" + std::to_string(cislo) + ": expected column=field";
            return false;
        }
        const std::string sloupec = radek.substr(0, r), klic = radek.substr(r + 1);
        // A line whose column part is "typ" is always read as the record type, never as a column.
        if (sloupec == "typ") {
            typ = klic == "audio" ? TypAudio : klic == "video" ? TypVideo : klic == "kniha" ? TypKniha : -1;
            if (typ < 0) {
                chyba = cesta + ":" + std::to_string(cislo) + ": typ must be audio, video or kniha";
                return false;
            }
            continue;
        }
        bool znamy = false;
        for (const auto& c : CileCsv())
            znamy = znamy || klic == c.klic;
        const auto it = std::find(hlavicka.begin(), hlavicka.end(), sloupec);
        // The key is checked first, so a line with both an unknown key and an unknown column
        // reports the key. Column names must match the header exactly, case included.
        if (!znamy || it == hlavicka.end()) {
            chyba = cesta + ":" + std::to_string(cislo) + ": unknown " +
                    (znamy ? "column '" + sloupec + "'" : "field '" + klic + "'");
            return false;
        }
        klice[size_t(it - hlavicka.begin())] = klic;
    }
    return true;
}

// The header name → key pairs of the mapped columns go to zprava.mapovani first. Each row after
// the header then becomes one Zaznam. Empty cells are skipped. Non-empty unmapped cells, and keys
// the record type has no field for (ISBN on a video), are counted by header name in bezMista.
// znakyNahrazeny counts records in which Text had to replace characters, not single characters.
void PrevedCsv(const CsvTabulka& t, const std::vector<std::string>& klice, int32_t typ, Davka& d) {
    Zprava& zp = d.zprava;
    for (size_t s = 0; s < klice.size() && !t.radky.empty() && s < t.radky[0].size(); ++s)
        if (!klice[s].empty() && klice[s] != "-") zp.mapovani[t.radky[0][s]] = klice[s];
    for (size_t r = 1; r < t.radky.size(); ++r) {
        const auto& radek = t.radky[r];
        int32_t typZaznamu = typ;
        for (size_t s = 0; s < radek.size() && s < klice.size(); ++s)
            if (klice[s] == "Typ") typZaznamu = std::atoi(radek[s].c_str());
        if (typZaznamu < TypAudio || typZaznamu > TypKniha) typZaznamu = TypVideo;
        auto zp2 = std::make_unique<Zaznam>();
        Zaznam& zz = *zp2;
        TNMediaItem& z = zz.z;
        z.NastavTyp(typZaznamu);
        bool presne = true;
        auto T = [&](const std::string& v) { return Text(v, &presne); };
        // Splits on ';' and drops pieces that are empty after conversion, so "Drama;;Komedie"
        // gives two categories.
        auto Seznam = [&](const std::string& v, std::vector<std::string>& out) {
            size_t p = 0;
            while (p <= v.size()) {
                size_t e = v.find(';', p);
                if (e == std::string::npos) e = v.size();
                const TNString n = T(v.substr(p, e - p));
                if (!n.View().empty()) out.push_back(n.Str());
                p = e + 1;
            }
        };
        for (size_t s = 0; s < radek.size(); ++s) {
            const std::string& v = radek[s];
            const std::string k = s < klice.size() ? klice[s] : std::string();
            if (v.empty()) continue;
            if (k == "-") continue; // the source's own bookkeeping
            if (k.empty()) {
                // Cells beyond the header's width are neither mapped nor counted.
                if (s < t.radky[0].size()) ++zp.bezMista[t.radky[0][s]];
                continue;
            }
            if (k == "Nazev")
                z.Nazev = T(v);
            else if (k == "PuvodniNazev")
                z.PuvodniNazev = T(v);
            else if (k == "Interpret")
                z.Interpret = T(v);
            else if (k == "Rok" || k == "DatumVydani")
                Datum(v, z.DatumVydani);
            else if (k == "Kategorie")
                Seznam(v, zz.kategorie);
            else if (k == "Keywords")
                Seznam(v, zz.klicova);
            else if (k == "Jazyk")
                z.Jazyk = T(v);
            else if (k == "ZemePuvodu")
                z.ZemePuvodu = T(v);
            else if (k == "Poznamka")
                z.Poznamka = T(v);
            else if (k == "Popis")
                z.Popis = T(v);
            else if (k == "EAN")
                z.EAN = T(v);
            else if (k == "Kod")
                z.Kod = T(v);
            else if (k == "Umisteni")
                z.Umisteni = T(v);
            else if (k == "Homepage")
                z.Homepage = T(v);
            else if (k == "Hodnoceni")
                z.Hodnoceni = Procenta(v, 0, 100);
            else if (k == "Hodnoceni5")
                z.Hodnoceni = Procenta(v, 1, 5);
            else if (k == "Hodnoceni10")
                z.Hodnoceni = Procenta(v, 1, 10);
            else if (k == "DatumPorizeni")
                Datum(v, z.DatumPorizeni);
            else if (k == "PorizovaciCena")
                Castka(v, z.PorizovaciCena);
            else if (k == "Medium") {
                // Each Medium cell adds one medium. The result of TypMedia goes into Typ, and the
                // text is kept as the name only when that result is 0. Book records have neither
                // list, so the cell is counted as unplaced.
                if (z.Video) {
                    auto& m = z.Video->Media[z.Video->Media.Pridej()];
                    if (!(m.Typ = TypMedia(v))) m.Nazev = T(v);
                } else if (z.Audio) {
                    auto& m = z.Audio->Media[z.Audio->Media.Pridej()];
                    if (!(m.Typ = TypMedia(v))) m.Nazev = T(v);
                } else
                    ++zp.bezMista[t.radky[0][s]];
            } else if (k == "Postavy" && z.Video) {
                // Tellico writes "actor:role|actor:role", GCstar "actor (role), ..." is kept whole.
                size_t p = 0;
                // Each '|' piece adds one actor: the text before the first ':' is the actor, the
                // rest is the role. "A:Hamlet|B" gives (A, Hamlet) and (B, no role).
                while (p <= v.size()) {
                    size_t e = v.find('|', p);
                    if (e == std::string::npos) e = v.size();
                    const std::string kus = v.substr(p, e - p);
                    const size_t d2 = kus.find(':');
                    auto& h = z.Video->Postavy[z.Video->Postavy.Pridej()];
                    h.Herec = T(kus.substr(0, d2));
                    if (d2 != std::string::npos) h.Postava = T(kus.substr(d2 + 1));
                    p = e + 1;
                }
            } else if (k == "Stopy" && z.Audio) {
                // Tracks go to the first medium, which is created when the record has none, so a
                // medium from a Medium cell earlier in the row receives them.
                auto& m =
                    z.Audio->Media.Pocet() ? z.Audio->Media[0] : z.Audio->Media[z.Audio->Media.Pridej()];
                size_t p = 0;
                while (p <= v.size()) {
                    size_t e = v.find('|', p);
                    if (e == std::string::npos) e = v.size();
                    const std::string kus = v.substr(p, e - p);
                    auto& st = m.Stopy[m.Stopy.Pridej()];
                    // Track numbers follow the order of the pieces, from 1, because the count is
                    // read just after Pridej.
                    st.Cislo = m.Stopy.Pocet();
                    const size_t a = kus.find(':');
                    st.Nazev = T(kus.substr(0, a));
                    // Each piece reads as "name:artist:length". "Intro:X:3:25" gives the name
                    // Intro, the artist X, and "3:25" passed to Delka.
                    if (a != std::string::npos) {
                        const size_t b = kus.find(':', a + 1);
                        st.Interpret =
                            T(kus.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
                        if (b != std::string::npos) Delka(kus.substr(b + 1), st.DelkaMinuty, st.DelkaSekundy);
                    }
                    p = e + 1;
                }
            } else if (k == "Delka" && z.Video)
                z.Video->Delka = std::atoi(v.c_str());
            else if (k == "Distributor" && z.Video)
                z.Video->Distributor = T(v);
            else if (k == "Producent" && z.Video)
                z.Video->Producent = T(v);
            else if (k == "Scenar" && z.Video)
                z.Video->Scenar = T(v);
            else if (k == "Hudba" && z.Video)
                z.Video->Hudba = T(v);
            else if (k == "Vydavatel" && z.Audio)
                z.Audio->Vydavatel = T(v);
            else if (k == "Nakladatelstvi" && z.Kniha)
                z.Kniha->Nakladatelstvi = T(v);
            else if (k == "ISBN" && z.Kniha)
                z.Kniha->ISBN = T(v);
            else if (k == "PocetStran" && z.Kniha)
                z.Kniha->PocetStran = std::atoi(v.c_str());
            else if (k == "Prekladatel" && z.Kniha)
                z.Kniha->Prekladatel = T(v);
            else if (k == "RokOriginalu" && z.Kniha)
                Datum(v, z.Kniha->DatumVydaniOriginalu);
            else if (k != "Typ")
                ++zp.bezMista[t.radky[0][s]];
        }
        if (!presne) ++zp.znakyNahrazeny;
        ++zp.pocet[typZaznamu];
        d.zaznamy.push_back(std::move(zp2));
    }
}

bool NactiCsv(const std::string& cesta, const std::string& mapa, Davka& d) {
    d = Davka();
    // Every failure clears the records, so a failed read never leaves half a batch.
    auto selhani = [&](Chyba c, std::string s) {
        d.zaznamy.clear();
        d.zprava.chyba = c;
        d.zprava.detail = std::move(s);
        return false;
    };
    std::error_code ec;
    const uint64_t velikost = fs::file_size(cesta, ec);
    if (ec) return selhani(Chyba::NelzeCist, cesta + ": cannot be read");
    // The size is checked before reading so that large files are refused early, and the read
    // itself is limited to kMaxCsv again.
    if (velikost > kMaxCsv)
        return selhani(Chyba::PrilisVelky,
                       cesta + ": " + std::to_string(velikost) + " bytes, more than accepted");
    std::string data;
    if (NactiCelySoubor(cesta, data, kMaxCsv) != VysledekCteni::Ok)
        return selhani(Chyba::NelzeCist, cesta + ": cannot be read");
    CsvTabulka t;
    // RozlozCsv has already filled the reason; it is passed through selhani so that the records
    // get cleared too.
    if (!RozlozCsv(data, t, d.zprava)) return selhani(d.zprava.chyba, d.zprava.detail);
    std::vector<std::string> klice;
    int32_t typ = TypVideo;
    std::string zdroj, chyba;
    if (!mapa.empty()) {
        // A mapping file takes precedence over header recognition and sets both the keys and the
        // type. t.radky[0] exists because RozlozCsv refuses empty tables.
        if (!NactiMapu(mapa, klice, t.radky[0], typ, chyba)) return selhani(Chyba::NeniFormat, chyba);
    } else if (!ZnamaHlavicka(t.radky[0], klice, typ, zdroj))
        return selhani(Chyba::NeniFormat, "the columns are not known (give a mapping with --map)");
    PrevedCsv(t, klice, typ, d);
    // A header with no rows after it ends here.
    if (d.zaznamy.empty()) return selhani(Chyba::Prazdny, cesta + ": no records");
    return true;
}

} // namespace import
