#include <atomic>
#include <chrono>
#include <thread>

#include "UiSupport.h"

namespace {
// Stands in for a search that wants the records the moment the command's busy cursor goes off:
// it must not get them before the command is over, and then it must see the whole copy.
class Hledani : public Recorder {
  public:
    void Zaneprazdneno(bool zapnout) override {
        Recorder::Zaneprazdneno(zapnout);
        if (zapnout || vlakno_.joinable()) return;
        vlakno_ = std::thread([this] {
            auto zamek = Databaze().ZamkniZaznamy();
            const TNSeznam<TNMediaItem>& z = Databaze().Zaznamy;
            celaKopie = z.Pocet() == 2 && z[1].Nazev == z[0].Nazev && z[1].Kod.Prazdny();
            ziskano = true;
        });
        // Long enough for a free lock to be taken.
        for (int i = 0; i < 50 && !ziskano; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        behemPrikazu = ziskano.load();
    }
    ~Hledani() override {
        if (vlakno_.joinable()) vlakno_.join();
    }
    std::atomic<bool> ziskano{false}, celaKopie{false};
    bool behemPrikazu = false;

  private:
    std::thread vlakno_;
};
} // namespace

TEST_F(OknoTest, DuplicateHoldsTheRecordLockForTheWholeCommand) {
    const int i = Pridej(TypKniha, "Originál");
    Databaze().Zaznamy[i].Kod.Nastav("K-1");
    Otevri();
    {
        Hledani hledani;
        okno->findChild<QAction*>("mnuDBDuplikovat")->trigger();
        EXPECT_FALSE(hledani.behemPrikazu);
        for (int n = 0; n < 500 && !hledani.ziskano; ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(hledani.ziskano);
        EXPECT_TRUE(hledani.celaKopie);
    }
    EXPECT_EQ(Databaze().Zaznamy.Pocet(), 2);
}
