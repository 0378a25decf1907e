/*
 * Tests the Tellico export on a catalogue filled with one video, audio and book record plus a
 * deleted book. Each record type is written to its own .tc file, read back with the import reader
 * and compared on every field both formats hold. Before each test the fixture loads the collation
 * table, puts the catalogue's file in a temporary folder and fills it. Other tests check the
 * report of fields with no place in the export and that a file without write permission stays
 * unchanged. Where the program and a virtual X server are installed, a test also checks that the
 * program opens the export.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "core/media/Jpeg.h"
#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "import/Import.h"
#include "import/Tellico.h"
#include "support/TestSupport.h"
#include "Texty.h"

namespace fs = std::filesystem;
using namespace import;

namespace {

// Test texts are written in UTF-8 and pass through Cz before they become catalogue strings.
TNString T(const char* u) {
    return TNString(Cz(u));
}

// A picture of the given size as a JPEG file.
std::string Obrazek(int32_t w, int32_t h) {
    TNBitmapa b;
    b.Sirka = w, b.Vyska = h;
    // A flat grey picture: every one of the w*h*3 RGB bytes is 0x80.
    b.Rgb.assign(size_t(w * h * 3), 0x80);
    std::string out;
    EXPECT_TRUE(jpeg::Koduj(b, 90, out));
    return out;
}

// A catalogue with one record of each type, every field that Tellico also holds filled.
void Napln(TNMediaList& k, const TempDir& d) {
    // Both lambdas return the id of the named entry, adding the entry when it is missing, because
    // records hold ids rather than names.
    auto kat = [&](const char* n) { return k.Kategorie[k.Kategorie.NajdiNeboPridej(Cz(n), true)].Id; };
    auto kw = [&](const char* n) { return k.KeyWords[k.KeyWords.NajdiNeboPridej(Cz(n), true)].Id; };
    TNMediaItem& v = k.Zaznamy[k.Pridej(TypVideo)];
    v.Nazev = T("Pelíšky & spol. <1>"), v.PuvodniNazev = T("Cosy Dens"),
    v.Interpret = T("Jan Hřebejk; Petr Jarchovský");
    v.DatumVydani.Nastav(1, 1, 1999), v.Jazyk = T("čeština; slovenština"), v.ZemePuvodu = T("Česko");
    v.Poznamka = T("řádek 1\nřádek 2"), v.Popis = T("Vánoce \"1967\""), v.Hodnoceni = 80;
    v.DatumPorizeni.Nastav(24, 12, 2019), v.PorizovaciCena = 19950;
    v.Kategorie = {kat("Komedie"), kat("Drama")}, v.Keywords = {kw("Vánoce")};
    TNMediaVideo& vv = *v.Video;
    vv.Distributor = T("Total HelpArt"), vv.Producent = T("Ondřej Trojan"), vv.Scenar = T("Petr Jarchovský");
    vv.Hudba = T("Ondřej Soukup"), vv.Delka = 115, vv.NormaObrazu = 1, vv.FormatObrazu = 2,
    vv.Barevny = false;
    // Uses the fourth entry of the region list and the second of the sound list the catalogue
    // already holds, so those lists must have that many entries after construction.
    vv.Regiony = {k.Regiony[3].Id};
    vv.Titulky = {k.Titulky[k.Titulky.NajdiNeboPridej(Cz("anglické"), false)].Id};
    vv.Zvuky = {k.Zvuky[1].Id};
    for (const auto& [herec, postava] :
         {std::pair{"Miroslav Donutil", "Šebek"}, std::pair{"Jiří Kodet", "Kraus"}}) {
        auto& p = vv.Postavy[vv.Postavy.Pridej()];
        p.Herec = T(herec), p.Postava = T(postava);
    }
    vv.Media[vv.Media.Pridej()].Typ = 4;
    WriteFile(d / "obal.jpg", Obrazek(60, 80));
    auto& o = v.Obaly[v.Obaly.Pridej()];
    // The picture file is written first because PridejObrazekObalu takes a path.
    // ReportsWhatTellicoHasNoFieldFor adds the same file again as a second cover.
    ASSERT_TRUE(k.PridejObrazekObalu(o, d / "obal.jpg"));
    k.Pujcky.AktivniPujcka.Vycisti();
    // The active loan carries the film's title. The round trip expects it to come back attached to
    // that record, with the record marked Pujceno.
    k.Pujcky.AktivniPujcka.Nazev = v.Nazev;
    k.Pujcky.AktivniPujcka.CeleJmeno = T("Karel Půjčil");
    k.Pujcky.AktivniPujcka.PujcenoDne.Nastav(1, 3, 2024);
    k.Pujcky.AktivniPujcka.MaVratitDne.Nastav(1, 4, 2024);
    k.Pujcky.AktivniPujcka.Poznamka = T("do Velikonoc");
    ASSERT_GE(k.UlozPujcku(-1, 0), 0);

    TNMediaItem& a = k.Zaznamy[k.Pridej(TypAudio)];
    a.Nazev = T("Těžkej Pokondr"), a.Interpret = T("Lucie"), a.DatumVydani.Nastav(1, 1, 1994),
    a.Hodnoceni = 100;
    a.Audio->Vydavatel = T("BMG"), a.Kategorie = {kat("Rock")};
    auto& m = a.Audio->Media[a.Audio->Media.Pridej()];
    m.Typ = 1;
    for (const auto& [n, i, min, s] :
         {std::tuple{"Amerika", "Lucie", 4, 37}, std::tuple{"Hrob", "David Koller", 62, 5}}) {
        auto& st = m.Stopy[m.Stopy.Pridej()];
        // Numbered by the count after Pridej, so the two tracks get 1 and 2.
        st.Cislo = m.Stopy.Pocet(), st.Nazev = T(n), st.Interpret = T(i), st.DelkaMinuty = min,
        st.DelkaSekundy = s;
    }

    TNMediaItem& b = k.Zaznamy[k.Pridej(TypKniha)];
    b.Nazev = T("Saturnin"), b.Interpret = T("Zdeněk Jirotka"), b.DatumVydani.Nastav(1, 1, 1977),
    b.Hodnoceni = 60;
    b.MamShlednuto = true, b.Jazyk = T("čeština"), b.Popis = T("Sluha"), b.Poznamka = T("Podpis");
    TNMediaKniha& kn = *b.Kniha;
    kn.Nakladatelstvi = T("Československý spisovatel"), kn.ISBN = T("80-7309-012-0"), kn.PocetStran = 280;
    kn.CisloVydani = 5, kn.DatumVydaniOriginalu.Nastav(1, 1, 1942), kn.Prekladatel = T("Nikdo"), kn.Desky = 2;
    kn.StavKnihy = 1;
    // Deleted records stay at home.
    k.Zaznamy[k.Pridej(TypKniha)].Smazano = true;
}

// The fields both programs hold, compared between the record sent and the one come back.
void Porovnej(const TNMediaList& ka, const TNMediaItem& a, const TNMediaList& kb, const TNMediaItem& b) {
    // The title goes into every failure message so the failing record is named.
    const std::string n = U(a.Nazev);
    EXPECT_EQ(a.Typ, b.Typ) << n;
    EXPECT_EQ(a.Nazev, b.Nazev) << n;
    EXPECT_EQ(a.PuvodniNazev, b.PuvodniNazev) << n;
    EXPECT_EQ(a.Interpret, b.Interpret) << n;
    EXPECT_EQ(a.DatumVydani.Rok, b.DatumVydani.Rok) << n;
    EXPECT_EQ(a.Jazyk, b.Jazyk) << n;
    EXPECT_EQ(a.Poznamka, b.Poznamka) << n;
    EXPECT_EQ(a.Popis, b.Popis) << n;
    EXPECT_EQ(a.Hodnoceni, b.Hodnoceni) << n;
    EXPECT_EQ(a.MamShlednuto, b.MamShlednuto) << n;
    EXPECT_EQ(a.PorizovaciCena, b.PorizovaciCena) << n;
    EXPECT_EQ(a.DatumPorizeni.Rok, b.DatumPorizeni.Rok) << n;
    EXPECT_EQ(a.DatumPorizeni.Mesic, b.DatumPorizeni.Mesic) << n;
    EXPECT_EQ(a.DatumPorizeni.Den, b.DatumPorizeni.Den) << n;
    EXPECT_EQ(Nazvy(ka.Kategorie, a.Kategorie), Nazvy(kb.Kategorie, b.Kategorie)) << n;
    EXPECT_EQ(Nazvy(ka.KeyWords, a.Keywords), Nazvy(kb.KeyWords, b.Keywords)) << n;
    EXPECT_EQ(a.Obaly.Pocet(), b.Obaly.Pocet()) << n;
    if (a.Video) {
        EXPECT_EQ(a.ZemePuvodu, b.ZemePuvodu) << n;
        const TNMediaVideo &x = *a.Video, &y = *b.Video;
        EXPECT_EQ(x.Distributor, y.Distributor);
        EXPECT_EQ(x.Producent, y.Producent);
        EXPECT_EQ(x.Scenar, y.Scenar);
        EXPECT_EQ(x.Hudba, y.Hudba);
        EXPECT_EQ(x.Delka, y.Delka);
        EXPECT_EQ(x.NormaObrazu, y.NormaObrazu);
        EXPECT_EQ(x.FormatObrazu, y.FormatObrazu);
        EXPECT_EQ(x.Barevny, y.Barevny);
        EXPECT_EQ(x.Postavy, y.Postavy);
        EXPECT_EQ(x.Media.Pocet(), y.Media.Pocet());
        // Napln gives the video exactly one medium, so index 0 exists on the sent side once the
        // counts above match.
        EXPECT_EQ(x.Media[0].Typ, y.Media[0].Typ);
        EXPECT_EQ(Nazvy(ka.Regiony, x.Regiony), Nazvy(kb.Regiony, y.Regiony));
        EXPECT_EQ(Nazvy(ka.Titulky, x.Titulky), Nazvy(kb.Titulky, y.Titulky));
        EXPECT_EQ(Nazvy(ka.Zvuky, x.Zvuky), Nazvy(kb.Zvuky, y.Zvuky));
    }
    if (a.Audio) {
        EXPECT_EQ(a.Audio->Vydavatel, b.Audio->Vydavatel);
        EXPECT_EQ(a.Audio->Media, b.Audio->Media);
    }
    if (a.Kniha) {
        const TNMediaKniha &x = *a.Kniha, &y = *b.Kniha;
        EXPECT_EQ(x.Nakladatelstvi, y.Nakladatelstvi);
        EXPECT_EQ(x.ISBN, y.ISBN);
        EXPECT_EQ(x.PocetStran, y.PocetStran);
        EXPECT_EQ(x.CisloVydani, y.CisloVydani);
        EXPECT_EQ(x.DatumVydaniOriginalu.Rok, y.DatumVydaniOriginalu.Rok);
        EXPECT_EQ(x.Prekladatel, y.Prekladatel);
        EXPECT_EQ(x.Desky, y.Desky);
        EXPECT_EQ(x.StavKnihy, y.StavKnihy);
    }
}

class ExportTellico : public ::testing::Test {
  protected:
    // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs on a
    // half-filled catalogue.
    void SetUp() override {
        ASSERT_TRUE(TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat"));
        k.Soubor = d / "k.dtb";
        Napln(k, d);
    }
    // Declared before k, so k is destroyed before the temporary folder is removed.
    TempDir d;
    TNMediaList k;
};

} // namespace

TEST_F(ExportTellico, RoundTripKeepsEveryFieldBothHold) {
    EXPECT_EQ(TypyKatalogu(k), (std::vector<int32_t>{TypVideo, TypAudio, TypKniha}));
    TNMediaList zpet;
    zpet.Soubor = d / "zpet.dtb";
    // Each type goes to its own file x<typ>.tc and is read into the same catalogue zpet in the
    // order video, audio, book. Record i of zpet therefore matches record i of k.
    for (int32_t typ : TypyKatalogu(k)) {
        const std::string soubor = d / ("x" + std::to_string(typ) + ".tc");
        Zprava z;
        std::string chyba;
        ASSERT_TRUE(ZapisTellico(k, typ, soubor, z, chyba)) << chyba;
        EXPECT_EQ(z.pocet[typ], 1);
        Davka b;
        ASSERT_TRUE(NactiTellico(soubor, b)) << b.zprava.detail;
        // The streamed begin()->first is evaluated only when the expectation fails, that is only
        // when bezMista has at least one entry.
        EXPECT_TRUE(b.zprava.bezMista.empty()) << b.zprava.bezMista.begin()->first;
        Vloz(zpet, nullptr, b);
    }
    // Three, not four: the deleted book is neither counted in z.pocet nor exported.
    ASSERT_EQ(zpet.Zaznamy.Pocet(), 3);
    for (int32_t i = 0; i < 3; ++i)
        Porovnej(k, k.Zaznamy[i], zpet, zpet.Zaznamy[i]);
    // The loan goes with its record.
    ASSERT_EQ(zpet.Pujcky.Pocet(), 1);
    EXPECT_EQ(U(zpet.Pujcky[0].CeleJmeno), "Karel Půjčil");
    EXPECT_EQ(zpet.Pujcky[0].PujcenoDne.Mesic, 3);
    EXPECT_EQ(zpet.Pujcky[0].MaVratitDne.Mesic, 4);
    EXPECT_EQ(U(zpet.Pujcky[0].Poznamka), "do Velikonoc");
    EXPECT_TRUE(zpet.Zaznamy[0].Pujceno);
}

TEST_F(ExportTellico, ReportsWhatTellicoHasNoFieldFor) {
    // Kod, EAN and Video.Kamera have no export field, and a second cover joins the one Napln
    // added. Each of these is reported once in bezMista, while z.obalu still counts the single
    // cover written.
    k.Zaznamy[0].Kod = T("V-1");
    k.Zaznamy[0].EAN = T("859");
    k.Zaznamy[0].Video->Kamera = T("Jan Malíř");
    auto& o = k.Zaznamy[0].Obaly[k.Zaznamy[0].Obaly.Pridej()];
    ASSERT_TRUE(k.PridejObrazekObalu(o, d / "obal.jpg"));
    Zprava z;
    std::string chyba;
    ASSERT_TRUE(ZapisTellico(k, TypVideo, d / "v.tc", z, chyba)) << chyba;
    EXPECT_EQ(z.bezMista, (std::map<std::string, int32_t>{
                              {"Kod", 1}, {"EAN", 1}, {"Video.Kamera", 1}, {"Obaly (more than one)", 1}}));
    EXPECT_EQ(z.obalu, 1);
    EXPECT_EQ(z.pujcek, 1);
    // A file that may not be written is left as it was.
    WriteFile(d / "ro.tc", "old");
    fs::permissions(d / "ro.tc", fs::perms::owner_read);
    // Checked with access because a process running as root can write despite the permission bits,
    // and then the refusal cannot be observed.
    if (::access((d / "ro.tc").c_str(), W_OK) != 0) {
        EXPECT_FALSE(ZapisTellico(k, TypVideo, d / "ro.tc", z, chyba));
        EXPECT_EQ(ReadFile(d / "ro.tc"), "old");
    }
}

// The real Tellico opens what we wrote: its entries and a few fields read back over D-Bus.
TEST_F(ExportTellico, TellicoOpensTheExport) {
    // Skipped where either program is not installed at these paths.
    if (!fs::exists("/usr/bin/tellico") || !fs::exists("/usr/bin/Xvfb"))
        GTEST_SKIP() << "Tellico or Xvfb missing";
    Zprava z;
    std::string chyba;
    ASSERT_TRUE(ZapisTellico(k, TypVideo, d / "video.tc", z, chyba)) << chyba;
    // Paths go inside single quotes for the shell. The script's stderr is sent to the same file,
    // so any failure shows its full output.
    const std::string prikaz =
        std::string("'") + KATALIX_TELLICO_SCRIPT + "' '" + (d / "video.tc") +
        "' title origtitle director cast year running-time genre rating cover loaned > '" + (d / "out.txt") +
        "' 2>&1";
    const int st = std::system(prikaz.c_str());
    const std::string out = ReadFile(d / "out.txt");
    // std::system returns a wait status, so WIFEXITED and WEXITSTATUS are needed to see a normal
    // exit with code 0.
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
    EXPECT_NE(out.find("ids: ([1],)"), std::string::npos) << out;
    // The rating 80 of 100 comes back as 4 of 5, and the performer's '; ' list comes back as two
    // directors. Each cast entry comes back as actor::role.
    for (const char* ocekavano :
         {"title 1: (['Pelíšky & spol. <1>'],)", "origtitle 1: (['Cosy Dens'],)",
          "director 1: (['Jan Hřebejk', 'Petr Jarchovský'],)",
          "cast 1: (['Miroslav Donutil::Šebek', 'Jiří Kodet::Kraus'],)", "year 1: (['1999'],)",
          "running-time 1: (['115'],)", "genre 1: (['Komedie', 'Drama'],)", "rating 1: (['4'],)",
          "cover 1: (['katalix-1-0.jpeg'],)", "loaned 1: (['true'],)"})
        EXPECT_NE(out.find(ocekavano), std::string::npos) << ocekavano << "\n" << out;
}
