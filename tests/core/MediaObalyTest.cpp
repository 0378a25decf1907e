/*
 * Checks how covers (obaly) are added, shown, named and deleted, against a temporary catalogue.
 * The Obrazek helper encodes a real JPEG of a chosen size. PridejObrazekObalu copies it into the
 * covers folder beside the catalogue and stores a JPEG thumbnail in Nahled. NahledProZobrazeni
 * decodes that thumbnail into the detail or list image for a given box size. Other tests cover the
 * errors reported through Recorder, the guard that only lets bare file names reach the disk, and
 * the rule that only SmazObal deletes a cover's file.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "core/media/Jpeg.h"
#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Builds a gradient whose red rises with x and green with y, then encodes it at quality 90. The
// max with 1 keeps a width or height of 1 from dividing by zero.
std::string Obrazek(int w, int h) {
    TNBitmapa b;
    b.Sirka = w;
    b.Vyska = h;
    b.Rgb.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &b.Rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = uint8_t(x * 255 / std::max(w - 1, 1));
            p[1] = uint8_t(y * 255 / std::max(h - 1, 1));
            p[2] = 128;
        }
    std::string out;
    EXPECT_TRUE(jpeg::Koduj(b, 90, out));
    return out;
}

// Temporary catalogue file moje.dtb whose covers folder, obaly_moje.dtb, sits beside it in the
// same temp directory.
struct Katalog {
    TempDir dir;
    TNMediaList k;
    Katalog() { k.Soubor = dir / "moje.dtb"; }
    // Ends with a slash so a cover's bare file name can be appended directly.
    std::string Slozka() const { return dir / "obaly_moje.dtb/"; }
};

// Expected text for any input the JPEG reader refuses, whether it is not a JPEG at all or its
// header is oversized.
const char* const kNeniJpeg = "Chyba při načítání obrázku!\nObrázek není v podporovaném formátu JPG.";

} // namespace

TEST(Obaly, ThumbnailSizeRule) {
    struct Case {
        int w, h, box, tw, th;
    } cases[] = {
        {600, 800, 135, 101, 135}, {800, 600, 135, 135, 101}, {500, 500, 135, 135, 135},
        {101, 135, 40, 29, 40},    {135, 101, 40, 40, 29},    {1, 200, 135, 1, 135},
        {200, 1, 135, 135, 1},     {10, 20, 135, 67, 135},
    };
    for (const auto& c : cases) {
        int32_t tw = 0, th = 0;
        jpeg::VelikostNahledu(c.w, c.h, c.box, tw, th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

// The stored cover file is a byte-identical copy under a bare name starting with "img". Its
// thumbnail is a JPEG that fits a 135 box.
TEST(Obaly, AddCoverMakesThumbnailAndDisplayImages) {
    Katalog t;
    WriteFile(t.dir / "obal.jpg", Obrazek(600, 800));
    TNMediaObal o;
    ASSERT_TRUE(t.k.PridejObrazekObalu(o, t.dir / "obal.jpg"));
    EXPECT_TRUE(fs::is_directory(t.Slozka()));
    ASSERT_TRUE(JeHoleJmenoSouboru(o.Soubor.View()));
    EXPECT_EQ(o.Soubor.View().substr(0, 3), "img");
    EXPECT_EQ(ReadFile(t.Slozka() + o.Soubor.Str()), ReadFile(t.dir / "obal.jpg"));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(jpeg::Rozmery(o.Nahled.View(), w, h));
    EXPECT_EQ(w, 101);
    EXPECT_EQ(h, 135);

    // A box of 135 fills ObrazekNahledu, and 40 fills ObrazekSeznamu, which also keeps a
    // re-encoded JPEG of that size.
    ASSERT_TRUE(NahledProZobrazeni(o, 135));
    EXPECT_EQ(o.ObrazekNahledu.Sirka, 101);
    EXPECT_EQ(o.ObrazekNahledu.Vyska, 135);
    ASSERT_TRUE(NahledProZobrazeni(o, 40));
    EXPECT_EQ(o.ObrazekSeznamu.Sirka, 29);
    EXPECT_EQ(o.ObrazekSeznamu.Vyska, 40);
    ASSERT_TRUE(jpeg::Rozmery(o.ObrazekSeznamu.Jpeg, w, h));
    EXPECT_EQ(w, 29);
    EXPECT_EQ(h, 40);

    // A cover with no thumbnail returns false and clears a stale list image instead of leaving
    // "old" behind.
    TNMediaObal prazdny;
    prazdny.ObrazekSeznamu.Jpeg = "old";
    EXPECT_FALSE(NahledProZobrazeni(prazdny, 40));
    EXPECT_TRUE(prazdny.ObrazekSeznamu.Prazdny());

    // Landscape, and a very thin picture still gives a 1-pixel side.
    for (auto [w0, h0, tw, th] : {std::tuple{800, 600, 135, 101}, {1, 200, 1, 135}}) {
        WriteFile(t.dir / "x.jpg", Obrazek(w0, h0));
        TNMediaObal x;
        ASSERT_TRUE(t.k.PridejObrazekObalu(x, t.dir / "x.jpg"));
        ASSERT_TRUE(jpeg::Rozmery(x.Nahled.View(), w, h));
        EXPECT_EQ(w, tw);
        EXPECT_EQ(h, th);
    }
}

// Three covers added back to back, two from the same source, each get a distinct file, and each
// file still holds its own source bytes.
TEST(Obaly, TwoCoversInOneSecondKeepTheirOwnFiles) {
    Katalog t;
    WriteFile(t.dir / "a.jpg", Obrazek(60, 80));
    WriteFile(t.dir / "b.jpg", Obrazek(80, 60));
    TNMediaObal a, b, c;
    ASSERT_TRUE(t.k.PridejObrazekObalu(a, t.dir / "a.jpg"));
    ASSERT_TRUE(t.k.PridejObrazekObalu(b, t.dir / "b.jpg"));
    ASSERT_TRUE(t.k.PridejObrazekObalu(c, t.dir / "a.jpg"));
    EXPECT_NE(a.Soubor, b.Soubor);
    EXPECT_NE(a.Soubor, c.Soubor);
    EXPECT_NE(b.Soubor, c.Soubor);
    EXPECT_EQ(ReadFile(t.Slozka() + a.Soubor.Str()), ReadFile(t.dir / "a.jpg"));
    EXPECT_EQ(ReadFile(t.Slozka() + b.Soubor.Str()), ReadFile(t.dir / "b.jpg"));
}

// An import adds covers by the thousand within one second: every one gets a name of its own, and
// no file already in the folder is overwritten.
TEST(Obaly, ThousandsOfCoversInOneSecondAllKeepTheirFiles) {
    Katalog t;
    WriteFile(t.dir / "a.jpg", Obrazek(60, 80));
    TNMediaObal prvni;
    ASSERT_TRUE(t.k.PridejObrazekObalu(prvni, t.dir / "a.jpg"));
    // Names of the next seconds taken already, beyond any count of covers per second once allowed.
    const long long ted = (long long)std::time(nullptr);
    // Fills the current second and the next two, so the run may cross a second boundary, with
    // empty placeholders for the plain name and suffixes _2 through _10001.
    for (long long s = ted; s < ted + 3; ++s)
        for (int k = 1; k <= 10001; ++k) {
            const std::string jmeno = k == 1 ? "img" + std::to_string(s) + ".jpg"
                                             : "img" + std::to_string(s) + "_" + std::to_string(k) + ".jpg";
            if (!fs::exists(t.Slozka() + jmeno)) WriteFile(t.Slozka() + jmeno, "");
        }
    std::set<std::string> jmena{prvni.Soubor.Str()};
    for (int i = 0; i < 3; ++i) {
        TNMediaObal o;
        ASSERT_TRUE(t.k.PridejObrazekObalu(o, t.dir / "a.jpg")) << i;
        EXPECT_TRUE(jmena.insert(o.Soubor.Str()).second) << o.Soubor.Str();
    }
    // Each non-empty file in the folder must be one of the four recorded covers, and each
    // placeholder must still be empty, so nothing was overwritten.
    for (const auto& e : fs::directory_iterator(t.Slozka()))
        EXPECT_EQ(fs::file_size(e.path()) != 0, jmena.count(e.path().filename().string()) == 1)
            << e.path().filename();
}

TEST(Obaly, FailuresLeaveNoPicture) {
    Katalog t;
    Recorder rec;
    TNMediaObal o;
    // Preset values show that a failed add clears both the file name and the thumbnail.
    o.Soubor.Nastav("stary.jpg");
    o.Nahled.Nastav("x");
    // A chosen file that does not exist: nothing copied, no message.
    EXPECT_FALSE(t.k.PridejObrazekObalu(o, t.dir / "neni.jpg"));
    EXPECT_TRUE(o.Soubor.Prazdny());
    EXPECT_TRUE(o.Nahled.Prazdny());
    EXPECT_TRUE(rec.zpravy.empty());

    // Not a JPEG: the documented message, no picture left behind.
    WriteFile(t.dir / "text.jpg", "this is no picture");
    // A failed decode must also remove the copy it made; the folder is checked to be empty
    // afterwards.
    EXPECT_FALSE(t.k.PridejObrazekObalu(o, t.dir / "text.jpg"));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), kNeniJpeg);
    EXPECT_EQ(rec.zpravy[0].titulek, "CHYBA");
    EXPECT_EQ(rec.zpravy[0].ikona, seam::Ikona::Chyba);
    EXPECT_TRUE(o.Soubor.Prazdny());
    EXPECT_TRUE(fs::is_empty(t.Slozka()));

    // A picture whose header claims a giant size is refused without decoding it.
    std::string obr = Obrazek(16, 16);
    // In JPEG, bytes 5 to 8 after the baseline SOF marker hold the 16-bit height and width. Both
    // are overwritten here to claim a huge image.
    const size_t sof = obr.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    obr[sof + 5] = obr[sof + 7] = char(0xFD);
    obr[sof + 6] = obr[sof + 8] = char(0xE8);
    WriteFile(t.dir / "velky.jpg", obr);
    rec.zpravy.clear();
    EXPECT_FALSE(t.k.PridejObrazekObalu(o, t.dir / "velky.jpg"));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), kNeniJpeg);

    // A cut picture or a damaged thumbnail never ends the process.
    const std::string cela = Obrazek(200, 100);
    // Only checks that decoding truncated thumbnails returns at all; the results are ignored.
    for (size_t cut : {size_t(2), size_t(20), cela.size() / 2, cela.size() - 2}) {
        TNMediaObal x;
        x.Nahled.Nastav(cela.substr(0, cut));
        NahledProZobrazeni(x, 135);
    }

    // The image file of a cover is gone.
    rec.zpravy.clear();
    TNMediaObal chybi;
    chybi.Soubor.Nastav("img1.jpg");
    // This message uses the title "Chyba", not the upper-case "CHYBA" used for a bad source image.
    EXPECT_FALSE(t.k.VytvorNahled(chybi));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Chyba při načítání obalu!\nSoubor img1.jpg neexistuje!");
    EXPECT_EQ(rec.zpravy[0].titulek, "Chyba");
}

TEST(Obaly, OnlyBareFileNamesTouchTheDisk) {
    Katalog t;
    Recorder rec;
    // Parent references, absolute paths, either separator, "." and "" are all rejected.
    for (const char* j : {"../moje.dtb", "/etc/passwd", "a/b.jpg", "a\\b.jpg", "..", ".", ""})
        EXPECT_FALSE(JeHoleJmenoSouboru(j)) << j;
    EXPECT_TRUE(JeHoleJmenoSouboru("img1700000000.jpg"));

    // A thumbnail is not made from a file outside the covers folder.
    WriteFile(t.dir / "venku.jpg", Obrazek(40, 40));
    TNMediaObal o;
    o.Soubor.Nastav("../venku.jpg");
    EXPECT_FALSE(t.k.VytvorNahled(o));
    EXPECT_TRUE(o.Nahled.Prazdny());

    // Removing such a cover removes the item and leaves the outside file alone.
    TNMediaItem z;
    z.Obaly.Pridej();
    z.Obaly[0].Soubor.Nastav("../venku.jpg");
    // Removal still succeeds and drops the entry, but the unsafe name never reaches the file
    // system.
    EXPECT_TRUE(t.k.SmazObal(z, 0));
    EXPECT_EQ(z.Obaly.Pocet(), 0);
    EXPECT_TRUE(fs::exists(t.dir / "venku.jpg"));
}

TEST(Obaly, OnlyTheUsersRemovalDeletesThePicture) {
    Katalog t;
    Recorder rec;
    WriteFile(t.dir / "a.jpg", Obrazek(30, 30));
    TNMediaItem z;
    for (int i = 0; i < 2; ++i) {
        z.Obaly.Pridej();
        ASSERT_TRUE(t.k.PridejObrazekObalu(z.Obaly[i], t.dir / "a.jpg"));
    }
    const std::string prvni = t.Slozka() + z.Obaly[0].Soubor.Str();
    const std::string druhy = t.Slozka() + z.Obaly[1].Soubor.Str();

    // Copies and cleared working copies keep the files.
    TNMediaItem kopie = z;
    kopie.Obaly.Vymaz();
    kopie.Vycisti();
    z.Obaly.Prevezmi(z.Obaly);
    EXPECT_TRUE(fs::exists(prvni));
    EXPECT_TRUE(fs::exists(druhy));

    EXPECT_TRUE(t.k.SmazObal(z, 0));
    EXPECT_FALSE(fs::exists(prvni));
    EXPECT_TRUE(fs::exists(druhy));
    ASSERT_EQ(z.Obaly.Pocet(), 1);

    // Its file already missing: removed without a message.
    fs::remove(druhy);
    // A file that is already gone is not an error. Removing from an empty list returns false.
    EXPECT_TRUE(t.k.SmazObal(z, 0));
    EXPECT_EQ(z.Obaly.Pocet(), 0);
    EXPECT_TRUE(rec.zpravy.empty());
    EXPECT_FALSE(t.k.SmazObal(z, 0));
}

TEST(Obaly, CoversFolderBesideTheCatalogueOrInTheDataFolder) {
    TempDir d;
    TNMediaList k;
    // An empty Soubor gives an empty folder path.
    EXPECT_EQ(k.VratSlozkuObalu(), ""); // no file yet
    k.Soubor = d / "sub/ktlx1.katalix.dtb";
    fs::create_directories(d / "sub");
    // The folder is "obaly_" plus the catalogue's file name, followed by a slash. The call also
    // creates it.
    EXPECT_EQ(k.VratSlozkuObalu(), d / "sub/obaly_ktlx1.katalix.dtb/");
    EXPECT_TRUE(fs::is_directory(d / "sub/obaly_ktlx1.katalix.dtb"));
    // A set DatovaSlozkaPrenosna takes precedence over the catalogue's own directory.
    k.DatovaSlozkaPrenosna = d / "data/";
    fs::create_directories(d / "data");
    EXPECT_EQ(k.VratSlozkuObalu(), d / "data/obaly_ktlx1.katalix.dtb/");
}
