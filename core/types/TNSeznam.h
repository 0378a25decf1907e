#pragma once
// The list pattern shared by every data list: an owned array of items and, for lists whose
// items carry identifiers, a persisted counter so that identifiers are never reused.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/seam/Seam.h"
#include "core/text/Kolace.h"

template <class Item> class TNSeznam {
  public:
    TNSeznam() = default;
    TNSeznam(const TNSeznam& o) { Prevezmi(o); }
    TNSeznam& operator=(const TNSeznam& o) {
        if (this != &o) Prevezmi(o);
        return *this;
    }
    TNSeznam(TNSeznam&&) noexcept = default;
    TNSeznam& operator=(TNSeznam&&) noexcept = default;

    int32_t Pocet() const { return int32_t(items_.size()); }
    Item& operator[](int32_t i) { return *items_[size_t(i)]; }
    const Item& operator[](int32_t i) const { return *items_[size_t(i)]; }
    bool PlatnyIndex(int32_t i) const { return i >= 0 && i < Pocet(); }

    // Grows with default items or destroys the surplus; fails for n < 0 or without memory.
    bool Zmen(int32_t n) {
        if (n < 0) return false;
        try {
            if (size_t(n) > items_.size()) {
                std::vector<std::unique_ptr<Item>> nove;
                nove.reserve(size_t(n) - items_.size());
                for (size_t i = items_.size(); i < size_t(n); ++i)
                    nove.push_back(std::make_unique<Item>());
                // Geometric growth: appending one item at a time stays linear overall.
                if (items_.capacity() < size_t(n)) items_.reserve(std::max(size_t(n), items_.capacity() * 2));
                for (auto& p : nove)
                    items_.push_back(std::move(p));
            } else {
                items_.resize(size_t(n));
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // n empty places (the items held are dropped) for a reader that makes each item as it reads it
    // (Vloz); the list may be used only when every place holds an item, or after Vymaz.
    bool PripravMista(int32_t n) {
        if (n < 0) return false;
        try {
            items_.clear();
            items_.resize(size_t(n));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    void Vloz(int32_t i, std::unique_ptr<Item> p) { items_[size_t(i)] = std::move(p); }

    // Appends a default item; the new item takes DalsiId when items carry identifiers.
    int32_t Pridej() {
        if (!Zmen(Pocet() + 1)) return -1;
        if constexpr (requires(Item & it) { it.Id; }) items_.back()->Id = DalsiId++;
        return Pocet() - 1;
    }

    int32_t IndexPodleId(int32_t id) const requires requires(const Item& it) { it.Id; }
    {
        for (int32_t i = 0; i < Pocet(); ++i)
            if (items_[size_t(i)]->Id == id) return i;
        return -1;
    }

    void Prohod(int32_t i, int32_t j) { std::swap(items_[size_t(i)], items_[size_t(j)]); }

    // Removes item i; the others keep their order.
    void Smaz(int32_t i) {
        if (!PlatnyIndex(i)) return;
        items_.erase(items_.begin() + i);
    }

    // Copies every item (and the identifier counter); on failure the list is unchanged.
    bool Prevezmi(const TNSeznam& o) {
        try {
            std::vector<std::unique_ptr<Item>> kopie;
            kopie.reserve(o.items_.size() + 2);
            for (const auto& p : o.items_)
                kopie.push_back(std::make_unique<Item>(*p));
            items_.swap(kopie);
        } catch (const std::bad_alloc&) {
            return false;
        }
        DalsiId = o.DalsiId;
        Verze = o.Verze;
        return true;
    }

    // Stable sort by the collation order of the name that key(item) gives. The collation is a
    // total order, so this is exactly the order of the classic adjacent-swap passes.
    template <class Key> void SeradPodleNazvu(Key key) {
        seam::BusyCursor busy;
        const TNKolace& k = TNKolace::Globalni();
        std::stable_sort(items_.begin(), items_.end(),
                         [&](const auto& a, const auto& b) { return k.Porovnej(key(*a), key(*b)) < 0; });
    }

    // Removes every item marked KOdstraneni: a marked item swaps with the last unmarked one
    // behind it, then the marked tail is destroyed (unmarked items may change their order).
    void Zkompaktuj() {
        int32_t posledni = Pocet() - 1;
        for (int32_t j = 0; j < Pocet(); ++j) {
            if (!items_[size_t(j)]->KOdstraneni) continue;
            while (posledni >= 0 && items_[size_t(posledni)]->KOdstraneni)
                --posledni;
            if (posledni > j) Prohod(j, posledni);
        }
        int32_t konec = Pocet();
        while (konec > 0 && items_[size_t(konec - 1)]->KOdstraneni)
            --konec;
        Zmen(konec);
    }

    void Vymaz() { items_.clear(); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    int32_t DalsiId = 1;
    uint16_t Verze = 1;

  protected:
    std::vector<std::unique_ptr<Item>> items_;
};
