#pragma once
// What the layers below the windows need from the windows. The windows implement these
// interfaces; tests implement them with a recorder. Texts are windows-1250 bytes; paths are
// native (UTF-8) strings.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace seam {

enum class Ikona { Zadna, Informace, Varovani, Chyba, Otazka };
enum class Tlacitka { Ok, AnoNe, AnoNeZrusit, OkZrusit };
enum class Odpoved { Ok, Ano, Ne, Zrusit };

// A file dialog as the application asks for it.
struct DialogSouboru {
    bool ulozit = false; // save dialog (asks before overwriting) or open dialog
    std::string titulek; // windows-1250
    std::string filtr;   // "Popis|*.ext|Popis|*.*", windows-1250
    std::string pripona; // default extension without the dot
    std::string navrh;   // proposed file name (no folder)
    std::string slozka;  // start folder; empty = the dialog's own choice
};

struct VybranySoubor {
    std::string cesta;       // full path of the chosen file
    int32_t indexFiltru = 1; // 1-based, as the dialog reports it
};

class IOkna {
  public:
    virtual ~IOkna() = default;
    // A modal message box; returns the button the user chose.
    virtual Odpoved Zprava(std::string_view text, std::string_view titulek, Ikona ikona,
                           Tlacitka tlacitka) = 0;
    // Asks the windows to put the focus into the named control after a message.
    virtual void Zamer(std::string_view ovladac) { (void)ovladac; }
    // The busy (hourglass) cursor; calls nest.
    virtual void Zaneprazdneno(bool zapnout) { (void)zapnout; }
    // The open or save dialog; nothing when the user cancelled.
    virtual std::optional<VybranySoubor> VyberSoubor(const DialogSouboru& d) {
        (void)d;
        return std::nullopt;
    }
    // The folder dialog; nothing when the user cancelled.
    virtual std::optional<std::string> VyberSlozku(std::string_view titulek, const std::string& slozka) {
        (void)titulek;
        (void)slozka;
        return std::nullopt;
    }
    // Opens the universal dialog modally on the named page; true when the page was confirmed.
    virtual bool OtevriStranku(std::string_view stranka, int32_t index, int32_t argument) {
        (void)stranka;
        (void)index;
        (void)argument;
        return false;
    }
};

// Object names of the main window's menu items that the application checks and unchecks.
namespace menu {
inline constexpr std::string_view FlashDisk = "mnuFlashDisk";
inline constexpr std::string_view ZalohovaniDB = "mnuPovolitZalohovaniDB";
inline constexpr std::string_view ZalohovaniKontaktu = "mnuPovolitZalohovaniKontaktu";
inline constexpr std::string_view Zvuk = "mnuPovolitZvuk";
inline constexpr std::string_view Aktualizace = "mnuPovolitAutomatickouAktualizaci";
} // namespace menu

// The main window's operations that the application drives.
class IHlavniOkno {
  public:
    virtual ~IHlavniOkno() = default;
    // Rebuilds the catalogue list of the current tab (ObnovSeznam) and the preview.
    virtual void ObnovSeznam() {}
    virtual void ObnovNahled() {}
    // Status bar: the current tab's text, the action, the version panel, the on-line state.
    virtual void NastavStavovyText(std::string_view text) { (void)text; }
    virtual void NastavAkci(std::string_view text, bool viditelna, int32_t ikona) {
        (void)text;
        (void)viditelna;
        (void)ikona;
    }
    virtual void NastavVerzi(bool viditelna) { (void)viditelna; }
    virtual void NastavOnline(bool pripojeno, bool viditelne) {
        (void)pripojeno;
        (void)viditelne;
    }
    // Information bar: show a queued entry (-2 the newest) or hide the bar.
    virtual void ZobrazInformaci(int32_t index) { (void)index; }
    virtual void SkryjInformace() {}
    virtual void ZaskrtniMenu(std::string_view polozka, bool zaskrtnuto) {
        (void)polozka;
        (void)zaskrtnuto;
    }
    // The window caption and the heading over the side panel.
    virtual void NastavTitulky(std::string_view titulekOkna, std::string_view nadpis) {
        (void)titulekOkna;
        (void)nadpis;
    }
    // Shows a page of the main notebook ("KatalixDVD").
    virtual void ZobrazStranku(std::string_view stranka) { (void)stranka; }
    // Applies the settings to the window (AktivujNastaveni).
    virtual void AktivujNastaveni() {}
    // Re-runs the resize handlers of the preview, search, filter and list panels.
    virtual void PrepocitejRozlozeni() {}
    // Shows only these records in the tab " Databáze ", as the side panel's filter does (a click
    // on a chart of the statistics); the text names the selection (windows-1250).
    virtual void ZobrazVyber(const std::vector<int32_t>& id, std::string_view popis) {
        (void)id;
        (void)popis;
    }
};

// The main-thread dispatcher and the main window's timers.
class IDispecer {
  public:
    virtual ~IDispecer() = default;
    // Runs the work on the main thread and waits for it; false when refused (the program closes).
    virtual bool NaHlavnimVlakne(const std::function<void()>& prace) {
        prace();
        return true;
    }
    // Enables or disables a timer of the main window by name ("timerHeslo", "timerStart" ...).
    virtual void Casovac(std::string_view nazev, bool zapnout) {
        (void)nazev;
        (void)zapnout;
    }
};

// Answers every question with its safe default and shows nothing: for tools without windows.
class TicheOkno final : public IOkna {
  public:
    Odpoved Zprava(std::string_view, std::string_view, Ikona, Tlacitka t) override {
        return (t == Tlacitka::Ok || t == Tlacitka::OkZrusit) ? Odpoved::Ok
               : t == Tlacitka::AnoNeZrusit                   ? Odpoved::Zrusit
                                                              : Odpoved::Ne;
    }
};

inline TicheOkno& Tiche() {
    static TicheOkno tiche;
    return tiche;
}
inline IOkna*& AktualniOknoPtr() {
    static IOkna* aktualni = &Tiche();
    return aktualni;
}
inline IOkna& Okna() {
    return *AktualniOknoPtr();
}
// Installs the implementation (nullptr restores the silent one); returns the previous one.
inline IOkna* NastavOkna(IOkna* okna) {
    IOkna* predchozi = AktualniOknoPtr();
    AktualniOknoPtr() = okna ? okna : &Tiche();
    return predchozi;
}

inline IHlavniOkno& ZadneHlavniOkno() {
    static IHlavniOkno nic;
    return nic;
}
inline IHlavniOkno*& AktualniHlavniOknoPtr() {
    static IHlavniOkno* aktualni = &ZadneHlavniOkno();
    return aktualni;
}
inline IHlavniOkno& HlavniOkno() {
    return *AktualniHlavniOknoPtr();
}
inline IHlavniOkno* NastavHlavniOkno(IHlavniOkno* okno) {
    IHlavniOkno* predchozi = AktualniHlavniOknoPtr();
    AktualniHlavniOknoPtr() = okno ? okno : &ZadneHlavniOkno();
    return predchozi;
}

// Without windows the work runs at once on the calling thread.
inline IDispecer& PrimyDispecer() {
    static IDispecer primy;
    return primy;
}
inline IDispecer*& AktualniDispecerPtr() {
    static IDispecer* aktualni = &PrimyDispecer();
    return aktualni;
}
inline IDispecer& Dispecer() {
    return *AktualniDispecerPtr();
}
inline IDispecer* NastavDispecer(IDispecer* d) {
    IDispecer* predchozi = AktualniDispecerPtr();
    AktualniDispecerPtr() = d ? d : &PrimyDispecer();
    return predchozi;
}

// Shorthands for the documented message kinds.
inline void Chyba(std::string_view text, std::string_view fokus = {}) {
    Okna().Zprava(text, "Chyba", Ikona::Chyba, Tlacitka::Ok);
    if (!fokus.empty()) Okna().Zamer(fokus);
}
inline void Informace(std::string_view text, std::string_view titulek) {
    Okna().Zprava(text, titulek, Ikona::Informace, Tlacitka::Ok);
}
inline bool Otazka(std::string_view text, std::string_view titulek) {
    return Okna().Zprava(text, titulek, Ikona::Otazka, Tlacitka::AnoNe) == Odpoved::Ano;
}

class BusyCursor {
  public:
    BusyCursor() { Okna().Zaneprazdneno(true); }
    ~BusyCursor() { Okna().Zaneprazdneno(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace seam
