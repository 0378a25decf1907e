#pragma once
// Stands in for the windows in tests: scripts the answers and keeps every message shown.

#include <deque>
#include <string>
#include <vector>

#include "core/seam/Seam.h"

struct ZaznamZpravy {
    std::string text;    // windows-1250, as shown
    std::string titulek; // windows-1250
    seam::Ikona ikona;
    seam::Tlacitka tlacitka;
    std::string TextUtf8() const;
    std::string TitulekUtf8() const;
};

class Recorder : public seam::IOkna {
public:
    Recorder() { predchozi_ = seam::NastavOkna(this); }
    ~Recorder() override { seam::NastavOkna(predchozi_); }

    seam::Odpoved Zprava(std::string_view text, std::string_view titulek, seam::Ikona ikona,
                         seam::Tlacitka tlacitka) override;
    void Zamer(std::string_view ovladac) override { fokus.emplace_back(ovladac); }
    void Zaneprazdneno(bool zapnout) override { kurzor += zapnout ? 1 : -1; maxKurzor = std::max(maxKurzor, kurzor); }

    void setNextAnswer(seam::Odpoved o) { odpovedi_.push_back(o); }

    std::vector<ZaznamZpravy> zpravy;
    std::vector<std::string> fokus;
    int kurzor = 0;
    int maxKurzor = 0;

private:
    std::deque<seam::Odpoved> odpovedi_;
    seam::IOkna* predchozi_ = nullptr;
};
