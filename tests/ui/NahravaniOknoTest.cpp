// The record upload against a real katalix-server while the window's commands replace the
// catalogue: no mark is lost and the server keeps each record once.
#include <QTimer>
#include <functional>

#include "OnlineSupport.h"
#include "UiSupport.h"
#include "online/TNWeb.h"

namespace {

// Stands in for a modal file dialog that the user keeps open: its own event loop runs meanwhile,
// so the on-line thread's work reaches the main thread as it does under a real dialog.
class DrzenyDialog : public seam::IOkna {
  public:
    explicit DrzenyDialog(Recorder& rec) : rec_(rec) { predchozi_ = seam::NastavOkna(this); }
    ~DrzenyDialog() override { seam::NastavOkna(predchozi_); }
    seam::Odpoved Zprava(std::string_view text, std::string_view titulek, seam::Ikona ikona,
                         seam::Tlacitka tlacitka) override {
        return rec_.Zprava(text, titulek, ikona, tlacitka);
    }
    void Zamer(std::string_view ovladac) override { rec_.Zamer(ovladac); }
    void Zaneprazdneno(bool zapnout) override { rec_.Zaneprazdneno(zapnout); }
    std::optional<seam::VybranySoubor> VyberSoubor(const seam::DialogSouboru& d) override {
        if (behem) behem();
        return rec_.VyberSoubor(d);
    }
    std::optional<std::string> VyberSlozku(std::string_view titulek, const std::string& slozka) override {
        return rec_.VyberSlozku(titulek, slozka);
    }
    bool OtevriStranku(std::string_view stranka, int32_t index, int32_t argument) override {
        return rec_.OtevriStranku(stranka, index, argument);
    }
    std::function<void()> behem;

  private:
    Recorder& rec_;
    seam::IOkna* predchozi_ = nullptr;
};

class NahravaniOkno : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        PrerusitSit() = false;
        ASSERT_TRUE(server.Spust());
        NastavAdresuServeru(server.Adresa());
        Nastaveni().NastavCislo("Proxy_AutomatickyZjisteno", 1, TypFlag);
        G().Online.reset();
        G().Zvuk.reset();
        G().Prihlaseno = false;
        G().PozadovatPrihlaseni = true;
    }
    void TearDown() override {
        if (okno) okno->close();
        G().Online.reset();
        G().Zvuk.reset();
        OknoTest::TearDown();
        PrerusitSit() = false;
    }
    int64_t Prispevky() {
        std::string s;
        EXPECT_EQ(server.Admin({"stats"}, &s), 0);
        const size_t i = s.find("submissions\t");
        return i == std::string::npos ? -1 : std::stoll(s.substr(i + 12));
    }
    const TNMediaItem* Zaznam(const char* nazev) {
        for (const auto& z : Databaze().Zaznamy)
            if (z->Nazev == Cp(nazev)) return z.get();
        return nullptr;
    }
    KatalixServer server;
};

} // namespace

TEST_F(NahravaniOkno, OpeningAnotherCatalogueLosesNoMarkAndStoresNothingTwice) {
    const std::string a = Databaze().Soubor, b = home.dir() / "jiny.dtb";
    // Another catalogue of the user's, made at another time.
    ASSERT_TRUE(Databaze().UlozSoubor(b));
    QTest::qWait(5);
    Databaze().Vycisti();
    Databaze().Soubor = a;
    Pridej(1, "Píseň z okna");
    Otevri();
    DrzenyDialog dialog(rec);
    // The clock would let an upload go every 14 s; here the test says when.
    if (auto* hodiny = okno->findChild<QTimer*>(QStringLiteral("timerHodiny"))) hodiny->stop();
    G().PauzaNahravani = 1;
    okno->timerStartTimer();
    QTRY_VERIFY_WITH_TIMEOUT(G().Prihlaseno.load(), 10000);

    // The user keeps the file dialog open for a while: an upload is due all that time.
    int64_t behemDialogu = -1;
    dialog.behem = [&] {
        G().PauzaNahravani = 15;
        QTest::qWait(2500);
        behemDialogu = Prispevky();
    };
    auto otevrit = [&] { QTest::keyClick(okno.get(), Qt::Key_O, Qt::ControlModifier); };

    // 1. The save question answered, the dialog cancelled: the upload goes afterwards.
    rec.setNextAnswer(seam::Odpoved::Ano);
    rec.setNextFileName(std::nullopt);
    otevrit();
    EXPECT_EQ(behemDialogu, 0);
    QTRY_VERIFY_WITH_TIMEOUT(Zaznam("Píseň z okna") && Zaznam("Píseň z okna")->IDZaznamu > 0, 10000);
    EXPECT_TRUE(Databaze().Upraveno) << "the mark is to be saved";
    EXPECT_EQ(Prispevky(), 1);

    // 2. Another record; the dialog chooses the other catalogue; later the first is opened again.
    Pridej(1, "Druhá píseň");
    rec.setNextAnswer(seam::Odpoved::Ano);
    rec.setNextFileName(b);
    otevrit();
    EXPECT_EQ(behemDialogu, 1) << "nothing went while the dialog was open";
    EXPECT_EQ(Databaze().Soubor, b);
    QTest::qWait(500);
    dialog.behem = nullptr;
    rec.setNextAnswer(seam::Odpoved::Ne); // the other catalogue's fitted columns are not kept
    rec.setNextFileName(a);
    otevrit();
    ASSERT_EQ(Databaze().Soubor, a) << (rec.zpravy.empty() ? "" : rec.zpravy.back().TextUtf8());
    ASSERT_NE(Zaznam("Píseň z okna"), nullptr);
    EXPECT_GT(Zaznam("Píseň z okna")->OdeslanoCas, 1) << "its mark was saved";
    G().PauzaNahravani = 15;
    QTRY_VERIFY_WITH_TIMEOUT(Zaznam("Druhá píseň") && Zaznam("Druhá píseň")->IDZaznamu > 0, 10000);
    EXPECT_EQ(Prispevky(), 2);
}
