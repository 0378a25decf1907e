// Automatic filling from the record editor against a real katalix-server: only what the server
// sent is taken over, and nothing when the user closes the result.
#include <QTest>

#include "EditorSupport.h"
#include "OnlineSupport.h"
#include "online/Adresy.h"
#include "online/TNWeb.h"
#include "online/TOnline.h"

using namespace editor;

namespace {

// Starts a local server, points the program at it and uploads one video record, so that the server
// has a film to offer when the editor asks. TearDown puts the earlier address back.
class EditorVyplneniTest : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        PrerusitSit() = false;
        ASSERT_TRUE(server.Spust());
        // The address in use before the test is kept for TearDown. An empty one is not restored.
        puvodniAdresa_ = AdresaServeru();
        NastavAdresuServeru(server.Adresa());
        // The server learns the film from an upload of another installation's record.
        TNMediaList& db = Databaze();
        const int j = Pridej(TypVideo, "Kolja", "Kolya");
        TNMediaItem& z = db.Zaznamy[j];
        z.Interpret = TNString(Cz("Jan Svěrák"));
        z.Jazyk = TNString(Cz("Česky"));
        z.Video->Producent = TNString("Biograf");
        z.Video->Delka = 105;
        z.Video->Barevny = false;
        // The uploaded film carries categories 3 and 5. The saved record is later expected to have
        // exactly these.
        z.Kategorie = {db.Kategorie[3].Id, db.Kategorie[5].Id};
        PrihlasitKServeru(G());
        G().PauzaNahravani = 15;
        OdesliDalsiZaznam(G());
        // The upload must give the record a server ID greater than zero. Otherwise the server has
        // no film to find for the editor.
        ASSERT_GT(db.Zaznamy[j].IDZaznamu, 0);
        db.Zaznamy.Zmen(0);
        Otevri();
    }
    void TearDown() override {
        if (!puvodniAdresa_.empty()) NastavAdresuServeru(puvodniAdresa_);
        OknoTest::TearDown();
    }

    KatalixServer server;
    std::string puvodniAdresa_;
};

} // namespace

TEST_F(EditorVyplneniTest, OnlyTheItemsTheServerSentAreTakenOver) {
    TNMediaList& db = Databaze();
    QString zprava, tlacitko;
    std::map<QString, QString> po;
    // The whole scenario runs inside this lambda while the video editor dialog is open. Editor
    // reports whether that went through.
    ASSERT_TRUE(Editor(-1, TypVideo, [&](TfrmUnidlg* d) {
        Napis(d, "edit15Nazev", "Kolja");
        Napis(d, "edit15Jazyk", "Anglicky");
        // Rating, location, camera and the menu flag are values the server never sent. They must
        // come through both fills unchanged.
        Napis(d, "edit15Hodnoceni", "55");
        Napis(d, "edit15Umisteni", "Police 3");
        Napis(d, "edit15VideoKamera", "Vlastní kamera");
        Ov<QCheckBox>(d, "check15VideoObsahujeMenu")->setChecked(false);
        // The user checks item 0 here, yet the saved record ends with only the uploaded film's two
        // categories.
        Ov<QListWidget>(d, "chlist15Kategorie")->item(0)->setCheckState(Qt::Checked);
        // "Zavřít" on the result changes nothing.
        QTimer::singleShot(0, [] { Horni()->btnZavritClick(); });
        // The zero timer fires inside the result dialog's own event loop, so Klik returns only
        // after Zavřít has closed it.
        Klik(d, "btn15AutomatickyVyplnit");
        // After Zavřít, the typed language is still there and the producer is still empty: nothing
        // was taken over.
        EXPECT_EQ(Ov<QLineEdit>(d, "edit15Jazyk")->text(), "Anglicky");
        EXPECT_EQ(Ov<QLineEdit>(d, "edit15VideoProducent")->text(), "");
        // "Použít" takes the found film over.
        QTimer::singleShot(0, [&] {
            TfrmUnidlg* v = Horni();
            // The message text and the button caption are read before the button is pressed, while
            // the dialog still exists.
            zprava = Ov<QPlainTextEdit>(v, "memo22Text")->toPlainText();
            tlacitko = v->btnUlozit->text();
            v->btnUlozitClick();
        });
        Klik(d, "btn15AutomatickyVyplnit");
        // Stav snapshots the controls by object name before saving, so the checks below see
        // exactly what the fill left.
        po = Stav(d);
        d->btnUlozitClick();
    }));
    EXPECT_TRUE(zprava.contains(U("Název: Kolja\n"))) << zprava.toStdString();
    EXPECT_EQ(tlacitko, U("Použít"));
    EXPECT_EQ(po["edit15Jazyk"], U("Česky"));
    EXPECT_EQ(po["edit15PuvodniNazev"], U("Kolya"));
    EXPECT_EQ(po["edit15Autor"], U("Jan Svěrák"));
    EXPECT_EQ(po["edit15VideoProducent"], U("Biograf"));
    EXPECT_EQ(po["edit15VideoDelka"], U("105"));
    EXPECT_EQ(po["edit15Hodnoceni"], U("55"));
    EXPECT_EQ(po["edit15Umisteni"], U("Police 3"));
    EXPECT_EQ(po["edit15VideoKamera"], U("Vlastní kamera"));
    // The user's unchecked menu flag stays "0" after the fill.
    EXPECT_EQ(po["check15VideoObsahujeMenu"], "0");
    EXPECT_EQ(po["check15VideoBarevny"], "1") << "a film sent as black and white does not clear the flag";
    // The newly saved record is the last one in the list.
    const TNMediaItem& z = db.Zaznamy[db.Zaznamy.Pocet() - 1];
    EXPECT_EQ(z.Kategorie, (std::vector<int32_t>{db.Kategorie[3].Id, db.Kategorie[5].Id}));
    EXPECT_EQ(z.Hodnoceni, 55);
    EXPECT_EQ(z.Video->Producent.View(), "Biograf");
    EXPECT_EQ(z.Umisteni.View(), "Police 3");
    // The login may tell about updates; the editor itself shows nothing.
    for (const auto& m : rec.zpravy)
        EXPECT_NE(m.ikona, seam::Ikona::Chyba) << m.TextUtf8();
}
