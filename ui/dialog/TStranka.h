#pragma once
// One page of the universal dialog. A page is built only when a dialog opens on it, from the
// registry of page name -> factory; each page is one small class.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TfrmUnidlg;

class TStranka : public QWidget {
  public:
    explicit TStranka(TfrmUnidlg& dlg);
    // The page's own preparation at set-up; false fails the set-up.
    virtual bool Priprav() { return true; }
    // Loads the stored values into the controls; runs on every activation.
    virtual void Nacti() {}
    // The control that gets the focus after loading.
    virtual QWidget* Fokus() { return nullptr; }
    // Validates and stores the page; false keeps the dialog open (the page shows its message).
    virtual bool Uloz() { return true; }
    // The close rules beyond the default; false keeps the dialog open.
    virtual bool MuzeZavrit() { return true; }
    // Stores what the user typed into the working copy before a nested dialog opens, so the
    // reload after it shows the typing instead of losing it.
    virtual void UlozRozpracovane() {}

  protected:
    TfrmUnidlg& dlg_;
};

using TovarnaStranky = std::function<std::unique_ptr<TStranka>(TfrmUnidlg&)>;

// Registers a page factory (a later registration of the same name replaces the earlier one).
void RegistrujStranku(std::string_view nazev, TovarnaStranky tovarna);
// The factory of the page, or nullptr when no page of that name exists.
const TovarnaStranky* NajdiStranku(std::string_view nazev);
// The names of every page the program has, in alphabetical order.
std::vector<std::string> NazvyStranek();
// Lists every page the program has; runs once, at the first look-up.
void RegistrujStrankyProgramu();

template <class Stranka> void RegistrujStranku(std::string_view nazev) {
    RegistrujStranku(nazev, [](TfrmUnidlg& d) { return std::make_unique<Stranka>(d); });
}
