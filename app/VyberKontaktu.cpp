/*
 * Keeps the group selection and the two contact lists matched to a TNKontakty. Groups are compared
 * by id, position by position. Forcing a rebuild, or removing a contact, flips
 * PouzityVyber.Nezarazene so the list no longer matches the selection.
 */
#include "app/VyberKontaktu.h"

void TNVyberKontaktu::ObnovSkupiny(const TNKontakty& k) {
    // A different count or any differing id at the same position marks the entries for rebuilding.
    bool souhlasi = Skupiny.Pocet() == k.Skupiny.Pocet();
    for (int32_t i = 0; souhlasi && i < Skupiny.Pocet(); ++i)
        souhlasi = Skupiny[i].IdSkupiny == k.Skupiny[i].Id;
    if (!souhlasi) Skupiny.Prestavit = true;
    k.ObnovVyber(Skupiny);
}

bool TNVyberKontaktu::Prestav(const TNKontakty& k, TNIndexyKontaktu& seznam, bool vynutit) {
    ObnovSkupiny(k);
    // A list built for another selection is rebuilt; make this one differ.
    if (vynutit) seznam.PouzityVyber.Nezarazene = !Skupiny.Nezarazene;
    return k.PrestavKontakty(seznam, Skupiny);
}

void TNVyberKontaktu::KontaktOdebran() {
    VybranyKontakt = -1;
    for (TNIndexyKontaktu* s : {&Adresar, &RychlaVolba}) {
        s->VybranyRadek = -1;
        s->PouzityVyber.Nezarazene = !Skupiny.Nezarazene;
    }
}
