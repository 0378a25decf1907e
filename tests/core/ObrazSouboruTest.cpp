/*
 * Checks ObrazSouboru, which loads a whole file into memory and can release the part already read,
 * and that a catalogue opened from a file parses as one opened from the same bytes in memory. The
 * first test covers a large file, an empty one, a missing file, a folder and a size limit. The
 * second test shows that giving pages back while reading leaves the parsed catalogue unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/io/Soubor.h"
#include "core/media/TNMediaList.h"
#include "support/TestSupport.h"

TEST(ObrazSouboru, ReadsWholeFilesAndGivesBackTheReadPart) {
    TempDir d;
    std::string data;
    for (int i = 0; i < 300000; ++i)
        data.push_back(char(i * 7));
    WriteFile(d / "velky.bin", data);
    ObrazSouboru o;
    ASSERT_EQ(o.Nacti(d / "velky.bin"), VysledekCteni::Ok);
    ASSERT_EQ(o.Data(), data);
    o.UvolniDo(100000);
    // Bytes from 100000 on must still match after the release.
    o.UvolniDo(50000); // never backwards
    EXPECT_EQ(o.Data().substr(100000), std::string_view(data).substr(100000));
    // An offset past the end is accepted.
    o.UvolniDo(10000000);

    WriteFile(d / "prazdny.bin", "");
    ASSERT_EQ(o.Nacti(d / "prazdny.bin"), VysledekCteni::Ok);
    EXPECT_TRUE(o.Data().empty());
    o.UvolniDo(5);
    EXPECT_EQ(o.Nacti(d / "neni.bin"), VysledekCteni::NelzeOtevrit);
    EXPECT_EQ(o.Nacti(d.path()), VysledekCteni::NelzeOtevrit);
    EXPECT_EQ(o.Nacti(d / "velky.bin", 1000), VysledekCteni::PrilisVelky);
}

TEST(ObrazSouboru, LargeCatalogueOpensTheSameFromTheFile) {
    TempDir d;
    TNMediaList k;
    for (int i = 0; i < 12000; ++i) {
        TNMediaItem& z = k.Zaznamy[k.Pridej(1 + i % 3)];
        z.Nazev.Nastav("Zaznam " + std::to_string(i));
        z.Popis.Nastav(std::string(size_t(i % 200), 'p'));
    }
    ASSERT_TRUE(k.UlozSoubor(d / "k.dtb"));
    const std::string data = ReadFile(d / "k.dtb");
    TNMediaList a, b;
    ASSERT_EQ(a.NactiSoubor(d / "k.dtb", ""), VysledekOtevreni::Ok); // gives back pages while reading
    ASSERT_EQ(b.NactiData(data, ""), VysledekOtevreni::Ok);
    // Both catalogues serialize identically, and the result equals the original file byte for
    // byte.
    EXPECT_EQ(a.ZapisData(a.Ulozeno), b.ZapisData(a.Ulozeno));
    EXPECT_EQ(a.ZapisData(a.Ulozeno), data);
}
