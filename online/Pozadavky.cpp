/*
 * Sends the program's requests to the online database: an automatic fill of a record by its names,
 * and a recommendation e-mail. NactiAutomatickeVyplneni builds a query address, sends it with
 * HttpSend and gets the answer's named items in TNWebData; Vyplneni then copies each item found
 * into the catalogue's shared InternetovyZaznam, writes a report line for it and notes its name in
 * g.PolozkyAutomatickehoVyplneni. The report ends up in g.ZpravaAutomatickehoVyplneni, and
 * category and keyword names are added to the catalogue's lists.
 */
#include "online/Pozadavky.h"

#include <algorithm>
#include <string>

#include "app/Konstanty.h"
#include "app/TNGlobal.h"
#include "core/media/Ciselniky.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/text/Cp1250.h"
#include "core/users/TNUzivatele.h"
#include "core/web/webdata.h"
#include "online/Adresy.h"
#include "online/TNWeb.h"

namespace {

// Builds the report and the record from the answer's items, noting each item used.
class Vyplneni {
  public:
    // Holds references only, so the answer, record, report and name set must outlive it.
    Vyplneni(const TNWebData& d, TNMediaItem& z, std::string& zprava, std::set<std::string>& drzene)
        : d_(d), z_(z), zprava_(zprava), drzene_(drzene) {}

    // Every filler goes through here, so the name set holds each item that was asked for and
    // found, whether or not a report line follows.
    const TNWebDataItem* Vezmi(std::string_view nazev) {
        const TNWebDataItem* p = d_.Prvni(nazev);
        if (p) drzene_.insert(std::string(nazev));
        return p;
    }
    // The label goes through ZUtf8 while the value is appended unchanged; every line ends with
    // "\r\n".
    void Radek(std::string_view utf8Popisek, std::string_view hodnota) {
        zprava_ += ZUtf8(utf8Popisek);
        zprava_ += hodnota;
        zprava_ += "\r\n";
    }
    void Text(std::string_view nazev, TNString& pole, std::string_view popisek) {
        if (const TNWebDataItem* p = Vezmi(nazev)) {
            pole.Nastav(p->Text);
            Radek(popisek, p->Text);
        }
    }
    void Cislo(std::string_view nazev, int32_t& pole, std::string_view popisek, std::string_view konec = {}) {
        if (const TNWebDataItem* p = Vezmi(nazev)) {
            pole = p->Cislo;
            // The suffix follows the number in the report, so a Hodnoceni of 80 reads "Hodnocení:
            // 80%".
            Radek(popisek, std::to_string(p->Cislo) + ZUtf8(konec));
        }
    }
    void Datum(std::string_view prefix, TNDatumCas& datum, std::string_view den, std::string_view mesic,
               std::string_view rok) {
        const std::string p(prefix);
        // Values are clamped into uint16_t before storing, so -5 becomes 0 and 70000 becomes
        // 65535, while the report shows the number as received.
        auto u16 = [](int32_t v) { return uint16_t(std::clamp<int32_t>(v, 0, 65535)); };
        // Day, month and year are independent: each field is set only when its own item is
        // present, and a missing one leaves that field as it was.
        if (const TNWebDataItem* i = Vezmi(p + "Den")) {
            datum.Den = u16(i->Cislo);
            Radek(den, std::to_string(i->Cislo) + ".");
        }
        if (const TNWebDataItem* i = Vezmi(p + "Mesic")) {
            datum.Mesic = u16(i->Cislo);
            Radek(mesic, std::to_string(i->Cislo) + ".");
        }
        if (const TNWebDataItem* i = Vezmi(p + "Rok")) {
            datum.Rok = u16(i->Cislo);
            Radek(rok, std::to_string(i->Cislo));
        }
    }
    // A flag stored as "not 0"; the report line only for 0 and 1.
    void Priznak(std::string_view nazev, bool& pole, std::string_view popisek) {
        if (const TNWebDataItem* p = Vezmi(nazev)) {
            pole = p->Cislo != 0;
            if (p->Cislo == 0 || p->Cislo == 1) Radek(popisek, p->Cislo ? "ANO" : "NE");
        }
    }
    void Hodnota(std::string_view nazev, int32_t& pole, std::string_view popisek,
                 TNString (*jmeno)(int32_t)) {
        if (const TNWebDataItem* p = Vezmi(nazev)) {
            pole = p->Cislo;
            // The report shows the name jmeno gives for the number rather than the number itself.
            Radek(popisek, jmeno(p->Cislo).View());
        }
    }
    // Names each followed by ";": found or added to the catalogue's list; their identifiers go
    // into the record. True when the catalogue's list grew.
    bool Seznam(std::string_view nazev, std::string_view popisek, TNCiselnik& ciselnik,
                std::vector<int32_t>& ids) {
        const TNWebDataItem* p = Vezmi(nazev);
        if (!p) return false;
        zprava_ += ZUtf8(popisek);
        bool pridano = false;
        std::string_view t = p->Text;
        // Only names followed by ';' count: "A;B;;C" gives A and B, skips the empty name and drops
        // C, which has no ';' after it.
        for (size_t st; (st = t.find(';')) != std::string_view::npos; t.remove_prefix(st + 1)) {
            const std::string_view jmeno = t.substr(0, st);
            if (jmeno.empty()) continue;
            const int32_t pocet = ciselnik.Pocet();
            const int32_t i = ciselnik.NajdiNeboPridej(jmeno, true);
            if (i < 0) continue;
            // Growth is read from the list's count before and after the call.
            pridano |= ciselnik.Pocet() > pocet;
            zprava_ += jmeno;
            zprava_ += ", ";
            const int32_t id = ciselnik[i].Id;
            // An identifier already in the record is not added twice, though its name still
            // appears in the report.
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
        zprava_ += "\r\n";
        return pridano;
    }

  private:
    const TNWebData& d_;
    TNMediaItem& z_;
    std::string& zprava_;
    std::set<std::string>& drzene_;
};

// Begins with "&", so it is appended after other parameters; the installation number and version
// come from g.
std::string SpolecnyDotaz(const TNGlobal& g) {
    return "&appid=" + std::to_string(IdAplikace) + "&appprefix=" + std::string(PrefixAplikace) +
           "&idinst=" + std::to_string(g.Data().uzivatele->CisloInstalace) +
           "&verze=" + std::to_string(g.CisloVerze);
}

} // namespace

int32_t NactiAutomatickeVyplneni(TNGlobal& g, int32_t typ, int32_t odPozice, std::string_view nazev,
                                 std::string_view puvodniNazev, std::string_view interpret) {
    // The check is on bytes: the request goes out once any of the three fields is at least two
    // bytes long.
    if (nazev.size() <= 1 && puvodniNazev.size() <= 1 && interpret.size() <= 1) {
        seam::Chyba(
            ZUtf8("Pro Automatické vyplnění je nutné vyplnit minimálně jedno z následujících polí: Název, "
                  "Původní název či Interpret (Režie, Autor).\nMinimální délka textu je dva znaky!"));
        return 0;
    }
    const std::string idinst = std::to_string(g.Data().uzivatele->CisloInstalace);
    // Only the three texts are URL-encoded; the installation number, position and type go in as
    // decimal numbers.
    const std::string adresa = AdresaServeru() + "automaticky-vyplnit.php?idinst=" + idinst +
                               "&OdPozice=" + std::to_string(odPozice) + "&Typ=" + std::to_string(typ) +
                               "&Nazev=" + KodujUrl(nazev) + "&PuvodniNazev=" + KodujUrl(puvodniNazev) +
                               "&Interpret=" + KodujUrl(interpret) + SpolecnyDotaz(g) +
                               "&sul=" + std::string(kSul);
    // Cleared before the request, so each early return leaves an empty report.
    g.ZpravaAutomatickehoVyplneni.Nastav("");
    std::string odpoved;
    TNWebData d;
    HttpSend(adresa, true, odpoved, &d, true, g.Data().setup);
    const TNWebDataItem* pocet = d.Prvni("PocetNalezenych");
    if (odpoved.empty() || !pocet) {
        // No answer, or an error page of a proxy or server instead of ours: the user must learn why
        // nothing happens.
        seam::Chyba(ZUtf8("Spojení se serverem internetové databáze se nepodařilo navázat.\nZkontrolujte "
                          "připojení k internetu, případně nastavení proxy serveru (Nastavení - Proxy "
                          "server...), a opakujte akci."));
        return 0;
    }
    // Nothing found: the user is told so and 0 is returned without touching the record.
    if (pocet->Cislo < 1) {
        seam::Okna().Zprava(
            ZUtf8("Informace o tomto záznamu nebyly v internetové databázi nalezeny!\nProtože je databáze "
                  "aktualizována a doplňována denně, zkuste automatické vyplnění opakovat později.\nVáš "
                  "požadavek "
                  "byl zároveň odeslán správci databáze pro cílené rychlé doplnění Vámi požadovaného "
                  "záznamu.\n\n"
                  "Máte-li zájem přispět k vývoji databáze, stačí, když záznam vyplníte sami. Katalix "
                  "informace "
                  "odešle na server databáze (pokud toto povolíte), kde může být po kontrole zpřístupněn "
                  "ostatním uživatelům."),
            ZUtf8("Informace nebyla nalezena"), seam::Ikona::Informace, seam::Tlacitka::Ok);
        return 0;
    }

    TNMediaList& m = *g.Data().media;
    TNMediaItem& z = m.InternetovyZaznam;
    // The shared record is emptied and set to no type before filling, so nothing from an earlier
    // fill survives; the list of used items is reset likewise.
    z.Vycisti();
    z.NastavTyp(TypNenastaven);
    g.PolozkyAutomatickehoVyplneni.clear();
    std::string zprava;
    Vyplneni v(d, z, zprava, g.PolozkyAutomatickehoVyplneni);
    int32_t vysledek = 0;
    // The result is 1 for an approved record, 2 for one not approved, and stays 0 when the answer
    // has no Schvaleno item.
    if (const TNWebDataItem* s = v.Vezmi("Schvaleno")) {
        vysledek = s->Cislo != 0 ? 1 : 2;
        zprava += ZUtf8(s->Cislo != 0 ? "TENTO ZÁZNAM JE SCHVÁLEN ADMINISTRÁTORY SERVERU.\r\n"
                                      : "POZOR, TENTO ZÁZNAM NENÍ SCHVÁLEN! Záznam nemusí obsahovat korektní "
                                        "informace!\r\n");
    }
    if (const TNWebDataItem* h = v.Vezmi("HledanoPodle")) v.Radek("Nalezeno podle položky: ", h->Text);

    v.Text("Nazev", z.Nazev, "Název: ");
    v.Text("PuvodniNazev", z.PuvodniNazev, "Původní název: ");
    // The label follows the type: 2 gives "Režie: ", 3 "Autor: ", anything else "Interpret: ".
    v.Text("Interpret", z.Interpret, typ == 2 ? "Režie: " : typ == 3 ? "Autor: " : "Interpret: ");
    zprava += "\r\n";
    v.Datum("DatumVydani", z.DatumVydani, "Den vydání: ", "Měsíc vydání: ", "Rok vydání: ");
    v.Text("Jazyk", z.Jazyk, "Jazyk: ");
    v.Text("ZemePuvodu", z.ZemePuvodu, "Země původu: ");
    v.Text("Poznamka", z.Poznamka, "Poznámka: ");
    v.Text("Popis", z.Popis, "Popis: ");
    v.Cislo("Hodnoceni", z.Hodnoceni, "Hodnocení: ", "%");
    v.Text("Homepage", z.Homepage, "Www stránka: ");
    v.Text("FanClubHomepage", z.FanClubHomepage, "Www stránka fanklubu: ");
    zprava += "\r\n";
    // Type-specific fields are filled only after NastavTyp(typ) and only when the record's part
    // for that type is set; types 1, 2 and 3 take the audio, video and book fields.
    z.NastavTyp(typ);
    if (typ == 1 && z.Audio) {
        TNMediaAudio& a = *z.Audio;
        v.Text("Vydavatel", a.Vydavatel, "Vydavatel: ");
        v.Text("WwwStrankyVydavatele", a.WwwStrankyVydavatele, "Www stránky vydavatele: ");
        v.Text("OSA", a.OSA, "OSA: ");
    } else if (typ == 2 && z.Video) {
        TNMediaVideo& w = *z.Video;
        v.Text("Distributor", w.Distributor, "Distributor: ");
        v.Text("WwwStrankyDistributora", w.WwwStrankyDistributora, "Www stránky distributora: ");
        v.Text("Producent", w.Producent, "Producent: ");
        v.Text("Namet", w.Namet, "Námět: ");
        v.Text("Scenar", w.Scenar, "Scénář: ");
        v.Text("Kamera", w.Kamera, "Kamera: ");
        v.Text("Hudba", w.Hudba, "Hudba: ");
        v.Text("Zvuk", w.Zvuk, "Zvuk: ");
        v.Text("OSA", w.OSA, "OSA: ");
        v.Text("WwwStrankyIMDB", w.WwwStrankyIMDB, "Www stránky IMDB: ");
        v.Cislo("Delka", w.Delka, "Délka: ", " minut");
        v.Priznak("Barevny", w.Barevny, "Barevný: ");
    } else if (typ == 3 && z.Kniha) {
        TNMediaKniha& k = *z.Kniha;
        v.Hodnota("TypKnihy", k.TypKnihy, "Typ knihy: ", hodnoty::TypKnihy);
        v.Text("WwwStrankyAutora", k.WwwStrankyAutora, "Www stránky autora: ");
        v.Text("NarodnostAutora", k.NarodnostAutora, "Národnost autora: ");
        v.Datum("DatumNarozeniAutora", k.DatumNarozeniAutora,
                "Den narození autora: ", "Měsíc narození autora: ", "Rok narození autora: ");
        v.Text("UdajeOAutorovi", k.UdajeOAutorovi, "Údaje o autorovi: ");
        v.Text("JmenoPrekladatele", k.Prekladatel, "Jméno překladatele: ");
        v.Text("JmenoIlustratora", k.Ilustrator, "Jméno ilustrátora: ");
        v.Text("Nakladatelstvi", k.Nakladatelstvi, "Nakladatelstí: ");
        v.Text("WwwStrankyNakladatelstvi", k.WwwStrankyNakladatelstvi, "Www stránky nakladatelství: ");
        v.Text("ISBN", k.ISBN, "ISBN: ");
        v.Cislo("CisloVydani", k.CisloVydani, "Číslo vydání: ");
        v.Datum("DatumVydaniOriginalu", k.DatumVydaniOriginalu,
                "Den vydání originálu: ", "Měsíc vydání originálu: ", "Rok vydání originálu: ");
        v.Text("FormatKnihy", k.FormatKnihy, "Formát knihy: ");
        v.Cislo("PocetStran", k.PocetStran, "Počet stran: ");
        v.Hodnota("Desky", k.Desky, "Desky: ", hodnoty::Desky);
        v.Hodnota("Vazba", k.Vazba, "Vazba: ", hodnoty::Vazba);
        v.Hodnota("Papir", k.Papir, "Papír: ", hodnoty::Papir);
        v.Priznak("PapirovaObalka", k.PapirovaObalka, "Papírová obálka: ");
        v.Priznak("Zalozka", k.Zalozka, "Záložka: ");
        v.Priznak("ViceSvazkovaKniha", k.VicesvazkovaKniha, "Vícesvazková kniha: ");
        v.Cislo("PocetSvazku", k.PocetSvazku, "Počet svazků: ");
        // Handled here rather than by Priznak because Obrazky keeps the number itself, not a flag;
        // the report line is still written only for 0 and 1.
        if (const TNWebDataItem* p = v.Vezmi("ObsahujeObrazky")) {
            k.Obrazky = p->Cislo;
            if (p->Cislo == 0 || p->Cislo == 1) v.Radek("Obsahuje obrázky: ", p->Cislo ? "ANO" : "NE");
        }
        v.Priznak("KnihaJeBarevna", k.Barevna, "Kniha je barevná: ");
    }
    // The |= below, unlike ||, always runs the keyword list, even when the categories already
    // grew.
    bool noveKody = v.Seznam("Kategorie", "\r\nKategorie: ", m.Kategorie, z.Kategorie);
    noveKody |= v.Seznam("Keywords", "\r\nKlíčová slova: ", m.KeyWords, z.Keywords);
    // The catalogue is marked changed only when one of its lists gained a name.
    if (noveKody) m.OznacZmenu(false, true);
    g.ZpravaAutomatickehoVyplneni.Nastav(zprava);
    return vysledek;
}

// Returns HttpReturn's result unchanged and drops the message it fills in; unlike the fill
// request, the address carries neither the common query part nor kSul.
int32_t OdesliDoporuceni(TNGlobal& g, std::string_view email, std::string_view emailZnameho,
                         std::string_view text) {
    const std::string adresa = AdresaServeru() + "odeslat-doporuceni.php?idinst=" +
                               std::to_string(g.Data().uzivatele->CisloInstalace) +
                               "&email=" + KodujUrl(email) + "&email_prijemce=" + KodujUrl(emailZnameho) +
                               "&zprava=" + KodujUrl(text);
    std::string zprava;
    return HttpReturn(adresa, true, true, zprava, g.Data().setup);
}
