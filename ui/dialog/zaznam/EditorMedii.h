/*
 * Edits the media list of the working record and the tracks of the selected medium as one template
 * shared by both record types. Field widgets are bound through the tables poleMedia and poleStopy,
 * and the list itself is reached each time through the `media` callback. Pripoj wires the widgets;
 * from then on, a change of selection runs MediumChange. That shows the medium's fields, sets the
 * buttons and, through VypisSeznamStop and StopyClick, the track list and track fields. Edits are
 * written into the record at once, followed by a refresh of the affected texts. QSignalBlocker
 * guards keep these refreshes from firing the handlers again.
 */
#pragma once
// The media of an Audio or Video record with the tracks of the selected medium: one pattern for
// both types, their fields bound by table. Every change goes straight into the working record.

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/media/Ciselniky.h"
#include "core/seam/Seam.h"
#include "ui/ovladace/OvladaceZaznamu.h"

namespace zaznam {
// PridatMedium and PridatStopu check these caps before adding; the 101st medium is refused with
// ZpravaPlno.
inline constexpr int32_t kMaxMedii = 100;
inline constexpr int32_t kMaxStop = 500;
inline constexpr int32_t kMaxPostav = 500;
inline constexpr int32_t kMaxKapitol = 500;
inline constexpr int32_t kMaxObalu = 8;

// The information box of a full sub-list ("stopu", "stop v jednom záznamu").
void ZpravaPlno(const char* coPridat, const char* ceho, int32_t limit,
                const char* uJednoho = "v jednom záznamu");
// Selection colours of the page lists: blue with the focus, light without it.
void NastavBarvyVyberu(QWidget* list);
} // namespace zaznam

// Medium needs Oznaceni, Nazev, Typ and a Stopy sub-list; Stopa needs Nazev.
template <class Medium, class Stopa> class TEditorMedii {
  public:
    using Media = TNPodseznam<Medium>;
    using MediumT = Medium;
    using StopaT = Stopa;

    // It is called again on every use, so a replaced working record is picked up without rewiring.
    std::function<Media*()> media; // of the working record; nullptr when it has no such part
    QTabWidget* zalozky = nullptr;
    QWidget *tabMedia = nullptr, *tabStopy = nullptr;
    // `combo` is the source of the selected index; `combo2` only mirrors it.
    QComboBox *combo = nullptr, *combo2 = nullptr;
    std::vector<zaznam::TPole<Medium>> poleMedia;
    QPushButton *pridatMedium = nullptr, *smazatMedium = nullptr, *mediumVys = nullptr, *mediumNiz = nullptr;
    QListWidget* stopy = nullptr;
    std::vector<zaznam::TPole<Stopa>> poleStopy;
    QPushButton *pridatStopu = nullptr, *smazatStopu = nullptr, *stopaVys = nullptr, *stopaNiz = nullptr;

    // Call once, after every widget pointer and both field tables are set. The lambdas keep
    // references to table elements, so the vectors must not grow or shrink afterwards.
    void Pripoj(QObject* kontext) {
        QObject::connect(combo, &QComboBox::currentIndexChanged, kontext, [this] { MediumChange(); });
        // The index is copied into `combo` with its signals blocked, so MediumChange runs once
        // rather than twice.
        QObject::connect(combo2, &QComboBox::currentIndexChanged, kontext, [this] {
            {
                const QSignalBlocker b(combo);
                combo->setCurrentIndex(combo2->currentIndex());
            }
            MediumChange();
        });
        for (auto& p : poleMedia)
            zaznam::PriZmene(p.w, kontext, [this, &p] {
                // The combo texts are rebuilt because Popis depends on the medium's Oznaceni,
                // Nazev and Typ.
                if (Medium* m = Vybrane()) {
                    zaznam::Uloz(p, *m);
                    VypisCombo();
                }
            });
        for (auto& p : poleStopy)
            zaznam::PriZmene(p.w, kontext, [this, &p] {
                if (Stopa* s = VybranaStopa()) {
                    zaznam::Uloz(p, *s);
                    // A renamed track needs only its row text redrawn, which VypisSeznamStop does
                    // without clearing the list.
                    VypisSeznamStop();
                }
            });
        QObject::connect(pridatMedium, &QPushButton::clicked, kontext, [this] { PridatMedium(); });
        QObject::connect(smazatMedium, &QPushButton::clicked, kontext, [this] { SmazatMedium(); });
        QObject::connect(mediumVys, &QPushButton::clicked, kontext, [this] { PosunMedium(-1); });
        QObject::connect(mediumNiz, &QPushButton::clicked, kontext, [this] { PosunMedium(1); });
        QObject::connect(stopy, &QListWidget::currentRowChanged, kontext, [this] { StopyClick(); });
        QObject::connect(pridatStopu, &QPushButton::clicked, kontext, [this] { PridatStopu(); });
        QObject::connect(smazatStopu, &QPushButton::clicked, kontext, [this] { SmazatStopu(); });
        QObject::connect(stopaVys, &QPushButton::clicked, kontext, [this] { PosunStopu(-1); });
        QObject::connect(stopaNiz, &QPushButton::clicked, kontext, [this] { PosunStopu(1); });
    }

    // Shows the media of the working record (both combos) and the selected medium.
    void Zobraz() {
        VypisCombo();
        MediumChange();
    }

    // "1) CD 2 [DVD]": position, then the designation or else the name, then the type.
    static QString Popis(int32_t i, const Medium& m) {
        // The position is shown from 1: index 1 with an empty Oznaceni, Nazev "X" and Typ above 0
        // gives "2) X [type]".
        std::string t = std::to_string(i + 1) + ")";
        if (!m.Oznaceni.Prazdny())
            t += " " + m.Oznaceni.Str();
        else if (!m.Nazev.Prazdny())
            t += " " + m.Nazev.Str();
        // A Typ of 0 or below adds no bracket.
        if (m.Typ > 0) t += " [" + hodnoty::TypMedia(m.Typ).Str() + "]";
        return Q(t);
    }

    void VypisCombo() {
        Media* ms = media();
        // Both combos are rebuilt under a blocker and keep their old index when it still exists.
        for (QComboBox* c : {combo, combo2}) {
            const QSignalBlocker b(c);
            int32_t i = c->currentIndex();
            c->clear();
            if (ms)
                for (int32_t k = 0; k < ms->Pocet(); ++k)
                    c->addItem(Popis(k, (*ms)[k]));
            // Clamping keeps a valid selection: with 3 media, index 2 selected and one medium
            // removed, the count is 2, so index 1 is selected. With no media the count is 0 and i
            // ends at -1, so nothing is selected.
            if (i < 0) i = 0;
            if (i >= c->count()) i = c->count() - 1;
            c->setCurrentIndex(i);
        }
    }

    Medium* Vybrane() {
        Media* ms = media();
        // Only `combo` is read, so `combo2` must already agree with it.
        const int32_t i = combo->currentIndex();
        return ms && ms->PlatnyIndex(i) ? &(*ms)[i] : nullptr;
    }
    Stopa* VybranaStopa() {
        Medium* m = Vybrane();
        const int32_t i = stopy->currentRow();
        // A track row counts only for the selected medium; with no medium there is no track.
        return m && m->Stopy.PlatnyIndex(i) ? &m->Stopy[i] : nullptr;
    }

    void MediumChange() {
        {
            const QSignalBlocker b(combo2);
            combo2->setCurrentIndex(combo->currentIndex());
        }
        // Both move buttons start disabled and are enabled again only when a valid medium is
        // selected.
        mediumVys->setEnabled(false);
        mediumNiz->setEnabled(false);
        Media* ms = media();
        Medium* m = Vybrane();
        for (auto& p : poleMedia)
            zaznam::Zobraz(p, static_cast<const Medium*>(m));
        smazatMedium->setEnabled(m != nullptr);
        if (m) {
            const int32_t i = combo->currentIndex();
            mediumVys->setEnabled(i > 0);
            // `ms` cannot be null here, since a non-null `m` came from it.
            mediumNiz->setEnabled(i < ms->Pocet() - 1);
            VypisSeznamStop();
            StopyClick();
        } else {
            VymazStopy();
        }
    }

    void VypisSeznamStop() {
        Medium* m = Vybrane();
        if (!m) {
            VymazStopy();
            return;
        }
        const QSignalBlocker b(stopy);
        int32_t i = stopy->currentRow();
        // Renaming a track only changes its row's text: the list stays where it is.
        if (stopy->count() == m->Stopy.Pocet()) {
            for (int32_t k = 0; k < m->Stopy.Pocet(); ++k)
                stopy->item(k)->setText(Q(m->Stopy[k].Nazev));
        } else {
            stopy->clear();
            for (const auto& s : m->Stopy)
                stopy->addItem(Q(s->Nazev));
        }
        // Same clamping as the combos; an empty list leaves row -1.
        if (i < 0) i = 0;
        if (i >= stopy->count()) i = stopy->count() - 1;
        stopy->setCurrentRow(i);
    }

    void StopyClick() {
        smazatStopu->setEnabled(false);
        stopaVys->setEnabled(false);
        stopaNiz->setEnabled(false);
        Medium* m = Vybrane();
        Stopa* s = VybranaStopa();
        // With no medium or no tracks, the list and track fields are cleared rather than left
        // showing old values.
        if (!m || m->Stopy.Pocet() == 0) {
            VymazStopy();
            return;
        }
        for (auto& p : poleStopy)
            zaznam::Zobraz(p, static_cast<const Stopa*>(s));
        if (s) {
            const int32_t i = stopy->currentRow();
            smazatStopu->setEnabled(true);
            stopaVys->setEnabled(i > 0);
            stopaNiz->setEnabled(i < m->Stopy.Pocet() - 1);
        }
    }

    void VymazStopy() {
        {
            const QSignalBlocker b(stopy);
            stopy->clear();
        }
        for (auto& p : poleStopy)
            zaznam::Zobraz(p, static_cast<const Stopa*>(nullptr));
        smazatStopu->setEnabled(false);
        stopaVys->setEnabled(false);
        stopaNiz->setEnabled(false);
    }

    void PridatMedium() {
        Media* ms = media();
        if (!ms) return;
        if (ms->Pocet() >= zaznam::kMaxMedii) {
            zaznam::ZpravaPlno("médium", "médií", zaznam::kMaxMedii);
            return;
        }
        const int32_t i = ms->Pridej();
        // A negative index from Pridej means nothing was added, so the view is left as it is.
        if (i < 0) return;
        (*ms)[i].Nazev = TNString(Cp("Zadejte název"));
        (*ms)[i].Oznaceni = TNString(Cp("Médium č. ???"));
        // The combo is rebuilt first so index `i` exists, then selected silently, and MediumChange
        // is run exactly once by hand.
        VypisCombo();
        {
            const QSignalBlocker b(combo);
            combo->setCurrentIndex(i);
        }
        MediumChange();
    }

    void SmazatMedium() {
        Media* ms = media();
        const int32_t i = combo->currentIndex();
        if (!ms || !ms->PlatnyIndex(i)) return;
        // If the question is declined, the record is left unchanged.
        if (!seam::Otazka(Cp("Opravdu si přejete odstranit informaci o vybraném médiu včetně stop?"),
                          Cp("Odstranit médium")))
            return;
        ms->Smaz(i);
        // Deleting the last of 3 media (index 2) lets VypisCombo clamp the selection to index 1.
        VypisCombo();
        MediumChange();
    }

    void PosunMedium(int smer) {
        Media* ms = media();
        const int32_t i = combo->currentIndex();
        // Both ends of the swap must be valid, so moving the first medium up (i 0, smer -1) does
        // nothing.
        if (!ms || !ms->PlatnyIndex(i) || !ms->PlatnyIndex(i + smer)) return;
        ms->Prohod(i, i + smer);
        {
            const QSignalBlocker b(combo);
            // The selection follows the moved medium before the rebuild, so VypisCombo keeps it
            // selected.
            combo->setCurrentIndex(i + smer);
        }
        VypisCombo();
        MediumChange();
    }

    void PridatStopu() {
        Medium* m = Vybrane();
        if (!m || combo->count() == 0) {
            seam::Okna().Zprava(Cp("Nejprve zvolte nebo přidejte médium, na které se mají stopy přidat!"),
                                Cp("Zvolte médium"), seam::Ikona::Chyba, seam::Tlacitka::Ok);
            // After the error message the editor switches to the media tab, where a medium can be
            // added.
            zalozky->setCurrentWidget(tabMedia);
            return;
        }
        if (m->Stopy.Pocet() >= zaznam::kMaxStop) {
            zaznam::ZpravaPlno("stopu", "stop", zaznam::kMaxStop);
            return;
        }
        const int32_t i = m->Stopy.Pridej();
        if (i < 0) return;
        m->Stopy[i].Nazev = TNString(Cp("Zadejte název"));
        VypisSeznamStop();
        {
            const QSignalBlocker b(stopy);
            // The row is set silently, and StopyClick then shows the new track's fields once.
            stopy->setCurrentRow(i);
        }
        StopyClick();
    }

    void SmazatStopu() {
        Medium* m = Vybrane();
        const int32_t i = stopy->currentRow();
        if (!m || !m->Stopy.PlatnyIndex(i)) return;
        // Unlike SmazatMedium, no question is asked before a track is removed.
        m->Stopy.Smaz(i);
        VypisSeznamStop();
        StopyClick();
    }

    // The numbers the file cannot keep, found at saving: the track is selected and the message shown.
    bool Zkontroluj() {
        // A record without this part has nothing to check.
        Media* ms = media();
        if (!ms) return true;
        // The scan stops at the first out-of-range field, going through media, then tracks, then
        // the order of poleStopy.
        for (int32_t i = 0; i < ms->Pocet(); ++i)
            for (int32_t j = 0; j < (*ms)[i].Stopy.Pocet(); ++j)
                for (auto& p : poleStopy) {
                    if (!zaznam::MimoRozsah(p, (*ms)[i].Stopy[j])) continue;
                    // `combo` is not blocked here, so its signal runs MediumChange and fills the
                    // track list before the row is selected.
                    combo->setCurrentIndex(i);
                    stopy->setCurrentRow(j);
                    zalozky->setCurrentWidget(tabStopy);
                    // The seconds behave as when their edit is left: the value becomes 0.
                    if (p.dveCislice) {
                        (*ms)[i].Stopy[j].*std::get<int32_t Stopa::*>(p.clen) = 0;
                        // The zeroed value is shown again in its widget so the widget and the
                        // record agree.
                        zaznam::Zobraz(p, static_cast<const Stopa*>(&(*ms)[i].Stopy[j]));
                    }
                    seam::Chyba(zaznam::ZpravaRozsahu(p.nazev, p.max, p.dveCislice));
                    p.w->setFocus();
                    // Returns false at the first problem and true only when every track field is
                    // within range.
                    return false;
                }
        return true;
    }

    void PosunStopu(int smer) {
        Medium* m = Vybrane();
        const int32_t i = stopy->currentRow();
        // Both rows must exist, so moving the last track down does nothing.
        if (!m || !m->Stopy.PlatnyIndex(i) || !m->Stopy.PlatnyIndex(i + smer)) return;
        m->Stopy.Prohod(i, i + smer);
        {
            const QSignalBlocker b(stopy);
            // The selection follows the moved track before VypisSeznamStop rewrites the row texts
            // in place.
            stopy->setCurrentRow(i + smer);
        }
        VypisSeznamStop();
        StopyClick();
    }
};
