#pragma once
// The fixture of the widget tests: an isolated home, the message recorder, the program's data
// objects reset, and the main window built without the start-up steps (the window itself loads
// the collation table, as at every start).

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/contacts/TNKontakty.h"
#include "core/text/Cp1250.h"
#include "core/media/TNMediaList.h"
#include "core/setup/TNSetup.h"
#include "online/Adresy.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"
#include "ui/Data.h"
#include "ui/Text.h"
#include "ui/ovladace/TSeznam.h"
#include "ui/main/TfrmMain.h"

class OknoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TNCommon::Globalni().NastavSlozkuProgramuProTesty(std::string(KATALIX_PROGRAM_DIR) + "/");
        G().Zavira = false;
        // The on-line thread of a window under test reaches no server.
        NastavAdresuServeru("http://127.0.0.1:9/katalix/");
        Nastaveni().Reset();
        Databaze().Vycisti();
        Databaze().Upraveno = false;
        Databaze().Soubor = home.dir() / "test.dtb";
        G().Data().kontakty->Zmeneno = false;
        Nastaveni().NastavText("SouborMediaList", Databaze().Soubor, TypText16);
        Nastaveni().NastavText("SouborKontakty", Cp(home.dir() / "kontakty.dat"), TypText16);
        while (G().Informace.Pocet() > 0)
            G().Informace.Odeber(0);
    }
    void TearDown() override {
        okno.reset();
        G().Zavira = false;
    }

    // A record of the type; returns its index.
    int Pridej(int typ, const char* nazev, const char* puvodni = "", int rok = 0) {
        TNMediaList& db = Databaze();
        const int i = db.Pridej(typ);
        db.Zaznamy[i].Nazev.Nastav(Cp(nazev));
        db.Zaznamy[i].PuvodniNazev.Nastav(Cp(puvodni));
        db.Zaznamy[i].DatumVydani.Rok = uint16_t(rok);
        db.OznacZmenu(true, false);
        return i;
    }

    void Otevri() {
        okno = std::make_unique<TfrmMain>(false);
        okno->resize(900, 600);
        okno->show();
        okno->AktivujNastaveni();
        okno->Seznam()->setFocus();
    }

    // The names in the current tab, in display order.
    std::vector<std::string> Nazvy() const {
        std::vector<std::string> v;
        TNMediaList& db = Databaze();
        const TNFiltr& f = db.Filtry[size_t(db.AktualniZalozka)];
        for (int i = 0; i < f.Pocet(); ++i)
            v.push_back(DoUtf8(db.Zaznamy[f[i].Index].Nazev.View()));
        return v;
    }

    template <class T> T* Najdi(const char* jmeno) const {
        return okno->findChild<T*>(QString::fromLatin1(jmeno));
    }

    IsolatedHome home;
    Recorder rec;
    std::unique_ptr<TfrmMain> okno;
};

// Runs the tests of this binary that the filter names in a process of their own, offscreen, with
// the environment changed (a name mapped to nothing is removed): what must hold from the program's
// start under another locale or desktop. Expects them to pass.
inline void SpustDite(const char* filtr, const std::vector<std::pair<const char*, const char*>>& zmeny) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [jmeno, hodnota] : zmeny) {
        if (hodnota)
            env.insert(QString::fromLatin1(jmeno), QString::fromLatin1(hodnota));
        else
            env.remove(QString::fromLatin1(jmeno));
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess dite;
    dite.setProcessEnvironment(env);
    dite.setProcessChannelMode(QProcess::MergedChannels);
    dite.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=") + QLatin1String(filtr)});
    ASSERT_TRUE(dite.waitForFinished(300000));
    const QString vystup = QString::fromUtf8(dite.readAll());
    EXPECT_EQ(dite.exitCode(), 0) << vystup.toStdString();
    EXPECT_TRUE(vystup.contains("[  PASSED  ] 1 test")) << vystup.toStdString();
}
