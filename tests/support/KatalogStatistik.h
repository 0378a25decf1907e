#pragma once
// A catalogue for the statistics tests: records of every type with categories, release years,
// ratings and purchases, a wish list, deleted records, and loans around a given day (some
// returned, some overdue). The tests count what they expect from it on their own.

#include <cstdio>
#include <string>

#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "core/types/TNDatumCas.h"

namespace katalog_statistik {

constexpr int kVlastnich = 40;
constexpr int kKategorii = 18;

inline TNDatumCas PredDny(const TNDatumCas& dnes, int dnu) {
    int r = 0, m = 0, d = 0;
    DatumZeDnu(DnyOdEpochy(dnes.Rok, dnes.Mesic, dnes.Den) - dnu, r, m, d);
    TNDatumCas x;
    x.Nastav(d, m, r);
    return x;
}

struct Pujcka {
    const char* jmeno;
    const char* email;
    int zaznam;      // index among the owned records
    int pujcenoPred; // days before today
    int vratitPred;  // days before today (negative: in the future)
    bool vraceno;
    int pujcovne, splaceno;
};
// Jana three times, Petr twice, Šárka once; two loans overdue (10 and 3 days), one due today.
constexpr Pujcka kPujcky[] = {
    {"Jana Nováková", "jana@example.cz", 1, 40, 10, false, 5000, 1000},
    {"Petr Svoboda", "", 2, 20, 3, false, 2000, 2000},
    {"Jana Nováková", "jana@example.cz", 3, 5, 0, false, 0, 0},
    {"Šárka Malá", "sarka@example.cz", 4, 2, -12, false, 1500, 0},
    {"Jana Nováková", "jana@example.cz", 5, 400, 380, true, 3000, 3000},
    {"Petr Svoboda", "", 6, 800, 790, true, 700, 700},
};

// Fills an empty catalogue; `dnes` is the day the statistics will be counted for.
inline void Napln(TNMediaList& k, const TNDatumCas& dnes) {
    k.Nazev.Nastav(ZUtf8("Sbírka Statistik"));
    int32_t kategorie[kKategorii];
    char buf[64];
    for (int c = 0; c < kKategorii; ++c) {
        std::snprintf(buf, sizeof buf, "Kategorie %02d", c + 1);
        kategorie[c] = k.Kategorie.IdNaIndexu(k.Kategorie.NajdiNeboPridej(buf, true));
    }
    for (int i = 0; i < kVlastnich; ++i) {
        TNMediaItem& z = k.Zaznamy[k.Pridej(1 + i % 3)];
        std::snprintf(buf, sizeof buf, "Záznam %02d", i);
        z.Nazev.Nastav(ZUtf8(buf));
        std::snprintf(buf, sizeof buf, "K-%02d", i);
        z.Kod.Nastav(buf);
        // Category 1 holds every third record besides its own: the largest one.
        z.Kategorie = {kategorie[i % kKategorii]};
        if (i % 3 == 0 && i % kKategorii != 0) z.Kategorie.push_back(kategorie[0]);
        z.DatumVydani.Rok = uint16_t(i % 7 == 0 ? 0 : 1960 + i * 3 / 2);
        z.Hodnoceni = (i * 13) % 101;
        z.DatumPorizeni.Nastav(1 + i % 28, 1 + i % 12, 2020 + i % 4);
        z.PorizovaciCena = 100 * i + 50;
    }
    for (int i = 0; i < 3; ++i) {
        TNMediaItem& z = k.Zaznamy[k.Pridej(2)];
        z.Nazev.Nastav(ZUtf8("Přání"));
        z.NaSeznamuPrani = true;
        z.PorizovaciCena = 99900;
    }
    for (int i = 0; i < 2; ++i) {
        TNMediaItem& z = k.Zaznamy[k.Pridej(3)];
        z.Nazev.Nastav(ZUtf8("Smazaný"));
        z.Smazano = true;
        z.NaSeznamuPrani = i == 1;
        z.PorizovaciCena = 99900;
    }
    for (const Pujcka& p : kPujcky) {
        TNMediaPujcka& l = k.Pujcky[k.Pujcky.Pridej()];
        const TNMediaItem& z = k.Zaznamy[p.zaznam];
        l.Typ = z.Typ;
        l.Kod = z.Kod;
        l.Nazev = z.Nazev;
        l.CeleJmeno.Nastav(ZUtf8(p.jmeno));
        l.Email.Nastav(p.email);
        l.PujcenoDne = PredDny(dnes, p.pujcenoPred);
        l.MaVratitDne = PredDny(dnes, p.vratitPred);
        l.Vraceno = p.vraceno;
        l.Pujcovne = p.pujcovne;
        l.Splaceno = p.splaceno;
        if (!p.vraceno) {
            k.Zaznamy[p.zaznam].Pujceno = true;
            k.Zaznamy[p.zaznam].IdPujcky = l.Id;
        }
    }
    k.OznacZmenu(true, false);
}

} // namespace katalog_statistik
