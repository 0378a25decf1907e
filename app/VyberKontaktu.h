#pragma once
// The program's one contact group selection, the two filtered contact lists built from it (the
// address book page and the quick contact choice), and the contact a page picked for its caller.
// Runtime state only: nothing of it is stored.

#include <cstdint>

#include "core/contacts/TNKontakty.h"

struct TNVyberKontaktu {
    TNIndexySkupin Skupiny;
    TNIndexyKontaktu Adresar;     // the address book page
    TNIndexyKontaktu RychlaVolba; // the quick contact choice
    // The contact index the address book handed to its caller on "OK"; -1 none.
    int32_t VybranyKontakt = -1;

    // Entries for the groups as they are now: rebuilt when marked, and also when the groups list
    // no longer matches them (another contacts file was opened).
    void ObnovSkupiny(const TNKontakty& k);
    // Rebuilds the list from the selection; `vynutit` rebuilds even an unchanged selection (the
    // contacts changed, or the list holds indexes of another file). True when it was rebuilt.
    bool Prestav(const TNKontakty& k, TNIndexyKontaktu& seznam, bool vynutit);
    // After a contact was removed: the lists and the picked index name other people now.
    void KontaktOdebran();
};
