// Under a high-contrast desktop every text stands out from what lies under it: the main window and
// every page of the universal dialog, each tab shown, with both the light and the inverse theme.
#include <QLabel>
#include <cmath>
#include <map>

#include "StrankySupport.h"
#include "core/users/TNUzivatele.h"

namespace {

// Relative luminance and contrast ratio as WCAG defines them.
double Jas(QRgb c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}
double Kontrast(QRgb a, QRgb b) {
    double x = Jas(a), y = Jas(b);
    if (x < y) std::swap(x, y);
    return (x + 0.05) / (y + 0.05);
}

// The texts of the window whose strongest pixel stands out from their most common one (what lies
// under the text) by less than 3:1, the least WCAG asks even of large and bold text.
std::string Necitelne(QWidget* okno) {
    const QImage obraz = okno->grab().toImage();
    std::string v;
    for (QLabel* l : okno->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().trimmed().isEmpty()) continue;
        // Only what shows: a label partly scrolled away is read where it is seen.
        const QRect vidno = l->visibleRegion().boundingRect();
        const QRect r = QRect(l->mapTo(okno, vidno.topLeft()), vidno.size()) & obraz.rect();
        if (r.isEmpty()) continue;
        const QImage kus = obraz.copy(r);
        std::map<QRgb, int> cetnost;
        for (int y = 0; y < kus.height(); ++y)
            for (int x = 0; x < kus.width(); ++x)
                ++cetnost[kus.pixel(x, y)];
        QRgb pozadi = 0;
        int nejvic = 0;
        for (const auto& [c, n] : cetnost)
            if (n > nejvic) pozadi = c, nejvic = n;
        double nej = 0;
        for (const auto& [c, n] : cetnost)
            nej = std::max(nej, Kontrast(c, pozadi));
        if (nej < 3.0)
            v += l->objectName().toStdString() + " \"" + l->text().left(40).toStdString() + "\" " +
                 std::to_string(nej) + "\n";
    }
    return v;
}

class KontrastDite : public OknoTest {};

} // namespace

// Started by the next test in a process of its own under each theme.
TEST_F(KontrastDite, EveryTextStandsOutFromItsBackground) {
    if (!qEnvironmentVariableIsSet("KATALIX_KONTRAST_DITE")) GTEST_SKIP() << "runs in a child process";
    const bool inverzni = qEnvironmentVariable("GTK_THEME").contains(QLatin1String("Inverse"));
    const QPalette p = QApplication::palette();
    EXPECT_EQ(p.color(QPalette::Window), QColor(inverzni ? Qt::black : Qt::white));
    EXPECT_EQ(p.color(QPalette::WindowText), QColor(inverzni ? Qt::white : Qt::black));

    stranky::OtevritSkutecnouStranku(rec);
    Pridej(TypVideo, "Maják na konci světa");
    Otevri();
    QTest::qWait(50);
    EXPECT_EQ(Necitelne(okno.get()), "") << "the main window";

    const int32_t kontakt = G().Data().kontakty->Pridej(Cp("Jana Nováková"));
    TNUzivatele& ucty = *G().Data().uzivatele;
    int32_t ucet = ucty.IndexUzivatele("jana");
    if (ucet < 0) ucet = ucty.PridejUzivatele("jana", "jana", "Heslo1", "", false, false);
    ASSERT_GE(ucet, 0);
    std::map<std::string, std::string> necitelne;
    const std::string neotevreno = stranky::ProjdiStranky(
        kontakt, ucet, [&](TfrmUnidlg* d, const std::string& popis) { necitelne[popis] += Necitelne(d); });
    EXPECT_EQ(neotevreno, "") << "pages that did not open";
    ASSERT_FALSE(necitelne.empty());
    for (const auto& [popis, v] : necitelne)
        EXPECT_EQ(v, "") << popis;
}

TEST(KontrastVsude, UnderBothHighContrastThemesEveryTextStandsOut) {
    for (const char* tema : {"HighContrast", "HighContrastInverse"}) {
        SCOPED_TRACE(tema);
        SpustDite("KontrastDite.*", {{"GTK_THEME", tema}, {"KATALIX_KONTRAST_DITE", "1"}});
    }
}
