/*
 * Runs the program: claims the single instance, builds the main window, runs the event loop and
 * shows any exception in a message box. When JednaInstance::Prvni returns false the run ends at
 * once. The two callbacks given to it raise the window and forward a file name, and both check
 * okno, so nothing reaches a window that does not exist yet or no longer exists.
 */
#include "ui/program/Program.h"

#include <QApplication>
#include <exception>

#include "app/TNGlobal.h"
#include "platform/JednaInstance.h"
#include "ui/Data.h"
#include "ui/OknaQt.h"
#include "ui/PredaniSouboru.h"
#include "ui/main/TfrmMain.h"

int SpustProgram(const QStringList& argumenty) {
    const std::string soubor = SouborZArgumentu(argumenty);

    platforma::JednaInstance instance("Katalix");
    TfrmMain* okno = nullptr;
    TPredaniSouboru predani([&okno](const std::string& s) {
        // A file handed over before the window exists is ignored.
        if (okno) OtevriPredanySoubor(s);
    });
    if (!instance.Prvni(
            [&okno] {
                if (!okno) return;
                okno->setWindowState((okno->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
                okno->show();
                okno->raise();
                okno->activateWindow();
            },
            soubor, [&predani](const std::string& s) { predani.Predej(s); }))
        return 0;
    TOknaQt okna;
    try {
        if (!soubor.empty() && CestaPouzitelna(soubor)) G().SouborZPrikazoveRadky = soubor;
        TfrmMain hlavni;
        // Start-up asked to end, so the loop never runs and okno stays null.
        if (G().KonecPriPrihlaseni) return 0;
        okno = &hlavni;
        hlavni.show();
        QApplication::exec();
        // Cleared before hlavni is destroyed, so late callbacks find no window.
        okno = nullptr;
    } catch (const std::exception& e) {
        okna.Zprava(e.what(), "Katalix", seam::Ikona::Chyba, seam::Tlacitka::Ok);
    } catch (...) {
        // An exception that is not a std::exception shows the same box with an empty message.
        okna.Zprava("", "Katalix", seam::Ikona::Chyba, seam::Tlacitka::Ok);
    }
    return 0;
}
