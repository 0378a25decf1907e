/*
 * Prints a catalogue's first tab to a PDF for the command line. It makes sure a Qt GUI application
 * exists, offscreen when no platform is set. It then sets the Czech locale, applies view
 * `zobrazeni`, rebuilds the tab's filter, and passes the list with a name-and-date header to the
 * printer.
 */
#include "tools/ExportPdf.h"

#include <QGuiApplication>
#include <QLocale>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "core/media/TNMediaList.h"
#include "ui/Text.h"
#include "ui/tisk/TiskSeznamu.h"

int ExportujPdf(TNMediaList& k, int zobrazeni, const std::string& vystup, std::ostream& err) {
    // Fonts and the PDF writer need a GUI application; no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // argc and argv are static because QGuiApplication keeps referring to them for its whole
    // lifetime.
    static int argc = 1;
    static char nazev[] = "katalix-tool";
    static char* argv[] = {nazev, nullptr};
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("cs_CZ")));
    k.AktualniZalozka = 0;
    k.TypZobrazeniSloupcu = zobrazeni;
    k.Filtry[0].Prestavit = true;
    if (!k.PrestavFiltr()) {
        err << vystup << ": the list could not be built\n";
        return 1;
    }
    const ZahlaviTisku z{Q(k.Nazev), DatumTisku(), {}};
    if (!UlozSeznamDoPdf(vystup, k, k.Sloupce[size_t(zobrazeni)], z)) {
        err << vystup << ": cannot be written\n";
        return 1;
    }
    return 0;
}
