/*
 * Checks the loans section (TNMediaPujcky). Hand-written streams in section versions 1 to 3 must
 * load with the right defaults and always rewrite as version 3. Truncated or out-of-range streams
 * must fail. A loan saved through TNMediaList::UlozPujcku must mark and unmark its record.
 * Filtering by return state, sorting by column, deletion and Reset keep ids and DalsiId
 * consistent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/media/TNMediaList.h"
#include "core/media/TNMediaPujcky.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace {

// Loads the global collation table from znaky.dat in the program directory. Title sorting needs it
// to order "Alfa" and "alfa" as equal.
void NactiKolaci() {
    ASSERT_TRUE(TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat"));
}

// One loan in the layout of a section version.
void ZapisPujcku(ByteWriter& w, int verze, int32_t id, const char* nazev, const char* kod, bool vraceno) {
    // Every timestamp uses the same value, with seconds set to 30 so the read can be checked.
    TNDatumCas d;
    d.Nastav(2, 3, 2024, 10, 20, 30);
    w.Num32(id), w.Num16(2);
    // The code field exists only from version 2. Version 1 stores both titles as Text16, while
    // later versions use Text8.
    if (verze >= 2) w.Text8(TNString(kod));
    if (verze == 1)
        w.Text16(TNString(nazev)), w.Text16(TNString("Orig"));
    else
        w.Text8(TNString(nazev)), w.Text8(TNString("Orig"));
    w.Text8(TNString("Interpret")), w.DatumCas(d), w.DatumCas(d), w.DatumCas(d);
    // The returned flag exists only from version 3.
    if (verze >= 3) w.Flag(vraceno);
    w.DatumCas(d), w.Num16(1500), w.Num16(500), w.Text16(TNString(Cz("Jan Novák")));
    for (const char* t :
         {"Ulice 1", "11000", "Praha", "Praha", "Praha", "CZ", "222", "AB123", "777", "a@b.cz", "pozn"})
        w.Text8(TNString(t));
}

// Ids in the order the filter currently shows them.
std::vector<int32_t> Idy(const TNMediaPujcky& p) {
    std::vector<int32_t> v;
    for (const auto& e : p.Filtr)
        v.push_back(e->Id);
    return v;
}

} // namespace

TEST(Pujcky, OlderSectionsReadWithDefaults) {
    for (int verze : {1, 2, 3}) {
        ByteWriter w;
        // Header fields are the section version, the loan count (2) and the next id (9).
        w.Num16(verze), w.Num32(2), w.Num32(9);
        TNSloupce vlastni;
        vlastni.Pridej("slNazev", "X", true, 1, 0, true, true, true, 99, "");
        // Version 1 has no column set. Version 2 has one that is read, since NaKonci must hold,
        // but then replaced by the defaults.
        if (verze >= 2) vlastni.Zapis(w);
        ZapisPujcku(w, verze, 4, "Film", "K-1", true);
        ZapisPujcku(w, verze, 7, "Kniha", "K-2", false);
        TNMediaPujcky p;
        ByteReader r(w.Data());
        ASSERT_TRUE(p.Nacti(r)) << verze;
        EXPECT_TRUE(r.NaKonci());
        ASSERT_EQ(p.Pocet(), 2);
        EXPECT_EQ(p.DalsiId, 9);
        EXPECT_EQ(p.VerzeSekce, verze);
        EXPECT_EQ(p[0].Nazev.View(), "Film");
        EXPECT_EQ(p[0].Kod.View(), verze == 1 ? "" : "K-1");
        EXPECT_EQ(p[0].Vraceno, verze == 3);
        EXPECT_EQ(p[1].Pujcovne, 1500);
        EXPECT_EQ(p[1].CeleJmeno, Cz("Jan Novák"));
        EXPECT_EQ(p[1].Poznamka.View(), "pozn");
        EXPECT_EQ(p[1].PujcenoDne.Sekunda, 30);
        // Versions 1 and 2 get the default column set; version 3 keeps its own.
        TNSloupce b;
        VychoziSloupcePujcek(b);
        EXPECT_TRUE(p.Sloupce == (verze == 3 ? vlastni : b)) << verze;

        // Written again (here on its own, in the catalogue by UlozSoubor): version 3, read back equal.
        ByteWriter w2;
        p.Zapis(w2);
        // The first byte of the rewritten stream holds the version, which is 3 whatever version
        // was read.
        EXPECT_EQ(uint8_t(w2.Data()[0]), 3);
        TNMediaPujcky q;
        ByteReader r2(w2.Data());
        ASSERT_TRUE(q.Nacti(r2));
        ASSERT_EQ(q.Pocet(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(q[i].StejnaData(p[i]));
        EXPECT_TRUE(q.Sloupce == p.Sloupce);
    }
}

TEST(Pujcky, DamagedSectionsFail) {
    ByteWriter w;
    w.Num16(3), w.Num32(1), w.Num32(2);
    TNSloupce s;
    VychoziSloupcePujcek(s);
    s.Zapis(w);
    ZapisPujcku(w, 3, 1, "Film", "K", false);
    const std::string d = w.Data();
    // Each cut taken every 5 bytes, including the empty stream, must fail rather than yield a
    // partial section.
    for (size_t cut = 0; cut < d.size(); cut += 5) {
        TNMediaPujcky p;
        ByteReader r(std::string_view(d).substr(0, cut));
        EXPECT_FALSE(p.Nacti(r)) << cut;
    }
    // Versions 0, 4 and 255 are unknown and rejected, with only the first byte changed.
    for (uint8_t v : {0, 4, 255}) {
        std::string x = d;
        x[0] = char(v);
        TNMediaPujcky p;
        ByteReader r(x);
        EXPECT_FALSE(p.Nacti(r)) << int(v);
    }
    std::string velky = d;
    // Bytes 2 to 5 hold the loan count; a huge count must fail instead of being allocated or
    // looped over.
    velky.replace(2, 4, std::string("\xff\xff\xff\x0f", 4));
    TNMediaPujcky p;
    ByteReader r(velky);
    EXPECT_FALSE(p.Nacti(r));
    std::string spatneSloupce = d;
    // Byte 10 follows the 2+4+4 header bytes, so it is the first byte of the column set.
    spatneSloupce[10] = 9; // the column set's version
    ByteReader r2(spatneSloupce);
    EXPECT_FALSE(p.Nacti(r2));
}

TEST(Pujcky, SavingALoanAndReturningIt) {
    TNMediaList k;
    const int32_t z = k.Pridej(TypVideo);
    k.Zaznamy[z].Nazev.Nastav("Film");
    k.Upraveno = false;

    k.Pujcky.AktivniPujcka.Vycisti();
    k.Pujcky.AktivniPujcka.Id = 555; // not copied into the list entry
    k.Pujcky.AktivniPujcka.Nazev.Nastav("Film");
    k.Pujcky.AktivniPujcka.CeleJmeno.Nastav("Eva");
    // Index -1 adds a new loan, whose id comes from DalsiId (1) rather than from AktivniPujcka.
    // Passing z links the loan to that record.
    const int32_t i = k.UlozPujcku(-1, z);
    ASSERT_EQ(i, 0);
    EXPECT_EQ(k.Pujcky[i].Id, 1);
    EXPECT_EQ(k.Pujcky.DalsiId, 2);
    EXPECT_EQ(k.Pujcky[i].CeleJmeno.View(), "Eva");
    EXPECT_TRUE(k.Zaznamy[z].Pujceno);
    EXPECT_EQ(k.Zaznamy[z].IdPujcky, 1);
    EXPECT_TRUE(k.Upraveno);
    EXPECT_TRUE(k.Filtry[0].Prestavit);
    EXPECT_TRUE(k.Pujcky.Prestavit);
    EXPECT_TRUE(k.Pujcky.Filtr.Prestavit);

    // Returned: the record is no longer lent, still names the loan, and the file drops IdPujcky.
    k.Pujcky.AktivniPujcka.Prevezmi(k.Pujcky[i], true);
    k.Pujcky.AktivniPujcka.Vraceno = true;
    // An existing index updates in place and returns the same index.
    EXPECT_EQ(k.UlozPujcku(i, z), i);
    EXPECT_EQ(k.Pujcky.Pocet(), 1);
    EXPECT_FALSE(k.Zaznamy[z].Pujceno);
    EXPECT_EQ(k.Zaznamy[z].IdPujcky, 1);
    ByteWriter w;
    k.Zaznamy[z].Zapis(w);
    TNMediaItem zpet;
    ByteReader r(w.Data());
    ASSERT_TRUE(zpet.Nacti(r, 2));
    // In memory IdPujcky stays 1 after the return, but a returned loan's id is not written, so it
    // reads back as -1.
    EXPECT_EQ(zpet.IdPujcky, -1);

    // A loan without a record leaves the records alone; removing a record keeps its loans.
    EXPECT_EQ(k.UlozPujcku(-1, -1), 1);
    k.NastavOznaceni(false);
    k.Zaznamy[z].KOdstraneni = true;
    // Removing the marked record leaves both loans in place.
    k.Zkompaktuj();
    EXPECT_EQ(k.Zaznamy.Pocet(), 0);
    EXPECT_EQ(k.Pujcky.Pocet(), 2);
}

TEST(Pujcky, FilterRemoveAndSort) {
    NactiKolaci();
    TNMediaPujcky p;
    struct {
        const char* nazev;
        const char* jmeno;
        bool vraceno;
        int den;
    } data[] = {{"beta", "Zikmund", false, 5},
                {"Alfa", "Adam", true, 3},
                {"gama", "Eva", false, 3},
                {"alfa", "Bob", true, 9}};
    for (const auto& d : data) {
        // Pridej hands out ids 1 to 4 in insertion order.
        const int32_t i = p.Pridej();
        p[i].Nazev.Nastav(d.nazev);
        p[i].CeleJmeno.Nastav(d.jmeno);
        p[i].Vraceno = d.vraceno;
        p[i].PujcenoDne.Nastav(d.den, 1, 2024);
    }
    // IndexPujcky maps an id to its index, or -1 when the id is absent.
    EXPECT_EQ(p.IndexPujcky(3), 2);
    EXPECT_EQ(p.IndexPujcky(99), -1);

    p.OznacProPrestaveni();
    ASSERT_TRUE(p.PrestavPujcky());
    EXPECT_FALSE(p.Filtr.Prestavit);
    EXPECT_FALSE(p.Prestavit);
    // With collation, Alfa(2) and alfa(4) tie and keep list order, followed by beta(1) and
    // gama(3).
    EXPECT_EQ(Idy(p), (std::vector<int32_t>{2, 4, 1, 3})); // by title, equal keys in list order
    // StavPujceni 1 keeps loans not yet returned (1, 3) and 2 keeps returned ones (2, 4). Both 0
    // and 3 show all.
    for (auto [stav, ocek] :
         {std::pair{1, std::vector<int32_t>{1, 3}}, {2, {2, 4}}, {0, {2, 4, 1, 3}}, {3, {2, 4, 1, 3}}}) {
        p.Filtr.StavPujceni = stav;
        p.OznacProPrestaveni();
        ASSERT_TRUE(p.PrestavPujcky());
        EXPECT_EQ(Idy(p), ocek) << stav;
    }
    TNSloupec& datum = p.Sloupce[p.Sloupce.IndexKlice("slPujcenoDne")];
    datum.RaditPodle = true;
    datum.Vzestupne = false;
    p.OznacProPrestaveni();
    ASSERT_TRUE(p.PrestavPujcky());
    // Descending by date gives day 9 (4), then day 5 (1), then the two day-3 loans in list order
    // (2, 3).
    EXPECT_EQ(Idy(p), (std::vector<int32_t>{4, 1, 2, 3}));
    // A key the loans do not sort by leaves the order as built.
    datum.RaditPodle = false;
    p.Sloupce[p.Sloupce.IndexKlice("slObec")].RaditPodle = true;
    p.OznacProPrestaveni();
    ASSERT_TRUE(p.PrestavPujcky());
    EXPECT_EQ(Idy(p), (std::vector<int32_t>{1, 2, 3, 4}));

    // Indexes 0 and 2 remove ids 1 and 3. DalsiId stays 5, so the next loan gets id 5 and no id is
    // reused.
    p.SmazPujcky({0, 2});
    ASSERT_EQ(p.Pocet(), 2);
    EXPECT_EQ(p.IndexPujcky(1), -1);
    EXPECT_GE(p.IndexPujcky(2), 0);
    EXPECT_GE(p.IndexPujcky(4), 0);
    EXPECT_EQ(p.DalsiId, 5);
    EXPECT_EQ(p.Pridej(), 2);
    EXPECT_EQ(p[2].Id, 5);
    // Reset empties the list, restarts ids at 1 and sets the section version back to 3.
    p.Reset();
    EXPECT_EQ(p.Pocet(), 0);
    EXPECT_EQ(p.DalsiId, 1);
    EXPECT_EQ(p.VerzeSekce, 3);
}
