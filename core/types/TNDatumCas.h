#pragma once
// Date and time as seven 16-bit numbers; a new value is 1. 1. 1980 12:00:00.000.

#include <cstdint>

class TNDatumCas {
  public:
    uint16_t Den = 1, Mesic = 1, Rok = 1980, Hodina = 12, Minuta = 0, Sekunda = 0, Milisekunda = 0;

    void Reset() { *this = TNDatumCas(); }
    void Nastav(int den, int mesic, int rok, int hodina = 12, int minuta = 0, int sekunda = 0);

    // Repairs impossible values so that the date can be encoded.
    void ZkontrolujDatum();
    void ZkontrolujCas();

    // Date values count days since 30. 12. 1899 with the time of day as the fraction.
    void NastavDatum(double t);
    void NastavCas(double t);
    void NastavDatumCas(double t) {
        NastavDatum(t);
        NastavCas(t);
    }
    double Datum();
    double Cas() const;

    // Sets the date, or the date and time, to the current local time.
    void NastavDnes();
    void NastavTed();

    static bool Prestupny(int rok) { return (rok % 4 == 0 && rok % 100 != 0) || rok % 400 == 0; }
    static int DnuVMesici(int mesic, int rok);

    friend bool operator==(const TNDatumCas&, const TNDatumCas&) = default;
};

// +k / -k for the first of year, month, day, hour, minute, second (k = 1..6) that differs; 0 when equal.
int Porovnej(const TNDatumCas& a, const TNDatumCas& b);

// Days since 30. 12. 1899 of a civil date, and back.
int64_t DnyOdEpochy(int rok, int mesic, int den);
void DatumZeDnu(int64_t dny, int& rok, int& mesic, int& den);
