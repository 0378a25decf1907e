/*
 * Black-box tests of the katalix-tool command-line program. Each test builds catalogues in memory
 * with the library, saves them into its own temporary folder, runs the built tool through the
 * shell, and checks the exit code, standard output, standard error and the files left behind.
 * Spust is the only way the tool is run: it passes all three streams through files in that folder
 * and reads them back after the process ends. Across the tests the codes expected are 0 for
 * success, 1 for a missing or unwritable file, 2 for a bad command line, 3 for unknown or
 * unsupported content, 4 for a damaged file, 5 for a missing password and 6 for a wrong one.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "support/KatalogStatistik.h"
#include "support/TestSupport.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct Vysledek {
    // Stays -1 when the process did not exit normally, for example when it was killed by a signal.
    int rc = -1;
    std::string out, err;
};

// Runs the tool with the arguments (already shell-safe paths of our own temp folder) and stdin.
Vysledek Spust(const TempDir& d, const std::string& argumenty, const std::string* vstup = nullptr) {
    // The same three files are reused by every call, so each run overwrites the output of the
    // previous one.
    const std::string in = d / "stdin.txt", out = d / "stdout.txt", err = d / "stderr.txt";
    WriteFile(in, vstup ? *vstup : "");
    // Leak detection is turned off for the child so that, in sanitizer builds, a leak report
    // cannot change the exit code or stderr under test. The arguments are inserted unquoted, so
    // callers quote paths with Q. Without input, stdin is /dev/null, so a tool waiting for a
    // password gets end of file.
    const std::string prikaz = std::string("ASAN_OPTIONS=detect_leaks=0 '") + KATALIX_TOOL + "' " +
                               argumenty + (vstup ? " < '" + in + "'" : " < /dev/null") + " > '" + out +
                               "' 2> '" + err + "'";
    const int st = std::system(prikaz.c_str());
    Vysledek v;
    // WIFEXITED and WEXITSTATUS decode the status std::system returns; only a normal exit gives a
    // code.
    v.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    v.out = ReadFile(out);
    v.err = ReadFile(err);
    return v;
}

// Single quotes make the shell pass spaces and other special characters in a path literally.
std::string Q(const std::string& s) {
    return "'" + s + "'";
}

// Converts UTF-8 source text to the windows-1250 bytes the catalogue stores.
TNString T(const char* u) {
    return TNString(Cz(u));
}

// A catalogue where every stored field has a value of its own.
void Napln(TNMediaList& k) {
    k.Nazev = T("Sbírka, \"moje\"");
    k.Jmeno = T("Eliška");
    k.Poznamka = T("řádek 1\r\nřádek 2");
    TNMediaItem& a = k.Zaznamy[k.Pridej(TypAudio)];
    a.Kod = T("A-1"), a.Nazev = T("Píseň, \"první\"\r\nřádek"), a.PuvodniNazev = T("Song"),
    a.Interpret = T("Zpěvák");
    a.Barva.Nastav(1, 2, 3), a.DatumPorizeni.Nastav(9, 8, 2019), a.PorizovaciCena = 65535;
    a.DatumVydani.Nastav(7, 6, 2005), a.Jazyk = T("Česky"), a.ZemePuvodu = T("Česko"), a.Poznamka = T("pozn");
    a.Popis = T("popis"), a.EAN = T("859"), a.Original = 2, a.RezervaFlag = true,
    a.PovolitOdeslaniNaInternet = false;
    a.Hodnoceni = 90, a.RezervaCislo1 = 7, a.IDZaznamu = 4321, a.OdeslanoCas = 1700000000,
    a.RezervaCislo2 = -5;
    a.MamShlednuto = true, a.Kategorie = {1, 999}, a.Keywords = {1}, a.Homepage = T("https://a");
    a.FanClubHomepage = T("https://f"), a.Umisteni = T("Police"), a.Pujcovne = 500, a.Smazano = true;
    a.NaSeznamuPrani = true, a.Vytvoreno.Nastav(1, 2, 2003, 4, 5, 6), a.Zmeneno.Nastav(2, 3, 2004, 5, 6, 7);
    a.Audio->Vydavatel = T("V"), a.Audio->WwwStrankyVydavatele = T("W"), a.Audio->OSA = T("O");
    a.Audio->OchranaProtiKopirovani = true, a.Audio->RezervaText1 = T("r1"), a.Audio->RezervaText2 = T("r2");
    auto& m = a.Audio->Media[a.Audio->Media.Pridej()];
    m.Typ = 3, m.RezervaCislo1 = 4, m.RezervaCislo2 = 5, m.RezervaCislo3 = 6, m.Oznaceni = T("CD 1");
    m.Nazev = T("Disk"), m.Obsah = T("Obsah"), m.RezervaText = T("rt");
    auto& s = m.Stopy[m.Stopy.Pridej()];
    s.Typ = 2, s.Cislo = 300, s.RezervaCislo = 1, s.DelkaMinuty = 4, s.DelkaSekundy = 59,
    s.Nazev = T("Stopa");
    s.Interpret = T("I"), s.Text = T("T"), s.Hudba = T("H"), s.Popis = T("P"), s.DatovyTok = 320000;
    s.VelikostSouboru = -1, s.Komprese = T("mp3");
    auto& o = a.Obaly[a.Obaly.Pridej()];
    // The length is given explicitly because of the embedded zero byte. In JSON these five bytes
    // (ff d8 00 01 80) come out base64 encoded as "/9gAAYA=".
    o.Soubor = T("img1.jpg"), o.Nahled = TNString(std::string("\xff\xd8\x00\x01\x80", 5)),
    o.Nazev = T("Obal");
    o.Poznamka = T("přední");

    TNMediaItem& v = k.Zaznamy[k.Pridej(TypVideo)];
    v.Nazev = T("Film");
    auto& vi = *v.Video;
    vi.Distributor = T("D"), vi.WwwStrankyDistributora = T("WD"), vi.Producent = T("P"), vi.Namet = T("N");
    vi.Scenar = T("S"), vi.Kamera = T("K"), vi.Hudba = T("H"), vi.Zvuk = T("Z"), vi.OSA = T("O");
    vi.WwwStrankyIMDB = T("I"), vi.OchranaProtiKopirovani = true, vi.Delka = 123456, vi.Barevny = false;
    vi.ObsahujeMenu = false, vi.NormaObrazu = 1, vi.FormatObrazu = 2, vi.KvalitaObrazu = 3;
    vi.Regiony = {2}, vi.Zvuky = {1, 18}, vi.Titulky = {4};
    auto& p = vi.Postavy[vi.Postavy.Pridej()];
    p.HlavniRole = true, p.Herec = T("Herec"), p.Postava = T("Role"), p.TypPostavy = 5;
    auto& vm = vi.Media[vi.Media.Pridej()];
    vm.Typ = 4, vm.Oznaceni = T("DVD"), vm.Nazev = T("n"), vm.Obsah = T("o"), vm.RezervaCislo3 = 9;
    auto& vs = vm.Stopy[vm.Stopy.Pridej()];
    vs.Typ = 8, vs.Delka = 200, vs.Nazev = T("F"), vs.Popis = T("p"), vs.Komprese = T("mpeg2"),
    vs.DatovyTok = 9000;
    vs.KompreseZvuku = T("ac3"), vs.DatovyTokZvuku = 448, vs.VelikostSouboru = 4000000, vs.FormatObrazu = 2;
    vs.Rozliseni = T("720x576");

    TNMediaItem& b = k.Zaznamy[k.Pridej(TypKniha)];
    b.Nazev = T("Kniha");
    auto& kn = *b.Kniha;
    kn.TypKnihy = 16, kn.WwwStrankyAutora = T("w"), kn.NarodnostAutora = T("česká");
    kn.DatumNarozeniAutora.Nastav(3, 3, 1950), kn.MistoNarozeniAutora = T("Brno"), kn.UdajeOAutorovi = T("U");
    kn.Prekladatel = T("Pr"), kn.Ilustrator = T("Il"), kn.Nakladatelstvi = T("Na"),
    kn.WwwStrankyNakladatelstvi = T("Wn");
    kn.ISBN = T("978"), kn.CisloVydani = 3, kn.DatumVydaniOriginalu.Nastav(4, 4, 1960),
    kn.FormatKnihy = T("A5");
    kn.PocetStran = 999, kn.Desky = 1, kn.Vazba = 2, kn.Papir = 3, kn.PapirovaObalka = true,
    kn.Zalozka = true;
    kn.VicesvazkovaKniha = true, kn.PocetSvazku = 2, kn.Obrazky = 4, kn.Barevna = true, kn.StavKnihy = 10;
    auto& c = kn.Kapitoly[kn.Kapitoly.Pridej()];
    c.Cislo = 1, c.OdStranky = 5, c.PocetStran = 20, c.Nazev = T("Úvod"), c.Popis = T("popis kapitoly");

    k.Pujcky.AktivniPujcka.Nazev = T("Film");
    k.Pujcky.AktivniPujcka.CeleJmeno = T("Petr");
    k.Pujcky.AktivniPujcka.Pujcovne = 1500;
    // The JSON test expects this to leave the video record lent, with loan Id 1.
    k.UlozPujcku(-1, 1);
    k.KeyWords.Pridej(Cz("léto"));
    // A user column with help text "h" in the fifth column set, read back through Sloupce[4] in
    // the JSON.
    k.Sloupce[4].Pridej("slNazev", "X", true, 1, 0, true, true, true, 50, "h");
}

} // namespace

class KatalixTool : public ::testing::Test {
  protected:
    // Loads the program's znaky.dat into TNKolace::Globalni() before every test; TempDir d gives
    // every test a fresh folder that is removed afterwards.
    void SetUp() override { TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat"); }
    TempDir d;
};

TEST_F(KatalixTool, HelpAndCommandLineErrors) {
    const Vysledek h = Spust(d, "--help");
    EXPECT_EQ(h.rc, 0);
    // The help lists each command with its options and the exit codes, on stdout with code 0.
    for (const char* s :
         {"Usage: katalix-tool", "info FILE", "check [--password-stdin] FILE", "export --format json|csv",
          "convert [--password-stdin] IN OUT", "new [--samples] FILE", "Exit codes"})
        EXPECT_NE(h.out.find(s), std::string::npos) << s;
    struct Case {
        const char* args;
    } cases[] = {{""},
                 {"bogus x"},
                 {"check"},
                 {"check a b"},
                 {"export a.dtb"},
                 {"export --format xml a.dtb"},
                 {"check a.dtb --password-stdin"}, // options come before the files
                 {"info --password-stdin a.dtb"},
                 {"new --password a.dtb"},
                 {"convert a.dtb"}};
    // Every malformed command line must end with code 2 and point to --help on stderr.
    for (const auto& c : cases) {
        const Vysledek v = Spust(d, c.args);
        EXPECT_EQ(v.rc, 2) << c.args;
        EXPECT_NE(v.err.find("katalix-tool --help"), std::string::npos) << c.args;
    }
}

TEST_F(KatalixTool, NewInfoAndCheck) {
    const std::string f = d / "novy.dtb";
    // The samples give three records. A second new on the same path must fail with 1 and leave the
    // existing file in place.
    Vysledek v = Spust(d, "new --samples " + Q(f));
    ASSERT_EQ(v.rc, 0) << v.err;
    EXPECT_EQ(Spust(d, "new " + Q(f)).rc, 1); // not overwritten
    TNMediaList k;
    ASSERT_EQ(k.NactiSoubor(f, ""), VysledekOtevreni::Ok);
    EXPECT_EQ(k.Zaznamy.Pocet(), 3);
    EXPECT_EQ(k.Aplikace.View(), "Katalix");

    v = Spust(d, "info " + Q(f));
    EXPECT_EQ(v.rc, 0);
    // The category count of 77 is expected even though the file was just created.
    for (const char* s : {"kind: catalogue", "version: 2", "records: 3", "categories: 77", "loans: 0"})
        EXPECT_NE(v.out.find(s), std::string::npos) << s << "\n" << v.out;
    v = Spust(d, "check " + Q(f));
    EXPECT_EQ(v.rc, 0);
    EXPECT_NE(v.out.find("fine"), std::string::npos);

    // Other files of the program are recognised by their magic; others are not.
    ByteWriter w;
    // A file headed with the settings magic is recognised as a settings file; arbitrary bytes give
    // 3 and a missing path gives 1.
    w.Hlavicka("TarqMediaList_SetupFile", 1);
    w.Num32(0); // no entries
    WriteFile(d / "setup.dat", w.Data());
    v = Spust(d, "info " + Q(d / "setup.dat"));
    EXPECT_EQ(v.rc, 0);
    EXPECT_NE(v.out.find("kind: settings file"), std::string::npos);
    WriteFile(d / "jine.bin", "hello world");
    EXPECT_EQ(Spust(d, "info " + Q(d / "jine.bin")).rc, 3);
    EXPECT_EQ(Spust(d, "info " + Q(d / "neni.dtb")).rc, 1);
}

TEST_F(KatalixTool, CheckReportsEveryOutcome) {
    TNMediaList k;
    Napln(k);
    ASSERT_TRUE(k.UlozSoubor(d / "ok.dtb"));
    const std::string data = ReadFile(d / "ok.dtb");
    // Cutting the last three bytes makes the final record unreadable; the report must name the
    // section and the record position.
    WriteFile(d / "cut.dtb", data.substr(0, data.size() - 3));
    std::string verze = data;
    // Overwriting byte 15 with 7 must make the tool report a version problem with code 3.
    verze[15] = 7;
    WriteFile(d / "verze.dtb", verze);

    Vysledek v = Spust(d, "check " + Q(d / "cut.dtb"));
    EXPECT_EQ(v.rc, 4);
    EXPECT_NE(v.err.find("damaged (in section: records (record 3 of 3))"), std::string::npos) << v.err;
    v = Spust(d, "check " + Q(d / "verze.dtb"));
    EXPECT_EQ(v.rc, 3);
    EXPECT_NE(v.err.find("version"), std::string::npos);

    ASSERT_TRUE(k.NastavHeslo("Tajne7"));
    k.ChranitHeslem = true;
    ASSERT_TRUE(k.UlozSoubor(d / "heslo.dtb"));
    v = Spust(d, "check " + Q(d / "heslo.dtb"));
    EXPECT_EQ(v.rc, 5);
    EXPECT_NE(v.err.find("protected by a password"), std::string::npos);
    // Only the first line of stdin is the password and the CR LF is stripped from it, so the
    // second input is accepted. The first differs only in letter case and must be refused with 6.
    const std::string spatne = "tajne7\n", dobre = "Tajne7\r\nnext line\n";
    v = Spust(d, "check --password-stdin " + Q(d / "heslo.dtb"), &spatne);
    EXPECT_EQ(v.rc, 6);
    EXPECT_NE(v.err.find("wrong password"), std::string::npos);
    v = Spust(d, "check --password-stdin " + Q(d / "heslo.dtb"), &dobre);
    EXPECT_EQ(v.rc, 0) << v.err;
    // info needs no password and reports the protection.
    v = Spust(d, "info " + Q(d / "heslo.dtb"));
    EXPECT_EQ(v.rc, 0);
    EXPECT_NE(v.out.find("protected: yes"), std::string::npos);
}

TEST_F(KatalixTool, JsonExportReproducesEveryStoredField) {
    TNMediaList k;
    Napln(k);
    ASSERT_TRUE(k.UlozSoubor(d / "k.dtb"));
    const Vysledek v = Spust(d, "export --format json " + Q(d / "k.dtb"));
    ASSERT_EQ(v.rc, 0) << v.err;
    const json j = json::parse(v.out);

    EXPECT_EQ(j["Nazev"], "Sbírka, \"moje\"");
    EXPECT_EQ(j["Poznamka"], "řádek 1\r\nřádek 2");
    // Three records were added with Ids 1 to 3, so the next Id is 4.
    EXPECT_EQ(j["DalsiId"], 4);
    // The password never appears in the export.
    EXPECT_FALSE(j.contains("Heslo"));
    ASSERT_EQ(j["Sloupce"].size(), 5u);
    EXPECT_EQ(j["Sloupce"][0]["Sloupce"].size(), 27u);
    EXPECT_EQ(j["Sloupce"][0]["Sloupce"][4]["Titulek"], "Název/Původní");
    EXPECT_EQ(j["Sloupce"][4]["Sloupce"][0]["Napoveda"], "h");
    EXPECT_EQ(j["Pujcky"]["Polozky"][0]["CeleJmeno"], "Petr");
    EXPECT_EQ(j["Pujcky"]["Polozky"][0]["Pujcovne"], 1500);
    EXPECT_EQ(j["Pujcky"]["Sloupce"]["Sloupce"].size(), 26u);
    EXPECT_EQ(j["Kategorie"]["Polozky"].size(), 77u);
    EXPECT_EQ(j["KeyWords"]["Polozky"][0], (json{{"Id", 1}, {"Nazev", "léto"}}));
    EXPECT_EQ(j["Zvuky"]["Polozky"][17]["Nazev"], "2ch polsky");

    // Every record field with the value written, by the names used in the code.
    const json& a = j["Zaznamy"][0];
    const json ocekavano = {
        {"Id", 1},
        {"Smazano", true},
        {"NaSeznamuPrani", true},
        {"Vytvoreno", "2003-02-01 04:05:06"},
        {"Zmeneno", "2004-03-02 05:06:07"},
        {"Typ", 1},
        {"MamShlednuto", true},
        {"Kod", "A-1"},
        {"Barva", {{"Cervena", 1}, {"Zelena", 2}, {"Modra", 3}}},
        {"Nazev", "Píseň, \"první\"\r\nřádek"},
        {"PuvodniNazev", "Song"},
        {"Interpret", "Zpěvák"},
        {"DatumPorizeni", "2019-08-09"},
        {"PorizovaciCena", 65535},
        {"DatumVydani", "2005-06-07"},
        {"Jazyk", "Česky"},
        {"ZemePuvodu", "Česko"},
        {"Poznamka", "pozn"},
        {"Popis", "popis"},
        {"EAN", "859"},
        {"Original", 2},
        {"RezervaFlag", true},
        {"PovolitOdeslaniNaInternet", false},
        {"Hodnoceni", 90},
        {"RezervaCislo1", 7},
        {"IDZaznamu", 4321},
        {"OdeslanoCas", 1700000000},
        {"RezervaCislo2", -5},
        {"Kategorie", {1, 999}},
        {"Keywords", {1}},
        {"Pujceno", false},
        {"Pujcovne", 500},
        {"Obaly",
         {{{"Soubor", "img1.jpg"}, {"Nahled", "/9gAAYA="}, {"Nazev", "Obal"}, {"Poznamka", "přední"}}}},
        {"Homepage", "https://a"},
        {"FanClubHomepage", "https://f"},
        {"Umisteni", "Police"},
        {"Audio",
         {{"Vydavatel", "V"},
          {"WwwStrankyVydavatele", "W"},
          {"OSA", "O"},
          {"OchranaProtiKopirovani", true},
          {"RezervaText1", "r1"},
          {"RezervaText2", "r2"},
          {"Media",
           {{{"Typ", 3},
             {"RezervaCislo1", 4},
             {"RezervaCislo2", 5},
             {"RezervaCislo3", 6},
             {"Oznaceni", "CD 1"},
             {"Nazev", "Disk"},
             {"Obsah", "Obsah"},
             {"RezervaText", "rt"},
             {"Stopy",
              {{{"Typ", 2},
                {"Cislo", 300},
                {"RezervaCislo", 1},
                {"DelkaMinuty", 4},
                {"DelkaSekundy", 59},
                {"Nazev", "Stopa"},
                {"Interpret", "I"},
                {"Text", "T"},
                {"Hudba", "H"},
                {"Popis", "P"},
                {"DatovyTok", 320000},
                {"VelikostSouboru", -1},
                {"Komprese", "mp3"}}}}}}}}}};
    EXPECT_EQ(a, ocekavano) << a.dump(1);

    const json& vi = j["Zaznamy"][1];
    // The video record is the one lent in Napln, with loan Id 1.
    EXPECT_TRUE(vi["Pujceno"]);
    EXPECT_EQ(vi["IdPujcky"], 1);
    const json video = {
        {"Distributor", "D"},
        {"WwwStrankyDistributora", "WD"},
        {"Producent", "P"},
        {"Namet", "N"},
        {"Scenar", "S"},
        {"Kamera", "K"},
        {"Hudba", "H"},
        {"Zvuk", "Z"},
        {"OSA", "O"},
        {"WwwStrankyIMDB", "I"},
        {"OchranaProtiKopirovani", true},
        {"Delka", 123456},
        {"Barevny", false},
        {"ObsahujeMenu", false},
        {"NormaObrazu", 1},
        {"FormatObrazu", 2},
        {"KvalitaObrazu", 3},
        {"Regiony", {2}},
        {"Zvuky", {1, 18}},
        {"Titulky", {4}},
        {"Postavy", {{{"HlavniRole", true}, {"Herec", "Herec"}, {"Postava", "Role"}, {"TypPostavy", 5}}}},
        {"Media",
         {{{"Typ", 4},
           {"RezervaCislo1", 0},
           {"RezervaCislo2", 0},
           {"RezervaCislo3", 9},
           {"Oznaceni", "DVD"},
           {"Nazev", "n"},
           {"Obsah", "o"},
           {"Stopy",
            {{{"Typ", 8},
              {"Delka", 200},
              {"Nazev", "F"},
              {"Popis", "p"},
              {"Komprese", "mpeg2"},
              {"DatovyTok", 9000},
              {"KompreseZvuku", "ac3"},
              {"DatovyTokZvuku", 448},
              {"VelikostSouboru", 4000000},
              {"FormatObrazu", 2},
              {"Rozliseni", "720x576"}}}}}}}};
    EXPECT_EQ(vi["Video"], video) << vi["Video"].dump(1);

    const json kniha = {{"TypKnihy", 16},
                        {"WwwStrankyAutora", "w"},
                        {"NarodnostAutora", "česká"},
                        {"DatumNarozeniAutora", "1950-03-03"},
                        {"MistoNarozeniAutora", "Brno"},
                        {"UdajeOAutorovi", "U"},
                        {"Prekladatel", "Pr"},
                        {"Ilustrator", "Il"},
                        {"Nakladatelstvi", "Na"},
                        {"WwwStrankyNakladatelstvi", "Wn"},
                        {"ISBN", "978"},
                        {"CisloVydani", 3},
                        {"DatumVydaniOriginalu", "1960-04-04"},
                        {"FormatKnihy", "A5"},
                        {"PocetStran", 999},
                        {"Desky", 1},
                        {"Vazba", 2},
                        {"Papir", 3},
                        {"PapirovaObalka", true},
                        {"Zalozka", true},
                        {"VicesvazkovaKniha", true},
                        {"PocetSvazku", 2},
                        {"Obrazky", 4},
                        {"Barevna", true},
                        {"StavKnihy", 10},
                        {"Kapitoly",
                         {{{"Cislo", 1},
                           {"OdStranky", 5},
                           {"PocetStran", 20},
                           {"Nazev", "Úvod"},
                           {"Popis", "popis kapitoly"}}}}};
    EXPECT_EQ(j["Zaznamy"][2]["Kniha"], kniha) << j["Zaznamy"][2]["Kniha"].dump(1);
}

TEST_F(KatalixTool, CsvExportQuotesAndNamesCodeListItems) {
    TNMediaList k;
    Napln(k);
    ASSERT_TRUE(k.UlozSoubor(d / "k.dtb"));
    const Vysledek v = Spust(d, "export --format csv " + Q(d / "k.dtb"));
    ASSERT_EQ(v.rc, 0) << v.err;
    // The header starts with the record identity columns; rows end with CR LF.
    EXPECT_EQ(v.out.substr(0, 29), "Id,Typ,Smazano,NaSeznamuPrani");
    const size_t r1 = v.out.find("\r\n") + 2;
    // The first row for the audio record: Id 1, type 1, deleted 1, wished 1, code A-1, then the
    // title quoted because of its comma, quotes and CR LF, with each inner quote doubled.
    const std::string zacatek = "1,1,1,1,A-1,\"Píseň, \"\"první\"\"\r\nřádek\",Song,";
    EXPECT_EQ(v.out.substr(r1, zacatek.size()), zacatek);
    // Category 1 by its name; the missing identifier 999 is left out.
    int32_t i1 = k.Kategorie.IndexPodleId(1);
    // The row is taken up to the start of row 2 rather than to the first CR LF, because the quoted
    // title holds a CR LF of its own.
    const std::string radekCely = v.out.substr(r1, v.out.find("\r\n2,") - r1);
    // Category 1 is written by its name from the list and the keyword by its name, with no cell
    // for the missing id 999.
    EXPECT_NE(radekCely.find("," + DoUtf8(k.Kategorie[i1].Nazev.View()) + ",léto"), std::string::npos)
        << radekCely;
    // Three records, header, CRLF endings.
    size_t radku = 0;
    // Counts every CR LF, including the one inside the quoted title: one after the header, one
    // after each of the three rows, plus that one, giving 5.
    for (size_t p = v.out.find("\r\n"); p != std::string::npos; p = v.out.find("\r\n", p + 2))
        ++radku;
    EXPECT_EQ(radku, 5u); // header + 3 rows + the CRLF inside the quoted title
}

// A spreadsheet takes a cell that begins with = + - @ tab or CR as a formula; numbers stay numbers.
TEST_F(KatalixTool, CsvExportDisarmsFormulaCells) {
    // A cell starting with =, +, -, @, tab or CR gets a leading apostrophe, and is then quoted
    // only if it also holds a quote or CR. "-12" and "-1.5" are numbers and stay as they are;
    // "a=b" has no trigger at its start; "- hyphen" starts with a minus but is not a number, so it
    // is prefixed.
    const struct {
        const char* nazev;
        const char* bunka;
    } pripady[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1+2", "'+1+2"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\""},
        {"-12", "-12"},
        {"-1.5", "-1.5"},
        {"a=b", "a=b"},
        {"- hyphen", "'- hyphen"},
    };
    TNMediaList k;
    for (const auto& p : pripady) {
        // Each case gets a video record of its own; the note has the same text, but only the title
        // cell is checked.
        TNMediaItem& z = k.Zaznamy[k.Pridej(TypVideo)];
        z.Nazev = T(p.nazev);
        z.Poznamka = T(p.nazev);
    }
    ASSERT_TRUE(k.UlozSoubor(d / "k.dtb"));
    const Vysledek v = Spust(d, "export --format csv " + Q(d / "k.dtb"));
    ASSERT_EQ(v.rc, 0) << v.err;
    for (size_t i = 0; i < std::size(pripady); ++i) {
        // Title is the sixth column, after "Id,Typ,Smazano,NaSeznamuPrani,Kod,".
        const std::string zacatek = "\r\n" + std::to_string(k.Zaznamy[int32_t(i)].Id) + ",2,0,0,,";
        const size_t r = v.out.find(zacatek);
        ASSERT_NE(r, std::string::npos) << i;
        // The expected cell is read together with the following comma, so a cell that only begins
        // with the expected text fails.
        EXPECT_EQ(v.out.substr(r + zacatek.size(), std::strlen(pripady[i].bunka) + 1),
                  std::string(pripady[i].bunka) + ",")
            << pripady[i].nazev;
    }
    // The header and the numeric columns are untouched.
    EXPECT_EQ(v.out.substr(0, 3), "Id,");
}

TEST_F(KatalixTool, ConvertWritesTheCurrentVersion) {
    const std::string heslo = "tajne1\n";
    const std::string out = d / "v2.dtb";
    // The version 1 fixture is protected by a password given on stdin; the output file must open
    // with the same password.
    Vysledek v = Spust(
        d, "convert --password-stdin " + Q(std::string(KATALIX_FIXTURES) + "/media_v1.dtb") + " " + Q(out),
        &heslo);
    ASSERT_EQ(v.rc, 0) << v.err;
    TNMediaList k;
    ASSERT_EQ(k.NactiSoubor(out, "tajne1"), VysledekOtevreni::Ok);
    EXPECT_EQ(k.Verze, 2);
    EXPECT_EQ(k.Zaznamy.Pocet(), 2);
    // After conversion the stored Heslo must start with '$'.
    EXPECT_EQ(k.Heslo[0], '$');
    v = Spust(d, "convert " + Q(d / "neni.dtb") + " " + Q(d / "x.dtb"));
    EXPECT_EQ(v.rc, 1);
    // A missing input gives 1 and no output file is created.
    EXPECT_FALSE(fs::exists(d / "x.dtb"));
}

TEST_F(KatalixTool, ImportCreatesTheCatalogueAndPrintsTheReport) {
    const std::string tellico = std::string(KATALIX_FIXTURES) + "/import/tellico/";
    const std::string kat = d / "novy.dtb";
    // Import into a path that does not exist yet creates the catalogue; the report names the
    // counts of records, added records, covers and loans.
    Vysledek v = Spust(d, "import " + Q(tellico + "video-loans.xml") + " " + Q(kat));
    ASSERT_EQ(v.rc, 0) << v.err;
    for (const char* radek :
         {": 2 records added from ", "video records: 2\n", "added: 2\n", "covers: 2\n", "loans: 1\n"})
        EXPECT_NE(v.out.find(radek), std::string::npos) << radek << "\n" << v.out;
    TNMediaList k;
    ASSERT_EQ(k.NactiSoubor(kat, ""), VysledekOtevreni::Ok);
    ASSERT_EQ(k.Zaznamy.Pocet(), 2);
    EXPECT_EQ(DoUtf8(k.Zaznamy[0].Nazev.View()), "Pelíšky");
    EXPECT_EQ(k.Pujcky.Pocet(), 1);
    ASSERT_EQ(k.Zaznamy[0].Obaly.Pocet(), 1);
    // Covers are copied into the folder "obaly_" plus the catalogue file name, beside the
    // catalogue.
    EXPECT_TRUE(fs::is_regular_file(d / ("obaly_novy.dtb/" + k.Zaznamy[0].Obaly[0].Soubor.Str())));

    // Into the existing catalogue, with the format named; what has no place is listed.
    v = Spust(d, "import --format tellico " + Q(tellico + "book.xml") + " " + Q(kat));
    ASSERT_EQ(v.rc, 0) << v.err;
    // A second import appends (2 + 2 = 4 records) and lists each source field that has no place in
    // a record, with how often it occurred.
    EXPECT_NE(v.out.find("fields with no place in a Katalix record (records):\n  Series: 1\n  Subtitle: 1\n"),
              std::string::npos)
        << v.out;
    ASSERT_EQ(k.NactiSoubor(kat, ""), VysledekOtevreni::Ok);
    EXPECT_EQ(k.Zaznamy.Pocet(), 4);

    // Bad input: a clear message, exit code by kind, the catalogue untouched.
    const std::string pred = ReadFile(kat);
    // The first file starts like a zip archive but is not one; the second is CSV with no known
    // columns.
    WriteFile(d / "zly.tc", "PK\x03\x04 broken");
    WriteFile(d / "zly.csv", "a,b\n1,2\n");
    const struct {
        std::string argumenty;
        int rc;
        const char* zprava;
    } spatne[] = {
        {"import " + Q(d / "zly.tc") + " " + Q(kat), 4, "not a readable zip archive"},
        {"import " + Q(d / "zly.csv") + " " + Q(kat), 3,
         "the columns are not known (give a mapping with --map)"},
        {"import --format gcstar " + Q(tellico + "book.xml") + " " + Q(kat), 3, "not a GCstar collection"},
        {"import --format xls " + Q(tellico + "book.xml") + " " + Q(kat), 2, "import takes --format"},
        {"import " + Q(tellico + "book.xml"), 2, "'import' takes 2 files"},
    };
    for (const auto& p : spatne) {
        v = Spust(d, p.argumenty);
        EXPECT_EQ(v.rc, p.rc) << p.argumenty << "\n" << v.err;
        EXPECT_NE(v.err.find(p.zprava), std::string::npos) << v.err;
    }
    EXPECT_EQ(ReadFile(kat), pred);
    v = Spust(d, "import " + Q(d / "zly.tc") + " " + Q(d / "jiny.dtb"));
    // A failed import into a new path must create no file.
    EXPECT_NE(v.err.find("nothing was added"), std::string::npos);
    EXPECT_FALSE(fs::exists(d / "jiny.dtb"));
}

TEST_F(KatalixTool, ExportToTellicoWritesAFilePerType) {
    TNMediaList k;
    Napln(k);
    ASSERT_TRUE(k.UlozSoubor(d / "k.dtb"));
    // The output name gets a suffix per record type present: ven-video.tc and ven-kniha.tc.
    Vysledek v = Spust(d, "export --format tellico " + Q(d / "k.dtb") + " " + Q(d / "ven.tc"));
    ASSERT_EQ(v.rc, 0) << v.err;
    for (const char* n : {"ven-video.tc", "ven-kniha.tc"}) {
        EXPECT_TRUE(fs::is_regular_file(d / n)) << n;
        EXPECT_NE(v.out.find(d / n + ": written"), std::string::npos) << v.out;
    }
    // The only audio record is in the deleted list: it stays at home.
    EXPECT_FALSE(fs::exists(d / "ven-audio.tc"));
    // The given name itself is never written.
    EXPECT_FALSE(fs::exists(d / "ven.tc"));
    EXPECT_NE(v.out.find("fields Tellico has no place for (records):\n"), std::string::npos) << v.out;
    // Imported again, the records come back.
    v = Spust(d, "import " + Q(d / "ven-kniha.tc") + " " + Q(d / "zpet.dtb"));
    ASSERT_EQ(v.rc, 0) << v.err;
    TNMediaList z;
    ASSERT_EQ(z.NactiSoubor(d / "zpet.dtb", ""), VysledekOtevreni::Ok);
    ASSERT_EQ(z.Zaznamy.Pocet(), 1);
    // The round trip brings back the book, the third record of the source catalogue.
    EXPECT_EQ(z.Zaznamy[0].Nazev, k.Zaznamy[2].Nazev);
    // Without an output path the Tellico export is refused with 2.
    EXPECT_EQ(Spust(d, "export --format tellico " + Q(d / "k.dtb")).rc, 2);
}

TEST_F(KatalixTool, StatsGiveTheFiguresOfTheCatalogue) {
    TNDatumCas dnes;
    dnes.NastavDnes();
    TNMediaList k;
    katalog_statistik::Napln(k, dnes);
    const std::string f = d / "statistiky.dtb";
    ASSERT_TRUE(k.UlozSoubor(f));
    int64_t cena = 0;
    // Only the 40 owned records count; the wished and deleted ones priced 99900 are left out. Sum
    // of i over 0 to 39 is 780, times 100 is 78000, plus 40 × 50 gives 80000, printed as "800,00
    // Kč".
    for (int i = 0; i < katalog_statistik::kVlastnich; ++i)
        cena += 100 * i + 50;

    const Vysledek v = Spust(d, "stats --format json " + Q(f));
    ASSERT_EQ(v.rc, 0) << v.err;
    const json j = json::parse(v.out);
    const json& p = j["Prehled"];
    EXPECT_EQ(p["Zaznamu"], katalog_statistik::kVlastnich);
    EXPECT_EQ(p["Audio"].get<int>() + p["Video"].get<int>() + p["Kniha"].get<int>(),
              katalog_statistik::kVlastnich);
    EXPECT_EQ(p["SeznamPrani"], 3);
    EXPECT_EQ(p["Smazane"], 2);
    // Four loans are not returned. Of them only the ones due 10 and 3 days ago are overdue; the
    // one due today and the one due in 12 days are not.
    EXPECT_EQ(p["PujcenoNyni"], 4);
    EXPECT_EQ(p["PoTerminu"], 2);
    EXPECT_EQ(p["PorizovaciCena"], cena);
    // The paid amounts 1000 + 2000 + 0 + 0 + 3000 + 700 give 6700, printed as "67,00 Kč".
    EXPECT_EQ(p["PrijatePujcovne"], 6700);
    EXPECT_EQ(j["Grafy"]["Kategorie"][0]["Popis"], "Kategorie 01");
    // Category 1 is the own category of records 0, 18 and 36, and the extra one of the other
    // multiples of 3 below 40 (11 records), 14 in all.
    EXPECT_EQ(j["Grafy"]["Kategorie"][0]["Pocet"], 14);
    EXPECT_EQ(j["Grafy"]["Kategorie"].back()["Popis"], "ostatní");
    EXPECT_EQ(j["Grafy"]["Pujcky"].size(), 24u);
    EXPECT_EQ(j["Grafy"]["Vypujcovatele"][0]["Popis"], "Jana Nováková");
    ASSERT_EQ(j["Pozde"].size(), 2u);
    EXPECT_EQ(j["Pozde"][0]["Jmeno"], "Jana Nováková");
    EXPECT_EQ(j["Pozde"][0]["DnuPozde"], 10);
    // Jana's overdue loan has rent 5000 of which 1000 is paid, leaving 4000.
    EXPECT_EQ(j["Pozde"][0]["Dluh"], 4000);

    const Vysledek t = Spust(d, "stats " + Q(f));
    ASSERT_EQ(t.rc, 0) << t.err;
    for (const char* s :
         {"Records: 40\n", "Wish list: 3\n", "Overdue now: 2\n", "Total purchase price: 800,00 Kč\n",
          "Rent fees taken: 67,00 Kč\n", "  Jana Nováková\t3\n", "Overdue loans:\n"})
        EXPECT_NE(t.out.find(s), std::string::npos) << s;

    struct Case {
        std::string args;
        int rc;
    } cases[] = {
        {"stats --format xml " + Q(f), 2},
        {"stats " + Q(d / "chybi.dtb"), 1},
        {"export --format pdf " + Q(f), 2},
        {"export --format json --output x.pdf " + Q(f), 2},
        {"export --format pdf --view 7 --output x.pdf " + Q(f), 2},
    };
    // Format and option errors give 2, a missing catalogue gives 1. PDF export needs --output,
    // --output is refused for JSON, and view 7 is refused.
    for (const auto& c : cases)
        EXPECT_EQ(Spust(d, c.args).rc, c.rc) << c.args;
}

TEST_F(KatalixTool, PdfExportWritesTheListOrRefusesWithoutAHalfFile) {
    TNDatumCas dnes;
    dnes.NastavDnes();
    TNMediaList k;
    katalog_statistik::Napln(k, dnes);
    const std::string f = d / "seznam.dtb", pdf = d / "seznam.pdf";
    ASSERT_TRUE(k.UlozSoubor(f));
    const Vysledek v = Spust(d, "export --format pdf --view 1 --output " + Q(pdf) + " " + Q(f));
    ASSERT_EQ(v.rc, 0) << v.err;
    const std::string text = [&] {
        const std::string out = d / "pdf.txt";
        // pdftotext extracts the text with the layout kept and ends each page with a form feed,
        // which gives the page count below.
        const std::string prikaz = "pdftotext -layout -enc UTF-8 " + Q(pdf) + " " + Q(out);
        EXPECT_EQ(std::system(prikaz.c_str()), 0);
        return ReadFile(out);
    }();
    EXPECT_NE(text.find("Sbírka Statistik"), std::string::npos);
    EXPECT_NE(text.find("Název"), std::string::npos);
    // The tab " Databáze ": the owned records by name; the wished and deleted ones are not there.
    size_t kde = 0;
    for (int i = 0; i < katalog_statistik::kVlastnich; ++i) {
        char nazev[32];
        std::snprintf(nazev, sizeof nazev, "Záznam %02d", i);
        // Each title is searched from where the previous one was found, so the owned records must
        // appear in their order.
        const size_t p = text.find(nazev, kde);
        ASSERT_NE(p, std::string::npos) << nazev;
        kde = p;
    }
    EXPECT_EQ(text.find("Přání"), std::string::npos);
    EXPECT_EQ(text.find("Smazaný"), std::string::npos);
    const size_t stran = size_t(std::count(text.begin(), text.end(), '\f'));
    // The footer on the first page must name the same total of pages.
    EXPECT_NE(text.find("Strana 1 z " + std::to_string(stran)), std::string::npos) << stran;

    // A folder where the file should go: an error, and nothing appears.
    const std::string spatne = pdf + "/x.pdf";
    const Vysledek e = Spust(d, "export --format pdf --output " + Q(spatne) + " " + Q(f));
    EXPECT_EQ(e.rc, 1);
    EXPECT_NE(e.err.find("cannot be written"), std::string::npos);
    EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");
}
