#pragma once
// The fixture of the widget tests: an isolated home, the message recorder, the program's data
// objects reset, and the main window built without the start-up steps (the window itself loads
// the collation table, as at every start).

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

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
