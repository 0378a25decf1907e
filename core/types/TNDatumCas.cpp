/*
 * Converts TNDatumCas fields to and from a day count since 30. 12. 1899, with the time of day as
 * the fraction. It also repairs out-of-range fields, reads the local clock and orders two values
 * field by field.
 */
#include "core/types/TNDatumCas.h"

#include <cmath>
#include <ctime>

// Returns 0 for a month outside 1..12; ZkontrolujDatum repairs the month before the day, so it
// never gets that 0.
int TNDatumCas::DnuVMesici(int mesic, int rok) {
    static const int dny[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mesic < 1 || mesic > 12) return 0;
    return (mesic == 2 && Prestupny(rok)) ? 29 : dny[mesic - 1];
}

void TNDatumCas::Nastav(int den, int mesic, int rok, int hodina, int minuta, int sekunda) {
    Den = uint16_t(den);
    Mesic = uint16_t(mesic);
    Rok = uint16_t(rok);
    Hodina = uint16_t(hodina);
    Minuta = uint16_t(minuta);
    Sekunda = uint16_t(sekunda);
    Milisekunda = 0;
}

void TNDatumCas::ZkontrolujDatum() {
    if (Rok == 0 || Rok > 9999) Rok = 1980;
    if (Mesic == 0 || Mesic > 12) Mesic = 1;
    // Example: 31. 2. 2024 allows 29 days and becomes 1. 2. 2024.
    if (Den == 0 || Den > DnuVMesici(Mesic, Rok)) Den = 1;
}

void TNDatumCas::ZkontrolujCas() {
    if (Hodina > 23) Hodina = 12;
    if (Minuta >= 60) Minuta = 0;
    if (Sekunda >= 60) Sekunda = 0;
}

// Howard Hinnant's days-from-civil, shifted to the 1899-12-30 epoch.
int64_t DnyOdEpochy(int rok, int mesic, int den) {
    int64_t y = rok - (mesic <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (mesic + (mesic > 2 ? -3 : 9)) + 2) / 5 + den - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 25569 moves the origin so that 30. 12. 1899 gives 0 and 1. 1. 1970 gives 25569.
    return era * 146097 + doe - 719468 + 25569;
}

void DatumZeDnu(int64_t dny, int& rok, int& mesic, int& den) {
    int64_t z = dny - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    den = int(doy - (153 * mp + 2) / 5 + 1);
    mesic = int(mp < 10 ? mp + 3 : mp - 9);
    rok = int(yoe + era * 400 + (mesic <= 2 ? 1 : 0));
}

void TNDatumCas::NastavDatum(double t) {
    int r, m, d;
    DatumZeDnu(int64_t(std::floor(t)), r, m, d);
    Rok = uint16_t(r);
    Mesic = uint16_t(m);
    Den = uint16_t(d);
}

void TNDatumCas::NastavCas(double t) {
    double frac = t - std::floor(t);
    int64_t ms = std::llround(frac * 86400000.0);
    // A fraction just below 1 can round to a full day; clamping keeps Hodina at 23. Example: 0.5
    // gives 43200000 ms, 12:00:00.000.
    if (ms >= 86400000) ms = 86399999;
    Hodina = uint16_t(ms / 3600000);
    Minuta = uint16_t(ms / 60000 % 60);
    Sekunda = uint16_t(ms / 1000 % 60);
    Milisekunda = uint16_t(ms % 1000);
}

// Not const, because the date is repaired in place before it is encoded.
double TNDatumCas::Datum() {
    ZkontrolujDatum();
    return double(DnyOdEpochy(Rok, Mesic, Den));
}

double TNDatumCas::Cas() const {
    return (Hodina * 3600000.0 + Minuta * 60000.0 + Sekunda * 1000.0 + Milisekunda) / 86400000.0;
}

// Every new or cleared record asks for the time: the conversion, which takes a process-wide lock,
// is made once a second per thread.
static std::tm MistniCas() {
    thread_local std::time_t posledni = -1;
    thread_local std::tm tm{};
    const std::time_t now = std::time(nullptr);
    if (now != posledni) {
        // Cleared first, so a failed localtime_r leaves zeros rather than the previous second's
        // fields.
        tm = std::tm{};
        localtime_r(&now, &tm);
        posledni = now;
    }
    return tm;
}

// Leaves the time of day unchanged.
void TNDatumCas::NastavDnes() {
    std::tm tm = MistniCas();
    Den = uint16_t(tm.tm_mday);
    Mesic = uint16_t(tm.tm_mon + 1);
    Rok = uint16_t(tm.tm_year + 1900);
}

void TNDatumCas::NastavTed() {
    std::tm tm = MistniCas();
    Nastav(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Milliseconds are ignored. Example: equal dates at 10:00 and 9:00 give +4.
int Porovnej(const TNDatumCas& a, const TNDatumCas& b) {
    const uint16_t av[6] = {a.Rok, a.Mesic, a.Den, a.Hodina, a.Minuta, a.Sekunda};
    const uint16_t bv[6] = {b.Rok, b.Mesic, b.Den, b.Hodina, b.Minuta, b.Sekunda};
    for (int k = 0; k < 6; ++k) {
        if (av[k] > bv[k]) return k + 1;
        if (av[k] < bv[k]) return -(k + 1);
    }
    return 0;
}
