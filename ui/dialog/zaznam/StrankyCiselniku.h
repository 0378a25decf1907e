#pragma once
// The five code-list pages (categories, keywords, DVD regions, sound tracks, subtitles): each edits
// the catalogue's working copy of its list; "Uložit" copies it back.

#include "ui/dialog/TStranka.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class TNCiselnik;
class TNMediaList;

// What tells the five pages apart: their controls' names, texts and lists.
struct TPopisCiselniku {
    const char *list, *edit, *editNovy, *btnNovy, *cislo;
    const char *hlavicka, *popisek, *popisekNovy, *pridat, *smazat;
    const char *prejmenovat, *novyPrazdny, *pridaniSelhalo, *kopieSelhala, *ulozeniSelhalo;
    TNCiselnik& (*seznam)(TNMediaList&);
    TNCiselnik& (*pracovni)(TNMediaList&);
};

class TStrankaCiselniku : public TStranka {
  public:
    TStrankaCiselniku(TfrmUnidlg& dlg, const TPopisCiselniku& popis);
    bool Priprav() override;
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;

    void VypisSeznam();
    void ListClick();

  private:
    void Chyba(const char* prvniRadek, QWidget* fokus = nullptr);
    TNCiselnik& Pracovni();
    void Posun(int smer);

    const TPopisCiselniku& p_;
    bool kopie_ = false;
    QListWidget* list_;
    QLineEdit *edit_, *editNovy_;
    QPushButton *btnSmazat_, *btnVys_, *btnNiz_;
};

class TStrankaKategorie : public TStrankaCiselniku {
  public:
    explicit TStrankaKategorie(TfrmUnidlg& dlg);
};
class TStrankaKlicovaSlova : public TStrankaCiselniku {
  public:
    explicit TStrankaKlicovaSlova(TfrmUnidlg& dlg);
};
class TStrankaSeznamRegionu : public TStrankaCiselniku {
  public:
    explicit TStrankaSeznamRegionu(TfrmUnidlg& dlg);
};
class TStrankaSeznamZvuku : public TStrankaCiselniku {
  public:
    explicit TStrankaSeznamZvuku(TfrmUnidlg& dlg);
};
class TStrankaSeznamTitulku : public TStrankaCiselniku {
  public:
    explicit TStrankaSeznamTitulku(TfrmUnidlg& dlg);
};
