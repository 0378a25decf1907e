/*
 * Tests importing other programs' files into a catalogue: Tellico zip, XML and CSV files, GCstar
 * collections, and CSV with a mapping file, each checked field by field against fixture files. The
 * fixture's Importuj picks the reader through ZjistiFormat and reads into a Davka batch. It adds
 * the batch with Vloz to a catalogue whose file sits in a temporary folder and returns the batch's
 * report, so tests can check counts, skipped records and fields with no place. Tests outside the
 * fixture cover the helpers that turn dates, ratings, lengths and amounts into catalogue values,
 * and the CSV encoding and delimiter guesses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/contacts/TNKontakty.h"
#include "core/media/Jpeg.h"
#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "import/Csv.h"
#include "import/Import.h"
#include "import/Tellico.h"
#include "import/Zip.h"
#include "support/TestSupport.h"
#include "Texty.h"

namespace fs = std::filesystem;
using namespace import;

namespace {

const std::string kTellico = std::string(KATALIX_FIXTURES) + "/import/tellico/";
const std::string kGCstar = std::string(KATALIX_FIXTURES) + "/import/gcstar/";

class Import : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat"));
        // The catalogue's file is placed in the temporary folder before any import, so the covers
        // folder the catalogue reports lies there too.
        k.Soubor = d / "k.dtb";
    }
    // Reads the file with the reader of its format and adds it to the catalogue.
    Zprava Importuj(const std::string& cesta, TNKontakty* kontakty = nullptr) {
        Davka b;
        const Format f = ZjistiFormat(cesta);
        // Anything that is neither Tellico nor GCstar is read as CSV with no mapping file, which
        // then needs a header the reader knows.
        const bool ok = f == Format::Tellico  ? NactiTellico(cesta, b)
                        : f == Format::GCstar ? NactiGCstar(cesta, b)
                                              : NactiCsv(cesta, "", b);
        // EXPECT rather than ASSERT: the batch is still added after a failed read, and the test's
        // own checks then report what is missing.
        EXPECT_TRUE(ok) << cesta << ": " << b.zprava.detail;
        Vloz(k, kontakty, b);
        return b.zprava;
    }
    TempDir d;
    TNMediaList k;
};

// The film of the Tellico fixtures, field by field against what Tellico wrote.
void OverPelisky(const TNMediaList& k, const TNMediaItem& z) {
    EXPECT_EQ(z.Typ, TypVideo);
    EXPECT_EQ(U(z.Nazev), "Pelíšky");
    EXPECT_EQ(U(z.Interpret), "Jan Hřebejk");
    EXPECT_EQ(z.DatumVydani.Rok, 1999);
    EXPECT_EQ(U(z.Jazyk), "Czech");
    EXPECT_EQ(U(z.ZemePuvodu), "Czech Republic");
    EXPECT_EQ(U(z.Popis), "Vánoce 1967 & 1968.");
    EXPECT_EQ(U(z.Poznamka), "Dárek od babičky");
    EXPECT_EQ(z.Hodnoceni, 80); // 4 of Tellico's 1-5
    // Records hold ids, and Nazvy turns them back into names from the catalogue's lists so they
    // can be compared.
    EXPECT_EQ(Nazvy(k.Kategorie, z.Kategorie), (std::vector<std::string>{"Komedie", "Drama"}));
    EXPECT_EQ(Nazvy(k.KeyWords, z.Keywords), (std::vector<std::string>{"Vánoce"}));
    const TNMediaVideo& v = *z.Video;
    ASSERT_EQ(v.Postavy.Pocet(), 2);
    EXPECT_EQ(U(v.Postavy[0].Herec), "Miroslav Donutil");
    EXPECT_EQ(U(v.Postavy[0].Postava), "Šebek");
    EXPECT_EQ(U(v.Postavy[1].Herec), "Jiří Kodet");
    EXPECT_EQ(U(v.Distributor), "Total HelpArt");
    EXPECT_EQ(U(v.Producent), "Ondřej Trojan");
    EXPECT_EQ(U(v.Hudba), "Ondřej Soukup");
    EXPECT_EQ(v.Delka, 115);
    EXPECT_EQ(v.NormaObrazu, 1);  // PAL
    EXPECT_EQ(v.FormatObrazu, 2); // 16:9
    EXPECT_TRUE(v.Barevny);
    EXPECT_EQ(Nazvy(k.Regiony, v.Regiony),
              (std::vector<std::string>{"2. Západní Evropa, Japonsko, jižní Afrika"}));
    ASSERT_EQ(v.Media.Pocet(), 1);
    EXPECT_EQ(v.Media[0].Typ, 4); // DVD
}

// A cover went through the covers folder: its picture file exists and its thumbnail fits 135.
void OverObal(TNMediaList& k, const TNMediaItem& z) {
    ASSERT_EQ(z.Obaly.Pocet(), 1) << U(z.Nazev);
    const TNMediaObal& o = z.Obaly[0];
    EXPECT_EQ(U(o.Nazev), "Název obalu");
    // The stored name is relative: the picture lies in the catalogue's covers folder.
    EXPECT_TRUE(fs::is_regular_file(k.VratSlozkuObalu() + o.Soubor.Str()));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(jpeg::Rozmery(o.Nahled.View(), w, h));
    // The thumbnail's longer side is 135, whatever the picture's proportions.
    EXPECT_EQ(std::max(w, h), 135);
}

} // namespace

TEST_F(Import, TellicoZipFilmWithCastAndCovers) {
    const Zprava z = Importuj(kTellico + "video.tc");
    ASSERT_EQ(k.Zaznamy.Pocet(), 2);
    EXPECT_EQ(z.pocet[TypVideo], 2);
    EXPECT_EQ(z.pridano, 2);
    OverPelisky(k, k.Zaznamy[0]);
    // Ids are given in order of addition, starting at 1 in an empty catalogue.
    EXPECT_EQ(k.Zaznamy[0].Id, 1);
    EXPECT_EQ(k.Zaznamy[1].Id, 2);
    // A title starting with '=' and a performer holding angle brackets and a ';' list come through
    // unchanged.
    EXPECT_EQ(U(k.Zaznamy[1].Nazev), "=Vzorec");
    EXPECT_EQ(U(k.Zaznamy[1].Interpret), "Anna <Nová>; Petr Druhý");
    EXPECT_EQ(k.Zaznamy[1].Video->Media[0].Typ, 10); // VHS
    // A JPEG and a PNG cover, both stored as JPEG covers.
    EXPECT_EQ(z.obalu, 2);
    OverObal(k, k.Zaznamy[0]);
    OverObal(k, k.Zaznamy[1]);
    EXPECT_TRUE(k.Upraveno);
    EXPECT_TRUE(z.bezMista.empty());
}

TEST_F(Import, TellicoXmlWithLoansMakesLoansAndContacts) {
    TNKontakty kontakty;
    // The address book starts with one unrelated contact, so the borrower becomes the second
    // entry.
    kontakty.Pridej(Cz("Eva Stará"));
    const Zprava z = Importuj(kTellico + "video-loans.xml", &kontakty);
    ASSERT_EQ(k.Zaznamy.Pocet(), 2);
    OverPelisky(k, k.Zaznamy[0]);
    OverObal(k, k.Zaznamy[0]); // base64 pictures inside the XML
    ASSERT_EQ(k.Pujcky.Pocet(), 1);
    const TNMediaPujcka& p = k.Pujcky[0];
    EXPECT_EQ(U(p.CeleJmeno), "Karel Půjčil");
    EXPECT_EQ(U(p.Nazev), "Pelíšky");
    EXPECT_EQ(p.Typ, TypVideo);
    EXPECT_EQ(p.PujcenoDne.Den, 1);
    EXPECT_EQ(p.PujcenoDne.Mesic, 3);
    EXPECT_EQ(p.PujcenoDne.Rok, 2024);
    EXPECT_EQ(p.MaVratitDne.Mesic, 4);
    EXPECT_EQ(U(p.Poznamka), "Vrátit do Velikonoc");
    EXPECT_FALSE(p.Vraceno);
    EXPECT_TRUE(k.Zaznamy[0].Pujceno);
    // The lent record points at its loan by id and is marked lent. The second record has no loan.
    EXPECT_EQ(k.Zaznamy[0].IdPujcky, p.Id);
    EXPECT_FALSE(k.Zaznamy[1].Pujceno);
    // The borrower joins the address book once; a second import finds the contact.
    ASSERT_EQ(kontakty.Pocet(), 2);
    EXPECT_EQ(U(kontakty[1].CeleJmeno), "Karel Půjčil");
    EXPECT_EQ(z.kontaktu, 1);
    // Importing the same file again finds the borrower and adds no contact, but the records come
    // in again with their loan, so there are two loans.
    Importuj(kTellico + "video-loans.xml", &kontakty);
    EXPECT_EQ(kontakty.Pocet(), 2);
    EXPECT_EQ(k.Pujcky.Pocet(), 2);
}

TEST_F(Import, TellicoMusicTracksAndBooks) {
    // The music file brings two records and the book file two more, so indices 0 and 1 are audio
    // and indices 2 and 3 are books.
    Importuj(kTellico + "music.tc");
    // The report of this import is kept: Series and Subtitle are each named once in bezMista by
    // their source field names.
    const Zprava kniha = Importuj(kTellico + "book.xml");
    ASSERT_EQ(k.Zaznamy.Pocet(), 4);
    const TNMediaItem& a = k.Zaznamy[0];
    EXPECT_EQ(a.Typ, TypAudio);
    EXPECT_EQ(U(a.Nazev), "Těžkej Pokondr");
    EXPECT_EQ(U(a.Interpret), "Lucie");
    EXPECT_EQ(U(a.Audio->Vydavatel), "BMG");
    EXPECT_EQ(a.DatumVydani.Rok, 1994);
    EXPECT_EQ(a.Hodnoceni, 100);
    ASSERT_EQ(a.Audio->Media.Pocet(), 1);
    const TNMediaAudioMedium& m = a.Audio->Media[0];
    EXPECT_EQ(m.Typ, 1); // Compact Disc
    ASSERT_EQ(m.Stopy.Pocet(), 3);
    const struct {
        const char* nazev;
        const char* interpret;
        int min, s;
    } stopy[] = {
        {"Amerika", "Lucie", 4, 37}, {"Sluneční hrob", "Lucie, David Koller", 62, 5}, {"Medvídek", "", 5, 1}};
    // The second track's 62 minutes stay as minutes and are not carried into hours. The third
    // track has no performer.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.Stopy[i].Cislo, i + 1);
        EXPECT_EQ(U(m.Stopy[i].Nazev), stopy[i].nazev);
        EXPECT_EQ(U(m.Stopy[i].Interpret), stopy[i].interpret);
        EXPECT_EQ(m.Stopy[i].DelkaMinuty, stopy[i].min);
        EXPECT_EQ(m.Stopy[i].DelkaSekundy, stopy[i].s);
    }
    EXPECT_EQ(k.Zaznamy[1].Audio->Media[0].Typ, 12); // Vinyl

    const TNMediaItem& b = k.Zaznamy[2];
    EXPECT_EQ(b.Typ, TypKniha);
    EXPECT_EQ(U(b.Nazev), "Saturnin");
    EXPECT_EQ(U(b.Interpret), "Zdeněk Jirotka");
    EXPECT_EQ(U(b.Kniha->Nakladatelstvi), "Československý spisovatel");
    EXPECT_EQ(b.Kniha->CisloVydani, 5);
    EXPECT_EQ(b.Kniha->DatumVydaniOriginalu.Rok, 1942);
    EXPECT_EQ(b.DatumVydani.Rok, 1977);
    EXPECT_EQ(U(b.Kniha->ISBN), "80-7309-012-0");
    EXPECT_EQ(b.Kniha->Desky, 1); // Hardback
    EXPECT_EQ(b.Kniha->PocetStran, 280);
    EXPECT_EQ(U(b.Kniha->Prekladatel), "Nikdo");
    EXPECT_TRUE(b.MamShlednuto);
    EXPECT_EQ(b.Hodnoceni, 60);
    EXPECT_EQ(U(b.Popis), "Sluha Saturnin a jeho pán.");
    EXPECT_EQ(U(k.Zaznamy[3].Interpret), "A. Autor; B. Autorka");
    // Nothing is dropped silently: what has no home is named in the report.
    EXPECT_EQ(kniha.bezMista, (std::map<std::string, int32_t>{{"Series", 1}, {"Subtitle", 1}}));
}

TEST_F(Import, TellicoCsvExportsAreKnownByTheirHeader) {
    const struct {
        const char* soubor;
        int32_t typ;
        const char* nazev;
        const char* interpret;
    } pripady[] = {
        {"video.csv", TypVideo, "Pelíšky", "Jan Hřebejk"},
        {"music.csv", TypAudio, "Těžkej Pokondr", "Lucie"},
        {"book.csv", TypKniha, "Saturnin", "Zdeněk Jirotka"},
    };
    // Read straight into a batch without Vloz, so the two records of each file are checked in
    // b.zaznamy before any catalogue holds them.
    for (const auto& p : pripady) {
        Davka b;
        ASSERT_TRUE(NactiCsv(kTellico + p.soubor, "", b)) << p.soubor << ": " << b.zprava.detail;
        ASSERT_EQ(b.zaznamy.size(), 2u) << p.soubor;
        const TNMediaItem& z = b.zaznamy[0]->z;
        EXPECT_EQ(z.Typ, p.typ) << p.soubor;
        EXPECT_EQ(U(z.Nazev), p.nazev);
        EXPECT_EQ(U(z.Interpret), p.interpret);
    }
    // After the batch checks, the video and music CSVs are added to the catalogue, so the first
    // music record lands at index 2.
    Importuj(kTellico + "video.csv");
    const TNMediaItem& f = k.Zaznamy[0];
    EXPECT_EQ(f.Hodnoceni, 80);
    EXPECT_EQ(f.Video->Postavy.Pocet(), 2);
    EXPECT_EQ(U(f.Video->Postavy[1].Postava), "Kraus");
    EXPECT_EQ(Nazvy(k.Kategorie, f.Kategorie), (std::vector<std::string>{"Komedie", "Drama"}));
    Importuj(kTellico + "music.csv");
    const TNMediaAudioStopy& s = k.Zaznamy[2].Audio->Media[0].Stopy;
    ASSERT_EQ(s.Pocet(), 3);
    EXPECT_EQ(U(s[1].Interpret), "Lucie, David Koller");
    EXPECT_EQ(s[1].DelkaMinuty, 62);
}

TEST_F(Import, GCstarCollectionsWithPicturesFolder) {
    TNKontakty kontakty;
    const Zprava f = Importuj(kGCstar + "filmy.gcs", &kontakty);
    ASSERT_EQ(k.Zaznamy.Pocet(), 2);
    const TNMediaItem& z = k.Zaznamy[0];
    EXPECT_EQ(U(z.Nazev), "Pelíšky");
    EXPECT_EQ(U(z.PuvodniNazev), "Cosy Dens");
    EXPECT_EQ(U(z.Interpret), "Jan Hřebejk");
    EXPECT_EQ(z.DatumVydani.Rok, 1999);
    EXPECT_EQ(z.Video->Delka, 115);
    EXPECT_EQ(U(z.ZemePuvodu), "Česko; Slovensko");
    EXPECT_EQ(z.Hodnoceni, 80); // GCstar's 0-10
    EXPECT_TRUE(z.MamShlednuto);
    EXPECT_EQ(z.Video->NormaObrazu, 1);
    EXPECT_EQ(z.Video->Media[0].Typ, 4);
    EXPECT_EQ(U(z.Homepage), "https://example.cz/pelisky");
    EXPECT_EQ(U(z.Umisteni), "Police 2");
    EXPECT_EQ(z.DatumPorizeni.Rok, 2019);
    EXPECT_EQ(z.DatumPorizeni.Mesic, 12);
    EXPECT_EQ(U(z.Popis), "Vánoce 1967 a 1968.");
    EXPECT_EQ(U(z.Poznamka), "Dárek");
    EXPECT_EQ(U(z.Jazyk), "čeština");
    EXPECT_EQ(z.Video->Postavy.Pocet(), 2);
    EXPECT_EQ(Nazvy(k.Kategorie, z.Kategorie), (std::vector<std::string>{"Komedie", "Drama"}));
    EXPECT_EQ(Nazvy(k.KeyWords, z.Keywords), (std::vector<std::string>{"Vánoce"}));
    EXPECT_EQ(Nazvy(k.Titulky, z.Video->Titulky), (std::vector<std::string>{"anglické"}));
    // The picture named by an absolute path of another computer is found in the pictures folder.
    OverObal(k, z);
    // A picture name that climbs out of the folder is never followed.
    EXPECT_EQ(k.Zaznamy[1].Obaly.Pocet(), 0);
    ASSERT_EQ(k.Pujcky.Pocet(), 1);
    EXPECT_EQ(U(k.Pujcky[0].CeleJmeno), "Karel Půjčil");
    // The empty address book gets the borrower as its only contact.
    EXPECT_EQ(kontakty.Pocet(), 1);
    EXPECT_EQ(f.bezMista, (std::map<std::string, int32_t>{{"age", 1}, {"favourite", 1}}));

    // The music and book collections go into the same catalogue after the two films and are
    // checked by index.
    Importuj(kGCstar + "hudba.gcs");
    const TNMediaItem& a = k.Zaznamy[2];
    EXPECT_EQ(U(a.Interpret), "Lucie");
    EXPECT_EQ(U(a.Audio->Vydavatel), "BMG");
    EXPECT_EQ(a.Audio->Media[0].Typ, 1);
    ASSERT_EQ(a.Audio->Media[0].Stopy.Pocet(), 2);
    EXPECT_EQ(a.Audio->Media[0].Stopy[1].DelkaMinuty, 62);
    const Zprava kn = Importuj(kGCstar + "knihy.gcs");
    const TNMediaItem& b = k.Zaznamy[3];
    EXPECT_EQ(U(b.Interpret), "Zdeněk Jirotka");
    EXPECT_EQ(b.Kniha->CisloVydani, 5);
    EXPECT_EQ(b.Kniha->PocetStran, 280);
    EXPECT_EQ(b.DatumPorizeni.Rok, 2010);
    EXPECT_EQ(kn.bezMista, (std::map<std::string, int32_t>{{"format", 1}, {"serie", 1}}));
}

TEST_F(Import, LookAlikesByTypeTitleAndYearCanBeSkipped) {
    Importuj(kTellico + "video.tc");
    // Changing the second film's year leaves only the first film matching on type, title and year.
    k.Zaznamy[1].DatumVydani.Rok = 2005; // no longer the same year
    Davka b;
    ASSERT_TRUE(NactiTellico(kTellico + "video-loans.xml", b));
    // One flag per batch record, in batch order. Passed as preskocit, it makes Vloz skip the
    // flagged records.
    const std::vector<bool> podobne = Podobne(k, b);
    EXPECT_EQ(podobne, (std::vector<bool>{true, false}));
    Volby v;
    v.preskocit = podobne;
    Vloz(k, nullptr, b, v);
    EXPECT_EQ(k.Zaznamy.Pocet(), 3);
    EXPECT_EQ(b.zprava.preskoceno, 1);
    EXPECT_EQ(b.zprava.pridano, 1);
    EXPECT_EQ(U(k.Zaznamy[2].Nazev), "=Vzorec");
    // A skipped record takes its loan with it: the file's only loan belonged to the first film.
    EXPECT_EQ(k.Pujcky.Pocet(), 0); // the loan belonged to the skipped record
}

TEST(ImportPomocne, ValuesOfOtherPrograms) {
    const struct {
        const char* text;
        int den, mesic, rok;
    } datumy[] = {{"1999", 1, 1, 1999},         {"2024-03-01", 1, 3, 2024}, {"24/12/2019", 24, 12, 2019},
                  {"12/24/2019", 24, 12, 2019}, {"02.05.2010", 2, 5, 2010}, {" 2004 ", 1, 1, 2004}};
    // A bare year becomes 1 January, and surrounding spaces are ignored. '24/12/2019' is read day
    // first, while '12/24/2019' is read month first because 24 cannot be a month.
    for (const auto& p : datumy) {
        TNDatumCas d;
        ASSERT_TRUE(Datum(p.text, d)) << p.text;
        EXPECT_EQ(d.Den, p.den) << p.text;
        EXPECT_EQ(d.Mesic, p.mesic) << p.text;
        EXPECT_EQ(d.Rok, p.rok) << p.text;
    }
    // Refused: empty or non-numeric text, month 13, day 32 and a bare 0.
    for (const char* spatne : {"", "abc", "2019-13-01", "32.1.2000", "0"}) {
        TNDatumCas d;
        EXPECT_FALSE(Datum(spatne, d)) << spatne;
    }
    // The expected values fit the rating times 100 over the top of the scale: 4*100/5 = 80 and
    // 7*100/10 = 70. Empty and out-of-range ratings give 0.
    EXPECT_EQ(Procenta("4", 1, 5), 80);
    EXPECT_EQ(Procenta("7", 1, 10), 70);
    EXPECT_EQ(Procenta("", 1, 5), 0);
    EXPECT_EQ(Procenta("6", 1, 5), 0);
    EXPECT_EQ(Procenta("-1", 1, 5), 0);
    const struct {
        const char* text;
        int min, s;
        bool ok;
    } delky[] = {{"4:37", 4, 37, true},
                 {"1:02:05", 62, 5, true},
                 {"277", 4, 37, true},
                 {"4:75", 0, 0, false},
                 {"x", 0, 0, false}};
    // Lengths are compared as total seconds, so how minutes and seconds are split is not pinned.
    // '277' is 277 s = 4*60+37, '1:02:05' is 3725 s = 62*60+5, and '4:75' is refused.
    for (const auto& p : delky) {
        int32_t m = 0, s = 0;
        EXPECT_EQ(Delka(p.text, m, s), p.ok) << p.text;
        if (p.ok) {
            EXPECT_EQ(m * 60 + s, p.min * 60 + p.s) << p.text;
        }
    }
    const struct {
        const char* text;
        int32_t halere;
    } castky[] = {{"199 Kč", 19900}, {"$12.99", 1299}, {"12,5", 1250}, {"1 250,00 Kč", 125000}};
    // Amounts are in hundredths: '199 Kč' = 19900, '$12.99' = 1299, '12,5' = 1250 and '1 250,00
    // Kč' = 125000. A currency sign on either side, a decimal comma and a space between thousands
    // are all accepted.
    for (const auto& p : castky) {
        int32_t h = 0;
        EXPECT_TRUE(Castka(p.text, h)) << p.text;
        EXPECT_EQ(h, p.halere) << p.text;
    }
}

TEST(ImportCsv, EncodingAndDelimiterAreGuessed) {
    const struct {
        std::string data;
        Kodovani kodovani;
        char oddelovac;
    } pripady[] = {
        {"Název,Rok\nPelíšky,1999\n", Kodovani::Utf8, ','},
        {"\xEF\xBB\xBFNázev;Rok\r\nPelíšky;1999\r\n", Kodovani::Utf8Bom, ';'},
        {"N\xE1zev\tRok\nPel\xED\x9Aky\t1999\n", Kodovani::Cp1250, '\t'},
        {"\"Název, dlouhý\";Rok;Pozn\n\"a;b\";1;x\nc;2;y\n", Kodovani::Utf8, ';'},
    };
    // The fourth case has a comma inside a quoted field and ';' between fields, so the delimiter
    // guess must ignore what lies inside quotes.
    for (const auto& p : pripady) {
        CsvTabulka t;
        Zprava z;
        ASSERT_TRUE(RozlozCsv(p.data, t, z)) << p.data;
        EXPECT_EQ(t.kodovani, p.kodovani) << p.data;
        EXPECT_EQ(t.oddelovac, p.oddelovac) << p.data;
        ASSERT_GE(t.radky.size(), 2u);
        // Row 1 starts with 'a' where the first field is the quoted 'a;b', and with 'P' elsewhere,
        // which shows the quoted field stayed whole.
        EXPECT_EQ(t.radky[1][0].substr(0, 1), p.data.find("a;b") != std::string::npos ? "a" : "P");
    }
    CsvTabulka t;
    Zprava z;
    ASSERT_TRUE(RozlozCsv("N\xE1zev\tRok\nPel\xED\x9Aky\t1999\n", t, z));
    // Text read as Cp1250 comes out in the table as UTF-8.
    EXPECT_EQ(t.radky[1][0], "Pelíšky");
    // A quoted field keeps its delimiter, its quotes and its line break.
    ASSERT_TRUE(RozlozCsv("a,b\n\"x,\"\"y\"\"\r\nz\",2\n", t, z));
    // Doubled quotes collapse to one, and the CRLF inside quotes stays part of the value instead
    // of ending the row.
    EXPECT_EQ(t.radky[1][0], "x,\"y\"\r\nz");
}

TEST(ImportCsv, MappingFileAndOneRecordType) {
    TempDir d;
    WriteFile(d / "a.csv", "Jméno;Kdo;Rok;Hvězdy;Co\nKniha 1;Autor;2001;5;nic\nKniha 2;;;;\n");
    // '#' starts a comment line, and typ= fixes the record type for every row. Each other line
    // maps a header column to a field; Hodnoceni5 reads a 1-5 rating, so 5 gives 100.
    WriteFile(d / "mapa.txt",
              "# sloupec=pole\ntyp=kniha\nJméno=Nazev\nKdo=Interpret\nRok=Rok\nHvězdy=Hodnoceni5\n");
    Davka b;
    ASSERT_TRUE(NactiCsv(d / "a.csv", d / "mapa.txt", b)) << b.zprava.detail;
    ASSERT_EQ(b.zaznamy.size(), 2u);
    EXPECT_EQ(b.zaznamy[0]->z.Typ, TypKniha);
    EXPECT_EQ(DoUtf8(b.zaznamy[0]->z.Nazev.View()), "Kniha 1");
    EXPECT_EQ(b.zaznamy[0]->z.DatumVydani.Rok, 2001);
    EXPECT_EQ(b.zaznamy[0]->z.Hodnoceni, 100);
    // Reported once, matching the single row where Co holds a value.
    EXPECT_EQ(b.zprava.bezMista, (std::map<std::string, int32_t>{{"Co", 1}}));
    // Unknown columns, fields and types are refused with the line named.
    const struct {
        const char* mapa;
        const char* chyba;
    } spatne[] = {{"Nic=Nazev\n", ":1: unknown column 'Nic'"},
                  {"Jméno=Neni\n", ":1: unknown field 'Neni'"},
                  {"typ=hra\n", ":1: typ must be audio, video or kniha"},
                  {"\nJméno\n", ":2: expected column=field"}};
    for (const auto& p : spatne) {
        WriteFile(d / "m2.txt", p.mapa);
        Davka c;
        EXPECT_FALSE(NactiCsv(d / "a.csv", d / "m2.txt", c));
        EXPECT_NE(c.zprava.detail.find(p.chyba), std::string::npos) << c.zprava.detail;
        EXPECT_TRUE(c.zaznamy.empty());
    }
    // Without a mapping an unknown header is no guess.
    Davka e;
    EXPECT_FALSE(NactiCsv(d / "a.csv", "", e));
    // NeniFormat rather than a read error: the file is readable CSV, and only its header is
    // unknown.
    EXPECT_EQ(e.zprava.chyba, Chyba::NeniFormat);
}
