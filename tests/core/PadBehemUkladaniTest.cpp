#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/io/Soubor.h"
#include "core/media/TNMediaList.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
// The file image of a catalogue of 20,000 records (about 9 MB), the same for the same variant.
std::string ObrazKatalogu(const std::string& varianta) {
    TNDatumCas pevny;
    pevny.Nastav(16, 12, 2026, 14, 0, 0);
    TNMediaList m;
    m.Vytvoreno = pevny;
    m.Nazev.Nastav("Katalog " + varianta);
    for (int i = 0; i < 20000; ++i) {
        TNMediaItem& z = m.Zaznamy[m.Pridej(TypAudio + i % 3)];
        z.Vytvoreno = z.Zmeneno = pevny;
        z.Nazev.Nastav(varianta + " zaznam " + std::to_string(i));
        z.PuvodniNazev.Nastav("Original title " + std::to_string(i * 7919 % 100003));
        z.Poznamka.Nastav(std::string(size_t(40 + i % 90), char('a' + i % 26)));
        z.Popis.Nastav(std::string(size_t(100 + i % 200), char('A' + (i + varianta.size()) % 26)));
    }
    return m.ZapisData(pevny);
}

struct Beh {
    bool zapisZacal = false; // the helper reported "W"
    bool dokoncen = false;   // and "D"
    double sekundZapisu = 0; // from "W" to "D"
};

// Runs the helper saving the image `obraz` to `cil`; kills it `zabit` after the write started
// (never when nullopt).
Beh Spust(const std::string& cil, const std::string& obraz, std::optional<std::chrono::microseconds> zabit) {
    int roura[2];
    if (::pipe(roura) != 0) return {};
    // posix_spawn: no copy of the test's large address space for every run.
    posix_spawn_file_actions_t akce;
    posix_spawn_file_actions_init(&akce);
    posix_spawn_file_actions_adddup2(&akce, roura[1], 1);
    posix_spawn_file_actions_addclose(&akce, roura[0]);
    std::string program = KATALIX_UKLADANI_KATALOGU, a1 = cil, a2 = obraz;
    char* argv[] = {program.data(), a1.data(), a2.data(), nullptr};
    pid_t pid = -1;
    const int chyba = ::posix_spawn(&pid, program.c_str(), &akce, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&akce);
    if (chyba != 0) {
        ::close(roura[0]);
        ::close(roura[1]);
        return {};
    }
    ::close(roura[1]);
    Beh b;
    char c = 0;
    if (::read(roura[0], &c, 1) == 1 && c == 'W') {
        b.zapisZacal = true;
        const auto start = std::chrono::steady_clock::now();
        if (zabit) {
            const auto konec = start + *zabit;
            // Sleep most of the way, then wait precisely.
            if (*zabit > std::chrono::milliseconds(2))
                std::this_thread::sleep_until(konec - std::chrono::milliseconds(1));
            while (std::chrono::steady_clock::now() < konec) {
            }
            ::kill(pid, SIGKILL);
        }
        if (::read(roura[0], &c, 1) == 1 && c == 'D') {
            b.dokoncen = true;
            b.sekundZapisu = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    ::close(roura[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return b;
}

std::string Obsah(const std::string& cesta) {
    std::string data;
    NactiCelySoubor(cesta, data);
    return data;
}

// A killed process loses nothing the kernel already holds, so a memory file system shows the same
// outcomes as a disk and keeps the campaign short; without one, the usual temporary folder.
struct Slozka {
    std::string cesta;
    std::optional<TempDir> nahradni;
    Slozka() {
        std::string vzor = "/dev/shm/katalix-pad-XXXXXX";
        if (::mkdtemp(vzor.data())) {
            cesta = vzor;
        } else {
            nahradni.emplace();
            cesta = nahradni->path();
        }
    }
    ~Slozka() {
        std::error_code ec;
        if (!nahradni) fs::remove_all(cesta, ec);
    }
    std::string operator/(std::string_view jmeno) const { return cesta + "/" + std::string(jmeno); }
};

int Docasnych(const std::string& slozka, bool jenNeprazdne) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(slozka))
        if (e.path().filename().string().find(".ktxtmp-") != std::string::npos &&
            (!jenNeprazdne || e.file_size() > 0))
            ++n;
    return n;
}
} // namespace

// A save killed at any moment of its write leaves the previous file or the new one, byte for
// byte, and the temporary file it left is removed by the next save into that folder.
TEST(PadBehemUkladani, KilledSaveLeavesThePreviousOrTheNewFile) {
    Slozka d, obrazy;
    const std::string cil = d / "katalog.dtb";
    const std::string stary = ObrazKatalogu("stary"), novy = ObrazKatalogu("novy");
    ASSERT_TRUE(stary != novy);
    WriteFile(obrazy / "novy", novy);

    // The write's duration, from a few complete saves.
    double trvani = 0;
    for (int i = 0; i < 3; ++i) {
        WriteFile(cil, stary);
        const Beh b = Spust(cil, obrazy / "novy", std::nullopt);
        ASSERT_TRUE(b.dokoncen);
        trvani = std::max(trvani, b.sekundZapisu);
    }
    ASSERT_TRUE(Obsah(cil) == novy);

    std::mt19937 nahoda(20261216);
    std::uniform_real_distribution<double> kdy(0.0, trvani * 1.15);
    int puvodnich = 0, novych = 0, uprostred = 0;
    for (int pokus = 0; pokus < 80; ++pokus) {
        WriteFile(cil, stary);
        const auto zpozdeni = std::chrono::microseconds(int64_t(kdy(nahoda) * 1e6));
        const Beh b = Spust(cil, obrazy / "novy", zpozdeni);
        ASSERT_TRUE(b.zapisZacal);
        const std::string obsah = Obsah(cil);
        SCOPED_TRACE("kill after " + std::to_string(zpozdeni.count()) + " us");
        if (obsah == stary) {
            ++puvodnich;
        } else {
            ASSERT_EQ(obsah.size(), novy.size());
            ASSERT_TRUE(obsah == novy);
            ++novych;
        }
        if (Docasnych(d.cesta, true) > 0) ++uprostred;
    }
    std::printf("kills: %d left the previous file, %d the new one, %d in the middle of the write (%.0f ms)\n",
                puvodnich, novych, uprostred, trvani * 1000);
    // The kills fell before, during and after the write.
    EXPECT_GT(puvodnich, 0);
    EXPECT_GT(novych, 0);
    EXPECT_GT(uprostred, 0);

    ASSERT_TRUE(Spust(cil, obrazy / "novy", std::nullopt).dokoncen);
    // A kill between creating the temporary file and its first byte leaves it empty, and the next
    // save leaves an empty one alone for ten seconds (it may be another save that has not locked
    // it yet); every other leftover must be gone.
    EXPECT_EQ(Docasnych(d.cesta, true), 0);
    EXPECT_LE(Docasnych(d.cesta, false), 1);
    EXPECT_TRUE(Obsah(cil) == novy);
}
