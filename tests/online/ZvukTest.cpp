// The sound thread: plays the requested sound from memory, only when enabled; silent without the
// file or a sound device.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "OnlineSupport.h"
#include "online/TZvuk.h"

using namespace std::chrono_literals;

namespace {

struct Zaznam {
    std::mutex m;
    std::vector<std::string> prehrano;
    TZvuk::Prehravac Prehravac() {
        return [this](std::shared_ptr<const std::string> w) {
            std::lock_guard z(m);
            prehrano.push_back(*w);
        };
    }
    size_t Pocet() {
        std::lock_guard z(m);
        return prehrano.size();
    }
};

// Waits for the thread's next turns (it looks every 100 ms).
void Pockej() {
    std::this_thread::sleep_for(350ms);
}

} // namespace

TEST(Zvuk, TheRequestedSoundIsPlayedFromMemoryWhenEnabled) {
    // The program folder of the build holds the generated sound.
    const std::string wav = ReadFile(std::string(KATALIX_PROGRAM_DIR) + "/Sounds/info.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");

    Zaznam z;
    TZvuk t(std::string(KATALIX_PROGRAM_DIR) + "/", z.Prehravac());
    t.Spust();
    t.Pozadovano = 0;
    Pockej();
    ASSERT_EQ(z.Pocet(), 1u);
    EXPECT_EQ(z.prehrano[0], wav);
    EXPECT_EQ(t.Pozadovano, -1);
    // Disabled, a disabled slot, an empty slot or an invalid one: nothing, and the request is gone.
    t.Povoleno = false;
    t.Pozadovano = 0;
    Pockej();
    t.Povoleno = true;
    t.PovolenySlot[0] = false;
    t.Pozadovano = 0;
    Pockej();
    t.PovolenySlot[0] = true;
    for (int32_t slot : {1, 10, -5}) {
        t.Pozadovano = slot;
        Pockej();
    }
    EXPECT_EQ(z.Pocet(), 1u);
    EXPECT_EQ(t.Pozadovano, -1);
    // Enabled again: at once.
    t.Pozadovano = 0;
    Pockej();
    EXPECT_EQ(z.Pocet(), 2u);
    t.Ukonci();
}

TEST(Zvuk, WithoutTheFileTheProgramStaysSilent) {
    TempDir program;
    Zaznam z;
    TZvuk t(program.path() + "/", z.Prehravac());
    t.Spust();
    t.Pozadovano = 0;
    Pockej();
    t.Ukonci();
    EXPECT_EQ(z.Pocet(), 0u);
}
