/*
 * Renders computed catalogue statistics two ways from the same TNStatistiky: as ordered JSON and
 * as labelled text lines. Both cover the overview figures, one list of bars per chart, and the
 * overdue loans. kGrafy and kNadpisy are indexed by chart number and compared against DruhGrafu
 * values, so their order must follow DruhGrafu and the order of s.Grafy.
 */
#include "tools/StatistikyVystup.h"

#include <cstdio>
#include <cstdlib>

#include "core/media/Statistiky.h"
#include "core/text/Cp1250.h"

namespace {

const char* const kGrafy[kPocetGrafu] = {"Kategorie", "Vydani", "Hodnoceni",
                                         "Nakupy",    "Pujcky", "Vypujcovatele"};
const char* const kNadpisy[kPocetGrafu] = {"Records by category",     "Records by release",
                                           "Records by rating",       "Purchases per year",
                                           "Loans started per month", "Borrowers who borrow most"};

std::string U8(const TNString& t) {
    return DoUtf8(t.View());
}

std::string Datum(const TNDatumCas& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", unsigned(d.Rok), unsigned(d.Mesic), unsigned(d.Den));
    return buf;
}

// "%d,%02u Kč", as the program lists amounts.
std::string Castka(int64_t h) {
    // Amounts are in hundredths. For example, h = -1234 gives "-12,34" and then the currency;
    // llabs keeps the sign out of both parts, so the minus is written once.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld,%02lld K\xc4\x8d", h < 0 ? "-" : "",
                  (long long)(std::llabs(h) / 100), (long long)(std::llabs(h) % 100));
    return buf;
}

} // namespace

nlohmann::ordered_json StatistikyDoJson(const TNStatistiky& s) {
    using J = nlohmann::ordered_json;
    const TNPrehledStatistik& p = s.Prehled;
    J j;
    j["Dnes"] = Datum(s.Dnes);
    J& o = j["Prehled"];
    o["Zaznamu"] = p.Zaznamu;
    // PodleTypu is indexed by record type 1 to 3; slot 0 is not exported.
    o["Audio"] = p.PodleTypu[1];
    o["Video"] = p.PodleTypu[2];
    o["Kniha"] = p.PodleTypu[3];
    o["SeznamPrani"] = p.SeznamPrani;
    o["Smazane"] = p.Smazane;
    o["PujcenoNyni"] = p.PujcenoNyni;
    o["PoTerminu"] = p.PoTerminu;
    // Amounts stay raw hundredths in JSON; only the text output formats them with Castka.
    o["PorizovaciCena"] = p.PorizovaciCena;
    o["PrijatePujcovne"] = p.PrijatePujcovne;
    o["NejstarsiRok"] = p.NejstarsiRok;
    o["NejnovejsiRok"] = p.NejnovejsiRok;
    j["VydaniPoDekadach"] = s.VydaniPoDekadach;
    J& g = j["Grafy"];
    for (int i = 0; i < kPocetGrafu; ++i) {
        J pole = J::array();
        for (const TNSloupecGrafu& b : s.Grafy[i]) {
            J x;
            x["Popis"] = U8(b.Popis);
            x["Pocet"] = b.Pocet;
            // Only the purchases chart carries an amount per bar.
            if (i == int(DruhGrafu::Nakupy)) x["Castka"] = b.Castka;
            pole.push_back(std::move(x));
        }
        g[kGrafy[i]] = std::move(pole);
    }
    J pozde = J::array();
    for (const TNPozdniPujcka& l : s.Pozde)
        pozde.push_back(J{{"IdPujcky", l.IdPujcky},
                          {"Jmeno", U8(l.Jmeno)},
                          {"Email", U8(l.Email)},
                          {"Nazev", U8(l.Nazev)},
                          {"Kod", U8(l.Kod)},
                          {"MaVratitDne", Datum(l.MaVratitDne)},
                          {"DnuPozde", l.DnuPozde},
                          {"Dluh", l.Dluh}});
    j["Pozde"] = std::move(pozde);
    return j;
}

std::string StatistikyDoTextu(const TNStatistiky& s) {
    const TNPrehledStatistik& p = s.Prehled;
    std::string t;
    auto radek = [&](const std::string& a, const std::string& b) { t += a + ": " + b + "\n"; };
    auto n = [](int64_t x) { return std::to_string(x); };
    radek("Date", Datum(s.Dnes));
    radek("Records", n(p.Zaznamu));
    radek("Audio", n(p.PodleTypu[1]));
    radek("Video", n(p.PodleTypu[2]));
    radek("Kniha", n(p.PodleTypu[3]));
    radek("Wish list", n(p.SeznamPrani));
    radek("Deleted", n(p.Smazane));
    radek("Lent now", n(p.PujcenoNyni));
    radek("Overdue now", n(p.PoTerminu));
    radek("Total purchase price", Castka(p.PorizovaciCena));
    radek("Rent fees taken", Castka(p.PrijatePujcovne));
    // A year of 0 means none is known and is shown as -.
    radek("Oldest release year", p.NejstarsiRok ? n(p.NejstarsiRok) : "-");
    radek("Newest release year", p.NejnovejsiRok ? n(p.NejnovejsiRok) : "-");
    for (int i = 0; i < kPocetGrafu; ++i) {
        t += "\n";
        t += kNadpisy[i];
        // The release chart's heading says whether its bars are decades or years, following
        // VydaniPoDekadach.
        if (i == int(DruhGrafu::Vydani)) t += s.VydaniPoDekadach ? " (decades)" : " (years)";
        t += ":\n";
        for (const TNSloupecGrafu& b : s.Grafy[i]) {
            // Each bar is an indented line with label and count separated by a tab, plus the
            // amount for purchases.
            t += "  " + U8(b.Popis) + "\t" + n(b.Pocet);
            if (i == int(DruhGrafu::Nakupy)) t += "\t" + Castka(b.Castka);
            t += "\n";
        }
    }
    t += "\nOverdue loans:\n";
    // Each overdue loan gives borrower, title, due date, days late and debt, tab-separated; the
    // heading is printed even when there are none.
    for (const TNPozdniPujcka& l : s.Pozde)
        t += "  " + U8(l.Jmeno) + "\t" + U8(l.Nazev) + "\t" + Datum(l.MaVratitDne) + "\t" + n(l.DnuPozde) +
             " days\t" + Castka(l.Dluh) + "\n";
    return t;
}
