/*
 * Tests the whole catalogue file. The file holds a header (magic and version), the properties with
 * their column sets, the loans section, five code lists, and then the records. ZapisData and
 * UlozSoubor write it; NactiData and NactiSoubor read it. NaplnVsim fills a catalogue with every
 * kind of content, and PosunPujcek computes where the loans section begins, so that damage can be
 * aimed at one section. The tests cover byte-identical round trips, a version-1 fixture with a
 * plain password, and the password verifier. They also check the outcome and section name for
 * damaged or cut data, reading and saving large catalogues on two threads, and failed writes that
 * must keep the old file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/io/Soubor.h"
#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Loads the global collation table that name sorting depends on; tests that read, write or sort
// catalogues call this first.
void NactiKolaci() {
    ASSERT_TRUE(TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat"));
}

// Wraps the result of Cz in a TNString for use as a field value.
TNString T(const char* utf8) {
    return TNString(Cz(utf8));
}

// A catalogue with every kind of content the file holds.
void NaplnVsim(TNMediaList& k, bool dlouheTexty = true) {
    k.Nazev = T("Sbírka");
    k.Jmeno = T("Eliška Nováková");
    k.Poznamka = T("Poznámka\r\nna dva řádky");
    k.Vytvoreno.Nastav(1, 2, 2003, 4, 5, 6);

    // Audio with media and tracks.
    TNMediaItem& a = k.Zaznamy[k.Pridej(TypAudio)];
    a.Kod = T("A-1");
    a.Nazev = T("Žluťoučký kůň");
    a.PuvodniNazev = T("Yellow Horse");
    a.Interpret = T("Kapela");
    a.Barva.Nastav(1, 2, 3);
    a.DatumPorizeni.Nastav(9, 9, 2019);
    a.PorizovaciCena = 65535;
    a.DatumVydani.Nastav(1, 5, 2005);
    a.Jazyk = T("Česky");
    a.ZemePuvodu = T("Česko");
    a.Poznamka = T("p");
    // dlouheTexty switches between long texts and short ones. The cut test uses the short form so
    // that its per-byte loop stays small.
    a.Popis = TNString(std::string(dlouheTexty ? 300 : 3, 'x'));
    a.EAN = T("123");
    a.Original = 1;
    a.RezervaFlag = true;
    a.PovolitOdeslaniNaInternet = false;
    a.Hodnoceni = 90;
    a.RezervaCislo1 = 7;
    a.IDZaznamu = 4321;
    a.OdeslanoCas = 1700000000;
    a.RezervaCislo2 = -5;
    a.MamShlednuto = true;
    a.Kategorie = {1, 2, 77};
    a.Keywords = {1};
    a.Homepage = T("https://a.example");
    a.FanClubHomepage = T("https://fan.example");
    a.Umisteni = T("Police 3");
    a.Pujcovne = 500;
    a.Zmeneno.Nastav(2, 2, 2020, 20, 20, 20);
    a.Audio->Vydavatel = T("Vydavatel");
    a.Audio->WwwStrankyVydavatele = T("https://v.example");
    a.Audio->OSA = T("OSA1");
    a.Audio->OchranaProtiKopirovani = true;
    a.Audio->RezervaText1 = T("r1");
    a.Audio->RezervaText2 = T("r2");
    for (int m = 0; m < 2; ++m) {
        auto& med = a.Audio->Media[a.Audio->Media.Pridej()];
        med.Typ = 1 + m;
        med.RezervaCislo1 = 1, med.RezervaCislo2 = 2, med.RezervaCislo3 = 3;
        med.Oznaceni = T("CD 1");
        med.Nazev = T("Disk");
        med.Obsah = T("Obsah");
        med.RezervaText = T("rt");
        for (int s = 0; s < 3; ++s) {
            auto& st = med.Stopy[med.Stopy.Pridej()];
            st.Typ = 2, st.Cislo = 300 + s, st.RezervaCislo = 1, st.DelkaMinuty = 4, st.DelkaSekundy = 59;
            st.Nazev = T("Píseň"), st.Interpret = T("Zpěvák"), st.Text = T("Textař"),
            st.Hudba = T("Skladatel");
            st.Popis = T("Popis stopy"), st.DatovyTok = 320000, st.VelikostSouboru = -1,
            st.Komprese = T("mp3");
        }
    }
    // Cover with a thumbnail of every byte value.
    auto& obal = a.Obaly[a.Obaly.Pridej()];
    obal.Soubor = T("img1700000000.jpg");
    std::string bajty;
    // The thumbnail holds every byte value from 0 to 255, twice when long, so binary text must
    // round-trip byte for byte.
    for (int i = 0; i < (dlouheTexty ? 512 : 256); ++i)
        bajty.push_back(char(i & 0xFF));
    obal.Nahled = TNString(bajty);
    obal.Nazev = T("Název obalu");
    obal.Poznamka = T("přední strana");

    // Video with cast, media and tracks, lent at present.
    TNMediaItem& v = k.Zaznamy[k.Pridej(TypVideo)];
    v.Nazev = T("Film");
    v.NaSeznamuPrani = true;
    auto& vid = *v.Video;
    vid.Distributor = T("D"), vid.WwwStrankyDistributora = T("W"), vid.Producent = T("P"), vid.Namet = T("N");
    vid.Scenar = T("S"), vid.Kamera = T("K"), vid.Hudba = T("H"), vid.Zvuk = T("Z"), vid.OSA = T("O");
    vid.WwwStrankyIMDB = T("I");
    vid.OchranaProtiKopirovani = true, vid.Delka = 123456, vid.Barevny = false, vid.ObsahujeMenu = false;
    vid.NormaObrazu = 1, vid.FormatObrazu = 2, vid.KvalitaObrazu = 3;
    vid.Regiony = {2, 3}, vid.Zvuky = {1, 18}, vid.Titulky = {4};
    auto& post = vid.Postavy[vid.Postavy.Pridej()];
    post.HlavniRole = true, post.Herec = T("Herec"), post.Postava = T("Postava"), post.TypPostavy = 5;
    auto& vm = vid.Media[vid.Media.Pridej()];
    vm.Typ = 4, vm.Oznaceni = T("DVD"), vm.Nazev = T("n"), vm.Obsah = T("o");
    auto& vs = vm.Stopy[vm.Stopy.Pridej()];
    vs.Typ = 8, vs.Delka = 200, vs.Nazev = T("Film"), vs.Popis = T("p"), vs.Komprese = T("mpeg2");
    vs.DatovyTok = 9000, vs.KompreseZvuku = T("ac3"), vs.DatovyTokZvuku = 448, vs.VelikostSouboru = 4000000;
    vs.FormatObrazu = 2, vs.Rozliseni = T("720x576");

    // Book with chapters, deleted.
    TNMediaItem& b = k.Zaznamy[k.Pridej(TypKniha)];
    b.Nazev = T("Kniha");
    b.Smazano = true;
    auto& kn = *b.Kniha;
    kn.TypKnihy = 16, kn.WwwStrankyAutora = T("w"), kn.NarodnostAutora = T("česká");
    kn.DatumNarozeniAutora.Nastav(3, 3, 1950);
    kn.MistoNarozeniAutora = T("Brno"), kn.UdajeOAutorovi = T("Údaje"), kn.Prekladatel = T("Překladatel");
    kn.Ilustrator = T("Ilustrátor"), kn.Nakladatelstvi = T("Nakl"),
    kn.WwwStrankyNakladatelstvi = T("http://n");
    kn.ISBN = T("978"), kn.CisloVydani = 3, kn.DatumVydaniOriginalu.Nastav(4, 4, 1960);
    kn.FormatKnihy = T("A5"), kn.PocetStran = 999, kn.Desky = 1, kn.Vazba = 2, kn.Papir = 3;
    kn.PapirovaObalka = kn.Zalozka = kn.VicesvazkovaKniha = true;
    kn.PocetSvazku = 2, kn.Obrazky = 4, kn.Barevna = true, kn.StavKnihy = 10;
    auto& kap = kn.Kapitoly[kn.Kapitoly.Pridej()];
    kap.Cislo = 1, kap.OdStranky = 5, kap.PocetStran = 20, kap.Nazev = T("Úvod"),
    kap.Popis = TNString(std::string(dlouheTexty ? 70000 : 2, 'k'));

    // A record whose type is not set.
    k.Zaznamy[k.Pridej(0)].Nazev = T("Bez typu");

    // Loans: current and returned.
    k.Pujcky.AktivniPujcka.Nazev = T("Film");
    k.Pujcky.AktivniPujcka.CeleJmeno = T("Petr Dlouhý");
    k.Pujcky.AktivniPujcka.Pujcovne = 1500;
    k.Pujcky.AktivniPujcka.Splaceno = 300;
    k.Pujcky.AktivniPujcka.Email = T("petr@example.com");
    // As the round-trip test checks, this leaves record 1 (the video) lent with loan identifier 1.
    // The returned loan stored below leaves record 0 not lent.
    k.UlozPujcku(-1, 1);
    k.Pujcky.AktivniPujcka.Vraceno = true;
    k.Pujcky.AktivniPujcka.Kod = T("A-1");
    k.UlozPujcku(-1, 0);
    // A changed width makes the loan columns differ from the defaults, so they must be written and
    // read rather than rebuilt.
    k.Pujcky.Sloupce[3].Sirka = 222;

    // Custom code lists and changed column sets.
    k.Kategorie.Pridej(Cz("Vlastní"));
    // One category added and one deleted: the count stays at the default 77, but the contents and
    // identifiers change.
    k.Kategorie.Smaz(0);
    k.KeyWords.Pridej(Cz("léto"));
    k.KeyWords.Pridej(Cz("moře"));
    k.Regiony.Smaz(7);
    k.Zvuky.Pridej("DTS 7.1");
    k.Titulky.SeradPodleNazvu();
    k.Sloupce[3][4].Sirka = 333;
    k.Sloupce[3][4].RaditPodle = false;
    k.Sloupce[3][11].RaditPodle = true;
    k.Sloupce[3][11].Vzestupne = false;
    // Column set 4 is empty by default, so after this it holds exactly one column, as the
    // round-trip test checks.
    k.Sloupce[4].Pridej("slNazev", "X", true, 1, 0, true, true, true, 50, "h");
}

size_t PosunPujcek(const TNMediaList& k) {
    ByteWriter w;
    k.ZapisVlastnosti(w);
    // The loans section starts after the header (the magic between two-byte fields) and the
    // properties. The properties are measured by writing them alone.
    return 2 + TNMediaList::kMagic.size() + 2 + 2 + w.Velikost();
}

} // namespace

TEST(MediaList, NewCatalogueWrittenAndReadBack) {
    NactiKolaci();
    TempDir d;
    TNMediaList k;
    EXPECT_EQ(k.Aplikace.View(), "Katalix");
    EXPECT_EQ(k.Nazev, Cz("Moje multimediální databáze"));
    ASSERT_TRUE(k.UlozSoubor(d / "novy.dtb"));
    TNMediaList b;
    ASSERT_EQ(b.NactiSoubor(d / "novy.dtb", ""), VysledekOtevreni::Ok);
    EXPECT_EQ(b.Zaznamy.Pocet(), 0);
    EXPECT_EQ(b.DalsiId, 1);
    EXPECT_EQ(b.Aplikace.View(), "Katalix");
    // A new catalogue comes with 77 categories and no keywords, and keyword identifiers start at
    // 1.
    EXPECT_EQ(b.Kategorie.Pocet(), 77);
    EXPECT_EQ(b.KeyWords.Pocet(), 0);
    EXPECT_EQ(b.KeyWords.DalsiId, 1);
    for (int v = 0; v < 5; ++v)
        EXPECT_TRUE(b.Sloupce[size_t(v)] == k.Sloupce[size_t(v)]);
    EXPECT_EQ(b.Soubor, d / "novy.dtb");
    EXPECT_FALSE(b.Upraveno);
    const std::string data = ReadFile(d / "novy.dtb");
    // The fixed header covers the first 21 bytes. The damaged-file cases overwrite it at offsets
    // 2, 15 and 19.
    EXPECT_EQ(data.substr(0, 21), std::string("\x0d\x00TarqMediaList\x02\x00\x04\x00\x00\x00", 21));
}

TEST(MediaList, EveryKindOfContentRoundTripsToIdenticalBytes) {
    NactiKolaci();
    TempDir d;
    TNMediaList k;
    NaplnVsim(k);
    // NastavHeslo only stores the verifier; protection is switched on separately.
    ASSERT_TRUE(k.NastavHeslo("Heslo123"));
    k.ChranitHeslem = true;
    ASSERT_TRUE(k.UlozSoubor(d / "vse.dtb"));
    EXPECT_FALSE(k.Upraveno);
    const std::string prvni = ReadFile(d / "vse.dtb");

    TNMediaList b;
    ASSERT_EQ(b.NactiSoubor(d / "vse.dtb", "Heslo123"), VysledekOtevreni::Ok);
    // The save time is passed in, so writing with the stored time reproduces the saved file
    // exactly.
    EXPECT_EQ(b.ZapisData(b.Ulozeno), prvni);
    ASSERT_EQ(b.Zaznamy.Pocet(), k.Zaznamy.Pocet());
    for (int32_t i = 0; i < k.Zaznamy.Pocet(); ++i)
        EXPECT_TRUE(b.Zaznamy[i].StejnaData(k.Zaznamy[i])) << i;
    EXPECT_EQ(b.Zaznamy[1].IdPujcky, 1);
    EXPECT_TRUE(b.Zaznamy[1].Pujceno);
    EXPECT_FALSE(b.Zaznamy[0].Pujceno);
    EXPECT_EQ(b.Pujcky.Pocet(), 2);
    EXPECT_TRUE(b.Pujcky[1].Vraceno);
    EXPECT_TRUE(b.Sloupce[3] == k.Sloupce[3]);
    EXPECT_EQ(b.Sloupce[4].Pocet(), 1);
    EXPECT_EQ(b.Kategorie.Pocet(), 77);
    EXPECT_EQ(b.KeyWords[1].Nazev, Cz("moře"));
    EXPECT_EQ(b.KategoriePracovni.Pocet(), 77);
    // The stored password is a verifier beginning with '$', never the password itself.
    EXPECT_TRUE(b.Heslo[0] == '$');

    // Saved again through the file: identical apart from the saved time.
    ASSERT_TRUE(b.UlozSoubor(d / "znovu.dtb"));
    TNMediaList c;
    ASSERT_EQ(c.NactiSoubor(d / "znovu.dtb", "Heslo123"), VysledekOtevreni::Ok);
    EXPECT_EQ(c.ZapisData(k.Ulozeno), prvni);
}

TEST(MediaList, VersionOneFixtureReadsAsDocumented) {
    NactiKolaci();
    TempDir d;
    const std::string cesta = std::string(KATALIX_FIXTURES) + "/media_v1.dtb";
    TNMediaList k;
    // A wrong password gives SpatneHeslo and leaves the catalogue empty, with the default name.
    EXPECT_EQ(k.NactiSoubor(cesta, "spatne"), VysledekOtevreni::SpatneHeslo);
    EXPECT_EQ(k.Zaznamy.Pocet(), 0);
    EXPECT_EQ(k.Nazev, Cz("Moje multimediální databáze"));
    // Lists a version-1 file does not hold come out as a new catalogue's, whatever was there.
    k.Regiony.Pridej("jiny region");
    k.Titulky.Vymaz();
    ASSERT_EQ(k.NactiSoubor(cesta, "tajne1"), VysledekOtevreni::Ok);
    EXPECT_EQ(k.Verze, 1);
    EXPECT_EQ(k.Nazev, Cz("Stará databáze"));
    EXPECT_EQ(k.Jmeno, Cz("Jan Novák"));
    EXPECT_EQ(k.Poznamka, Cz("Poznámka\r\nk databázi"));
    EXPECT_EQ(k.Ulozeno.Sekunda, 15);
    ASSERT_EQ(k.Zaznamy.Pocet(), 2);

    const TNMediaItem& f = k.Zaznamy[0];
    EXPECT_EQ(f.Id, 3);
    EXPECT_EQ(f.Typ, TypVideo);
    EXPECT_EQ(f.Nazev, Cz("Pelíšky"));
    EXPECT_EQ(f.Interpret, Cz("Režisér Čapek"));
    EXPECT_EQ(f.Barva.Zelena, 20);
    EXPECT_EQ(f.DatumVydani.Rok, 1999);
    EXPECT_EQ(f.Hodnoceni, 80);
    EXPECT_EQ(f.Pujcovne, 1234);
    EXPECT_TRUE(f.Pujceno);
    EXPECT_EQ(f.IdPujcky, 7);
    EXPECT_EQ(f.Kategorie, (std::vector<int32_t>{1, 3}));
    // Fields a version-1 record does not hold keep the defaults of a new record.
    EXPECT_FALSE(f.MamShlednuto);
    EXPECT_EQ(f.PorizovaciCena, 0);
    EXPECT_TRUE(f.Popis.Prazdny());
    EXPECT_TRUE(f.Umisteni.Prazdny());
    EXPECT_EQ(f.OdeslanoCas, 1);
    EXPECT_EQ(f.Obaly.Pocet(), 0);
    ASSERT_TRUE(f.Video);
    EXPECT_TRUE(f.Video->Barevny);
    EXPECT_TRUE(f.Video->ObsahujeMenu);
    // Identifier 0: a new one, and the catalogue is changed.
    EXPECT_EQ(k.Zaznamy[1].Id, 5);
    EXPECT_EQ(k.DalsiId, 6);
    ASSERT_TRUE(k.Zaznamy[1].Kniha);
    EXPECT_EQ(k.Zaznamy[1].Kniha->CisloVydani, 1);
    EXPECT_EQ(k.Zaznamy[1].Kniha->PocetSvazku, 1);
    EXPECT_TRUE(k.Upraveno);

    // Loans of version 1: no label, not returned, default columns.
    ASSERT_EQ(k.Pujcky.Pocet(), 1);
    EXPECT_EQ(k.Pujcky[0].Id, 7);
    EXPECT_EQ(k.Pujcky[0].Nazev, Cz("Pelíšky"));
    EXPECT_TRUE(k.Pujcky[0].Kod.Prazdny());
    EXPECT_FALSE(k.Pujcky[0].Vraceno);
    EXPECT_EQ(k.Pujcky[0].Poznamka, Cz("Vrátí včas"));
    // With the single loan at identifier 7, the next loan identifier is 8.
    EXPECT_EQ(k.Pujcky.DalsiId, 8);
    TNSloupce b;
    VychoziSloupcePujcek(b);
    EXPECT_TRUE(k.Pujcky.Sloupce == b);

    // Its own categories and keywords; the default regions, sound tracks, subtitles and columns.
    ASSERT_EQ(k.Kategorie.Pocet(), 2);
    EXPECT_EQ(k.Kategorie[1].Nazev.View(), "Drama");
    EXPECT_EQ(k.Kategorie.DalsiId, 4);
    EXPECT_EQ(k.KeyWords[0].Nazev, Cz("léto"));
    TNMediaList novy;
    EXPECT_EQ(k.Regiony.Pocet(), 8);
    EXPECT_EQ(k.Zvuky.Pocet(), 18);
    EXPECT_EQ(k.Titulky.Pocet(), 8);
    for (int v = 0; v < 5; ++v)
        EXPECT_TRUE(k.Sloupce[size_t(v)] == novy.Sloupce[size_t(v)]) << v;

    // Saved: version 2, the plain password replaced by a verifier, loans section version 3.
    EXPECT_EQ(k.Pujcky.VerzeSekce, 1);
    ASSERT_TRUE(k.UlozSoubor(d / "v2.dtb"));
    EXPECT_EQ(k.Pujcky.VerzeSekce, 3);
    EXPECT_EQ(k.Heslo[0], '$');
    const std::string v2 = ReadFile(d / "v2.dtb");
    // The file version sits at offset 15, directly after the magic.
    EXPECT_EQ(v2[15], 2);
    // The plain password must not appear anywhere in the saved bytes.
    EXPECT_EQ(v2.find("tajne1"), std::string::npos);
    TNMediaList c;
    ASSERT_EQ(c.NactiSoubor(d / "v2.dtb", "tajne1"), VysledekOtevreni::Ok);
    EXPECT_EQ(c.Verze, 2);
    EXPECT_EQ(c.Regiony.Pocet(), 8);
    EXPECT_EQ(c.Zaznamy[1].Id, 5);
    EXPECT_FALSE(c.Upraveno);
    // A failed open leaves an empty catalogue, even after a successful one.
    EXPECT_EQ(c.NactiSoubor(d / "v2.dtb", "tajne2"), VysledekOtevreni::SpatneHeslo);
    EXPECT_EQ(c.Zaznamy.Pocet(), 0);
}

TEST(MediaList, PasswordVerifier) {
    TNMediaList k;
    // An unprotected catalogue accepts any password.
    EXPECT_TRUE(k.OverHeslo("cokoli")); // not protected
    ASSERT_TRUE(k.NastavHeslo("Abc123"));
    k.ChranitHeslem = true;
    const std::string v = k.Heslo.Str();
    // The verifier is '$' followed by 32 and then 64 characters; the comparison is case-sensitive,
    // as the next check shows.
    EXPECT_EQ(v.size(), 1u + 32u + 64u);
    EXPECT_EQ(v[0], '$');
    EXPECT_TRUE(k.OverHeslo("Abc123"));
    EXPECT_FALSE(k.OverHeslo("abc123"));
    TNString prvni = k.Heslo;
    ASSERT_TRUE(k.NastavHeslo("Abc123"));
    EXPECT_NE(k.Heslo, prvni); // a fresh salt each time
    k.Heslo.Nastav("$zz");     // malformed verifier: nothing matches
    EXPECT_FALSE(k.OverHeslo(""));
    // A stored value without '$' is compared as a plain password, with case mattering.
    k.Heslo.Nastav("Plain9");
    EXPECT_TRUE(k.OverHeslo("Plain9"));
    EXPECT_FALSE(k.OverHeslo("plain9"));
    // Setting an empty password clears the verifier, and then any password passes.
    ASSERT_TRUE(k.NastavHeslo(""));
    EXPECT_TRUE(k.Heslo.Prazdny());
    EXPECT_TRUE(k.OverHeslo("x"));
}

TEST(MediaList, DamagedFilesFailWithTheDocumentedOutcome) {
    NactiKolaci();
    TNMediaList k;
    NaplnVsim(k);
    // The last record ends the data with its covers list, so offsets counted back from the end
    // land in that list.
    k.Zaznamy[k.Pridej(0)].Nazev.Nastav("posledni"); // Typ 0, empty covers: ends with the covers list
    TNDatumCas t;
    const std::string dobra = k.ZapisData(t);
    const size_t pujcky = PosunPujcek(k);
    ByteWriter pw;
    k.Pujcky.Zapis(pw);
    // The categories list follows the loans directly, so its offset is the loans offset plus the
    // size of the loans section.
    const size_t kategorie = pujcky + pw.Velikost();

    // Overwrites bytes at pos without changing the length, so every other offset stays valid.
    auto s = [&](size_t pos, std::string_view b) {
        std::string x = dobra;
        x.replace(pos, b.size(), b);
        return x;
    };
    // Each case holds a label, the damaged bytes, the expected outcome, and the section that
    // ChybnaSekce must name.
    struct Case {
        const char* jak;
        std::string data;
        VysledekOtevreni ocekavano;
        std::string sekce;
    } cases[] = {
        {"empty", "", VysledekOtevreni::ChybnaVerze, "header"},
        {"other magic", s(2, "TarqContacts_"), VysledekOtevreni::ChybnaVerze, "header"},
        {"version 0", s(15, std::string("\0\0", 2)), VysledekOtevreni::ChybnaVerze, "header"},
        {"version 3", s(15, std::string("\3\0", 2)), VysledekOtevreni::ChybnaVerze, "header"},
        {"huge record count", s(19, "\xff\xff\xff\x7f"), VysledekOtevreni::Poskozeny, "properties"},
        {"loans version 4", s(pujcky, std::string("\4\0", 2)), VysledekOtevreni::Poskozeny, "loans"},
        {"huge loan count", s(pujcky + 2, "\xff\xff\xff\x0f"), VysledekOtevreni::Poskozeny, "loans"},
        {"loans column set version 3", s(pujcky + 10, std::string("\3\0", 2)), VysledekOtevreni::Poskozeny,
         "loans"},
        {"categories version 2", s(kategorie, std::string("\2\0", 2)), VysledekOtevreni::Poskozeny,
         "categories"},
        {"huge category count", s(kategorie + 2, "\xff\xff\xff\x7f"), VysledekOtevreni::Poskozeny,
         "categories"},
        {"covers list version 2", s(dobra.size() - 9, std::string("\2\0", 2)), VysledekOtevreni::Poskozeny,
         "records (record 5 of 5)"},
        {"huge covers count", s(dobra.size() - 7, "\xff\xff\xff\x7f"), VysledekOtevreni::Poskozeny,
         "records (record 5 of 5)"},
    };
    for (const auto& c : cases) {
        TNMediaList x;
        // x is filled first so that the checks below show a failed read clearing the previous
        // contents: no records, no loans, and the default 77 categories.
        NaplnVsim(x);
        EXPECT_EQ(x.NactiData(c.data, ""), c.ocekavano) << c.jak;
        EXPECT_EQ(x.ChybnaSekce(), c.sekce) << c.jak;
        EXPECT_EQ(x.Zaznamy.Pocet(), 0) << c.jak; // an empty catalogue is left
        EXPECT_EQ(x.Pujcky.Pocet(), 0) << c.jak;
        EXPECT_EQ(x.Kategorie.Pocet(), 77) << c.jak;
    }
    // A column set of an unknown version in the properties.
    {
        // Adds up the header, the fixed-width properties and the length-prefixed texts to reach
        // the first column set in the properties.
        const size_t sloupce = 19 + 8 + 1 + 8 + 7 + 7 + 1 + k.Nazev.Delka() + 1 + k.Jmeno.Delka() + 1 + 1 +
                               k.Heslo.Delka() + 2 + k.Poznamka.Delka();
        TNMediaList x;
        EXPECT_EQ(x.NactiData(s(sloupce, std::string("\x09\0", 2)), ""), VysledekOtevreni::Poskozeny);
        EXPECT_EQ(x.ChybnaSekce(), "column sets");
    }
    // Cut anywhere: never read as complete.
    TNMediaList maly;
    NaplnVsim(maly, false);
    const std::string cela = maly.ZapisData(t);
    // Every byte of the header, the properties and the records; the long runs of columns and
    // code-list items in between, which repeat one layout, every 7th byte.
    ByteWriter ciselniky;
    // The code lists are written only to measure them; together with the loans offset they give
    // where the records begin.
    for (const TNCiselnik* c :
         {static_cast<const TNCiselnik*>(&maly.Kategorie), static_cast<const TNCiselnik*>(&maly.KeyWords),
          static_cast<const TNCiselnik*>(&maly.Regiony), static_cast<const TNCiselnik*>(&maly.Zvuky),
          static_cast<const TNCiselnik*>(&maly.Titulky)})
        c->Zapis(ciselniky);
    ByteWriter pujckyMale;
    maly.Pujcky.Zapis(pujckyMale);
    const size_t zaznamyOd = PosunPujcek(maly) + pujckyMale.Velikost() + ciselniky.Velikost();
    TNMediaList x;
    // The step is one byte up to 250. From then until the records begin it is seven bytes, so 251
    // is followed by 258. Within the records it is one byte again.
    for (size_t cut = 0; cut < cela.size(); cut += (cut > 250 && cut + 1 < zaznamyOd) ? 7 : 1) {
        const VysledekOtevreni v = x.NactiData(std::string_view(cela).substr(0, cut), "");
        // A prefix too short for the header gives ChybnaVerze; any longer one gives Poskozeny.
        // Neither may read as complete.
        ASSERT_TRUE(v == VysledekOtevreni::ChybnaVerze || v == VysledekOtevreni::Poskozeny) << cut;
    }
    // The same object reads the whole data after all the failed reads, so a failure leaves nothing
    // behind that blocks the next read.
    EXPECT_EQ(x.NactiData(cela, ""), VysledekOtevreni::Ok);
}

// Large catalogues are read on two threads: what they give must be what one read from the front
// gives, for the intact file and wherever it is damaged (the same records, or the same first record
// that fails).
TEST(MediaList, LargeCatalogueReadsAsOneReadFromTheFrontWhereverItIsDamaged) {
    NactiKolaci();
    constexpr int32_t kZaznamu = 5000;
    TNMediaList k;
    for (int32_t i = 0; i < kZaznamu; ++i) {
        // Types cycle 1, 2, 3, so each part occurs in turn. Descriptions of 0 to 96 characters
        // give the records different sizes.
        TNMediaItem& z = k.Zaznamy[k.Pridej(1 + i % 3)];
        z.Nazev.Nastav("Zaznam " + std::to_string(i));
        z.Popis = TNString(std::string(size_t(i % 97), 'p'));
        if (z.Video) z.Video->Postavy[z.Video->Postavy.Pridej()].Herec.Nastav("Herec " + std::to_string(i));
        if (z.Audio) z.Audio->Media[z.Audio->Media.Pridej()].Stopy.Pridej();
        if (z.Kniha) z.Kniha->Kapitoly[z.Kniha->Kapitoly.Pridej()].Nazev.Nastav("Kapitola");
    }
    TNDatumCas t;
    const std::string dobra = k.ZapisData(t);
    std::vector<size_t> zacatky; // where each record begins
    ByteWriter zaznamy;
    // The records are written alone to learn where each one starts. They form the tail of the
    // file, so the tail begins at the file size minus their total size.
    for (const auto& z : k.Zaznamy) {
        zacatky.push_back(zaznamy.Velikost());
        z->Zapis(zaznamy);
    }
    const size_t od = dobra.size() - zaznamy.Velikost();
    for (auto& z : zacatky)
        z += od;

    // The records as written again (identifiers aside, which opening may renumber), or the first
    // record that failed.
    auto zapsane = [](TNMediaItem& z) {
        z.Id = 0;
        ByteWriter w;
        z.Zapis(w);
        return w.Vezmi();
    };
    // The reference read takes records one at a time from the start of the records. It returns the
    // index of the first record that fails, or -1 when all 5000 read.
    auto zepredu = [&](std::string_view d, std::vector<std::string>& vysledek) -> int32_t {
        ByteReader r(d);
        r.Preskoc(od);
        for (int32_t i = 0; i < kZaznamu; ++i) {
            TNMediaItem z;
            if (!z.Nacti(r, 2)) return i;
            vysledek.push_back(zapsane(z));
        }
        return -1;
    };

    // The damage points are chosen record starts, points inside records, and the last byte. Ten
    // random offsets into the records come from a fixed seed, so every run tests the same points.
    std::vector<size_t> mista = {zacatky[0],         zacatky[1024], zacatky[1023] + 30,
                                 zacatky[2500] + 25, zacatky[4096], zacatky[kZaznamu - 1] + 23,
                                 dobra.size() - 1};
    std::mt19937 nahoda(32);
    for (int i = 0; i < 10; ++i)
        mista.push_back(od + nahoda() % zaznamy.Velikost());
    for (const size_t m : mista)
        for (const std::string_view poskozeni :
             {std::string_view("\xff\xff\xff\x7f"), std::string_view("\x02")}) {
            std::string d = dobra;
            // Damage is clipped at the end of the file. At the last byte, min(4, 1) means that
            // only one byte is written.
            d.replace(m, std::min(poskozeni.size(), d.size() - m), poskozeni.substr(0, d.size() - m));
            std::vector<std::string> ocekavane;
            const int32_t chyba = zepredu(d, ocekavane);
            TNMediaList x;
            const VysledekOtevreni v = x.NactiData(d, "");
            // When the reference read fails at index chyba, opening must fail naming record
            // chyba+1 of 5000 and keep no records.
            if (chyba >= 0) {
                EXPECT_EQ(v, VysledekOtevreni::Poskozeny) << m;
                EXPECT_EQ(x.ChybnaSekce(), "records (record " + std::to_string(chyba + 1) + " of " +
                                               std::to_string(kZaznamu) + ")")
                    << m;
                EXPECT_EQ(x.Zaznamy.Pocet(), 0) << m;
                continue;
            }
            ASSERT_EQ(v, VysledekOtevreni::Ok) << m;
            ASSERT_EQ(x.Zaznamy.Pocet(), kZaznamu) << m;
            for (int32_t i = 0; i < kZaznamu; ++i)
                ASSERT_EQ(zapsane(x.Zaznamy[i]), ocekavane[size_t(i)]) << m << ", record " << i;
        }

    TNMediaList x;
    ASSERT_EQ(x.NactiData(dobra, ""), VysledekOtevreni::Ok);
    // The intact file, once read, writes back to the same bytes.
    EXPECT_EQ(x.ZapisData(t), dobra);
}

TEST(MediaList, FailedWritesKeepTheOldFileAndTheCatalogue) {
    NactiKolaci();
    TempDir d;
    TNMediaList k;
    k.VlozUkazkoveZaznamy();
    ASSERT_TRUE(k.UlozSoubor(d / "k.dtb"));
    const std::string puvodni = ReadFile(d / "k.dtb");
    const TNDatumCas ulozeno = k.Ulozeno;
    k.Zaznamy[0].Nazev.Nastav("zmena");
    k.OznacZmenu(false, true);
    // The write hook fails after 100 bytes, so the save must report failure partway through.
    testhook::SelhatPoBajtech(100);
    EXPECT_FALSE(k.UlozSoubor(d / "k.dtb"));
    testhook::SelhatPoBajtech(std::nullopt);
    // The file on disk is unchanged, the catalogue is still marked as modified, and the save time
    // is not moved.
    EXPECT_EQ(ReadFile(d / "k.dtb"), puvodni);
    EXPECT_TRUE(k.Upraveno);
    EXPECT_TRUE(k.Ulozeno == ulozeno);
    // A folder where the file should be: cannot be written.
    fs::create_directories(d / "slozka.dtb");
    EXPECT_FALSE(k.UlozSoubor(d / "slozka.dtb"));
    TNMediaList b;
    // A missing file and a folder give the same outcome, NelzeOtevrit.
    EXPECT_EQ(b.NactiSoubor(d / "neni.dtb", ""), VysledekOtevreni::NelzeOtevrit);
    EXPECT_EQ(b.NactiSoubor(d / "slozka.dtb", ""), VysledekOtevreni::NelzeOtevrit);
}

TEST(MediaList, RecordOperations) {
    TNMediaList k;
    // Pridej returns the index of the new record and takes its identifier from DalsiId: 1, then 2,
    // so DalsiId is left at 3.
    EXPECT_EQ(k.Pridej(TypKniha), 0);
    EXPECT_EQ(k.Pridej(TypAudio), 1);
    EXPECT_EQ(k.Zaznamy[1].Id, 2);
    EXPECT_TRUE(k.Zaznamy[0].Kniha);
    EXPECT_EQ(k.DalsiId, 3);
    k.Zaznamy[0].Kod.Nastav("K1");
    // An empty code is always free. K1 is free only for index 0, the record that holds it; it is
    // not free for another index or for -1.
    EXPECT_TRUE(k.KodJeVolny("", 5));
    EXPECT_TRUE(k.KodJeVolny("K1", 0));
    EXPECT_FALSE(k.KodJeVolny("K1", 1));
    EXPECT_FALSE(k.KodJeVolny("K1", -1));
    EXPECT_TRUE(k.KodJeVolny("k1", 1)); // case-sensitive

    k.Zaznamy[0].Id = 0;
    k.Zaznamy[1].Id = -4;
    k.Upraveno = false;
    // Identifiers 0 and -4 are replaced in order from DalsiId: 3 and 4, leaving 5. Doing so marks
    // the catalogue as modified and sets Prestavit.
    k.DoplnChybejiciId();
    EXPECT_EQ(k.Zaznamy[0].Id, 3);
    EXPECT_EQ(k.Zaznamy[1].Id, 4);
    EXPECT_EQ(k.DalsiId, 5);
    EXPECT_TRUE(k.Upraveno);
    EXPECT_TRUE(k.Prestavit);

    k.Pridej(TypVideo);
    // All records are marked for removal and then record 1 is unmarked, so Zkompaktuj keeps only
    // the record with identifier 4.
    k.NastavOznaceni(true);
    k.Zaznamy[1].KOdstraneni = false;
    k.Zkompaktuj();
    ASSERT_EQ(k.Zaznamy.Pocet(), 1);
    EXPECT_EQ(k.Zaznamy[0].Id, 4);
    EXPECT_EQ(k.Pridej(TypVideo), 1);
    // The removed video record had taken 5, so the next record gets 6.
    EXPECT_EQ(k.Zaznamy[1].Id, 6); // identifiers are never reused

    // Vycisti also resets DalsiId to 1 and clears the modified flag.
    k.Vycisti();
    EXPECT_EQ(k.Zaznamy.Pocet(), 0);
    EXPECT_EQ(k.DalsiId, 1);
    EXPECT_FALSE(k.Upraveno);
}

TEST(MediaList, SampleRecords) {
    TNMediaList k;
    k.VlozUkazkoveZaznamy();
    ASSERT_EQ(k.Zaznamy.Pocet(), 3);
    const TNMediaItem &a = k.Zaznamy[0], &v = k.Zaznamy[1], &b = k.Zaznamy[2];
    EXPECT_EQ(a.Typ, TypAudio);
    EXPECT_EQ(a.DatumVydani.Rok, 2005);
    EXPECT_EQ(a.DatumVydani.Den, 1);
    EXPECT_EQ(a.Jazyk, Cz("Česky"));
    EXPECT_EQ(a.Original, 1);
    for (const TNString* t :
         {&a.Nazev, &a.PuvodniNazev, &a.Interpret, &a.Poznamka, &a.Popis, &a.ZemePuvodu, &a.Homepage, &a.EAN})
        EXPECT_FALSE(t->Prazdny());
    EXPECT_EQ(v.Typ, TypVideo);
    EXPECT_EQ(v.DatumVydani.Den, 28);
    EXPECT_EQ(v.DatumVydani.Mesic, 11);
    EXPECT_EQ(v.DatumVydani.Rok, 2007);
    EXPECT_EQ(v.Jazyk, Cz("Česky, anglicky"));
    EXPECT_GT(v.Popis.Delka(), 200);
    EXPECT_EQ(v.Original, 1);
    EXPECT_EQ(b.Typ, TypKniha);
    EXPECT_EQ(b.DatumVydani.Rok, 2004);
    EXPECT_EQ(b.ZemePuvodu.View(), "USA");
    EXPECT_EQ(b.Original, 2);
    EXPECT_FALSE(b.EAN.Prazdny());
    // The three samples go into a new catalogue, so they take identifiers 1 to 3.
    EXPECT_EQ(b.Id, 3);
}

// A catalogue of several megabytes is written in pieces as it is encoded: the file holds the same
// bytes as the whole image, and a failure after some pieces reached the disk keeps the old file.
// Over 4 MB: written in several pieces.
static void VelkyKatalog(TNMediaList& k) {
    for (int i = 0; i < 9000; ++i) {
        TNMediaItem& z = k.Zaznamy[k.Pridej(1 + i % 3)];
        z.Nazev.Nastav("Zaznam " + std::to_string(i));
        z.Popis.Nastav(std::string(size_t(300 + i % 400), char('a' + i % 26)));
    }
}

TEST(MediaList, LargeSaveWritesTheImageInPieces) {
    NactiKolaci();
    TempDir d;
    TNMediaList k;
    VelkyKatalog(k);
    ASSERT_TRUE(k.UlozSoubor(d / "k.dtb"));
    const std::string prvni = ReadFile(d / "k.dtb");
    // size_t(4) << 20 is 4 MiB; the image must be larger than that.
    ASSERT_GT(prvni.size(), size_t(4) << 20);
    EXPECT_EQ(k.ZapisData(k.Ulozeno), prvni);
    TNMediaList b;
    ASSERT_EQ(b.NactiSoubor(d / "k.dtb", ""), VysledekOtevreni::Ok);
    EXPECT_EQ(b.ZapisData(k.Ulozeno), prvni);

    k.Zaznamy[0].Nazev.Nastav("zmena");
    k.OznacZmenu(false, true);
    // The failure comes 10 bytes before the end, in the last piece. The old file must survive and
    // no temporary file may be left, so the folder holds one file.
    testhook::SelhatPoBajtech(prvni.size() - 10);
    EXPECT_FALSE(k.UlozSoubor(d / "k.dtb"));
    testhook::SelhatPoBajtech(std::nullopt);
    EXPECT_EQ(ReadFile(d / "k.dtb"), prvni);
    EXPECT_TRUE(k.Upraveno);
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1);
}

TEST(MediaList, SavedCopyIsWrittenInPiecesAndLeavesTheCatalogueAlone) {
    NactiKolaci();
    TempDir d;
    TNMediaList k;
    VelkyKatalog(k);
    ASSERT_TRUE(k.UlozSoubor(d / "k.dtb"));
    k.Zaznamy[0].Nazev.Nastav("zmena");
    k.OznacZmenu(false, true);
    TNDatumCas cas;
    cas.NastavTed();
    // UlozKopii writes the image with the given time to another path. It leaves Soubor and the
    // modified flag untouched.
    ASSERT_TRUE(k.UlozKopii(d / "kopie.dtb", cas));
    const std::string kopie = ReadFile(d / "kopie.dtb");
    EXPECT_EQ(kopie, k.ZapisData(cas));
    EXPECT_TRUE(k.Upraveno);
    EXPECT_EQ(k.Soubor, std::string(d / "k.dtb"));
    TNMediaList b;
    ASSERT_EQ(b.NactiSoubor(d / "kopie.dtb", ""), VysledekOtevreni::Ok);
    EXPECT_EQ(b.Zaznamy[0].Nazev.View(), "zmena");

    // A copy that fails in its last piece keeps the earlier copy and leaves no temporary file.
    k.Zaznamy[1].Nazev.Nastav("dalsi");
    testhook::SelhatPoBajtech(kopie.size() - 10);
    EXPECT_FALSE(k.UlozKopii(d / "kopie.dtb", cas));
    testhook::SelhatPoBajtech(std::nullopt);
    EXPECT_EQ(ReadFile(d / "kopie.dtb"), kopie);
    // Only the catalogue file and the earlier copy remain; the failed copy left no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 2);
}

// Records are encoded on two threads in runs and handed to the writer in pieces; runs that hold
// more than a piece are handed in several parts. The file must keep the record order, and a failed
// write anywhere must stop both threads and keep the old file.
TEST(MediaList, SaveOnTwoThreadsKeepsTheOrderAndStopsAtAFailureAnywhere) {
    NactiKolaci();
    TempDir d;
    TNMediaList k;
    for (int i = 0; i < 5000; ++i) {
        TNMediaItem& z = k.Zaznamy[k.Pridej(1 + i % 3)];
        z.Nazev.Nastav("Zaznam " + std::to_string(i));
        // Every 64th record gets a description of 60000 characters; for i from 0 to 4999 that is
        // 79 records. The others get 200 to 699 characters.
        const size_t delka = i % 64 == 0 ? 60000 : size_t(200 + i % 500);
        z.Popis.Nastav(std::string(delka, char('a' + i % 26)));
    }
    ASSERT_TRUE(k.UlozSoubor(d / "k.dtb"));
    const std::string prvni = ReadFile(d / "k.dtb");
    // size_t(6) << 20 is 6 MiB; the image must be larger than that.
    ASSERT_GT(prvni.size(), size_t(6) << 20);
    EXPECT_EQ(k.ZapisData(k.Ulozeno), prvni);

    k.Zaznamy[4999].Nazev.Nastav("zmena");
    k.OznacZmenu(false, true);
    // Failure points early, at a third, at half, and 10 bytes before the end. Each must leave the
    // old file, the modified flag and a single file in the folder.
    for (const size_t selhat : {size_t(100000), prvni.size() / 3, prvni.size() / 2, prvni.size() - 10}) {
        SCOPED_TRACE(selhat);
        testhook::SelhatPoBajtech(selhat);
        EXPECT_FALSE(k.UlozSoubor(d / "k.dtb"));
        testhook::SelhatPoBajtech(std::nullopt);
        EXPECT_EQ(ReadFile(d / "k.dtb"), prvni);
        EXPECT_TRUE(k.Upraveno);
        EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1);
    }
    ASSERT_TRUE(k.UlozSoubor(d / "k.dtb"));
    TNMediaList b;
    ASSERT_EQ(b.NactiSoubor(d / "k.dtb", ""), VysledekOtevreni::Ok);
    ASSERT_EQ(b.Zaznamy.Pocet(), 5000);
    EXPECT_EQ(b.Zaznamy[4999].Nazev.View(), "zmena");
    // Both sides are written with the same time, so the file reread from disk must encode exactly
    // what the catalogue in memory encodes.
    EXPECT_EQ(b.ZapisData(k.Ulozeno), k.ZapisData(k.Ulozeno));
}
