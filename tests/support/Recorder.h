/*
 * Declares a test double that implements the window, main-window and dispatcher seams at once.
 * Calls that only show something are recorded in public members: messages, focus requests,
 * dialogs, pages and main-window calls in order; menu check marks and timers by name, keeping
 * their last state; and the last status text, action, titles and flags. Calls that need an answer
 * draw from private FIFO queues that a test fills through the set* scripts before running the code
 * under test. The busy cursor is kept as a counter whose peak shows how deeply busy sections
 * nested.
 */
#pragma once
// Stands in for the windows in tests: scripts the answers and the file choices, and keeps every
// message, dialog, page, menu check mark, timer and main-window call.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/seam/Seam.h"

// One message as it was passed. Both strings hold raw windows-1250 bytes, so the UTF-8 accessors
// are what tests compare against literals.
struct ZaznamZpravy {
    std::string text;    // windows-1250, as shown
    std::string titulek; // windows-1250
    seam::Ikona ikona;
    seam::Tlacitka tlacitka;
    std::string TextUtf8() const;
    std::string TitulekUtf8() const;
};

// The arguments of one page opening. The scripted action receives a reference to the copy stored
// in stranky.
struct ZaznamStranky {
    std::string stranka;
    int32_t index;
    int32_t argument;
};

class Recorder : public seam::IOkna, public seam::IHlavniOkno, public seam::IDispecer {
  public:
    Recorder();
    ~Recorder() override;

    // IOkna
    seam::Odpoved Zprava(std::string_view text, std::string_view titulek, seam::Ikona ikona,
                         seam::Tlacitka tlacitka) override;
    void Zamer(std::string_view ovladac) override { fokus.emplace_back(ovladac); }
    // Each on adds one and each off subtracts one; the count is not clamped. Example: on, on, off,
    // off leaves kurzor at 0 and maxKurzor at 2. An unmatched off drives kurzor below zero.
    void Zaneprazdneno(bool zapnout) override {
        kurzor += zapnout ? 1 : -1;
        maxKurzor = std::max(maxKurzor, kurzor);
    }
    std::optional<seam::VybranySoubor> VyberSoubor(const seam::DialogSouboru& d) override;
    std::optional<std::string> VyberSlozku(std::string_view titulek, const std::string& slozka) override;
    bool OtevriStranku(std::string_view stranka, int32_t index, int32_t argument) override;

    // IHlavniOkno
    void ObnovSeznam() override { volani.emplace_back("ObnovSeznam"); }
    void ObnovNahled() override { volani.emplace_back("ObnovNahled"); }
    // Only the last status text is kept.
    void NastavStavovyText(std::string_view text) override { stavovyText = text; }
    // The third argument is ignored.
    void NastavAkci(std::string_view text, bool viditelna, int32_t) override {
        akce = text;
        akceViditelna = viditelna;
    }
    void NastavVerzi(bool viditelna) override { verzeViditelna = viditelna; }
    void NastavOnline(bool pripojeno, bool viditelne) override {
        online = pripojeno;
        onlineViditelne = viditelne;
    }
    // The index is joined to the call name in a single string, so Pocet can count an exact call
    // such as "ZobrazInformaci 3".
    void ZobrazInformaci(int32_t index) override {
        volani.push_back("ZobrazInformaci " + std::to_string(index));
    }
    void SkryjInformace() override { volani.emplace_back("SkryjInformace"); }
    // Keeps only the last state per menu item; Zaskrtnuto reads it back.
    void ZaskrtniMenu(std::string_view polozka, bool zaskrtnuto) override {
        menu[std::string(polozka)] = zaskrtnuto;
    }
    void NastavTitulky(std::string_view okno, std::string_view nadpis) override {
        titulekOkna = okno;
        nadpisOkna = nadpis;
    }
    void ZobrazStranku(std::string_view stranka) override {
        volani.push_back("ZobrazStranku " + std::string(stranka));
    }
    void AktivujNastaveni() override { volani.emplace_back("AktivujNastaveni"); }
    void PrepocitejRozlozeni() override { volani.emplace_back("PrepocitejRozlozeni"); }

    // IDispecer
    bool NaHlavnimVlakne(const std::function<void()>& prace) override;
    // Keeps only the last on/off state per timer name.
    void Casovac(std::string_view nazev, bool zapnout) override { casovace[std::string(nazev)] = zapnout; }

    // Scripts: the next answer of a question, the next file chosen (nullopt = cancel), the next
    // folder, and what the next page does (its result; the action runs while the page is open).
    void setNextAnswer(seam::Odpoved o) { odpovedi_.push_back(o); }
    // The filter index defaults to 1 when a test names only the path.
    void setNextFileName(std::optional<std::string> cesta, int32_t indexFiltru = 1);
    void setNextFolder(std::optional<std::string> cesta) { slozky_.push_back(std::move(cesta)); }
    // The action runs while the page counts as open and its return value becomes the page's
    // result.
    void setNextPage(std::function<bool(const ZaznamStranky&)> akce) { stranky_.push_back(std::move(akce)); }

    // False both for items never touched and for items last unchecked.
    bool Zaskrtnuto(const std::string& polozka) const {
        auto it = menu.find(polozka);
        return it != menu.end() && it->second;
    }
    // Counts exact string matches, so "ZobrazInformaci" alone matches none of the entries that
    // carry an index.
    size_t Pocet(const std::string& volani_) const {
        return size_t(std::count(volani.begin(), volani.end(), volani_));
    }

    std::vector<ZaznamZpravy> zpravy;
    std::vector<std::string> fokus;
    std::vector<seam::DialogSouboru> dialogy;
    std::vector<ZaznamStranky> stranky;
    std::vector<std::string> volani;
    std::map<std::string, bool> menu;
    std::map<std::string, bool> casovace;
    std::string stavovyText, akce, titulekOkna, nadpisOkna;
    bool akceViditelna = false, verzeViditelna = false, online = false, onlineViditelne = false;
    // Current nesting of busy sections; maxKurzor is its highest value so far.
    int kurzor = 0;
    int maxKurzor = 0;
    bool zavira = false; // the dispatcher refuses work, as when the program closes

  private:
    // Script queues, consumed front first; an empty queue selects the fallback answer in
    // Recorder.cpp.
    std::deque<seam::Odpoved> odpovedi_;
    std::deque<std::optional<seam::VybranySoubor>> soubory_;
    std::deque<std::optional<std::string>> slozky_;
    std::deque<std::function<bool(const ZaznamStranky&)>> stranky_;
    // What the seam setters returned in the constructor, restored by the destructor.
    seam::IOkna* predchozi_ = nullptr;
    seam::IHlavniOkno* predchoziOkno_ = nullptr;
    seam::IDispecer* predchoziDispecer_ = nullptr;
};
