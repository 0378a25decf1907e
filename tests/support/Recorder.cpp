#include "support/Recorder.h"

#include "core/text/Cp1250.h"

std::string ZaznamZpravy::TextUtf8() const { return DoUtf8(text); }
std::string ZaznamZpravy::TitulekUtf8() const { return DoUtf8(titulek); }

seam::Odpoved Recorder::Zprava(std::string_view text, std::string_view titulek, seam::Ikona ikona,
                               seam::Tlacitka tlacitka) {
    zpravy.push_back({std::string(text), std::string(titulek), ikona, tlacitka});
    if (!odpovedi_.empty()) {
        const auto o = odpovedi_.front();
        odpovedi_.pop_front();
        return o;
    }
    return seam::Tiche().Zprava(text, titulek, ikona, tlacitka);
}
