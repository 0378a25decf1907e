/*
 * Computes the statistics page's figures in one pass over the records and one over the loans, and
 * maps a chart bar back to the records behind it. SpoctiStatistiky fills the overview counters and
 * builds each chart as TNSloupecGrafu bars whose Klice encode what the bar covers. ZaznamyGrafu
 * reads those same Klice to select records, so both must keep the same key layout for each
 * DruhGrafu. Only records that ZaznamStatistik accepts are counted or returned, while loans are
 * all taken whatever their record.
 */
#include "core/media/Statistiky.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"

namespace {

TNString Text(const std::string& cp1250) {
    return TNString(cp1250);
}

// A release-year span longer than this is shown by decades.
constexpr int32_t kNejvicRokuPoRocich = 15;

struct Hodnoceni {
    int32_t od, do_;
    const char* popis;
};
// Ranges are tried in order and the first match wins. The outer bounds are open-ended, so every
// int32 rating lands in exactly one row: 0 and below in the first, above 80 in the last.
constexpr Hodnoceni kHodnoceni[] = {
    // A rating outside 0-100 (the file holds a byte) still counts somewhere.
    {INT32_MIN, 0, "bez hodnocení"},
    {1, 20, "1–20 %"},
    {21, 40, "21–40 %"},
    {41, 60, "41–60 %"},
    {61, 80, "61–80 %"},
    {81, INT32_MAX, "81–100 %"},
};

// Counts months from year 0 in one number, so neighbouring months differ by 1 across a year end:
// 2023/12 gives 24287 and 2024/1 gives 24288.
int32_t Mesic(const TNDatumCas& d) {
    return int32_t(d.Rok) * 12 + int32_t(d.Mesic) - 1;
}

// The kNejvetsichKategorii largest categories get one bar each, keyed by their single identifier.
// All the rest are summed into one trailing bar whose identifiers are sorted, because ZaznamyGrafu
// binary-searches them. An identifier no longer found in db.Kategorie gets an empty name.
void Kategorie(const TNMediaList& db, const std::unordered_map<int32_t, int64_t>& pocty,
               std::vector<TNSloupecGrafu>& graf) {
    std::vector<std::pair<int32_t, int64_t>> v(pocty.begin(), pocty.end());
    const TNKolace& kolace = TNKolace::Globalni();
    auto nazev = [&](int32_t id) -> TNString {
        const int32_t i = db.Kategorie.IndexPodleId(id);
        return i >= 0 ? db.Kategorie[i].Nazev : TNString();
    };
    // The largest first; equal counts by name, so the order never depends on the hash.
    std::vector<std::pair<TNString, std::pair<int32_t, int64_t>>> s;
    s.reserve(v.size());
    for (const auto& p : v)
        s.push_back({nazev(p.first), p});
    std::sort(s.begin(), s.end(), [&](const auto& a, const auto& b) {
        if (a.second.second != b.second.second) return a.second.second > b.second.second;
        const int c = kolace.Porovnej(a.first, b.first);
        // Equal counts and equally collating names fall back to the identifier, so the order is
        // fully fixed.
        return c != 0 ? c < 0 : a.second.first < b.second.first;
    });
    TNSloupecGrafu ostatni;
    ostatni.Popis = Text(ZUtf8("ostatní"));
    for (size_t i = 0; i < s.size(); ++i) {
        if (int32_t(i) < kNejvetsichKategorii) {
            TNSloupecGrafu b;
            b.Popis = s[i].first;
            b.Pocet = s[i].second.second;
            b.Klice = {s[i].second.first};
            graf.push_back(std::move(b));
        } else {
            ostatni.Pocet += s[i].second.second;
            ostatni.Klice.push_back(s[i].second.first);
        }
    }
    // The leftover bar is added only when some category was left over.
    if (!ostatni.Klice.empty()) {
        std::sort(ostatni.Klice.begin(), ostatni.Klice.end());
        graf.push_back(std::move(ostatni));
    }
}

} // namespace

bool ZaznamStatistik(const TNMediaItem& z) {
    return !z.NaSeznamuPrani && !z.Smazano && z.Typ >= 1 && z.Typ <= 3;
}

// Subtracts day counts, so the result is positive when do_ is later: the 1st and the 5th of one
// month give 4.
int64_t DnuMezi(const TNDatumCas& od, const TNDatumCas& do_) {
    return DnyOdEpochy(do_.Rok, do_.Mesic, do_.Den) - DnyOdEpochy(od.Rok, od.Mesic, od.Den);
}

TNStatistiky SpoctiStatistiky(const TNMediaList& db, const TNDatumCas& dnes) {
    TNStatistiky s;
    s.Dnes = dnes;
    TNPrehledStatistik& p = s.Prehled;
    std::unordered_map<int32_t, int64_t> kategorie;
    std::map<int32_t, int64_t> roky;
    int64_t hodnoceni[std::size(kHodnoceni)] = {};
    std::map<int32_t, std::pair<int64_t, int64_t>> nakupy;
    for (int32_t i = 0; i < db.Zaznamy.Pocet(); ++i) {
        const TNMediaItem& z = db.Zaznamy[i];
        // Deleted is tested before wish list, so a deleted wish-list record counts only as
        // deleted.
        if (z.Smazano) {
            ++p.Smazane;
            continue;
        }
        if (z.NaSeznamuPrani) {
            ++p.SeznamPrani;
            continue;
        }
        if (!ZaznamStatistik(z)) continue;
        ++p.Zaznamu;
        ++p.PodleTypu[z.Typ];
        p.PorizovaciCena += z.PorizovaciCena;
        // Year 0 means no release year; such records stay out of the year range and the release
        // chart.
        if (z.DatumVydani.Rok != 0) {
            const int32_t r = z.DatumVydani.Rok;
            // NejstarsiRok 0 stands for "not set yet", so the first real year always replaces it.
            if (p.NejstarsiRok == 0 || r < p.NejstarsiRok) p.NejstarsiRok = r;
            p.NejnovejsiRok = std::max(p.NejnovejsiRok, r);
            ++roky[r];
        }
        // A record in several categories counts once in each, so category totals can exceed
        // Zaznamu.
        for (const int32_t k : z.Kategorie)
            ++kategorie[k];
        for (size_t h = 0; h < std::size(kHodnoceni); ++h)
            if (z.Hodnoceni >= kHodnoceni[h].od && z.Hodnoceni <= kHodnoceni[h].do_) {
                ++hodnoceni[h];
                break;
            }
        // Grouped by purchase year: the first counts records, the second sums their purchase
        // prices.
        auto& n = nakupy[z.DatumPorizeni.Rok];
        ++n.first;
        n.second += z.PorizovaciCena;
    }

    Kategorie(db, kategorie, s.Grafy[int(DruhGrafu::Kategorie)]);

    char buf[64];
    auto& vydani = s.Grafy[int(DruhGrafu::Vydani)];
    // A span of 15 years or more goes by decades: 1990-2004 (14) stays by years, while 1990-2005
    // (15) goes by decades. With no release years both are 0, so the chart stays by years.
    s.VydaniPoDekadach = p.NejnovejsiRok - p.NejstarsiRok >= kNejvicRokuPoRocich;
    for (const auto& [rok, pocet] : roky) {
        // A decade starts at a year divisible by 10, so 1987 falls in 1980-1989. The map is
        // ordered, so years of one decade arrive together and only extend the last bar.
        const int32_t od = s.VydaniPoDekadach ? rok / 10 * 10 : rok;
        const int32_t do_ = s.VydaniPoDekadach ? od + 9 : rok;
        if (vydani.empty() || vydani.back().Klice[0] != od) {
            TNSloupecGrafu b;
            if (s.VydaniPoDekadach)
                std::snprintf(buf, sizeof buf, "%d–%d", od, do_);
            else
                std::snprintf(buf, sizeof buf, "%d", od);
            b.Popis = Text(ZUtf8(buf));
            b.Klice = {od, do_};
            vydani.push_back(std::move(b));
        }
        vydani.back().Pocet += pocet;
    }

    auto& hod = s.Grafy[int(DruhGrafu::Hodnoceni)];
    for (size_t i = 0; i < std::size(kHodnoceni); ++i) {
        TNSloupecGrafu b;
        b.Popis = Text(ZUtf8(kHodnoceni[i].popis));
        b.Pocet = hodnoceni[i];
        b.Klice = {kHodnoceni[i].od, kHodnoceni[i].do_};
        hod.push_back(std::move(b));
    }

    auto& nak = s.Grafy[int(DruhGrafu::Nakupy)];
    for (const auto& [rok, n] : nakupy) {
        TNSloupecGrafu b;
        std::snprintf(buf, sizeof buf, "%d", rok);
        b.Popis = Text(buf);
        b.Pocet = n.first;
        b.Castka = n.second;
        b.Klice = {rok};
        nak.push_back(std::move(b));
    }

    // Loans: the months up to this one, the borrowers, the overdue ones.
    auto& mesice = s.Grafy[int(DruhGrafu::Pujcky)];
    // The loan chart always has kMesicuPujcek bars ending with this month, even if empty. With 24
    // and today in 2024/3, they run from 2022/4 to 2024/3.
    const int32_t posledni = Mesic(dnes), prvni = posledni - (kMesicuPujcek - 1);
    for (int32_t m = prvni; m <= posledni; ++m) {
        TNSloupecGrafu b;
        // Reverses Mesic: m % 12 + 1 is the month and m / 12 the year.
        std::snprintf(buf, sizeof buf, "%02d/%04d", m % 12 + 1, m / 12);
        b.Popis = Text(buf);
        b.Klice = {m};
        mesice.push_back(std::move(b));
    }
    // Borrowers are grouped by the exact bytes of the full name. The first loan gives the bar its
    // label, and each bar collects the ids of its loans.
    std::unordered_map<std::string, size_t> podleJmena;
    std::vector<TNSloupecGrafu> lide;
    for (int32_t i = 0; i < db.Pujcky.Pocet(); ++i) {
        const TNMediaPujcka& l = db.Pujcky[i];
        // Payments are summed from every loan, returned or not.
        p.PrijatePujcovne += l.Splaceno;
        const int32_t m = Mesic(l.PujcenoDne);
        if (m >= prvni && m <= posledni) ++mesice[size_t(m - prvni)].Pocet;
        const std::string jmeno(l.CeleJmeno.View());
        auto [it, nove] = podleJmena.emplace(jmeno, lide.size());
        if (nove) {
            lide.emplace_back();
            lide.back().Popis = l.CeleJmeno;
        }
        ++lide[it->second].Pocet;
        lide[it->second].Klice.push_back(l.Id);
        // Only unreturned loans count as lent now. Of those, only the ones whose return-by date is
        // strictly before today (DnuMezi > 0) are overdue.
        if (l.Vraceno) continue;
        ++p.PujcenoNyni;
        const int64_t pozde = DnuMezi(l.MaVratitDne, dnes);
        if (pozde <= 0) continue;
        ++p.PoTerminu;
        TNPozdniPujcka o;
        o.IdPujcky = l.Id;
        o.Jmeno = l.CeleJmeno;
        o.Email = l.Email;
        o.Nazev = l.Nazev;
        o.Kod = l.Kod;
        o.MaVratitDne = l.MaVratitDne;
        o.DnuPozde = int32_t(std::min<int64_t>(pozde, INT32_MAX));
        // The debt is never negative, even when more was paid than charged.
        o.Dluh = std::max(0, l.Pujcovne - l.Splaceno);
        s.Pozde.push_back(std::move(o));
    }
    const TNKolace& kolace = TNKolace::Globalni();
    // Most loans first, ties by collated name. The stable sort keeps first-seen order for names
    // that collate equal. Only the top kNejcastejsichVypujcovatelu stay, and their loan ids are
    // sorted for ZaznamyGrafu's binary_search.
    std::stable_sort(lide.begin(), lide.end(), [&](const auto& a, const auto& b) {
        return a.Pocet != b.Pocet ? a.Pocet > b.Pocet : kolace.Porovnej(a.Popis, b.Popis) < 0;
    });
    if (lide.size() > size_t(kNejcastejsichVypujcovatelu)) lide.resize(size_t(kNejcastejsichVypujcovatelu));
    for (auto& b : lide)
        std::sort(b.Klice.begin(), b.Klice.end());
    s.Grafy[int(DruhGrafu::Vypujcovatele)] = std::move(lide);
    // Stable, so loans equally late keep their loan order.
    std::stable_sort(s.Pozde.begin(), s.Pozde.end(),
                     [](const auto& a, const auto& b) { return a.DnuPozde > b.DnuPozde; });
    return s;
}

// Decodes b.Klice the way SpoctiStatistiky built them. Year and rating bars use an inclusive pair
// [k0, k1] checked by mezi; category bars use a sorted id list; purchase and month bars use one
// key. A bar with too few keys matches nothing.
std::vector<int32_t> ZaznamyGrafu(const TNMediaList& db, DruhGrafu druh, const TNSloupecGrafu& b) {
    std::vector<int32_t> ids;
    const auto& k = b.Klice;
    auto mezi = [&](int32_t x) { return k.size() >= 2 && x >= k[0] && x <= k[1]; };
    // Loans reach their records through the record's current loan, or by the label or (without
    // one) the title and type that the loan keeps of its record.
    std::unordered_set<int32_t> pujcky;
    std::unordered_set<std::string> kody, nazvy;
    // First collects the matching loans: by start month for a month bar, by loan id for a borrower
    // bar. Each loan adds its id, plus either its label or, with no label, its type digit followed
    // by its title.
    if (druh == DruhGrafu::Pujcky || druh == DruhGrafu::Vypujcovatele) {
        for (const auto& pp : db.Pujcky) {
            const TNMediaPujcka& l = *pp;
            const bool patri = druh == DruhGrafu::Pujcky ? !k.empty() && Mesic(l.PujcenoDne) == k[0]
                                                         : std::binary_search(k.begin(), k.end(), l.Id);
            if (!patri) continue;
            pujcky.insert(l.Id);
            if (!l.Kod.Prazdny())
                kody.emplace(l.Kod.View());
            else
                nazvy.emplace(std::string(1, char('0' + l.Typ)) + std::string(l.Nazev.View()));
        }
    }
    for (int32_t i = 0; i < db.Zaznamy.Pocet(); ++i) {
        const TNMediaItem& z = db.Zaznamy[i];
        if (!ZaznamStatistik(z)) continue;
        bool patri = false;
        switch (druh) {
        case DruhGrafu::Kategorie:
            for (const int32_t c : z.Kategorie)
                if (std::binary_search(k.begin(), k.end(), c)) patri = true;
            break;
        case DruhGrafu::Vydani:
            patri = z.DatumVydani.Rok != 0 && mezi(z.DatumVydani.Rok);
            break;
        case DruhGrafu::Hodnoceni:
            patri = mezi(z.Hodnoceni);
            break;
        case DruhGrafu::Nakupy:
            patri = !k.empty() && z.DatumPorizeni.Rok == k[0];
            break;
        case DruhGrafu::Pujcky:
        case DruhGrafu::Vypujcovatele:
            // A record matches through its current loan id, through its label, or through the same
            // type-digit-plus-title text built for the loans.
            patri = pujcky.count(z.IdPujcky) > 0 ||
                    (!z.Kod.Prazdny() && kody.count(std::string(z.Kod.View()))) ||
                    nazvy.count(std::string(1, char('0' + z.Typ)) + std::string(z.Nazev.View())) > 0;
            break;
        }
        if (patri) ids.push_back(z.Id);
    }
    return ids;
}
