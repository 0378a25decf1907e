#pragma once
// The random user inside the program's process: from a seed, one event at a time to whatever window
// is on top, then the program closed through "Konec". Each event is written as one line to the
// output before it is sent, so the campaign sees how far a run came when it ends or hangs.

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>

class QWidget;
class QFileDialog;

class TRidic : public QObject {
  public:
    // beh 0 only saves what the first start created and closes; later runs send udalosti events
    // numbered from od.
    TRidic(uint64_t seminko, int beh, int64_t od, int64_t udalosti, QString domov, int pauzaMs);

    void Start();
    // Events sent so far (the number of the next one).
    int64_t Dalsi() const { return dalsi_; }
    // A modal window that neither Escape nor any of its buttons closed.
    bool Nalez() const { return nalez_; }

  private:
    void Tik();
    void Nahodne(QWidget* horni);
    void Zavirani(QWidget* horni);
    void OdpovezSouboru(QFileDialog* d, bool navrh);
    void Klavesa(QWidget* horni);
    void Zkratka(QWidget* horni);
    void Klik(QWidget* horni, Qt::MouseButton tlacitko, bool dvojity, bool kamkoli);
    void Schranka();
    void Menu(QWidget* menu);
    void Zapis(const QString& text);
    int Nahoda(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }

    std::mt19937_64 rng_;
    const int beh_;
    int64_t dalsi_;
    const int64_t konec_;
    const QString domov_;
    const int pauza_;
    bool zavira_ = false;
    bool nalez_ = false;
    // The closing: the window being closed and what has been tried on it.
    QPointer<QWidget> zaviraneOkno_;
    int pokusy_ = 0;
    std::map<QString, int> druh_;
    int konecPokusy_ = 0;
    int kroky_ = 0;
};
