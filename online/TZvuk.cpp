/*
 * Loads the sounds on its own thread, then every 100 ms takes the pending slot request and hands
 * that slot's bytes to the player when sound is on both overall and for that slot; Ukonci sets the
 * stop flag and joins the thread.
 */
#include "online/TZvuk.h"

#include <chrono>

#include "core/io/Soubor.h"
#include "platform/Zvuk.h"

TZvuk::TZvuk(std::string slozkaProgramu, Prehravac prehravac)
    : slozka_(std::move(slozkaProgramu)),
      prehravac_(prehravac ? std::move(prehravac) : Prehravac(PrehrajWav)) {
    for (auto& p : PovolenySlot)
        p = true;
}

TZvuk::~TZvuk() {
    Ukonci();
}

void TZvuk::Spust() {
    if (!vlakno_.joinable()) vlakno_ = std::thread([this] { Smycka(); });
}

void TZvuk::Ukonci() {
    stop_ = true;
    if (vlakno_.joinable()) vlakno_.join();
}

void TZvuk::Smycka() {
    // Only slot 0 names a file; the other entries stay null and are skipped, so their slots stay
    // empty and requests for them play nothing.
    const char* soubory[kPocetSlotu] = {"Sounds/info.wav"};
    for (int32_t i = 0; i < kPocetSlotu; ++i) {
        if (!soubory[i]) continue;
        auto data = std::make_shared<std::string>();
        // A sound that cannot be read leaves its slot empty: the program stays silent.
        if (NactiCelySoubor(slozka_ + soubory[i], *data, 16u << 20) == VysledekCteni::Ok && !data->empty())
            zvuky_[size_t(i)] = std::move(data);
    }
    while (!stop_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (stop_.load()) break;
        // exchange reads the request and clears it in one step, so each request is taken at most
        // once.
        const int32_t slot = Pozadovano.exchange(-1);
        if (slot >= 0 && slot < kPocetSlotu && zvuky_[size_t(slot)] && Povoleno.load() &&
            PovolenySlot[size_t(slot)].load())
            prehravac_(zvuky_[size_t(slot)]);
    }
    for (auto& z : zvuky_)
        z.reset();
    // Requests left pending when the loop ends are dropped.
    Pozadovano = -1;
}
