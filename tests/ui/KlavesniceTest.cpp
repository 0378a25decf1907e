// Journeys with the keyboard alone: every step is a key a user presses (shortcuts, Tab, Space,
// Return, the menu bar through Alt and the arrows); nothing is clicked or set by control name.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

#include "StrankySupport.h"
#include "core/contacts/TNKontakty.h"
#include "core/media/TNMediaItem.h"

// Failures show the texts, not their code units.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

QWidget* Fokus() {
    return QApplication::focusWidget();
}

void Klavesa(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* f = Fokus();
    ASSERT_NE(f, nullptr) << "no control has the focus";
    QTest::keyClick(f, k, m);
}

void Pis(const char* utf8) {
    QWidget* f = Fokus();
    ASSERT_NE(f, nullptr) << "no control has the focus";
    stranky::Pis(f, QString::fromUtf8(utf8));
}

// The window comes back to the front after a dialog above it closed, as the window manager does.
void Aktivuj(QWidget* okno) {
    ASSERT_NE(okno, nullptr);
    okno->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(okno, 2000));
    for (int i = 0; i < 100 && !(Fokus() && Fokus()->window() == okno); ++i)
        QTest::qWait(10);
}

// Presses Tab until the named control has the focus; a control that Tab never reaches fails.
bool Tabem(const char* jmeno) {
    for (int i = 0; i < 80; ++i) {
        QWidget* f = Fokus();
        if (!f) return false;
        if (f->objectName() == QLatin1String(jmeno)) return true;
        QTest::keyClick(f, Qt::Key_Tab);
    }
    std::string cesta;
    for (int i = 0; i < 30 && Fokus(); ++i) {
        cesta += Fokus()->objectName().toStdString() + "(" + Fokus()->metaObject()->className() + ") ";
        QTest::keyClick(Fokus(), Qt::Key_Tab);
    }
    ADD_FAILURE() << jmeno << " is not reached with Tab: " << cesta;
    return false;
}

// Runs krok in the named page once the key that opens it has opened it (the page's own event loop
// runs the step); the answer says whether the page opened. A dialog that krok leaves open is
// closed so that a failed step cannot hang the test.
std::shared_ptr<bool> NaStrance(const std::string& stranka, std::function<void()> krok) {
    auto otevreno = std::make_shared<bool>(false);
    QTimer::singleShot(0, [stranka, krok, otevreno] {
        TfrmUnidlg* d = stranky::Horni();
        if (!d || d->NazevStranky != stranka || !d->isVisible()) return;
        *otevreno = true;
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d, 2000));
        for (int i = 0; i < 100 && !(Fokus() && Fokus()->window() == d); ++i)
            QTest::qWait(10);
        krok();
        if (stranky::Horni() == d && d->isVisible()) {
            ADD_FAILURE() << "the page " << stranka << " stayed open";
            d->Zavreno = true;
            d->reject();
        }
    });
    return otevreno;
}

// Opens a menu of the menu bar and runs its command with Alt and the arrow keys.
void ZMenu(QMenuBar* lista, const char* menu, const char* akce) {
    QWidget* okno = lista->window();
    QTest::keyClick(okno, Qt::Key_Alt);
    for (int i = 0; i < 20 && (!lista->activeAction() ||
                               lista->activeAction()->menu()->objectName() != QLatin1String(menu));
         ++i)
        QTest::keyClick(lista, Qt::Key_Right);
    ASSERT_TRUE(lista->activeAction()) << "Alt does not reach the menu bar";
    QMenu* m = lista->activeAction()->menu();
    ASSERT_EQ(m->objectName(), QLatin1String(menu));
    QTest::keyClick(lista, Qt::Key_Down);
    ASSERT_TRUE(m->isVisible());
    for (int i = 0; i < 40 && (!m->activeAction() || m->activeAction()->objectName() != QLatin1String(akce));
         ++i)
        QTest::keyClick(m, Qt::Key_Down);
    ASSERT_TRUE(m->activeAction());
    ASSERT_EQ(m->activeAction()->objectName(), QLatin1String(akce));
    QTest::keyClick(m, Qt::Key_Return);
}

class Klavesnice : public OknoTest {
  protected:
    // After a dialog the window manager gives the main window back its activation.
    void Zpet() {
        okno->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(okno.get(), 2000));
    }
    void Zpravy() const {
        for (const auto& z : rec.zpravy)
            ADD_FAILURE() << "message: " << z.TextUtf8();
    }
    void SetUp() override {
        OknoTest::SetUp();
        stranky::OtevritSkutecnouStranku(rec);
        Otevri();
        okno->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get(), 3000));
        okno->Seznam()->setFocus();
    }
    int Najdi(const char* nazev) const {
        for (int i = 0; i < Databaze().Zaznamy.Pocet(); ++i)
            if (Databaze().Zaznamy[i].Nazev.View() == Cp(nazev)) return i;
        return -1;
    }
};

TEST_F(Klavesnice, RecordOfEachTypeIsAddedLentAndReturned) {
    struct Typ {
        int typ;
        Qt::Key klavesa;
        const char *nazev, *autor;
    };
    const Typ typy[] = {{TypAudio, Qt::Key_1, "Bílá zima", "Jiří Šťastný"},
                        {TypVideo, Qt::Key_2, "Maják na konci světa", "Margaret O'Donnell"},
                        {TypKniha, Qt::Key_3, "Cesta do Brna", "Eva Černá"}};
    for (const Typ& t : typy) {
        SCOPED_TRACE(t.nazev);
        const auto editor = NaStrance("ZaznamAudioVideoKniha", [&] {
            ASSERT_TRUE(Fokus());
            EXPECT_EQ(Fokus()->objectName(), QStringLiteral("edit15Nazev"));
            Pis(t.nazev);
            if (!Tabem("edit15Autor")) return;
            Pis(t.autor);
            Klavesa(Qt::Key_Return);
        });
        QTest::keyClick(okno.get(), t.klavesa, Qt::ControlModifier | Qt::KeypadModifier);
        ASSERT_TRUE(*editor) << "Ctrl+Num opens no editor";
        Zpravy();
        Zpet();
        const int j = Najdi(t.nazev);
        ASSERT_GE(j, 0) << "the record was not added";
        EXPECT_EQ(Databaze().Zaznamy[j].Typ, t.typ);
        EXPECT_EQ(Databaze().Zaznamy[j].Interpret.View(), Cp(t.autor));
    }

    // The film is lent from the list: its row is found with the arrows, the button with Tab.
    const int film = Najdi("Maják na konci světa");
    okno->Seznam()->setFocus();
    for (int i = 0; i < 5 && okno->AktualniIndexZaznamu() != film; ++i)
        QTest::keyClick(okno->Seznam(), i == 0 ? Qt::Key_Home : Qt::Key_Down);
    ASSERT_EQ(okno->AktualniIndexZaznamu(), film);
    const auto pujcit = NaStrance("Pujcka", [&] {
        EXPECT_EQ(Fokus()->objectName(), QStringLiteral("edit21CeleJmeno"));
        Pis("Jana Nováková");
        Klavesa(Qt::Key_Return);
    });
    ASSERT_TRUE(Tabem("btnPujcitVratit"));
    Klavesa(Qt::Key_Space);
    ASSERT_TRUE(*pujcit);
    Zpravy();
    Zpet();
    ASSERT_TRUE(Databaze().Zaznamy[film].Pujceno) << "the record was not lent";

    // And returned: the same button, the "Vráceno" box with Space, saved with Return.
    okno->Seznam()->setFocus();
    ASSERT_EQ(okno->AktualniIndexZaznamu(), film);
    const auto vratit = NaStrance("Pujcka", [&] {
        if (!Tabem("check21Vraceno")) return;
        Klavesa(Qt::Key_Space);
        Klavesa(Qt::Key_Return);
    });
    ASSERT_TRUE(Tabem("btnPujcitVratit"));
    Klavesa(Qt::Key_Space);
    ASSERT_TRUE(*vratit);
    Zpravy();
    EXPECT_FALSE(Databaze().Zaznamy[film].Pujceno) << "the record was not returned";
}

TEST_F(Klavesnice, ContactColumnsAndPasswordAreSetWithKeysAlone) {
    TNKontakty& k = *G().Data().kontakty;
    const int kontaktu = k.Pocet();
    const auto kontakt = NaStrance("NovyKontakt", [&] {
        EXPECT_EQ(Fokus()->objectName(), QStringLiteral("edit7CeleJmeno"));
        Pis("Petr Dvořák");
        Klavesa(Qt::Key_Return);
    });
    QTest::keyClick(okno.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(*kontakt);
    Zpravy();
    Zpet();
    ASSERT_EQ(k.Pocet(), kontaktu + 1);
    bool nalezen = false;
    for (int i = 0; i < k.Pocet(); ++i)
        nalezen = nalezen || k[i].CeleJmeno.View() == Cp("Petr Dvořák");
    EXPECT_TRUE(nalezen);

    // Columns: the menu "Zobrazit" through Alt; the first column of the list switched over with Space.
    const int mode = Databaze().TypZobrazeniSloupcu;
    const auto viditelne = [&] {
        std::vector<bool> v;
        for (const auto& s : Databaze().Sloupce[size_t(mode)])
            v.push_back(s->Viditelny);
        return v;
    };
    const std::vector<bool> pred = viditelne();
    const auto sloupce = NaStrance("Sloupce", [&] {
        EXPECT_EQ(Fokus()->objectName(), QStringLiteral("chlist34Sloupce"));
        Klavesa(Qt::Key_Home);
        Klavesa(Qt::Key_Space);
        Klavesa(Qt::Key_Return);
    });
    ZMenu(okno->menuBar(), "mnuZobrazit", "mnuSloupce");
    ASSERT_TRUE(*sloupce);
    Zpet();
    EXPECT_NE(viditelne(), pred) << "the columns did not change";

    // The catalogue protected with a password: Alt+Enter, the box, the button, the two boxes.
    const auto vlastnosti = NaStrance("VlastnostiDatabaze", [&] {
        if (!Tabem("check9ChranitHeslem")) return;
        Klavesa(Qt::Key_Space);
        if (!Tabem("btn9NastavitHeslo")) return;
        const auto heslo = NaStrance("NastavitHesloDatabaze", [&] {
            EXPECT_EQ(Fokus()->objectName(), QStringLiteral("edit11StareHeslo"));
            Klavesa(Qt::Key_Tab);
            Pis("Tajne123");
            Klavesa(Qt::Key_Tab);
            Pis("Tajne123");
            if (!Tabem("btn11ZmenitHeslo")) return;
            Klavesa(Qt::Key_Space);
        });
        Klavesa(Qt::Key_Space);
        EXPECT_TRUE(*heslo) << "the button opens no password page";
        Aktivuj(stranky::Horni());
        Klavesa(Qt::Key_Return);
    });
    QTest::keyClick(okno.get(), Qt::Key_Return, Qt::AltModifier);
    ASSERT_TRUE(*vlastnosti) << "Alt+Enter opens no properties";
    EXPECT_TRUE(Databaze().ChranitHeslem);
    EXPECT_TRUE(Databaze().OverHeslo("Tajne123"));
    EXPECT_FALSE(Databaze().OverHeslo("tajne123"));
}

} // namespace
