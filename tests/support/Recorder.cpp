/*
 * Implements the recording test double. The constructor installs the object as the window,
 * main-window and dispatcher seams and keeps whatever each setter returned; the destructor hands
 * those back, so recorders only unwind correctly when destroyed in reverse order of creation. Each
 * call that needs an answer first appends what it was asked to a public log, then takes the front
 * of the matching scripted queue. When that queue is empty it falls back: a message gets the
 * answer of seam::Tiche, a file or folder dialog gets nullopt, and a page gets false.
 */
#include "support/Recorder.h"

#include "core/text/Cp1250.h"

// Messages are stored in windows-1250 as they were passed; DoUtf8 converts them back so tests can
// compare against UTF-8 literals.
std::string ZaznamZpravy::TextUtf8() const {
    return DoUtf8(text);
}
std::string ZaznamZpravy::TitulekUtf8() const {
    return DoUtf8(titulek);
}

Recorder::Recorder() {
    predchozi_ = seam::NastavOkna(this);
    predchoziOkno_ = seam::NastavHlavniOkno(this);
    predchoziDispecer_ = seam::NastavDispecer(this);
}

Recorder::~Recorder() {
    seam::NastavOkna(predchozi_);
    seam::NastavHlavniOkno(predchoziOkno_);
    seam::NastavDispecer(predchoziDispecer_);
}

seam::Odpoved Recorder::Zprava(std::string_view text, std::string_view titulek, seam::Ikona ikona,
                               seam::Tlacitka tlacitka) {
    // Logged before any answer is chosen, so scripted and unscripted messages both appear in
    // zpravy, in call order.
    zpravy.push_back({std::string(text), std::string(titulek), ikona, tlacitka});
    if (!odpovedi_.empty()) {
        const auto o = odpovedi_.front();
        odpovedi_.pop_front();
        return o;
    }
    // With no scripted answer left, the message is answered by a fresh seam::Tiche, the same way
    // as when no recorder is installed.
    return seam::Tiche().Zprava(text, titulek, ikona, tlacitka);
}

// nullopt queues a cancelled dialog; a path queues a choice together with the filter index the
// dialog reports.
void Recorder::setNextFileName(std::optional<std::string> cesta, int32_t indexFiltru) {
    if (cesta)
        soubory_.push_back(seam::VybranySoubor{std::move(*cesta), indexFiltru});
    else
        soubory_.push_back(std::nullopt);
}

std::optional<seam::VybranySoubor> Recorder::VyberSoubor(const seam::DialogSouboru& d) {
    dialogy.push_back(d);
    if (soubory_.empty()) return std::nullopt; // an unscripted dialog is cancelled
    // Scripts are used front first, each one once.
    auto s = std::move(soubory_.front());
    soubory_.pop_front();
    return s;
}

// Folder dialogs are logged as DialogSouboru with only the title and folder filled in, so they
// share the dialogy log with file dialogs in call order.
std::optional<std::string> Recorder::VyberSlozku(std::string_view titulek, const std::string& slozka) {
    seam::DialogSouboru d;
    d.titulek = titulek;
    d.slozka = slozka;
    dialogy.push_back(d);
    if (slozky_.empty()) return std::nullopt;
    auto s = std::move(slozky_.front());
    slozky_.pop_front();
    return s;
}

bool Recorder::OtevriStranku(std::string_view stranka, int32_t index, int32_t argument) {
    stranky.push_back({std::string(stranka), index, argument});
    if (stranky_.empty()) return false; // an unscripted page is closed without confirming
    auto akce = std::move(stranky_.front());
    stranky_.pop_front();
    // The action receives the record just logged. A queued empty std::function counts as closing
    // the page without confirming.
    return akce ? akce(stranky.back()) : false;
}

// The work runs at once on the calling thread; the result tells the caller whether it ran at all.
bool Recorder::NaHlavnimVlakne(const std::function<void()>& prace) {
    if (zavira) return false;
    prace();
    return true;
}
