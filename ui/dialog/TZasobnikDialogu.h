#pragma once
// The stack of open universal dialogs: each is modal on the one below it, up to 32 deep.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

class TfrmUnidlg;
class QWidget;

class TZasobnikDialogu {
  public:
    static constexpr int kMax = 32;

    std::array<TfrmUnidlg*, kMax> frmUnidlg{};
    int Hloubka = 0;
    // The main window: the owner of the first dialog.
    QWidget* HlavniOkno = nullptr;
    // Stores the main window's own values (size, place, preview) into the settings, for a page
    // that writes the settings file at once.
    std::function<void()> UlozHodnotyOkna;

    // Opens a dialog on the page and returns when it is gone; true when it closed by saving.
    bool UniDialog(std::string_view stranka, int32_t index, int32_t argument);
    TfrmUnidlg* Horni() const { return Hloubka > 0 ? frmUnidlg[size_t(Hloubka - 1)] : nullptr; }

    static TZasobnikDialogu& Globalni();
};

// What the small pages hand back to their caller.
struct TVysledkyDialogu {
    int32_t TypZaznamu = 0; // "PridatZaznam": 1-3, 0 = closed without a choice
};
TVysledkyDialogu& VysledkyDialogu();
