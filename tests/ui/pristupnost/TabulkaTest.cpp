// The catalogue list read as a table through the AT-SPI bus: its columns, its cells as painted,
// and the current row followed as the user presses Down.
#include <QTest>

#include "../StrankySupport.h"
#include "AtspiSupport.h"
#include "core/media/TNMediaItem.h"
#include "ui/ovladace/TSeznam.h"

namespace {

// Cte keeps one walker process for all the tests of this fixture. It starts on first use and ends
// when the program exits.
class TabulkaTest : public OknoTest {
  protected:
    static Ctenar& Cte() {
        static Ctenar c;
        return c;
    }
};

// Reads cell (r, c) from the walker's rows of cells. An index outside the array gives an empty
// string.
QString Bunka(const QJsonObject& t, int r, int c) {
    return t.value(QLatin1String("bunky")).toArray().at(r).toArray().at(c).toString();
}

TEST_F(TabulkaTest, RowsCellsAndTheCurrentRowAreReadAsTheListShowsThem) {
    const int a = Pridej(TypVideo, "Maják na konci světa", "Lighthouse", 2003);
    Databaze().Zaznamy[a].Interpret.Nastav(Cp("Margaret O'Donnell"));
    Pridej(TypAudio, "Bílá zima", "", 1999);
    Pridej(TypKniha, "Cesta do Brna", "", 2010);
    Otevri();
    okno->activateWindow();
    // The focus given to the list and the Down presses below need the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get(), 3000));
    TSeznam* s = okno->Seznam();
    s->setFocus();
    Ctenar::Pockej(300);
    // The expected row order comes from the list's titles as shown, not from the order of adding,
    // since the list may sort them.
    const std::vector<std::string> nazvy = Nazvy();
    ASSERT_EQ(nazvy.size(), 3u);

    // The table is looked up by the list's accessible name.
    const QJsonObject t = Cte().Dotaz(QStringLiteral("tabulka ") + s->accessibleName());
    ASSERT_EQ(t.value(QLatin1String("radky")).toInt(), 3);
    const QJsonArray hlavicky = t.value(QLatin1String("hlavicky")).toArray();
    int nazev = -1, interpret = -1;
    // The headers are matched by prefix, so a header with text after the name still counts.
    for (int c = 0; c < hlavicky.size(); ++c) {
        if (hlavicky.at(c).toString().startsWith(QStringLiteral("Název"))) nazev = c;
        if (hlavicky.at(c).toString().startsWith(QStringLiteral("Interpret"))) interpret = c;
    }
    ASSERT_GE(nazev, 0) << "no column Název in " << QJsonDocument(hlavicky).toJson().toStdString();
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(Bunka(t, r, nazev).startsWith(QString::fromStdString(nazvy[size_t(r)]))) << r;
    // The row of the film reads its performer as the painting shows it.
    const int radekFilmu = int(std::find(nazvy.begin(), nazvy.end(), "Maják na konci světa") - nazvy.begin());
    ASSERT_GE(interpret, 0);
    EXPECT_EQ(Bunka(t, radekFilmu, interpret), QStringLiteral("Margaret O'Donnell"));
    // The reader's selected rows must be exactly the list's current row, one entry and no more.
    EXPECT_EQ(t.value(QLatin1String("vybraneRadky")).toArray(), QJsonArray({s->AktualniRadek()}));

    // Down moves the focus to the next row's cell, and the reader follows.
    ASSERT_EQ(s->AktualniRadek(), 0);
    // From row 0, each Down moves to row r = 1, then 2. The focused object must be a table cell of
    // that row, named like its first cell in the table read earlier.
    for (int r = 1; r < 3; ++r) {
        QTest::keyClick(s, Qt::Key_Down);
        Ctenar::Pockej(200);
        const QJsonObject f = Cte().Dotaz(QStringLiteral("fokus"));
        EXPECT_EQ(f.value(QLatin1String("role")).toString(), QStringLiteral("table cell"));
        EXPECT_EQ(f.value(QLatin1String("radek")).toInt(-1), r);
        EXPECT_EQ(f.value(QLatin1String("jmeno")).toString(), Bunka(t, r, 0));
    }
}

} // namespace

namespace {

// Only the name and the first telephone of each contact are columns of the address book, in that
// order.
TEST_F(TabulkaTest, TheAddressBookReadsNameAndTelephoneOfEachContact) {
    TNKontakty& k = *G().Data().kontakty;
    const int32_t j = k.Pridej(Cp("Jana Nováková"));
    k[j].MobilniTelefon.Nastav("603123456");
    stranky::OtevritSkutecnouStranku(rec);
    Otevri();
    QJsonObject t;
    // The zero-delay timer fires once the dialog is running. The lambda reads the table, then
    // closes the top dialog, which lets the UniDialog call at 388 return.
    QTimer::singleShot(0, [&] {
        Ctenar::Pockej(300);
        t = Cte().Dotaz(QStringLiteral("tabulka Kontakty"));
        if (TfrmUnidlg* d = stranky::Horni()) d->btnZavritClick();
    });
    TZasobnikDialogu::Globalni().UniDialog("Adresar", -1, -1);
    EXPECT_EQ(t.value(QLatin1String("hlavicky")).toArray(),
              QJsonArray({QStringLiteral("Celé jméno"), QStringLiteral("Telefon 1")}));
    // The book may hold other contacts too, so the loop below looks for one row that has both
    // Jana's name and her number.
    ASSERT_EQ(t.value(QLatin1String("radky")).toInt(), k.Pocet());
    bool nalezeno = false;
    for (int r = 0; r < k.Pocet(); ++r)
        nalezeno = nalezeno || (Bunka(t, r, 0) == QStringLiteral("Jana Nováková") &&
                                Bunka(t, r, 1) == QStringLiteral("603123456"));
    EXPECT_TRUE(nalezeno) << QJsonDocument(t).toJson().toStdString();
}

} // namespace
