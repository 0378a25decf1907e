// Closing the main window: the close query, "Konec" and the saving at the end.
#include <QAction>
#include <filesystem>

#include "UiSupport.h"
#include "core/media/THledani.h"

namespace fs = std::filesystem;

// The catalogue has no file name, and the stored setting is emptied too, so closing asks whether
// to save. Cancel makes close() return false, and the window stays shown with the closing flag
// still off.
TEST_F(OknoTest, NeverSavedCatalogueAsksAndCancelKeepsTheWindow) {
    Pridej(TypAudio, "A");
    Otevri();
    Databaze().Soubor.clear();
    Nastaveni().NastavText("SouborMediaList", "", TypText16);
    Databaze().Upraveno = true;
    rec.setNextAnswer(seam::Odpoved::Zrusit);
    EXPECT_FALSE(okno->close());
    EXPECT_TRUE(okno->isVisible());
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Databáze není uložena.\nPřejete si ji uložit do souboru?");
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Neuloženo");
    EXPECT_FALSE(G().Zavira.load());
}

// When the catalogue has a name, the changes are written on close with no message. The check at 83
// that the file is missing beforehand is what lets 86 prove that closing wrote it.
TEST_F(OknoTest, NamedModifiedCatalogueIsSavedWithoutAQuestion) {
    Pridej(TypAudio, "A");
    Otevri();
    Databaze().Upraveno = true;
    const std::string soubor = Databaze().Soubor;
    ASSERT_FALSE(fs::exists(soubor));
    EXPECT_TRUE(okno->close());
    EXPECT_TRUE(rec.zpravy.empty());
    EXPECT_TRUE(fs::exists(soubor));
    EXPECT_TRUE(G().Zavira.load()) << "the closing flag is set on close";
    // After the close, the window no longer has a search.
    EXPECT_EQ(okno->Hledani(), nullptr);
}

TEST_F(OknoTest, KonecWithNoDoesNotSaveOnTheWayOut) {
    Pridej(TypAudio, "A");
    Otevri();
    okno->timerStartTimer(); // the search thread runs and must be joined
    ASSERT_NE(okno->Hledani(), nullptr);
    Databaze().Upraveno = true;
    rec.setNextAnswer(seam::Odpoved::Ne);
    okno->findChild<QAction*>("mnuKonec")->trigger();
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8(), "Databáze byla změněna.\nPřejete si soubor uložit?");
    EXPECT_FALSE(okno->isVisible());
    EXPECT_FALSE(fs::exists(Databaze().Soubor)) << "No means nothing is written";
    EXPECT_FALSE(okno->Hledani()->VlaknoBezi());
}

// Cancel on the "changed" question stops the exit, and the catalogue stays marked as modified.
TEST_F(OknoTest, KonecWithCancelStays) {
    Otevri();
    Databaze().Upraveno = true;
    rec.setNextAnswer(seam::Odpoved::Zrusit);
    okno->findChild<QAction*>("mnuKonec")->trigger();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_TRUE(Databaze().Upraveno);
}

TEST_F(OknoTest, WindowPositionAndSizeComeBackUnchangedAtTheNextStart) {
    Otevri();
    okno->move(150, 120);
    okno->resize(820, 610);
    // Lets the move and the resize take effect before pos and geometry are read as the expected
    // values.
    QApplication::processEvents();
    const QPoint pozice = okno->pos();
    const QRect geometrie = okno->geometry();
    // Three starts in a row: the window must not drift by its frame each time.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        // Saves the settings before the window is destroyed, because the next Otevri reads the
        // position and size from them.
        okno->UlozHodnotyNastaveni();
        okno.reset();
        Otevri();
        QApplication::processEvents();
        EXPECT_EQ(okno->pos(), pozice);
        EXPECT_EQ(okno->geometry(), geometrie);
    }
}
