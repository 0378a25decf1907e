/*
 * Loads the program's contacts, users and settings files and turns them into reports for the
 * tool's info, check and export commands. ZjistiDruh picks the kind by trying each magic header.
 * Nacti then reads the file into the matching member of a Nactene and maps failures to exit codes
 * 1, 3 or 4; all three commands start with it. The exporters walk the loaded object into ordered
 * JSON or into CSV lines built by Radek, with every text as UTF-8. Passwords show only their kind,
 * and protected setting texts show a placeholder.
 */
#include "tools/OstatniSoubory.h"

#include <ostream>

#include "core/contacts/TNKontakty.h"
#include "core/io/Kodovani.h"
#include "core/io/Soubor.h"
#include "core/setup/Ochrana.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "core/setup/Heslo.h"
#include "core/users/TNUzivatele.h"
#include "tools/Csv.h"

using json = nlohmann::ordered_json;

namespace {
std::string U(const TNString& t) {
    return DoUtf8(t.View());
}

// Joins CsvBunka's form of each cell with commas and ends the line with CRLF; an empty vector
// gives just the CRLF.
std::string Radek(const std::vector<std::string>& pole) {
    std::string r;
    for (size_t i = 0; i < pole.size(); ++i)
        r += (i ? "," : "") + CsvBunka(pole[i]);
    return r + "\r\n";
}

// Date part only, each field zero-padded (month 7 becomes 07); any time of day is dropped.
std::string Datum(const TNDatumCas& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", unsigned(d.Rok), unsigned(d.Mesic), unsigned(d.Den));
    return buf;
}

// The texts of a contact with the names they have in the code, in the order of the file.
std::vector<std::pair<const char*, const TNString*>> TextyKontaktu(const TNKontakt& c) {
    // Holds pointers into `c`, valid only while that contact lives. This one list gives both the
    // JSON keys and the CSV columns, so a text field added here shows up in both exports.
    return {{"CeleJmeno", &c.CeleJmeno},
            {"MobilniTelefon", &c.MobilniTelefon},
            {"MobilniTelefon2", &c.MobilniTelefon2},
            {"MobilniTelefon3", &c.MobilniTelefon3},
            {"Email", &c.Email},
            {"Email2", &c.Email2},
            {"MobilniEmail", &c.MobilniEmail},
            {"Internet", &c.Internet},
            {"ICQ", &c.ICQ},
            {"Skype", &c.Skype},
            {"KrestniJmeno", &c.KrestniJmeno},
            {"DruheJmeno", &c.DruheJmeno},
            {"Prijmeni", &c.Prijmeni},
            {"TitulyPred", &c.TitulyPred},
            {"TitulyZa", &c.TitulyZa},
            {"Ulice", &c.Ulice},
            {"PSC", &c.PSC},
            {"Obec", &c.Obec},
            {"Okres", &c.Okres},
            {"Kraj", &c.Kraj},
            {"Stat", &c.Stat},
            {"PevnaLinka", &c.PevnaLinka},
            {"Firma", &c.Firma},
            {"Pozice", &c.Pozice},
            {"Obor", &c.Obor},
            {"TelefonFirmy", &c.TelefonFirmy},
            {"InternetFirmy", &c.InternetFirmy},
            {"CisloPrukazu", &c.CisloPrukazu},
            {"BankovniSpojeni", &c.BankovniSpojeni},
            {"Pomocne1", &c.Pomocne1},
            {"Pomocne2", &c.Pomocne2},
            {"Pomocne3", &c.Pomocne3},
            {"Poznamka", &c.Poznamka}};
}

// Tells only which kind of password is stored, never its text: empty, something heslo::JeOverovac
// accepts, or anything else.
const char* DruhHesla(const TNString& h) {
    if (h.Prazdny()) return "none";
    return heslo::JeOverovac(h.View()) ? "verifier" : "plain (replaced by a verifier at the next save)";
}
} // namespace

DruhSouboru ZjistiDruh(std::string_view data) {
    const std::pair<std::string_view, DruhSouboru> magie[] = {
        {"TarqMediaList", DruhSouboru::Katalog},
        {"TarqContacts", DruhSouboru::Kontakty},
        {"Tarq_UsersFile", DruhSouboru::Uzivatele},
        {"TarqMediaList_SetupFile", DruhSouboru::Nastaveni}};
    // Each magic gets a fresh reader from the start of the data. The first one whose header reads
    // with the position past 2 wins, so the table's order decides between headers that would both
    // read.
    for (const auto& [m, d] : magie) {
        ByteReader r(data);
        r.Hlavicka(m);
        if (r.Ok() && r.Pozice() > 2) return d;
    }
    return DruhSouboru::Neznamy;
}

json KontaktyDoJson(const TNKontakty& k) {
    json j;
    j["IdentifikatorAplikace"] = U(k.IdentifikatorAplikace);
    j["DalsiId"] = k.DalsiId;
    json skupiny = json::array();
    for (const auto& s : k.Skupiny)
        skupiny.push_back(
            {{"Id", s->Id}, {"Barva", s->Barva}, {"Nazev", U(s->Nazev)}, {"Popis", U(s->Popis)}});
    j["Skupiny"] = skupiny;
    json sloupce = json::array();
    for (const auto& s : k.Sloupce)
        sloupce.push_back({{"Id", s->Id},
                           {"Klic", U(s->Klic)},
                           {"Titulek", U(s->Titulek)},
                           {"Sirka", s->Sirka},
                           {"Viditelny", s->Viditelny}});
    j["Sloupce"] = sloupce;
    json kontakty = json::array();
    for (const auto& c : k) {
        json o;
        o["Id"] = c->Id;
        // Group ids as stored; only the CSV resolves them to names.
        o["Skupiny"] = c->Skupiny;
        o["Pohlavi"] = c->Pohlavi;
        o["DatumNarozeni"] = Datum(c->DatumNarozeni);
        o["Upozornovat"] = c->Upozornovat;
        for (const auto& [nazev, t] : TextyKontaktu(*c))
            o[nazev] = U(*t);
        o["Rezerva"] = {
            {"Texty", {U(c->RezervaText1), U(c->RezervaText2), U(c->RezervaText3), U(c->RezervaText4)}},
            {"Priznaky",
             {c->RezervaFlag1, c->RezervaFlag2, c->RezervaFlag3, c->RezervaFlag4, c->RezervaFlag5}},
            {"Cisla",
             {c->RezervaCislo1, c->RezervaCislo2, c->RezervaCislo3, c->RezervaCislo4, c->RezervaCislo5,
              c->RezervaCislo6, c->RezervaCislo7, c->RezervaCislo8, c->RezervaCislo9}}};
        kontakty.push_back(std::move(o));
    }
    j["Kontakty"] = kontakty;
    return j;
}

// Header names come from a default-constructed contact, so the text columns are labelled even for
// a file with no contacts.
std::string KontaktyDoCsv(const TNKontakty& k) {
    std::vector<std::string> hlavicka = {"Id", "Skupiny", "Pohlavi", "DatumNarozeni", "Upozornovat"};
    TNKontakt vzor;
    for (const auto& [nazev, t] : TextyKontaktu(vzor))
        hlavicka.push_back(nazev);
    std::string out = Radek(hlavicka);
    for (const auto& c : k) {
        std::string skupiny;
        // Group names are joined with "; ", and an id with no matching group is written as its
        // number. For example, ids 3 and 9 where only group 3 exists give that group's name, then
        // "; 9".
        for (int32_t id : c->Skupiny) {
            const int32_t i = k.Skupiny.IndexSkupiny(id);
            if (!skupiny.empty()) skupiny += "; ";
            skupiny += i >= 0 ? U(k.Skupiny[i].Nazev) : std::to_string(id);
        }
        std::vector<std::string> r = {std::to_string(c->Id), skupiny, std::to_string(c->Pohlavi),
                                      Datum(c->DatumNarozeni), c->Upozornovat ? "1" : "0"};
        for (const auto& [nazev, t] : TextyKontaktu(*c))
            r.push_back(U(*t));
        out += Radek(r);
    }
    return out;
}

json UzivateleDoJson(const TNUzivatele& u) {
    json j;
    j["AktualniUzivatel"] = u.Aktualni;
    j["CisloInstalace"] = u.CisloInstalace;
    json ucty = json::array();
    for (const auto& a : u)
        ucty.push_back({{"Nazev", U(a->Nazev)},
                        {"Jmeno", U(a->Jmeno)},
                        {"Heslo", DruhHesla(a->Heslo)},
                        {"NavodnyText", U(a->NavodnyText)},
                        {"PamatovatHeslo", a->PamatovatHeslo},
                        {"Autologin", a->Autologin}});
    j["Ucty"] = ucty;
    return j;
}

std::string UzivateleDoCsv(const TNUzivatele& u) {
    std::string out =
        Radek({"Nazev", "Jmeno", "Heslo", "NavodnyText", "PamatovatHeslo", "Autologin", "Aktualni"});
    // Marks with 1 the row whose index equals Aktualni; when Aktualni matches no index, every row
    // gets 0.
    for (int32_t i = 0; i < u.Pocet(); ++i)
        out +=
            Radek({U(u[i].Nazev), U(u[i].Jmeno), DruhHesla(u[i].Heslo), U(u[i].NavodnyText),
                   u[i].PamatovatHeslo ? "1" : "0", u[i].Autologin ? "1" : "0", i == u.Aktualni ? "1" : "0"});
    return out;
}

namespace {
// The shown value of a settings entry; protected entries never show their text.
json HodnotaNastaveni(const TNSetupItem& e) {
    // Whether a protected value is set or could be decrypted here is not told either.
    if (TNSetup::JeChranenyKlic(e.Nazev.View()) && e.Typ >= TypText8 && e.Typ <= TypText32)
        return "(protected)";
    // Maps the entry type to one JSON value: numbers stay numbers, a flag becomes a boolean, and
    // texts become UTF-8 strings.
    switch (e.Typ) {
    case TypNum8:
    case TypNum16:
    case TypNum32:
        return e.Cislo;
    case TypFlag:
        return e.Cislo != 0;
    case TypText8:
    case TypText16:
    case TypText32:
        return U(e.Text);
    case TypDatum:
    case TypCas:
    // All three date and time types print every field of DatumCas, so a date-only entry still
    // shows its stored time.
    case TypDatumCas: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(e.DatumCas.Rok),
                      unsigned(e.DatumCas.Mesic), unsigned(e.DatumCas.Den), unsigned(e.DatumCas.Hodina),
                      unsigned(e.DatumCas.Minuta), unsigned(e.DatumCas.Sekunda));
        return buf;
    }
    default:
        break;
    }
    // Any other type is a list: the numbers when there are any, else the texts as UTF-8, or an
    // empty array when both are empty.
    if (!e.PoleCisel.empty()) return e.PoleCisel;
    json a = json::array();
    for (const auto& t : e.PoleTextu)
        a.push_back(U(t));
    return a;
}
} // namespace

json NastaveniDoJson(const TNSetup& s) {
    json polozky = json::array();
    for (const auto& e : s)
        polozky.push_back({{"Nazev", U(e->Nazev)}, {"Typ", e->Typ}, {"Hodnota", HodnotaNastaveni(*e)}});
    return json{{"Polozky", polozky}};
}

std::string NastaveniDoCsv(const TNSetup& s) {
    std::string out = Radek({"Nazev", "Typ", "Hodnota"});
    for (const auto& e : s) {
        const json h = HodnotaNastaveni(*e);
        // A string value fills the cell as it is; numbers, booleans and arrays fill it with their
        // compact JSON text, e.g. a flag as true and a list as [1,2].
        out += Radek({U(e->Nazev), std::to_string(e->Typ), h.is_string() ? h.get<std::string>() : h.dump()});
    }
    return out;
}

namespace {
// Reads the file into the matching object; the exit code of the tool.
struct Nactene {
    TNKontakty kontakty;
    TNUzivatele uzivatele;
    // A contacts file points its Nastaveni here too, so this member is used by both kinds.
    TNSetup setup;
};

// The whole file is read first only to report unreadable input as 1. Users and settings are then
// read again from the path by their own loaders, while contacts parse these bytes.
int Nacti(DruhSouboru druh, const std::string& cesta, Nactene& n, std::ostream& err) {
    std::string data;
    if (NactiCelySoubor(cesta, data) != VysledekCteni::Ok) {
        err << cesta << ": cannot be read\n";
        return 1;
    }
    switch (druh) {
    case DruhSouboru::Kontakty: {
        // Set before NactiZDat; it points into `n`, so it is valid only while `n` lives.
        n.kontakty.Nastaveni = &n.setup;
        const auto v = n.kontakty.NactiZDat(data);
        if (v == TNKontakty::Cteni::JinyFormat) {
            err << cesta << ": not a contacts file of a version this program reads\n";
            return 3;
        }
        if (v != TNKontakty::Cteni::Ok) {
            err << cesta << ": damaged\n";
            return 4;
        }
        return 0;
    }
    case DruhSouboru::Uzivatele:
        // On failure Poskozeny splits damaged (4) from an unknown kind or version (3).
        if (n.uzivatele.NactiSoubor(cesta)) return 0;
        err << cesta
            << (n.uzivatele.Poskozeny() ? ": damaged\n"
                                        : ": not a users file of a version this program reads\n");
        return n.uzivatele.Poskozeny() ? 4 : 3;
    case DruhSouboru::Nastaveni:
        // Protected values are never shown: only that they are there.
        n.setup.Vymaz();
        {
            ByteReader r(data);
            // Any header result other than kVerze stops here with 3, before the full read could
            // report damage.
            if (r.Hlavicka(TNSetup::kMagic) != TNSetup::kVerze) {
                err << cesta << ": not a settings file of a version this program reads\n";
                return 3;
            }
        }
        if (!n.setup.NactiSoubor(cesta)) {
            err << cesta << ": damaged\n";
            return 4;
        }
        return 0;
    default:
        break;
    }
    // Reached for Neznamy and Katalog; catalogues are read through TNMediaList in the tool
    // instead.
    err << cesta << ": not a file of this program\n";
    return 3;
}
} // namespace

int InfoOstatni(DruhSouboru druh, const std::string& cesta, std::ostream& out, std::ostream& err) {
    Nactene n;
    const int kod = Nacti(druh, cesta, n, err);
    if (kod != 0) return kod;
    switch (druh) {
    case DruhSouboru::Kontakty:
        out << "contacts: " << n.kontakty.Pocet() << "\ngroups: " << n.kontakty.Skupiny.Pocet()
            << "\nextension bytes per contact: "
            << (n.kontakty.RozsireniFlag > 0 ? n.kontakty.RozsireniVelikost : 0) << "\n";
        break;
    case DruhSouboru::Uzivatele:
        out << "accounts: " << n.uzivatele.Pocet() << "\ncurrent user: " << n.uzivatele.JmenoAktualniho()
            << "\ninstallation number: " << n.uzivatele.CisloInstalace << "\n";
        break;
    case DruhSouboru::Nastaveni:
        out << "entries: " << n.setup.Pocet() << "\n";
        break;
    default:
        break;
    }
    return 0;
}

int CheckOstatni(DruhSouboru druh, const std::string& cesta, std::ostream& out, std::ostream& err) {
    Nactene n;
    const int kod = Nacti(druh, cesta, n, err);
    if (kod == 0) out << cesta << ": fine\n";
    return kod;
}

int ExportOstatni(DruhSouboru druh, const std::string& cesta, const std::string& format, std::ostream& out,
                  std::ostream& err) {
    Nactene n;
    const int kod = Nacti(druh, cesta, n, err);
    if (kod != 0) return kod;
    // Any format other than "json" gives CSV. JSON is indented by 2 and ends with a newline, while
    // each CSV line already ends with CRLF.
    const bool jsonFormat = format == "json";
    switch (druh) {
    case DruhSouboru::Kontakty:
        out << (jsonFormat ? KontaktyDoJson(n.kontakty).dump(2) + "\n" : KontaktyDoCsv(n.kontakty));
        break;
    case DruhSouboru::Uzivatele:
        out << (jsonFormat ? UzivateleDoJson(n.uzivatele).dump(2) + "\n" : UzivateleDoCsv(n.uzivatele));
        break;
    case DruhSouboru::Nastaveni:
        out << (jsonFormat ? NastaveniDoJson(n.setup).dump(2) + "\n" : NastaveniDoCsv(n.setup));
        break;
    default:
        break;
    }
    return 0;
}
