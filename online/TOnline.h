#pragma once
// The on-line thread: proxy detection, login, news, birthdays and the record upload.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "app/TNGlobal.h"

class TNGlobal;

// Everything that changes the catalogue, the settings, the information queue or a window is
// handed to the main thread through the dispatcher; the thread waits for it.

void PrihlasitKServeru(TNGlobal& g);
void NactiNovinky(TNGlobal& g);
// Main thread.
void ZobrazNovinky(TNGlobal& g);
// Main thread: queues today's birthdays.
void ZkontrolujNarozeniny(TNGlobal& g);
// One waiting record per call, when the pause counter allows.
void OdesliDalsiZaznam(TNGlobal& g);
// The upload request of the record at the index; empty when the index is outside the catalogue.
// Main thread (reads the record).
std::string SestavOdeslaniZaznamu(TNGlobal& g, int32_t index);

// The information queue's kind for "the server refused some uploads"; a click only removes it.
inline constexpr int32_t DruhOdmitnuteNahravani = 9;

class TOnline : public TNGlobal::Vlakno {
  public:
    explicit TOnline(TNGlobal& g);
    ~TOnline() override;
    void Spust();
    // Waits for the thread (the closing flag must be set, or the thread is told to stop).
    void Ukonci() override;
    bool Bezi() const { return bezi_.load(); }

  private:
    void Smycka();
    TNGlobal& g_;
    std::thread vlakno_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> bezi_{false};
};
