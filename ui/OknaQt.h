#pragma once
// The seam's window side in Qt: message boxes, the focus after a message, the busy cursor.

#include <optional>

#include "core/seam/Seam.h"

class QWidget;

class TOknaQt : public seam::IOkna {
  public:
    TOknaQt();
    ~TOknaQt() override;
    TOknaQt(const TOknaQt&) = delete;
    TOknaQt& operator=(const TOknaQt&) = delete;

    seam::Odpoved Zprava(std::string_view text, std::string_view titulek, seam::Ikona ikona,
                         seam::Tlacitka tlacitka) override;
    void Zamer(std::string_view ovladac) override;
    void Zaneprazdneno(bool zapnout) override;
    std::optional<seam::VybranySoubor> VyberSoubor(const seam::DialogSouboru& d) override;
    std::optional<std::string> VyberSlozku(std::string_view titulek, const std::string& slozka) override;
    bool OtevriStranku(std::string_view stranka, int32_t index, int32_t argument) override;

  private:
    seam::IOkna* predchozi_ = nullptr;
    int kurzor_ = 0;
};

// The application-wide part of the program's start: its name without a display name (the window
// system would append it to every caption), Qt's own Czech texts for the standard dialogs, the
// style and the guard of pasting into text controls. The program and the widget tests both start
// through it.
void NastavAplikaci();

// The window a message or a dialog belongs to: the topmost modal dialog, else the active window.
QWidget* HorniOkno();
