/*
 * Finds the catalogue path in the command-line arguments, checks that the path fits windows-1250,
 * and opens a handed-over catalogue through the global object and the main window. TPredaniSouboru
 * holds one pending path and a single-shot timer. Predej stores the path and arms the timer. Zkus
 * retries every 200 ms while a modal window or pop-up is open, then passes the path to the
 * callback and clears it.
 */
#include "ui/PredaniSouboru.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <utility>

#include "app/TNGlobal.h"
#include "core/seam/Seam.h"
#include "ui/Data.h"
#include "ui/Text.h"

std::string SouborZArgumentu(const QStringList& argumenty) {
    bool volby = true;
    for (const QString& a : argumenty) {
        // After "--" every argument counts as a path, even one starting with '-'.
        if (volby && a == QLatin1String("--")) {
            volby = false;
            continue;
        }
        if (a.isEmpty() || (volby && a.startsWith(QLatin1Char('-')))) continue;
        QString cesta = a;
        // An address: only a local file is a catalogue to open.
        if (a.startsWith(QLatin1String("file:")) || a.contains(QLatin1String("://"))) {
            const QUrl url(a);
            // A non-local URL ends the search with no file; later arguments are not tried.
            if (!url.isLocalFile()) return {};
            cesta = url.toLocalFile();
        }
        // The first non-option argument decides: it is made absolute and cleaned, then encoded in
        // the file system's 8-bit form.
        return QFile::encodeName(QDir::cleanPath(QFileInfo(cesta).absoluteFilePath())).toStdString();
    }
    return {};
}

bool CestaPouzitelna(const std::string& soubor) {
    if (JdeDoCp1250(QFile::decodeName(QByteArray::fromStdString(soubor)))) return true;
    seam::Okna().Zprava(Cp("Název souboru nebo složky obsahuje znaky, které program neumí uložit.\nZvolte "
                           "prosím jiný název."),
                        "Chyba", seam::Ikona::Chyba, seam::Tlacitka::Ok);
    return false;
}

void OtevriPredanySoubor(const std::string& soubor) {
    if (!CestaPouzitelna(soubor)) return;
    G().OtevriPredanouDatabazi(soubor);
    seam::HlavniOkno().ObnovSeznam();
}

TPredaniSouboru::TPredaniSouboru(std::function<void(const std::string&)> otevrit, QObject* rodic)
    : QObject(rodic), otevrit_(std::move(otevrit)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Zkus(); });
}

void TPredaniSouboru::Predej(const std::string& soubor) {
    if (soubor.empty()) return;
    soubor_ = soubor;
    timer_.start(0); // from the event loop, never inside the caller's handler
}

void TPredaniSouboru::Zkus() {
    if (soubor_.empty()) return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        timer_.start(200);
        return;
    }
    // exchange clears the pending path before the callback runs, so a Predej made during it is
    // kept for a later try.
    otevrit_(std::exchange(soubor_, std::string()));
}
