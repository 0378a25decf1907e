#pragma once
// Widget tests that start as a first run: no accounts loaded, none preselected.

#include "UiSupport.h"
#include "core/users/TNUzivatele.h"
#include "ui/dialog/uzivatele/StrankyUzivatelu.h"

inline TNUzivatele& Ucty() {
    return *G().Data().uzivatele;
}

class PrvniSpusteni : public OknoTest {
  protected:
    void SetUp() override {
        OknoTest::SetUp();
        ZapomenUcty();
        PredvybranyUzivatel() = -1;
    }
    void TearDown() override {
        OknoTest::TearDown();
        ZapomenUcty();
    }
    static void ZapomenUcty() {
        Ucty().Vymaz();
        Ucty().Nacteno = false;
        Ucty().Aktualni = -1;
    }
};
