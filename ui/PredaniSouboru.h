#pragma once
// A catalogue named on the command line, or handed over by a second start of the program.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>

// The catalogue that the arguments name (the first one that is no option; a file: URL stands for
// its path), as an absolute native path; empty when they name none.
std::string SouborZArgumentu(const QStringList& argumenty);

// Whether the program can keep the path (it keeps its paths in windows-1250); when it cannot,
// the user is told.
bool CestaPouzitelna(const std::string& soubor);

// The hand-over: the usual save question for the current catalogue, then the named one.
void OtevriPredanySoubor(const std::string& soubor);

// Waits with a handed-over file until no modal window or pop-up menu is open: a dialog may be
// editing a working copy of a record that opening another catalogue would pull away.
class TPredaniSouboru : public QObject {
  public:
    explicit TPredaniSouboru(std::function<void(const std::string&)> otevrit, QObject* rodic = nullptr);
    // A newer file takes the place of one that still waits.
    void Predej(const std::string& soubor);
    bool Ceka() const { return !soubor_.empty(); }

  private:
    void Zkus();
    std::function<void(const std::string&)> otevrit_;
    std::string soubor_;
    QTimer timer_;
};
