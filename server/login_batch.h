#pragma once
// Logins are counted in memory and written about once a second in one transaction: a write per
// login would make every program start wait for the database. A batch whose write fails is kept
// and merged into the next one, so a busy or restarting database loses no counts.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <unordered_map>

class DavkaPrihlaseni {
  public:
    struct Zaznam {
        int32_t Verze = 0;
        int64_t Cas = 0, Pocet = 0;
    };
    using Mapa = std::unordered_map<int32_t, Zaznam>;

    // Counts one login; true when the batch is due to be written.
    bool Pridej(int32_t id, int32_t verze, int64_t cas) {
        {
            std::lock_guard l(m_);
            auto& e = mapa_[id];
            e.Verze = verze;
            e.Cas = cas;
            ++e.Pocet;
        }
        return Milisekundy() - zapsano_.load() >= 1000;
    }

    // Writes the batch through `zapis` (which may throw). Never throws; false with the reason when
    // the write failed and the batch was kept.
    template <class F> bool Zapis(F&& zapis, std::string* chyba = nullptr) noexcept {
        std::unique_lock jeden(zapisuje_, std::try_to_lock);
        if (!jeden.owns_lock()) return true; // another thread is writing right now
        zapsano_ = Milisekundy();
        Mapa davka;
        {
            std::lock_guard l(m_);
            davka.swap(mapa_);
        }
        if (davka.empty()) return true;
        try {
            zapis(static_cast<const Mapa&>(davka));
            return true;
        } catch (const std::exception& e) {
            if (chyba) *chyba = e.what();
        } catch (...) {
            if (chyba) *chyba = "unknown error";
        }
        std::lock_guard l(m_);
        for (const auto& [id, e] : davka) {
            auto [it, nove] = mapa_.try_emplace(id, e);
            if (!nove) it->second.Pocet += e.Pocet; // the newer login keeps its version and time
        }
        return false;
    }

  private:
    static int64_t Milisekundy() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::mutex m_, zapisuje_;
    Mapa mapa_;
    std::atomic<int64_t> zapsano_{0};
};
