/*
 * Parses the first number of /proc/loadavg, or -1 when unreadable.
 */
#include "bench/media/Zatizeni.h"

#include <cstdio>

double LoadAverage() {
    double l = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &l) != 1) l = -1;
        std::fclose(f);
    }
    return l;
}
