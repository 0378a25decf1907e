// Saves a catalogue's file image once, for the test that kills a save at random moments.
// Usage: ukladani_katalogu TARGET IMAGE. Writes "W" to stdout when the write starts (the image is
// in memory) and "D" when the save returned successfully.

#include <string>
#include <unistd.h>

#include "core/io/Soubor.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::string data;
    if (NactiCelySoubor(argv[2], data) != VysledekCteni::Ok) return 3;
    if (::write(1, "W", 1) != 1) return 4;
    if (ZapisAtomicky(argv[1], data) != VysledekZapisu::Ok) return 5;
    if (::write(1, "D", 1) != 1) return 6;
    return 0;
}
