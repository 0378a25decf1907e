#pragma once
// Figures of a catalogue at a glance: the overview, the data of the charts and the overdue
// loans. One computation for the statistics page and for katalix-tool; texts are windows-1250.

#include <cstdint>
#include <vector>

#include "core/types/TNDatumCas.h"
#include "core/types/TNString.h"

class TNMediaList;
class TNMediaItem;

enum class DruhGrafu : int32_t { Kategorie, Vydani, Hodnoceni, Nakupy, Pujcky, Vypujcovatele };
constexpr int32_t kPocetGrafu = 6;

// One bar or slice. Klice say which records lie behind it (see ZaznamyGrafu): category
// identifiers, a year range [od, do], a rating range, a purchase year, a month (year * 12 +
// month - 1) or the identifiers of the borrower's loans.
struct TNSloupecGrafu {
    TNString Popis;
    int64_t Pocet = 0;
    int64_t Castka = 0; // haléře: spending of a purchase year
    std::vector<int32_t> Klice;
};

struct TNPrehledStatistik {
    // Records of the catalogue itself (not on the wish list, not deleted), by type 1-3.
    int32_t Zaznamu = 0;
    int32_t PodleTypu[4] = {0, 0, 0, 0};
    int32_t SeznamPrani = 0, Smazane = 0;
    // Loans not returned, and of them those past their return-by date.
    int32_t PujcenoNyni = 0, PoTerminu = 0;
    int64_t PorizovaciCena = 0;                  // haléře, records of the catalogue
    int64_t PrijatePujcovne = 0;                 // haléře paid on loans
    int32_t NejstarsiRok = 0, NejnovejsiRok = 0; // 0: no record has a release year
};

struct TNPozdniPujcka {
    int32_t IdPujcky = -1;
    TNString Jmeno, Email, Nazev, Kod;
    TNDatumCas MaVratitDne;
    int32_t DnuPozde = 0;
    int32_t Dluh = 0; // haléře still owed
};

struct TNStatistiky {
    TNPrehledStatistik Prehled;
    std::vector<TNSloupecGrafu> Grafy[kPocetGrafu];
    bool VydaniPoDekadach = false;
    // Sorted by days late, the latest first.
    std::vector<TNPozdniPujcka> Pozde;
    TNDatumCas Dnes;
};

constexpr int32_t kNejvetsichKategorii = 15;
constexpr int32_t kMesicuPujcek = 24;
constexpr int32_t kNejcastejsichVypujcovatelu = 10;

// Walks the records and loans once; the caller holds the record lock.
TNStatistiky SpoctiStatistiky(const TNMediaList& db, const TNDatumCas& dnes);
// The identifiers of the catalogue's records behind a bar, in record order.
std::vector<int32_t> ZaznamyGrafu(const TNMediaList& db, DruhGrafu druh, const TNSloupecGrafu& sloupec);
// Records that the charts count: those of the tab " Databáze ".
bool ZaznamStatistik(const TNMediaItem& z);
// Days from one date to another (negative when `do_` lies before `od`).
int64_t DnuMezi(const TNDatumCas& od, const TNDatumCas& do_);
