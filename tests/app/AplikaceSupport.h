#pragma once
// One "run" of the program without windows: fresh data objects over an isolated home and an own
// program folder, wired as the process wires them.

#include <functional>
#include <memory>
#include <string>

#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/contacts/TNKontakty.h"
#include "core/media/TNMediaList.h"
#include "core/setup/TNSetup.h"
#include "core/text/Kolace.h"
#include "core/users/TNUzivatele.h"

struct Beh {
    TNCommon common;
    TNSetup setup;
    TNUzivatele uzivatele;
    TNKontakty kontakty;
    TNMediaList media;
    TNGlobal g{TNGlobal::Objekty{&common, &setup, &uzivatele, &kontakty, &media}};
    explicit Beh(const std::string& program) {
        common.NastavSlozkuProgramuProTesty(program);
        TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
        g.NastavVerzi("Katalix", 1, "", 7);
    }
};

// Runs the work in a child process as the unprivileged user 65534; its result is the exit code
// (-1 when the child could not run).
int JakoNobody(const std::function<int()>& prace);
