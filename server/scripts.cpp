/*
 * Answers the client program's scripts: Proved maps a script name to one handler, and each handler
 * reads values from the decoded query, asks or changes the storage `u_` and builds its answer from
 * items. Login hands out random installation numbers, and the handlers that write uploads, misses
 * or recommendations first check that the number is one the storage knows. Uploaded records are
 * built from the field tables below, in the order the automatic-filling answer replays them.
 * Aktualizace lists the newest release with its signed manifest, and Download serves that
 * release's files in pieces of at most 64 KiB.
 */
#include "server/scripts.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "server/mail.h"
#include "server/release.h"
#include "server/storage.h"
#include "server/text.h"

namespace {

// Decides how PridejPole stores a value: Cislo as a decimal number (0 when unparsable), Priznak as
// 0 or 1, and Text and Seznam as the raw bytes under the length limit.
enum class Druh { Text, Cislo, Priznak, Seznam };
// `Klic` is both the query key that is read and the item name that is written.
struct Pole {
    const char* Klic;
    Druh D;
};

// The items of a record, in the order of the automatic-filling answer.
constexpr Pole kObecna[] = {
    {"Nazev", Druh::Text},           {"PuvodniNazev", Druh::Text},      {"Interpret", Druh::Text},
    {"DatumVydaniDen", Druh::Cislo}, {"DatumVydaniMesic", Druh::Cislo}, {"DatumVydaniRok", Druh::Cislo},
    {"Jazyk", Druh::Text},           {"ZemePuvodu", Druh::Text},        {"Poznamka", Druh::Text},
    {"Popis", Druh::Text},           {"Homepage", Druh::Text},          {"FanClubHomepage", Druh::Text},
};
// Appended after kObecna only when Typ is 1.
constexpr Pole kAudio[] = {
    {"Vydavatel", Druh::Text}, {"WwwStrankyVydavatele", Druh::Text}, {"OSA", Druh::Text}};
// Appended after kObecna only when Typ is 2.
constexpr Pole kVideo[] = {
    {"Distributor", Druh::Text}, {"WwwStrankyDistributora", Druh::Text},
    {"Producent", Druh::Text},   {"Namet", Druh::Text},
    {"Scenar", Druh::Text},      {"Kamera", Druh::Text},
    {"Hudba", Druh::Text},       {"Zvuk", Druh::Text},
    {"OSA", Druh::Text},         {"WwwStrankyIMDB", Druh::Text},
    {"Delka", Druh::Cislo},      {"Barevny", Druh::Priznak},
};
// Appended after kObecna only when Typ is 3.
constexpr Pole kKniha[] = {
    {"TypKnihy", Druh::Cislo},
    {"WwwStrankyAutora", Druh::Text},
    {"NarodnostAutora", Druh::Text},
    {"DatumNarozeniAutoraDen", Druh::Cislo},
    {"DatumNarozeniAutoraMesic", Druh::Cislo},
    {"DatumNarozeniAutoraRok", Druh::Cislo},
    {"UdajeOAutorovi", Druh::Text},
    {"JmenoPrekladatele", Druh::Text},
    {"JmenoIlustratora", Druh::Text},
    {"Nakladatelstvi", Druh::Text},
    {"WwwStrankyNakladatelstvi", Druh::Text},
    {"ISBN", Druh::Text},
    {"CisloVydani", Druh::Cislo},
    {"DatumVydaniOriginaluDen", Druh::Cislo},
    {"DatumVydaniOriginaluMesic", Druh::Cislo},
    {"DatumVydaniOriginaluRok", Druh::Cislo},
    {"FormatKnihy", Druh::Text},
    {"PocetStran", Druh::Cislo},
    {"Desky", Druh::Cislo},
    {"Vazba", Druh::Cislo},
    {"Papir", Druh::Cislo},
    {"PapirovaObalka", Druh::Priznak},
    {"Zalozka", Druh::Priznak},
    {"ViceSvazkovaKniha", Druh::Priznak},
    {"PocetSvazku", Druh::Cislo},
    {"ObsahujeObrazky", Druh::Cislo},
    {"KnihaJeBarevna", Druh::Priznak},
};
// Appended last for every type, including a Typ outside 1..3.
constexpr Pole kSeznamy[] = {{"Kategorie", Druh::Seznam}, {"Keywords", Druh::Seznam}};

// Seconds since the epoch; every stored `cas` uses it, and the 24-hour limits compare it with `ted
// - 86400`.
int64_t Ted() {
    return static_cast<int64_t>(std::time(nullptr));
}

// A key missing from the query appends nothing and still succeeds, so absent items are left out
// rather than stored as zero; false comes only from an over-long text.
bool PridejPole(const TNDotaz& d, const Pole& p, int maxDelka, std::string& polozky) {
    const std::string* h = d.Hodnota(p.Klic);
    if (!h) return true;
    switch (p.D) {
    case Druh::Cislo: {
        const auto c = CtiCislo32(*h);
        // A value that doesn't parse as a 32-bit number, such as "abc", is stored as 0.
        PridejPolozku(polozky, p.Klic, static_cast<int64_t>(c ? *c : 0));
        return true;
    }
    case Druh::Priznak: {
        const auto c = CtiCislo32(*h);
        // "5" becomes 1, while "0" or unparsable text becomes 0.
        PridejPolozku(polozky, p.Klic, static_cast<int64_t>(c && *c != 0 ? 1 : 0));
        return true;
    }
    case Druh::Text:
    case Druh::Seznam:
        // The limit counts bytes: with maxDelka 65535, a 65536-byte value rejects the whole
        // record.
        if (h->size() > static_cast<size_t>(maxDelka)) return false;
        PridejPolozku(polozky, p.Klic, *h);
        return true;
    }
    return true;
}

// Wraps a UTF-8 message as the ErrorCode item, converted to windows-1250 like every other answer
// text.
std::string Chyba(const char* utf8) {
    return Polozka("ErrorCode", Cp1250(utf8));
}

// Names the field that matched, for the HledanoPodle item. For the third field the label depends
// on the type: "Režie" for 2, "Autor" for 3, otherwise "Interpret".
std::string PodlePole(PoleHledani pole, int32_t typ) {
    switch (pole) {
    case PoleHledani::Nazev:
        return Cp1250("Název");
    case PoleHledani::PuvodniNazev:
        return Cp1250("Původní název");
    case PoleHledani::Interpret:
        return typ == 2 ? Cp1250("Režie") : typ == 3 ? Cp1250("Autor") : "Interpret";
    }
    return {};
}

} // namespace

// On false, `polozky` still holds the items appended before the rejected one; UlozMediaItem then
// discards it.
bool SestavPolozkyZaznamu(const TNDotaz& d, int32_t typ, int maxDelka, std::string& polozky) {
    polozky.clear();
    for (const auto& p : kObecna)
        if (!PridejPole(d, p, maxDelka, polozky)) return false;
    auto typova = [&](const auto& pole) {
        for (const auto& p : pole)
            if (!PridejPole(d, p, maxDelka, polozky)) return false;
        return true;
    };
    // A type outside 1..3 gets only the general items and the lists.
    if (typ == 1 && !typova(kAudio)) return false;
    if (typ == 2 && !typova(kVideo)) return false;
    if (typ == 3 && !typova(kKniha)) return false;
    return typova(kSeznamy);
}

// Script names must match exactly; an unknown name gives nullopt. Only OdeslatDoporuceni uses
// `adresa`.
std::optional<std::string> Skripty::Proved(std::string_view skript, const TNDotaz& d,
                                           const std::string& adresa) {
    if (skript == "login.php") return Login(d);
    if (skript == "novinky.php") return Novinky(d);
    if (skript == "uloz-mediaitem.php") return UlozMediaItem(d);
    if (skript == "automaticky-vyplnit.php") return AutomatickyVyplnit(d);
    if (skript == "odeslat-doporuceni.php") return OdeslatDoporuceni(d, adresa);
    if (skript == "aktualizace.php") return Aktualizace(d);
    if (skript == "download.php") return Download(d);
    return std::nullopt;
}

std::string Skripty::Login(const TNDotaz& d) {
    // A missing number reads as -1 and so asks for a new installation.
    int64_t id = d.Cislo("idinst", -1);
    const int64_t verze = d.Cislo("verze", 0);
    const int64_t ted = Ted();
    // A new number is made both when the client sends none and when the sent number is not in the
    // storage, because ZaznamenejPrihlaseni is false for an unknown id.
    if (id <= 0 || !u_.ZaznamenejPrihlaseni(static_cast<int32_t>(id), static_cast<int32_t>(verze), ted)) {
        // Random numbers: a counter would tell everyone how many installations exist.
        id = 0;
        // Up to 32 draws; VlozInstalaci is false when the drawn number already exists.
        for (int pokus = 0; pokus < 32 && id == 0; ++pokus) {
            // randombytes_uniform(0x7fffffff) yields 0..0x7ffffffe, so the candidate lies in
            // 1..0x7fffffff and is never 0, which this loop uses to mean "none yet".
            const int32_t kandidat = static_cast<int32_t>(randombytes_uniform(0x7fffffffu)) + 1;
            if (u_.VlozInstalaci(kandidat, ted)) id = kandidat;
        }
        // After 32 collisions the client gets "Login" 0 and no number.
        if (id == 0) return Polozka("Login", "0");
        // The row was just inserted, so this only counts the first login.
        u_.ZaznamenejPrihlaseni(static_cast<int32_t>(id), static_cast<int32_t>(verze), ted);
    }
    const int32_t nejnovejsi = u_.NejvyssiVerze();
    std::string a;
    PridejPolozku(a, "Login", int64_t{1});
    PridejPolozku(a, "IDInstalace", id);
    // When no release is stored yet, NejvyssiVerze gives 0 and the configured VychoziVerze is
    // announced instead.
    PridejPolozku(a, "Verze", static_cast<int64_t>(nejnovejsi > 0 ? nejnovejsi : n_.VychoziVerze));
    PridejPolozku(a, "Homepage", n_.Homepage);
    return a;
}

std::string Skripty::Novinky(const TNDotaz& d) {
    // NovinkaPo gives the highest-numbered item above `id`, so a client sending no id (-1) gets
    // the newest item; with nothing newer the answer is empty.
    const auto n = u_.NovinkaPo(d.Cislo("id", -1));
    std::string a;
    if (!n) return a;
    PridejPolozku(a, "Novinky_ID", n->Id);
    PridejPolozku(a, "Novinky_Cas", n->Cas);
    PridejPolozku(a, "Novinky_Nadpis", n->Nadpis);
    PridejPolozku(a, "Novinky_Text", n->Text);
    PridejPolozku(a, "Novinky_Odkaz", n->Odkaz);
    return a;
}

std::string Skripty::UlozMediaItem(const TNDotaz& d) {
    // Every refusal gives the same answer, IDZaznamu 0.
    const std::string odmitnuto = Polozka("IDZaznamu", "0");
    const int64_t idinst = d.Cislo("idinst", -1);
    if (idinst <= 0 || !u_.InstalaceExistuje(static_cast<int32_t>(idinst))) return odmitnuto;
    const int64_t typ = d.Cislo("Typ", 0);
    if (typ < 1 || typ > 3) return odmitnuto;
    Prispevek p;
    p.IdInstalace = static_cast<int32_t>(idinst);
    p.Typ = static_cast<int32_t>(typ);
    // The three titles are stored in their own columns for searching, and also among the items,
    // because kObecna begins with them.
    p.Nazev = d.Text("Nazev");
    p.PuvodniNazev = d.Text("PuvodniNazev");
    p.Interpret = d.Text("Interpret");
    if (!SestavPolozkyZaznamu(d, p.Typ, n_.MaxDelkaPole, p.Polozky)) return odmitnuto;
    // Both times are set, but UpravPrispevek writes only `upraveno`, so an edit keeps the first
    // creation time.
    p.Vytvoreno = p.Upraveno = Ted();
    const int64_t id = d.Cislo("IDZaznamu", -1);
    // An edit must name an upload of this same installation, or it is refused; a new upload may
    // get the id of an identical earlier upload, which VlozPrispevek returns.
    if (id > 0) return u_.UpravPrispevek(id, p) ? Polozka("IDZaznamu", std::to_string(id)) : odmitnuto;
    return Polozka("IDZaznamu", std::to_string(u_.VlozPrispevek(p)));
}

std::string Skripty::AutomatickyVyplnit(const TNDotaz& d) {
    const int64_t typ = d.Cislo("Typ", 0);
    const std::string hledane[3] = {d.Text("Nazev"), d.Text("PuvodniNazev"), d.Text("Interpret")};
    std::string klice[3];
    for (int i = 0; i < 3; ++i)
        klice[i] = KlicHledani(hledane[i]);
    // A type outside 1..3 is neither searched nor logged, and is answered with PocetNalezenych 0.
    if (typ >= 1 && typ <= 3) {
        // Approved records are searched before unapproved uploads, and fields in the order title,
        // original title, third field. The first search that returns candidates decides the
        // answer, so no later field or set is consulted.
        for (bool schvalene : {true, false})
            for (int pole = 0; pole < 3; ++pole) {
                // Keys under 2 bytes are not searched, since a prefix search on them would match
                // too widely.
                if (klice[pole].size() < 2) continue;
                auto kandidati = u_.Hledej(schvalene, static_cast<int32_t>(typ),
                                           static_cast<PoleHledani>(pole), klice[pole], 50);
                if (kandidati.empty()) continue;
                // A whole-key match beats a beginning; then the more of the other typed fields agree.
                auto shoda = [&](const Kandidat& k) {
                    const std::string* jeho[3] = {&k.Zaznam.Nazev, &k.Zaznam.PuvodniNazev,
                                                  &k.Zaznam.Interpret};
                    // Example: an exact match whose other two typed fields both agree scores 8+2+2
                    // = 12, and a prefix match with one agreeing field scores 2. Fields left empty
                    // by the client neither add nor subtract.
                    int s = k.Presne ? 8 : 0;
                    for (int i = 0; i < 3; ++i)
                        if (i != pole && !klice[i].empty() && KlicHledani(*jeho[i]) == klice[i]) s += 2;
                    return s;
                };
                // Only a strictly higher score replaces the best, so ties keep Hledej's order:
                // exact matches newest first, then prefix matches.
                const Kandidat* nejlepsi = &kandidati.front();
                int nejlepsiShoda = shoda(*nejlepsi);
                for (const auto& k : kandidati) {
                    const int s = shoda(k);
                    if (s > nejlepsiShoda) {
                        nejlepsi = &k;
                        nejlepsiShoda = s;
                    }
                }
                std::string a;
                // The count is of all candidates returned, up to the 50 requested, and not only of
                // the chosen one.
                PridejPolozku(a, "PocetNalezenych", static_cast<int64_t>(kandidati.size()));
                PridejPolozku(a, "Schvaleno", int64_t{schvalene ? 1 : 0});
                PridejPolozku(a, "HledanoPodle",
                              PodlePole(static_cast<PoleHledani>(pole), static_cast<int32_t>(typ)));
                // The stored items are appended unchanged; they were built by SestavPolozkyZaznamu
                // in the same order.
                a += nejlepsi->Zaznam.Polozky;
                return a;
            }
        // Only known installations are heard, and only as much as the program's fields hold.
        const int64_t idinst = d.Cislo("idinst", 0);
        // The range check comes before the 32-bit cast, so a too-large number is not wrapped onto
        // another installation.
        if (idinst > 0 && idinst <= 0x7fffffff && u_.InstalaceExistuje(static_cast<int32_t>(idinst))) {
            auto kratsi = [&](const std::string& t) { return t.substr(0, n_.MaxDelkaNenalezeneho); };
            // Id 0 is a placeholder; the database assigns the row number on insert.
            u_.ZaznamenejNenalezeni(Nenalezeno{0, Ted(), static_cast<int32_t>(idinst),
                                               static_cast<int32_t>(typ), kratsi(hledane[0]),
                                               kratsi(hledane[1]), kratsi(hledane[2])});
        }
    }
    return Polozka("PocetNalezenych", "0");
}

std::string Skripty::OdeslatDoporuceni(const TNDotaz& d, const std::string& adresa) {
    auto odpoved = [](int kod, const std::string& text) {
        std::string a;
        PridejPolozku(a, "ReturnCode", static_cast<int64_t>(kod));
        PridejPolozku(a, "ReturnText", text);
        return a;
    };
    const int64_t idinst = d.Cislo("idinst", -1);
    // Code 5 is the only check made before the addresses are validated.
    if (idinst <= 0 || !u_.InstalaceExistuje(static_cast<int32_t>(idinst)))
        return odpoved(5, Cp1250("Doporučení lze odeslat až po přihlášení programu k serveru."));
    // ZkontrolujEmail gives 1 for a valid address; any other code selects the explanation added by
    // TextChybyEmailu.
    const int kodOd = ZkontrolujEmail(d.Hodnota("email"));
    if (kodOd != 1)
        return odpoved(2, Cp1250("Vaše e-mailová adresa není platná.\n") + TextChybyEmailu(kodOd));
    const int kodKomu = ZkontrolujEmail(d.Hodnota("email_prijemce"));
    if (kodKomu != 1)
        return odpoved(3, Cp1250("E-mailová adresa známého není platná.\n") + TextChybyEmailu(kodKomu));
    const std::string text = d.Text("zprava");
    // Both bounds count bytes of the windows-1250 text.
    if (text.size() < 20) return odpoved(4, Cp1250("Text zprávy musí být nejméně 20 znaků dlouhý."));
    if (text.size() > 2048) return odpoved(4, Cp1250("Text zprávy může mít nejvýše 2048 znaků."));
    const std::string odesilatel = d.Text("email");
    std::string prijemce = d.Text("email_prijemce");
    // Only ASCII letters are lowered, so that the per-recipient count matches whatever the case
    // typed; the lowered form is what is stored and mailed.
    std::transform(prijemce.begin(), prijemce.end(), prijemce.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const int64_t ted = Ted();
    // Each limit is over the last 86400 seconds, not a calendar day. The order is per
    // installation, then per client address and for everyone, then per recipient, and each refusal
    // uses code 6.
    if (u_.PocetDoporuceniInstalace(static_cast<int32_t>(idinst), ted - 86400) >= n_.DoporuceniNaInstalaci)
        return odpoved(6, Cp1250("Z tohoto programu bylo dnes odesláno už příliš mnoho doporučení. Zkuste to "
                                 "prosím zítra."));
    if (u_.PocetDoporuceniAdresy(adresa, ted - 86400) >= n_.DoporuceniNaAdresu ||
        u_.PocetDoporuceni(ted - 86400) >= n_.DoporuceniZaDen)
        return odpoved(6, Cp1250("Z tohoto programu bylo dnes odesláno už příliš mnoho doporučení. Zkuste to "
                                 "prosím zítra."));
    if (u_.PocetDoporuceniPrijemci(prijemce, ted - 86400) >= n_.DoporuceniNaPrijemce)
        return odpoved(6, Cp1250("Na tuto adresu bylo dnes doporučení už odesláno. Zkuste to prosím zítra."));
    // The configured sender is checked too, because it also goes into the message headers.
    if (!BezpecnaHlavicka(odesilatel) || !BezpecnaHlavicka(prijemce) || !BezpecnaHlavicka(n_.OdesilatelPosty))
        return odpoved(2, Cp1250("E-mailová adresa není platná."));
    // Counted before sending: a failing relay must not lift the limits.
    u_.ZaznamenejDoporuceni(static_cast<int32_t>(idinst), prijemce, adresa, ted);
    const std::string zprava =
        SestavDoporuceni(n_.OdesilatelPosty, odesilatel, prijemce, text, n_.Homepage, ted);
    std::string chyba;
    // Code 7 means the record exists, so the failed send still counts toward every limit.
    if (!posta_.Odesli(n_.OdesilatelPosty, prijemce, zprava, chyba))
        return odpoved(7, Cp1250("Doporučení se nepodařilo odeslat. Zkuste to prosím později."));
    return odpoved(1, Cp1250("Doporučení bylo odesláno na adresu ") + prijemce + Cp1250(". Děkujeme!"));
}

std::string Skripty::Aktualizace(const TNDotaz& d) {
    // VydaniNad gives the newest release above the client's version, skipping any in between.
    const auto v = u_.VydaniNad(static_cast<int32_t>(d.Cislo("verze", 0)));
    if (!v) return Chyba("Pro Vaši verzi programu není k dispozici žádná aktualizace.");
    std::string soubory, slozky;
    // Names and folders go into two parallel lists, in the stored order, each entry followed by
    // ";": two files give "a;b;" and their two folders likewise.
    for (const auto& f : v->Soubory) {
        soubory += f.Nazev + ";";
        slozky += f.Slozka + ";";
    }
    std::string a;
    PridejPolozku(a, "NovaVerze", static_cast<int64_t>(v->Verze));
    PridejPolozku(a, "SeznamSouboru", soubory);
    PridejPolozku(a, "SeznamSlozek", slozky);
    PridejPolozku(a, "Manifest", v->Manifest);
    PridejPolozku(a, "Podpis", v->Podpis);
    return a;
}

std::string Skripty::Download(const TNDotaz& d) {
    const std::string* nazev = d.Hodnota("soubor");
    const int64_t verze = d.Cislo("verze", 0);
    const int64_t odkud = d.Cislo("odkud", -1);
    // The client may ask for less than 64 KiB, never more, because of the cap below.
    const int64_t maxDelka = d.Cislo("maxlength", 65536);
    // The same rule as publishing: a name that could never be published is never looked up.
    if (!nazev || !PlatnyNazevSouboru(*nazev) || verze <= 0 || verze > 0x7fffffff)
        return Chyba("Soubor aktualizace nebyl nalezen.");
    // The name only selects a row; the bytes come from the release itself.
    const auto f = u_.NajdiSouborVydani(static_cast<int32_t>(verze), *nazev);
    if (!f) return Chyba("Soubor aktualizace nebyl nalezen.");
    // Checked after the lookup, so a bad name or version is reported as "not found" before a bad
    // range is.
    if (odkud < 0 || maxDelka <= 0) return Chyba("Chybný požadavek na stažení souboru aktualizace.");
    // Example: a 100000-byte file read from 65536 with the default maxlength gives min(65536,
    // 65536, 34464) = 34464. A start at or past the end gives 0, which is answered with empty
    // data.
    const int64_t delka = std::min<int64_t>({maxDelka, 65536, std::max<int64_t>(0, f->Velikost - odkud)});
    std::string data;
    // An empty `Cesta` means the bytes are stored in the database in chunks.
    if (delka > 0 && f->Cesta.empty()) {
        data = u_.CtiSouborVydani(static_cast<int32_t>(verze), *nazev, odkud, delka);
    } else if (delka > 0) {
        // A release published before the bytes moved into the database: its file in the releases folder.
        data.assign(static_cast<size_t>(delka), '\0');
        // The stored path is taken only relative to SlozkaVydani; an absolute path or one
        // containing ".." is refused.
        if (f->Cesta.front() == '/' || f->Cesta.find("..") != std::string::npos)
            return Chyba("Soubor aktualizace není na serveru k dispozici.");
        const std::string cesta = n_.SlozkaVydani + "/" + f->Cesta;
        const int fd = ::open(cesta.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Chyba("Soubor aktualizace není na serveru k dispozici.");
        size_t precteno = 0;
        // pread may return fewer bytes than asked, so it loops until the piece is full, stopping
        // at end of file or on an error, after which the buffer is trimmed to what was read.
        while (precteno < data.size()) {
            const ssize_t r = ::pread(fd, data.data() + precteno, data.size() - precteno,
                                      static_cast<off_t>(odkud + static_cast<int64_t>(precteno)));
            if (r <= 0) break;
            precteno += static_cast<size_t>(r);
        }
        ::close(fd);
        data.resize(precteno);
    }
    // A short result, from a missing chunk or a shorter file, is refused rather than sent as
    // partial data.
    if (static_cast<int64_t>(data.size()) != delka)
        return Chyba("Soubor aktualizace není na serveru k dispozici.");
    std::string a;
    PridejPolozku(a, "Velikost", f->Velikost);
    PridejPolozku(a, "Delka", delka);
    // 1 when this piece reaches the end of the file; otherwise the client asks again from odkud +
    // Delka.
    PridejPolozku(a, "StazenoVse", int64_t{odkud + delka >= f->Velikost ? 1 : 0});
    PridejPolozku(a, "Data", data);
    return a;
}
