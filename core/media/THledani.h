#pragma once
// The search thread: marks the records whose texts contain the search text, then hands the
// result to the main thread. The request state is shared through atomics; the text is handed
// over as a copy. While the search walks the records it holds the catalogue's record lock, so
// commands that add, remove, reorder or write records wait for it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/types/TNString.h"

class TNMediaList;
class TNMediaItem;
class TNHledac;
template <class Item> class TNSeznam;

class THledani {
  public:
    enum Stav : int32_t { Necinny = 0, Pozadovano = 1, Bezi = 2 };

    explicit THledani(TNMediaList& katalog);
    ~THledani();
    THledani(const THledani&) = delete;
    THledani& operator=(const THledani&) = delete;

    void Spust();
    // Ends the thread and waits for it.
    void Ukonci();

    // Main thread: asks for a search (after TNMediaList::ZacniHledani). When a search runs, the
    // request is taken after it ends.
    void Pozadej(const TNString& text, int32_t selektor);

    std::atomic<int32_t> StavHledani{Necinny};
    // Set when the thread ended through an unexpected error; the clock timer restarts it.
    std::atomic<bool> PozadavekRestartu{false};

    // Runs work on the main thread; false when refused (the program is closing). By default the
    // work waits in a queue that ObsluzHodiny runs.
    std::function<bool(std::function<void()>)> Dispecer;

    // Window side, always called on the main thread through the dispatcher.
    // Shows the progress bar with the range 0..maximum; -1 hides it.
    std::function<void(int32_t maximum)> ZobrazPrubeh;
    std::function<void(int32_t pozice)> NastavPrubeh;
    // After the data side of the end (tab 3 current and rebuilt): refresh the list and focus it.
    std::function<void()> PoHledani;

    // The clock timer (main thread): runs queued work and restarts a thread that failed.
    void ObsluzHodiny();
    bool VlaknoBezi() const { return vlakno_.joinable() && !skoncilo_.load(); }

    // Sets every record's found flag as OznacNalezene does, on the calling thread and a helper
    // (both cores), which take runs of records in turn. prubeh(records done) is called on the
    // calling thread. Returns how many were found.
    static int32_t OznacVse(TNSeznam<TNMediaItem>& zaznamy, const TNHledac& hledac, int32_t selektor,
                            const std::function<void(int32_t)>& prubeh = {});

  private:
    void Smycka();
    void Hledej(const TNString& text, int32_t selektor);
    bool NaHlavnimVlakne(std::function<void()> prace);

    TNMediaList& katalog_;
    std::thread vlakno_;
    std::atomic<bool> konec_{false};
    std::atomic<bool> skoncilo_{false};

    std::mutex zamek_;
    std::condition_variable cv_;
    bool maPozadavek_ = false;
    TNString text_;
    int32_t selektor_ = 0;

    std::mutex zamekFronty_;
    std::deque<std::function<void()>> fronta_;
};
