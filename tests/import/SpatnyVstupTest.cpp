// Damaged and hostile input: a clear reason, nothing added, no crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "import/Csv.h"
#include "import/Import.h"
#include "import/Zip.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace import;

namespace {

// Folder of the Tellico sample files, which the damaged copies below are cut from.
const std::string kTellico = std::string(KATALIX_FIXTURES) + "/import/tellico/";

// Packs each name/data pair into an archive at `cesta` and returns that path, so a call can build
// a fixture in one expression; a failed save is only a non-fatal expectation, so the case that
// uses it still runs.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& polozky, const std::string& cesta) {
    ZipZapisovac z;
    for (const auto& [n, d] : polozky)
        z.Pridej(n, d);
    std::string chyba;
    EXPECT_TRUE(z.Uloz(cesta, chyba)) << chyba;
    return cesta;
}

const char* const kHlavicka = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Opens the tellico and collection elements but closes neither, so each user appends its own
// entries and then the closing tags.
const std::string kKolekce = "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">"
                             "<collection title=\"x\" type=\"3\"><fields><field name=\"_default\"/></fields>";

// Sends a case to the reader of its format; anything that is neither Tellico nor GCstar goes to
// the CSV reader with an empty second argument.
bool Cti(Format f, const std::string& cesta, Davka& d) {
    return f == Format::Tellico  ? NactiTellico(cesta, d)
           : f == Format::GCstar ? NactiGCstar(cesta, d)
                                 : NactiCsv(cesta, "", d);
}

} // namespace

// Every case must fail, name the expected kind of error, carry the reason text in its detail, and
// leave records, pictures and loans empty.
TEST(ImportSpatnyVstup, RefusedWithAReasonAndNothingAdded) {
    TempDir d;
    const std::string video = ReadFile(kTellico + "video.tc");
    const std::string xml = ReadFile(kTellico + "video-loans.xml");
    // Half of a zip archive: the archive itself cannot be opened.
    WriteFile(d / "cut.tc", video.substr(0, video.size() / 2));
    WriteFile(d / "cut.xml", xml.substr(0, xml.size() / 2));
    // A sound archive around XML cut at 3000 bytes, so the failure comes from the XML parser
    // rather than the zip reader.
    Zip({{"tellico.xml", xml.substr(0, 3000)}}, d / "cutinside.tc");
    // The archive opens, but the entry the reader looks for is absent.
    Zip({{"other.xml", xml}}, d / "noxml.tc");
    // Twenty megabytes of spaces pack into a few kilobytes.
    Zip({{"tellico.xml", kHlavicka + kKolekce + std::string(20 << 20, ' ') + "</collection></tellico>"}},
        d / "bomb.tc");
    // Entity `a` is 14 characters; each of `b` to `k` holds ten references to the one before, so
    // `&k;` would expand to 14 × 10^10 characters; the reader is expected to refuse it because the
    // document declares entities at all, not because of its size.
    std::string smichy = std::string(kHlavicka) + "<!DOCTYPE tellico [<!ENTITY a \"hahahahahahaha\">";
    for (char c = 'b'; c <= 'k'; ++c)
        smichy += std::string("<!ENTITY ") + c + " \"&" + char(c - 1) + ";&" + char(c - 1) + ";&" +
                  char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";&" +
                  char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";\">";
    smichy += "]>" + kKolekce + "<entry id=\"1\"><title>&k;</title></entry></collection></tellico>";
    WriteFile(d / "laughs.xml", smichy);
    // An external entity; the same document is also packed into a .tc below, so both the plain XML
    // path and the archive path are checked.
    WriteFile(d / "external.xml",
              std::string(kHlavicka) + "<!DOCTYPE tellico [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
                  kKolekce + "<entry id=\"1\"><title>&x;</title></entry></collection></tellico>");
    Zip({{"tellico.xml", std::string(kHlavicka) +
                             "<!DOCTYPE tellico [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + kKolekce +
                             "<entry id=\"1\"><title>&x;</title></entry></collection></tellico>"}},
        d / "external.tc");
    // Well-formed Tellico, but its collection type is refused.
    WriteFile(d / "wine.xml", std::string(kHlavicka) +
                                  "<tellico><collection type=\"7\"><entry id=\"1\"><title>V</title></entry>"
                                  "</collection></tellico>");
    WriteFile(d / "html.xml", "<html><body>no</body></html>");
    WriteFile(d / "empty.tc", "");
    WriteFile(d / "noentries.xml", std::string(kHlavicka) + kKolekce + "</collection></tellico>");
    // Two gigabytes, refused by their size before a byte is read (a sparse file).
    for (const char* n : {"huge.tc", "huge.gcs", "huge.csv"}) {
        // One byte, then extended to 2 << 30 = 2147483648 bytes, the number the expected reason
        // quotes.
        std::ofstream(d / n).put('<');
        fs::resize_file(d / n, uint64_t(2) << 30);
    }
    // The literal holds an embedded NUL, so the length comes from sizeof minus the terminator; a
    // plain C-string constructor would stop at that NUL.
    const char binarni[] = "Title,ID,Date Created\nA,1,\x01\x02\x00\x03\xff,x\n";
    WriteFile(d / "binary.csv", std::string(binarni, sizeof binarni - 1));
    // A row of 200 control characters and no NUL must also count as binary.
    WriteFile(d / "ctrl.csv", "Title,ID,Date Created\n" + std::string(200, '\x01') + "\n");
    WriteFile(
        d / "games.gcs",
        "<?xml version=\"1.0\"?><collection type=\"GCgames\"><item id=\"1\" title=\"x\"/></collection>");
    WriteFile(d / "cut.gcs",
              "<?xml version=\"1.0\"?><collection type=\"GCfilms\"><item id=\"1\" title=\"x\">");

    // `missing.tc` is never written, which gives the unreadable-file case.
    const struct {
        const char* soubor;
        Format format;
        Chyba chyba;
        const char* duvod;
    } pripady[] = {
        {"cut.tc", Format::Tellico, Chyba::Poskozeny, "not a readable zip archive"},
        {"cutinside.tc", Format::Tellico, Chyba::Poskozeny, "damaged XML"},
        {"noxml.tc", Format::Tellico, Chyba::Poskozeny, "tellico.xml: missing"},
        {"cut.xml", Format::Tellico, Chyba::Poskozeny, "damaged XML at line"},
        {"bomb.tc", Format::Tellico, Chyba::Bomba, "beyond what is accepted"},
        {"laughs.xml", Format::Tellico, Chyba::Entity, "declares entities"},
        {"external.xml", Format::Tellico, Chyba::Entity, "declares entities"},
        {"external.tc", Format::Tellico, Chyba::Entity, "declares entities"},
        {"wine.xml", Format::Tellico, Chyba::NeniFormat, "collection of type 7"},
        {"html.xml", Format::Tellico, Chyba::NeniFormat, "not a Tellico document"},
        {"empty.tc", Format::Tellico, Chyba::Prazdny, "empty file"},
        {"noentries.xml", Format::Tellico, Chyba::Prazdny, "no records"},
        {"huge.tc", Format::Tellico, Chyba::PrilisVelky, "2147483648 bytes, more than accepted"},
        {"huge.gcs", Format::GCstar, Chyba::PrilisVelky, "2147483648 bytes, more than accepted"},
        {"huge.csv", Format::Csv, Chyba::PrilisVelky, "2147483648 bytes, more than accepted"},
        {"binary.csv", Format::Csv, Chyba::Binarni, "binary data"},
        {"ctrl.csv", Format::Csv, Chyba::Binarni, "binary data"},
        {"games.gcs", Format::GCstar, Chyba::NeniFormat, "type GCgames"},
        {"cut.gcs", Format::GCstar, Chyba::Poskozeny, "damaged XML"},
        {"missing.tc", Format::Tellico, Chyba::NelzeCist, "cannot be read"},
    };
    for (const auto& p : pripady) {
        // A fresh batch for each case, so the empty checks below see only what that one reader
        // added.
        Davka b;
        EXPECT_FALSE(Cti(p.format, d / p.soubor, b)) << p.soubor;
        EXPECT_EQ(b.zprava.chyba, p.chyba) << p.soubor << ": " << b.zprava.detail;
        EXPECT_NE(b.zprava.detail.find(p.duvod), std::string::npos) << p.soubor << ": " << b.zprava.detail;
        EXPECT_TRUE(b.zaznamy.empty()) << p.soubor;
        EXPECT_TRUE(b.obrazky.empty()) << p.soubor;
        EXPECT_TRUE(b.pujcky.empty()) << p.soubor;
    }
}

// A picture that is not one costs the record its cover, never the record, and says so.
TEST(ImportSpatnyVstup, PictureThatIsNoPictureIsReported) {
    // The test stops here if the global table cannot be loaded from the program folder.
    ASSERT_TRUE(TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat"));
    TempDir d;
    const std::string jpeg =
        ReadFile(std::string(KATALIX_FIXTURES) + "/import/gcstar/filmy_pictures/Pelisky.jpg");
    // Three covers that are present but not pictures, and one path that climbs out of the
    // archive's images folder and so matches no entry.
    const std::string xml = std::string(kHlavicka) + kKolekce +
                            "<entry id=\"1\"><title>A</title><cover>a.jpeg</cover></entry>"
                            "<entry id=\"2\"><title>B</title><cover>b.png</cover></entry>"
                            "<entry id=\"3\"><title>C</title><cover>c.jpeg</cover></entry>"
                            "<entry id=\"4\"><title>D</title><cover>../../d.jpeg</cover></entry>"
                            "</collection></tellico>";
    Zip({{"tellico.xml", xml},
         {"images/a.jpeg", "this is text, not a picture"},
         {"images/b.png", "\x89PNG\r\n\x1a\n broken"},
         {"images/c.jpeg", jpeg.substr(0, 40)}},
        d / "obr.tc");
    Davka b;
    // Bad covers must not make the import fail.
    ASSERT_TRUE(NactiTellico(d / "obr.tc", b)) << b.zprava.detail;
    TNMediaList k;
    k.Soubor = d / "k.dtb";
    // Inserts the batch into the new catalogue; problems with covers are only reported in the
    // message.
    Vloz(k, nullptr, b);
    ASSERT_EQ(k.Zaznamy.Pocet(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(k.Zaznamy[i].Obaly.Pocet(), 0) << i;
    // One problem per record, in the order the entries appear.
    ASSERT_EQ(b.zprava.problemy.size(), 4u);
    EXPECT_EQ(Popis(b.zprava.problemy[0]), "\"A\": a.jpeg is not a picture");
    EXPECT_EQ(Popis(b.zprava.problemy[1]), "\"B\": b.png is not a picture");
    EXPECT_EQ(Popis(b.zprava.problemy[2]), "\"C\": c.jpeg is not a picture");
    EXPECT_EQ(Popis(b.zprava.problemy[3]), "\"D\": picture ../../d.jpeg is missing in the file");
    // No cover counted as imported.
    EXPECT_EQ(b.zprava.obalu, 0);
    // Nothing was left in the covers folder.
    EXPECT_TRUE(fs::is_empty(k.VratSlozkuObalu()));
}
