// katalix107: one running instance per user; a second start raises the running window and ends.
#include <QApplication>
#include <exception>

#include "platform/JednaInstance.h"
#include "app/TNGlobal.h"
#include "ui/Data.h"
#include "ui/OknaQt.h"
#include "ui/Vzhled.h"
#include "ui/main/TfrmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Katalix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Katalix"));
    platforma::JednaInstance instance("Katalix");
    TfrmMain* okno = nullptr;
    if (!instance.Prvni([&okno] {
            if (!okno) return;
            okno->setWindowState((okno->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            okno->show();
            okno->raise();
            okno->activateWindow();
        }))
        return 0;
    vzhled::NastavStyl();
    TOknaQt okna;
    try {
        TfrmMain hlavni;
        if (G().KonecPriPrihlaseni) return 0;
        okno = &hlavni;
        hlavni.show();
        app.exec();
        okno = nullptr;
    } catch (const std::exception& e) {
        okna.Zprava(e.what(), "Katalix", seam::Ikona::Chyba, seam::Tlacitka::Ok);
    } catch (...) {
        okna.Zprava("", "Katalix", seam::Ikona::Chyba, seam::Tlacitka::Ok);
    }
    return 0;
}
