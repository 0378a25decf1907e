// Every interactive control of the main window and of every page of the universal dialog has a
// name for a screen reader, read through the real AT-SPI bus.
#include <QTimer>
#include <map>
#include <vector>

#include "../StrankySupport.h"
#include "AtspiSupport.h"
#include "core/media/TNMediaItem.h"
#include "core/users/TNUzivatele.h"
#include "ui/dialog/TStranka.h"

namespace {

struct Otevreni {
    int32_t index, argument;
};
// Pages that need the caller's arguments to show what they show in use; the rest open with 0, 0.
std::map<std::string, std::vector<Otevreni>> Argumenty(int32_t kontakt, int32_t ucet) {
    return {
        {"ZaznamAudioVideoKniha", {{-1, TypAudio}, {-1, TypVideo}, {-1, TypKniha}}},
        {"Adresar", {{-1, -1}}},
        {"Pujcky", {{-1, -1}}},
        {"Pujcka", {{-1, -1}}},
        {"NovyKontakt", {{-1, 0}, {kontakt, 0}}},
        {"Narozeniny", {{kontakt, 0}}},
        {"NastaveniUzivatele", {{ucet, 0}}},
    };
}

std::string Seznam(const QJsonObject& o) {
    std::string v;
    for (const auto& x : o.value(QLatin1String("bezJmena")).toArray())
        v += x.toString().toStdString() + "\n";
    return v;
}

class JmenaTest : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        stranky::OtevritSkutecnouStranku(rec);
        Pridej(TypVideo, "Maják na konci světa");
        Otevri();
    }
    static Ctenar& Cte() {
        static Ctenar c;
        return c;
    }
};

TEST_F(JmenaTest, MainWindowControlsAllHaveNames) {
    Ctenar::Pockej(300);
    const QJsonObject o = Cte().Dotaz(QStringLiteral("jmena"));
    ASSERT_FALSE(o.value(QLatin1String("okna")).toArray().isEmpty());
    EXPECT_EQ(Seznam(o), "") << "controls without a name in the main window";
}

TEST_F(JmenaTest, EveryPageOfTheDialogHasNamesForEveryControl) {
    const int32_t kontakt = G().Data().kontakty->Pridej(Cp("Jana Nováková"));
    TNUzivatele& ucty = *G().Data().uzivatele;
    int32_t ucet = ucty.IndexUzivatele("jana");
    if (ucet < 0) ucet = ucty.PridejUzivatele("jana", "jana", "Heslo1", "", false, false);
    ASSERT_GE(ucet, 0);
    const auto kArgumenty = Argumenty(kontakt, ucet);
    const std::vector<std::string> nazvy = NazvyStranek();
    ASSERT_FALSE(nazvy.empty());
    for (const std::string& nazev : nazvy) {
        const auto it = kArgumenty.find(nazev);
        const std::vector<Otevreni> jak = it != kArgumenty.end() ? it->second : std::vector<Otevreni>{{0, 0}};
        for (const Otevreni& o : jak) {
            SCOPED_TRACE(nazev + " " + std::to_string(o.index) + " " + std::to_string(o.argument));
            bool videno = false;
            std::string chybi;
            QTimer::singleShot(0, [&] {
                TfrmUnidlg* d = stranky::Horni();
                if (!d || d->NazevStranky != nazev) return;
                videno = true;
                Ctenar::Pockej(200);
                const QJsonObject odpoved = Cte().Dotaz(QStringLiteral("jmena ") + d->windowTitle());
                EXPECT_EQ(odpoved.value(QLatin1String("okna")).toArray().size(), 1);
                chybi = Seznam(odpoved);
                // Closed past the page's own rules: a page that asks before closing is no concern here.
                if (stranky::Horni() == d) {
                    d->Zavreno = true;
                    d->reject();
                }
            });
            TZasobnikDialogu::Globalni().UniDialog(nazev, o.index, o.argument);
            EXPECT_TRUE(videno) << "the page did not open";
            EXPECT_EQ(chybi, "") << "controls without a name";
        }
    }
}

} // namespace
