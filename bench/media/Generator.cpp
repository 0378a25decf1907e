/*
 * Fills a TNMediaList with reproducible random records: the seed fixes every choice, so the same
 * arguments give the same catalogue. The word pools are converted from UTF-8 once into a static
 * Slova, and lambdas draw words, names, titles and sentence runs from them. Each record gets the
 * common fields, then audio, video or book detail by type, and about one record in 25 a loan.
 * Upraveno is cleared at the end.
 */
#include "bench/media/Generator.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"

namespace {

// Each literal goes through ZUtf8 once, so generation copies ready-made strings.
std::vector<std::string> Prevod(std::initializer_list<const char*> utf8) {
    std::vector<std::string> v;
    for (const char* s : utf8)
        v.push_back(ZUtf8(s));
    return v;
}

struct Slova {
    std::vector<std::string> pridavna = Prevod(
        {"Zlatý", "Tichý", "Poslední", "Ztracený", "Modrý",   "Dlouhý", "Starý",  "Nový",  "Zimní", "Letní",
         "Černý", "Bílý",  "Šťastný",  "Divoký",   "Podivný", "Hořký",  "Křehký", "Věčný", "Žlutý", "Noční"});
    std::vector<std::string> podstatna =
        Prevod({"kůň",  "les",   "příběh",  "vlak",  "most",  "ostrov", "dům",  "čas",
                "sen",  "déšť",  "měsíc",   "kámen", "zámek", "potok",  "vítr", "hlas",
                "stín", "úsvit", "přístav", "řeka",  "svět",  "anděl",  "oheň"});
    std::vector<std::string> jmena =
        Prevod({"Jan", "Petr", "Eva", "Jana", "Tomáš", "Lucie", "Jiří", "Kateřina", "Martin", "Zuzana",
                "Ondřej", "Tereza", "Václav", "Marie", "Lukáš"});
    std::vector<std::string> prijmeni =
        Prevod({"Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera", "Veselý", "Horák", "Němec",
                "Pokorný", "Marek", "Růžička", "Šťastný", "Křížek", "Beneš", "Fiala", "Sedláček", "Doležal"});
    std::vector<std::string> vety =
        Prevod({"Příběh se odehrává v malém městě na okraji Vysočiny, kde se nic nemění.",
                "Hlavní hrdina se po letech vrací domů a zjišťuje, že všechno je jinak.",
                "Album nahrané za jediný víkend ve staré stodole zní překvapivě čistě.",
                "Kniha sleduje tři generace jedné rodiny během dvacátého století.",
                "Režisér pracoval s neherci a většinu scén natáčel za denního světla.",
                "Texty písní vycházejí z lidové poezie a vyprávějí o lásce i zradě.",
                "Vypravěč je nespolehlivý, a čtenář tak musí skládat pravdu sám.",
                "Kamera zůstává blízko postav a nechává diváka dýchat s nimi.",
                "Nahrávka obsahuje i bonusové skladby z koncertu v Lucerně.",
                "Překlad zachovává rytmus originálu i jeho jemný humor."});
    std::vector<std::string> jazyky =
        Prevod({"Česky", "Anglicky", "Slovensky", "Německy", "Česky, anglicky"});
    std::vector<std::string> zeme =
        Prevod({"Česko", "USA", "Slovensko", "Francie", "Velká Británie", "Polsko"});
};

} // namespace

void GenerujKatalog(TNMediaList& k, int32_t zaznamu, uint32_t seed, DruhKatalogu druh) {
    // Built on the first call and shared by every later call.
    static const Slova s;
    std::mt19937 g(seed);
    // Returns a reference into the pool; the index is uniform over 0 to size - 1, so each pool
    // must be non-empty.
    auto z = [&](const std::vector<std::string>& v) -> const std::string& {
        return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(g)];
    };
    auto cislo = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on some operator+ chains.
    auto spoj = [](std::initializer_list<std::string_view> casti) {
        std::string v;
        for (auto c : casti)
            v.append(c);
        return v;
    };
    auto jmeno = [&] { return spoj({z(s.jmena), " ", z(s.prijmeni)}); };
    auto titul = [&] { return spoj({z(s.pridavna), " ", z(s.podstatna)}); };
    // Sentences are joined with single spaces, with none trailing.
    auto popis = [&](int vet) {
        std::string p;
        for (int i = 0; i < vet; ++i) {
            if (i) p.push_back(' ');
            p.append(z(s.vety));
        }
        return p;
    };

    for (int32_t i = 0; i < zaznamu; ++i) {
        // Film catalogues make every record video; otherwise types 1, 2 and 3 come in turn, so i =
        // 0, 1, 2 give 1, 2, 3.
        const int typ = druh == DruhKatalogu::Filmy ? int(TypVideo) : 1 + i % 3;
        const int32_t j = k.Pridej(typ);
        // A negative index ends generation at once, keeping the records already added.
        if (j < 0) return;
        TNMediaItem& r = k.Zaznamy[j];
        r.Nazev.Nastav(titul());
        if (cislo(0, 2) == 0) r.PuvodniNazev.Nastav(titul());
        r.Interpret.Nastav(jmeno());
        // One record in four has an empty code; the rest get "K" and the 1-based index, so i = 0
        // gives K1.
        r.Kod.Nastav(cislo(0, 3) == 0 ? std::string() : spoj({"K", std::to_string(i + 1)}));
        // One record in five has release year 0.
        r.DatumVydani.Nastav(cislo(1, 28), cislo(1, 12), cislo(0, 4) == 0 ? 0 : cislo(1950, 2024));
        r.DatumPorizeni.Nastav(cislo(1, 28), cislo(1, 12), cislo(2000, 2024));
        r.Vytvoreno.Nastav(cislo(1, 28), cislo(1, 12), cislo(2005, 2024), cislo(0, 23), cislo(0, 59),
                           cislo(0, 59));
        // The modified time starts equal to the created time.
        r.Zmeneno = r.Vytvoreno;
        r.PorizovaciCena = cislo(0, 65535);
        r.Jazyk.Nastav(z(s.jazyky));
        r.ZemePuvodu.Nastav(z(s.zeme));
        r.Popis.Nastav(popis(cislo(3, 6)));
        if (cislo(0, 3) == 0) r.Poznamka.Nastav(popis(1));
        r.Original = cislo(0, 2);
        // Ratings run from 0 to 100 in steps of 10.
        r.Hodnoceni = cislo(0, 10) * 10;
        r.MamShlednuto = cislo(0, 1);
        r.NaSeznamuPrani = cislo(0, 19) == 0;
        r.Smazano = cislo(0, 29) == 0;
        // Two categories, each drawn from 1 to 77.
        r.Kategorie = {cislo(1, 77), cislo(1, 77)};
        if (cislo(0, 4) == 0) r.Homepage.Nastav(spoj({"https://www.example.com/", std::to_string(i)}));
        // Unique per record: i = 5 gives 8590000000005.
        r.EAN.Nastav(std::to_string(8590000000000LL + i));
        if (cislo(0, 2) == 0) r.Umisteni.Nastav(spoj({"Police ", std::to_string(cislo(1, 20))}));
        // Audio gets one medium labelled "CD 1" with 6 to 12 tracks numbered from 1.
        if (typ == TypAudio) {
            r.Audio->Vydavatel.Nastav(spoj({z(s.prijmeni), " Records"}));
            const int32_t m = r.Audio->Media.Pridej();
            auto& med = r.Audio->Media[m];
            med.Typ = 1;
            med.Oznaceni.Nastav("CD 1");
            const int stop = cislo(6, 12);
            for (int t = 0; t < stop; ++t) {
                auto& st = med.Stopy[med.Stopy.Pridej()];
                st.Cislo = t + 1;
                st.Nazev.Nastav(titul());
                st.DelkaMinuty = cislo(2, 6);
                st.DelkaSekundy = cislo(0, 59);
            }
        } else if (typ == TypVideo) {
            r.Video->Delka = cislo(80, 160);
            r.Video->Kamera.Nastav(jmeno());
            r.Video->Hudba.Nastav(jmeno());
            // Catalogues other than films keep region 2 only.
            r.Video->Regiony = {2};
            if (druh == DruhKatalogu::Filmy) {
                r.Video->Regiony.clear();
                // 1 to 3 regions, starting at 1 or 2 and rising by 1 or 2 each time. With n = 3,
                // reg = 1 and steps 2 and 1, the regions are 1, 3, 4. A step is also drawn after
                // the last push.
                for (int n = cislo(1, 3), reg = cislo(1, 2); n > 0; --n, reg += cislo(1, 2))
                    r.Video->Regiony.push_back(reg);
                r.Video->Zvuky = {cislo(1, 10), cislo(11, 20)};
                r.Video->Titulky = {cislo(1, 10), cislo(11, 20), cislo(21, 30)};
                r.Video->Producent.Nastav(jmeno());
                r.Video->Scenar.Nastav(jmeno());
            }
            const int hercu = cislo(2, 6);
            for (int p = 0; p < hercu; ++p) {
                auto& po = r.Video->Postavy[r.Video->Postavy.Pridej()];
                po.Herec.Nastav(jmeno());
                po.Postava.Nastav(druh == DruhKatalogu::Filmy ? jmeno() : z(s.jmena));
                // The first two cast members have main roles.
                po.HlavniRole = p < 2;
                po.TypPostavy = cislo(1, 6);
            }
            // Every video gets one DVD medium with one stop named after the record.
            auto& med = r.Video->Media[r.Video->Media.Pridej()];
            med.Typ = 4;
            med.Oznaceni.Nastav("DVD");
            auto& st = med.Stopy[med.Stopy.Pridej()];
            st.Typ = 8;
            st.Nazev.Nastav(r.Nazev.View());
        } else {
            r.Kniha->Nakladatelstvi.Nastav(z(s.prijmeni));
            r.Kniha->ISBN.Nastav(spoj({"978-80-", std::to_string(100000 + i)}));
            r.Kniha->PocetStran = cislo(80, 900);
            r.Kniha->TypKnihy = cislo(1, 16);
            const int kap = cislo(0, 5);
            for (int c = 0; c < kap; ++c) {
                auto& ka = r.Kniha->Kapitoly[r.Kniha->Kapitoly.Pridej()];
                ka.Cislo = c + 1;
                ka.Nazev.Nastav(titul());
            }
        }
        // Some items are lent, some were lent and returned.
        if (cislo(0, 24) == 0) {
            auto& p = k.Pujcky.AktivniPujcka;
            p.Vycisti();
            p.Typ = typ;
            p.Nazev = r.Nazev;
            p.Interpret = r.Interpret;
            p.CeleJmeno.Nastav(jmeno());
            p.Vraceno = cislo(0, 1);
            k.UlozPujcku(-1, j);
        }
    }
    // Cleared so the generated catalogue counts as unchanged.
    k.Upraveno = false;
}
