/*
 * Runs the catalogue search on one background thread. The main thread posts a request with
 * Pozadej, and the thread's loop takes the latest text and selector and marks matches under the
 * record lock. Progress and the end are handed back to the main thread through Dispecer, or
 * through the queue that ObsluzHodiny drains. zamek_ guards the pending request, and StavHledani
 * moves from Necinny to Pozadovano to Bezi and back. A thread ended by an exception sets
 * PozadavekRestartu, and ObsluzHodiny joins and restarts it once skoncilo_ is set.
 */
#include "core/media/THledani.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>

#include "core/media/TNFiltr.h"
#include "core/media/TNMediaList.h"

THledani::THledani(TNMediaList& katalog) : katalog_(katalog) {}

THledani::~THledani() {
    Ukonci();
}

// Does nothing while the thread object is still joinable, so a finished thread must be joined
// first, as ObsluzHodiny does. The flags are cleared so the new loop does not end at once.
void THledani::Spust() {
    if (vlakno_.joinable()) return;
    konec_ = false;
    skoncilo_ = false;
    vlakno_ = std::thread([this] { Smycka(); });
}

// konec_ is set under zamek_ so the waiting loop cannot miss it between testing its predicate and
// sleeping. A second call finds nothing to join.
void THledani::Ukonci() {
    {
        std::lock_guard l(zamek_);
        konec_ = true;
    }
    cv_.notify_all();
    if (vlakno_.joinable()) vlakno_.join();
}

// A newer request overwrites a pending one, so only the latest text is searched. The state moves
// to Pozadovano only from Necinny; while a search runs it stays Bezi, and Hledej sets Pozadovano
// when it ends.
void THledani::Pozadej(const TNString& text, int32_t selektor) {
    {
        std::lock_guard l(zamek_);
        text_ = text; // our own copy
        selektor_ = selektor;
        maPozadavek_ = true;
        int32_t necinny = Necinny;
        StavHledani.compare_exchange_strong(necinny, Pozadovano);
    }
    cv_.notify_all();
}

// Uses Dispecer and returns its answer when it is set; otherwise queues the work and always
// reports true.
bool THledani::NaHlavnimVlakne(std::function<void()> prace) {
    if (Dispecer) return Dispecer(std::move(prace));
    std::lock_guard l(zamekFronty_);
    fronta_.push_back(std::move(prace));
    return true;
}

// The queue is swapped out under the lock and run unlocked, so work that queues more work cannot
// deadlock; such work runs on the next tick.
void THledani::ObsluzHodiny() {
    std::deque<std::function<void()>> prace;
    {
        std::lock_guard l(zamekFronty_);
        prace.swap(fronta_);
    }
    for (auto& p : prace)
        p();
    // The restart waits for skoncilo_, so the join does not block the main thread on a thread
    // still running.
    if (PozadavekRestartu.load() && skoncilo_.load()) {
        if (vlakno_.joinable()) vlakno_.join();
        PozadavekRestartu = false;
        Spust();
    }
}

// Wakes at least every 100 ms to recheck konec_. The request is copied and cleared under the lock,
// so one posted during Hledej is taken on the next turn. Any exception ends the loop and resets
// the state; skoncilo_ is set either way.
void THledani::Smycka() {
    try {
        for (;;) {
            TNString text;
            int32_t selektor = 0;
            {
                std::unique_lock l(zamek_);
                cv_.wait_for(l, std::chrono::milliseconds(100),
                             [&] { return konec_.load() || maPozadavek_; });
                if (konec_) break;
                if (!maPozadavek_) continue;
                text = text_;
                selektor = selektor_;
                maPozadavek_ = false;
                StavHledani = Bezi;
            }
            Hledej(text, selektor);
        }
    } catch (...) {
        // The thread ends; the clock timer starts a new one.
        StavHledani = Necinny;
        PozadavekRestartu = true;
    }
    skoncilo_ = true;
}

// The guard from ZamkniZaznamy is held only for the marking block. Progress goes out about every
// hundredth of the records. With n = 50 000, krok is 500, and hlaseno starting at -krok makes the
// very first callback report.
void THledani::Hledej(const TNString& text, int32_t selektor) {
    {
        auto zaznamy = katalog_.ZamkniZaznamy();
        try {
            const int32_t n = katalog_.Zaznamy.Pocet();
            if (ZobrazPrubeh) NaHlavnimVlakne([this, n] { ZobrazPrubeh(n); });
            const TNHledac hledac(text.View());
            const int32_t krok = std::max<int32_t>(1, n / 100);
            int32_t hlaseno = -krok;
            OznacVse(katalog_.Zaznamy, hledac, selektor, [&](int32_t hotovo) {
                if (NastavPrubeh && hotovo - hlaseno >= krok) {
                    hlaseno = hotovo;
                    NaHlavnimVlakne([this, hotovo] { NastavPrubeh(hotovo); });
                }
            });
            if (NastavPrubeh) NaHlavnimVlakne([this, n] { NastavPrubeh(n); });
        } catch (...) {
            StavHledani = Necinny;
            throw;
        }
    }
    {
        // A request that came in meanwhile is taken next.
        std::lock_guard l(zamek_);
        StavHledani = maPozadavek_ ? Pozadovano : Necinny;
    }
    NaHlavnimVlakne([this] {
        if (ZobrazPrubeh) ZobrazPrubeh(-1);
        katalog_.DokonciHledani();
        if (PoHledani) PoHledani();
    });
}

// Runs of beh records are handed out by an atomic counter to the caller and, for more than 2 *
// kBeh records, to one helper thread. Only the caller reports progress. n = 1 000 000 gives beh
// 2048; n = 500 gives beh 5 and no helper.
int32_t THledani::OznacVse(TNSeznam<TNMediaItem>& zaznamy, const TNHledac& hledac, int32_t selektor,
                           const std::function<void(int32_t)>& prubeh) {
    // Runs small enough to share the work evenly when the other core is busy with something else,
    // and a hundredth of the records at most, so that the progress bar moves on a small catalogue.
    constexpr int32_t kBeh = 2048;
    const int32_t n = zaznamy.Pocet();
    const int32_t beh = std::clamp(n / 100, 1, kBeh);
    std::atomic<int32_t> dalsi{0}, hotovo{0}, nalezeno{0};
    auto prace = [&](bool hlasit) {
        for (;;) {
            const int32_t od = dalsi.fetch_add(beh);
            if (od >= n) break;
            nalezeno += OznacNalezene(zaznamy, hledac, selektor, od, od + beh);
            // The last run may be shorter: with n = 503 and beh = 5, the run from 500 adds only 3.
            const int32_t h = hotovo.fetch_add(std::min(beh, n - od)) + std::min(beh, n - od);
            if (hlasit && prubeh) prubeh(h);
        }
    };
    std::thread pomocnik;
    // Joins the helper if prace throws on the caller, since destroying a joinable std::thread
    // calls std::terminate.
    struct Spoj {
        std::thread& t;
        ~Spoj() {
            if (t.joinable()) t.join();
        }
    } spoj{pomocnik};
    if (n > 2 * kBeh) {
        try {
            pomocnik = std::thread(prace, false);
        } catch (const std::system_error&) {
            // Alone, then.
        }
    }
    prace(true);
    if (pomocnik.joinable()) pomocnik.join();
    // The helper may have done the last runs (or all of them on a busy machine).
    if (prubeh) prubeh(hotovo.load());
    return nalezeno.load();
}
