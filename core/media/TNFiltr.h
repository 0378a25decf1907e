#pragma once
// Filtered lists of the catalogue tabs and of the loans: the entries in display order, the
// tab's conditions, and the stable sort by a column key. Also the text match of the search.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/types/TNDatumCas.h"
#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"

class TNMediaItem;
class TNSloupce;

struct TNJedenFiltr {
    int32_t Id = 0;
    int32_t Index = -1;
    bool KOdstraneni = false;
};

// The allocation failure message of a filter rebuild.
void ZpravaFiltrNelzeNastavit();

class TNFiltr : public TNSeznam<TNJedenFiltr> {
  public:
    bool Prestavit = true;
    int32_t AktualniRadek = 0;
    int32_t HorniRadek = 0;
    bool BezAktualnihoRadku = false;
    bool Audio = true, Video = true, Kniha = true;
    int32_t StavPujceni = 0; // 0 all, 1 not lent (not returned), 2 lent (returned)
    // A selection made outside the side panel (a chart of the statistics): only the records of
    // these identifiers (sorted) pass while it is on; "Zrušit filtr" ends it.
    bool Vyber = false;
    std::vector<int32_t> VyberId;
    TNString VyberPopis;

    // The type condition of the tab: Audio for 1, Video for 2, Kniha for 3; other types never pass.
    bool PropoustiTyp(int32_t typ) const {
        return (typ == 1 && Audio) || (typ == 2 && Video) || (typ == 3 && Kniha);
    }
    bool PropoustiStav(bool stav) const { return StavPujceni == 1 ? !stav : StavPujceni == 2 ? stav : true; }
    bool PropoustiVyber(int32_t id) const {
        return !Vyber || std::binary_search(VyberId.begin(), VyberId.end(), id);
    }
    // Starts the selection (the identifiers need not be sorted) or, with `zapnout` false, ends it.
    void NastavVyber(bool zapnout, std::vector<int32_t> id = {}, const TNString& popis = {}) {
        std::sort(id.begin(), id.end());
        Vyber = zapnout;
        VyberId = zapnout ? std::move(id) : std::vector<int32_t>();
        VyberPopis = zapnout ? popis : TNString();
        Prestavit = true;
    }

    // Replaces the entries with (id(j), j) for every j < n in order where projde(j) holds. On an
    // allocation failure shows the message and keeps the old entries; returns false.
    template <class Projde, class IdFn> bool Postav(int32_t n, Projde projde, IdFn id) {
        try {
            std::vector<int32_t> prosle;
            prosle.reserve(size_t(std::max(n, 0)));
            for (int32_t j = 0; j < n; ++j)
                if (projde(j)) prosle.push_back(j);
            // The old entries are reused; only the shortfall is allocated, before anything changes.
            const size_t znovu = std::min(items_.size(), prosle.size());
            std::vector<std::unique_ptr<TNJedenFiltr>> nove;
            nove.reserve(prosle.size());
            for (size_t k = 0; k < znovu; ++k)
                nove.emplace_back();
            for (size_t k = znovu; k < prosle.size(); ++k)
                nove.push_back(std::make_unique<TNJedenFiltr>());
            for (size_t k = 0; k < znovu; ++k)
                nove[k] = std::move(items_[k]);
            for (size_t k = 0; k < prosle.size(); ++k) {
                nove[k]->Id = id(prosle[k]);
                nove[k]->Index = prosle[k];
                nove[k]->KOdstraneni = false;
            }
            items_.swap(nove);
        } catch (const std::bad_alloc&) {
            ZpravaFiltrNelzeNastavit();
            return false;
        }
        return true;
    }

    // Stable sort of the entries by klic(entry) (precomputed once per entry): ascending moves an
    // entry behind every later one with a smaller key, descending behind every later greater one;
    // equal keys keep their order. The same order as repeated adjacent-swap passes, in O(n log n).
    template <class KlicFn> bool SeradPodle(KlicFn klic, bool vzestupne) {
        using K = std::decay_t<std::invoke_result_t<KlicFn, const TNJedenFiltr&>>;
        try {
            std::vector<std::pair<K, int32_t>> klice;
            klice.reserve(items_.size());
            for (size_t i = 0; i < items_.size(); ++i)
                klice.emplace_back(klic(*items_[i]), int32_t(i));
            // Equal keys by their present position: a total order, so an in-place sort gives the
            // stable order without a temporary buffer.
            if (vzestupne)
                std::sort(klice.begin(), klice.end(), [](const auto& a, const auto& b) {
                    return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
                });
            else
                std::sort(klice.begin(), klice.end(), [](const auto& a, const auto& b) {
                    return b.first < a.first || (!(a.first < b.first) && a.second < b.second);
                });
            Preusporadej(klice);
        } catch (const std::bad_alloc&) {
            ZpravaFiltrNelzeNastavit();
            return false;
        }
        return true;
    }

    // The same for a text field, in the collation order of PorovnejTexty: every entry's collation
    // key lies in one buffer, and the first eight letters decide most comparisons on their own.
    template <class TextFn> bool SeradPodleTextu(TextFn text, bool vzestupne) {
        std::vector<const TNString*> texty;
        try {
            texty.reserve(items_.size());
            for (const auto& e : items_)
                texty.push_back(&text(*e));
        } catch (const std::bad_alloc&) {
            ZpravaFiltrNelzeNastavit();
            return false;
        }
        return SeradTexty(texty, vzestupne);
    }

  private:
    // texty[i] is the text of entry i.
    bool SeradTexty(const std::vector<const TNString*>& texty, bool vzestupne);

    template <class V> void Preusporadej(const V& serazene) {
        std::vector<std::unique_ptr<TNJedenFiltr>> nove;
        nove.reserve(items_.size());
        for (const auto& k : serazene)
            nove.push_back(std::move(items_[size_t(k.second)]));
        items_.swap(nove);
    }
};

// Sort key of a date: the order of Porovnej (to the second).
inline std::pair<uint64_t, uint64_t> KlicData(const TNDatumCas& d) {
    return {(uint64_t(d.Rok) << 32) | (uint64_t(d.Mesic) << 16) | d.Den,
            (uint64_t(d.Hodina) << 32) | (uint64_t(d.Minuta) << 16) | d.Sekunda};
}

// Sorts catalogue entries by the column key (a key that is not sortable leaves the order).
bool SeradZaznamy(TNFiltr& f, const TNSeznam<TNMediaItem>& zaznamy, std::string_view klic, bool vzestupne);
// The sort column of the set: the last one flagged; none flagged makes "slNazev" the ascending
// sort column. Gives its key and direction; false when the set has no such column.
bool SloupecRazeni(TNSloupce& sloupce, std::string& klic, bool& vzestupne);

// A substring search that folds only the letters A-Z (accented letters must match exactly),
// prepared once for many texts; the same matches as TNString::Najdi without case sensitivity.
class TNHledac {
  public:
    explicit TNHledac(std::string_view jehla);
    bool Najdi(std::string_view text) const;

  private:
    std::string jehla_; // A-Z folded
};

// Field selector: 0 all of 1-7; 1 Nazev, 2 PuvodniNazev, 3 Interpret, 4 Popis, 5 Poznamka,
// 6 Jazyk, 7 ZemePuvodu.
bool ObsahujeText(const TNMediaItem& z, const TNString& text, int32_t selektor);
bool ObsahujeText(const TNMediaItem& z, const TNHledac& hledac, int32_t selektor);
// Sets the found flag of the records [od, do) to ObsahujeText; returns how many were found.
// Fetches the texts of the records a few steps ahead: the walk is bound by memory, not by matching.
int32_t OznacNalezene(TNSeznam<TNMediaItem>& zaznamy, const TNHledac& hledac, int32_t selektor, int32_t od,
                      int32_t doIndexu);
