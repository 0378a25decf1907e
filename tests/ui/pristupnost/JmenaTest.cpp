// Every interactive control of the main window and of every page of the universal dialog has a
// name for a screen reader, read through the real AT-SPI bus.
#include <QTimer>
#include <QTabWidget>
#include <map>
#include <set>
#include <vector>

#include "../StrankySupport.h"
#include "AtspiSupport.h"
#include "core/media/TNMediaItem.h"
#include "core/users/TNUzivatele.h"
#include "ui/dialog/TStranka.h"

namespace {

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
    // A screen reader sees the shown tab only: the walk shows every tab of a page in turn.
    std::map<std::string, std::set<std::string>> bezJmena;
    const std::string neotevreno =
        stranky::ProjdiStranky(kontakt, ucet, [&](TfrmUnidlg* d, const std::string& popis) {
            Ctenar::Pockej(150);
            const QJsonObject odpoved = Cte().Dotaz(QStringLiteral("jmena ") + d->windowTitle());
            EXPECT_EQ(odpoved.value(QLatin1String("okna")).toArray().size(), 1) << popis;
            auto& chybi = bezJmena[popis];
            for (const auto& x : odpoved.value(QLatin1String("bezJmena")).toArray())
                chybi.insert(x.toString().toStdString());
        });
    EXPECT_EQ(neotevreno, "") << "pages that did not open";
    ASSERT_FALSE(bezJmena.empty());
    for (const auto& [popis, chybi] : bezJmena) {
        std::string v;
        for (const std::string& b : chybi)
            v += b + "\n";
        EXPECT_EQ(v, "") << popis << ": controls without a name";
    }
}

} // namespace
