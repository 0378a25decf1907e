// A catalogue named on the command line or handed over by a second start.
#include <QDialog>
#include <QDir>

#include "UiSupport.h"
#include "ui/PredaniSouboru.h"

TEST(Predani, CatalogueFromTheArguments) {
    const std::string tady = QDir::currentPath().toStdString();
    const struct {
        QStringList argumenty;
        std::string soubor;
    } pripady[] = {
        {{}, ""},
        {{"katalog.dtb"}, tady + "/katalog.dtb"},
        {{"--neco", "/data/a.dtb", "/data/b.dtb"}, "/data/a.dtb"},
        {{"--", "-pomlcka.dtb"}, tady + "/-pomlcka.dtb"},
        {{"/data/x/../Filmy č.1.dtb"}, "/data/Filmy č.1.dtb"},
        {{"file:///data/m%C3%A9%20dia.dtb"}, "/data/mé dia.dtb"},
        {{"https://example.cz/a.dtb"}, ""},
    };
    // Cases: no arguments give an empty result; a relative name is resolved against the current
    // folder; the first non-option argument wins; "--" makes a dash-led name a file; ".." is
    // collapsed; a file URL is percent-decoded into a local path; an https URL gives an empty
    // result.
    for (const auto& p : pripady)
        EXPECT_EQ(SouborZArgumentu(p.argumenty), p.soubor) << p.argumenty.join(' ').toStdString();
}

// A dialog may edit a working copy of a record: the catalogue is not swapped under it.
TEST(Predani, HandedOverFileWaitsForTheModalDialogAndTheNewestWins) {
    std::vector<std::string> otevreno;
    TPredaniSouboru predani([&](const std::string& s) { otevreno.push_back(s); });
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
    // Both hand-overs arrive while a modal dialog is active; neither may open, and only the newer
    // one is kept waiting.
    predani.Predej("/data/prvni.dtb");
    predani.Predej("/data/druhy.dtb");
    QTest::qWait(500);
    EXPECT_TRUE(otevreno.empty());
    EXPECT_TRUE(predani.Ceka());
    dialog.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !otevreno.empty(); }, 5000));
    // The extra wait would catch a late second open, so exactly one callback with the newest path
    // is required.
    QTest::qWait(300);
    EXPECT_EQ(otevreno, std::vector<std::string>{"/data/druhy.dtb"});
    EXPECT_FALSE(predani.Ceka());
}

class PredaniOkno : public OknoTest {};

TEST_F(PredaniOkno, PathThatWindows1250CannotHoldIsRefusedWithAMessage) {
    const std::string soubor = home.dir() / "日本.dtb";
    {
        TNMediaList k;
        k.Pridej(TypKniha);
        ASSERT_TRUE(k.UlozSoubor(soubor));
    }
    const std::string pred = Databaze().Soubor;
    OtevriPredanySoubor(soubor);
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(
        rec.zpravy[0].TextUtf8(),
        "Název souboru nebo složky obsahuje znaky, které program neumí uložit.\nZvolte prosím jiný název.");
    EXPECT_EQ(rec.zpravy[0].titulek, "Chyba");
    // The refusal leaves the current catalogue unchanged: same file name and no records.
    EXPECT_EQ(Databaze().Soubor, pred);
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 0);
}
