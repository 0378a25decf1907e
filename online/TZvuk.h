#pragma once
// The sound thread: keeps the sounds in memory and plays the requested one without waiting.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/TNGlobal.h"

class TZvuk : public TNGlobal::Vlakno {
  public:
    static constexpr int32_t kPocetSlotu = 10;
    using Prehravac = std::function<void(std::shared_ptr<const std::string>)>;

    // Slot 0 is "Sounds/info.wav" of the program folder; the player defaults to the platform's.
    explicit TZvuk(std::string slozkaProgramu, Prehravac prehravac = {});
    ~TZvuk() override;
    void Spust();
    void Ukonci() override;

    // -1 nothing; a request made while another is pending replaces it.
    std::atomic<int32_t> Pozadovano{-1};
    std::atomic<bool> Povoleno{true};
    std::array<std::atomic<bool>, kPocetSlotu> PovolenySlot;

  private:
    void Smycka();
    std::string slozka_;
    Prehravac prehravac_;
    std::array<std::shared_ptr<const std::string>, kPocetSlotu> zvuky_;
    std::thread vlakno_;
    std::atomic<bool> stop_{false};
};
