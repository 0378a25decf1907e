#pragma once
// The automatic update: the download state "update.dat", the signed manifest, the download in
// chunks into "Update/<version>/" and the installation at exit.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/TNGlobal.h"

struct TNSouborAktualizace {
    bool Stazeno = false;
    bool Instalovano = false;
    std::string Nazev;
    std::string Slozka; // "?" the program folder, else "\"-separated sub-folders
    int32_t Velikost = -1;
    int32_t Prijato = 0;
};

// The maker's public key (Ed25519, hex; a build setting). Tests put their own.
std::string VerejnyKlicAktualizaci();
void NastavVerejnyKlicAktualizaci(std::string hex);

class TNUpdate {
  public:
    static constexpr std::string_view kMagic = "Tarq_AutoUpdate";
    static constexpr uint16_t kVerze = 1;

    // `beziciVerze`: the running program's version; only a newer signed release is fetched and
    // installed.
    TNUpdate(std::string slozkaProgramu, int32_t beziciVerze)
        : slozka_(std::move(slozkaProgramu)), beziciVerze_(beziciVerze) {}

    int32_t NovaVerze = 0;
    bool Zahajeno = false;
    bool Dokonceno = false;
    std::string ZakladniAdresa;
    std::string SeznamSouboru, SeznamSlozek;
    std::vector<TNSouborAktualizace> Soubory;

    // "update.dat" of the program folder; a foreign or damaged file leaves the state as it was.
    bool NactiStav();
    bool UlozStav() const;
    // Downloads every file of the version; true when all are there and match the signed manifest.
    // `zavira` is checked between rounds; `indikator` shows the download mark.
    bool StahniAktualizaci(int32_t novaVerze, const std::string& zakladniAdresa,
                           const std::string& seznamSlozek, const std::string& seznamSouboru,
                           const std::string& manifest, const std::string& podpis,
                           const std::atomic<bool>& zavira);
    bool StahniSoubor(size_t index, const std::atomic<bool>& zavira);
    // Installs a complete, verified download into the program folder and removes "update.dat".
    bool DokonciAktualizaci();

    // Hooks of the thread: the download mark and the notice to fetch the version by hand.
    std::function<void(bool)> Indikator;
    std::function<void()> OznamChybu;

    std::string SouborStavu() const { return slozka_ + "update.dat"; }
    std::string SlozkaVerze() const { return slozka_ + "Update/" + std::to_string(NovaVerze) + "/"; }

  private:
    // Checks the signature, that the manifest lists exactly the files and folders of the lists, and
    // (with `soubory`) every downloaded file's size and SHA-256.
    bool Over(bool soubory) const;
    bool NactiManifest();
    std::string slozka_;
    int32_t beziciVerze_;
    std::string manifest_, podpis_;
};

// The information queue's kind for "an update to a version that is not newer was refused"; a click
// only removes it.
// The texts of the new-version notice; queued once per run.
void OznamNovouVerzi(TNGlobal& g);

inline constexpr int32_t DruhOdmitnuteAktualizace = 8;

// The update check of the update thread: true when everything is downloaded.
bool ZkontrolujAktualizaci(TNGlobal& g);
// Queues (once) and shows that a release not newer than this program was refused.
void OznamOdmitnutouAktualizaci(TNGlobal& g);

class TAktualizace : public TNGlobal::Vlakno {
  public:
    explicit TAktualizace(TNGlobal& g) : g_(g) {}
    ~TAktualizace() override { Ukonci(); }
    void Spust() {
        vlakno_ = std::thread([this] {
            try {
                ZkontrolujAktualizaci(g_);
            } catch (...) {
            }
            hotovo_ = true;
        });
    }
    void Ukonci() override {
        if (vlakno_.joinable()) vlakno_.join();
    }
    bool Hotovo() const { return hotovo_.load(); }

  private:
    TNGlobal& g_;
    std::thread vlakno_;
    std::atomic<bool> hotovo_{false};
};

// Main thread: creates the update thread once per run; false when it cannot run (the program
// folder cannot be written: the package manager updates an installed program).
bool SpustAktualizaci(TNGlobal& g);

// The install step of the close: installs a complete download. Main thread.
bool DokonciAktualizaci(TNGlobal& g);
