// katalix107: one running instance per user; a second start raises the running window and
// hands it the catalogue named on its command line, then ends.
#include <QApplication>
#include <QFile>

#include "ui/OknaQt.h"
#include "ui/program/Program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    NastavAplikaci();
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.velmora.Katalix"));
    // Qt has taken its own options out of argv by now.
    QStringList argumenty;
    for (int i = 1; i < argc; ++i)
        argumenty << QFile::decodeName(argv[i]);
    return SpustProgram(argumenty);
}
