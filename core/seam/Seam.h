#pragma once
// What the layers below the windows need from the windows. The windows implement these
// interfaces; tests implement them with a recorder. Texts are windows-1250 bytes.

#include <string>
#include <string_view>

namespace seam {

enum class Ikona { Zadna, Informace, Varovani, Chyba, Otazka };
enum class Tlacitka { Ok, AnoNe, AnoNeZrusit, OkZrusit };
enum class Odpoved { Ok, Ano, Ne, Zrusit };

class IOkna {
public:
    virtual ~IOkna() = default;
    // A modal message box; returns the button the user chose.
    virtual Odpoved Zprava(std::string_view text, std::string_view titulek, Ikona ikona, Tlacitka tlacitka) = 0;
    // Asks the windows to put the focus into the named control after a message.
    virtual void Zamer(std::string_view ovladac) { (void)ovladac; }
    // The busy (hourglass) cursor; calls nest.
    virtual void Zaneprazdneno(bool zapnout) { (void)zapnout; }
};

// Answers every question with its safe default and shows nothing: for tools without windows.
class TicheOkno final : public IOkna {
public:
    Odpoved Zprava(std::string_view, std::string_view, Ikona, Tlacitka t) override {
        return (t == Tlacitka::Ok || t == Tlacitka::OkZrusit) ? Odpoved::Ok
               : t == Tlacitka::AnoNeZrusit                  ? Odpoved::Zrusit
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
inline IOkna& Okna() { return *AktualniOknoPtr(); }
// Installs the implementation (nullptr restores the silent one); returns the previous one.
inline IOkna* NastavOkna(IOkna* okna) {
    IOkna* predchozi = AktualniOknoPtr();
    AktualniOknoPtr() = okna ? okna : &Tiche();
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
