#pragma once
// The address book pages: the address book with its group filter, the contact editor, the
// group editor and the birthday reminder.

#include <QFont>
#include <cstdint>
#include <vector>

#include "core/contacts/TNKontakty.h"
#include "ui/dialog/TStranka.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TSeznam;
class TStinovyText;

// Paints one 48-pixel contact row; a null contact shows only the background and the line.
class TKresleniKontaktu {
  public:
    TKresleniKontaktu();
    void Kresli(QPainter& p, const QRect& r, const TNKontakt* k, bool vybran, bool fokus) const;

  private:
    QFont jmeno_, telefon_;
};

class TStrankaAdresar : public TStranka {
  public:
    explicit TStrankaAdresar(TfrmUnidlg& dlg);
    bool Priprav() override;
    QWidget* Fokus() override;
    bool Uloz() override;

    // NactiAdresar: the selection, the group controls and the list.
    void NactiAdresar();
    void chlist30SkupinyClick();
    void combo30SkupinyChange();
    void NovyKontakt();
    void UpravitKontakt();
    void VymazatKontakt();
    void UpravitSkupiny();

  private:
    void NastavTlacitka();
    void VyberRadek();
    void ZaskrtejSkupiny();
    void VypisSeznam();

    QLabel* label30Skupiny_ = nullptr;
    QComboBox* combo30Skupiny_ = nullptr;
    QListWidget* chlist30Skupiny_ = nullptr;
    TStinovyText* label30Kontakty_ = nullptr;
    TSeznam* list30Kontakty_ = nullptr;
    QPushButton* btn30Upravit_ = nullptr;
    QPushButton* btn30Vymazat_ = nullptr;
    QMenu* popup30Kontakty_ = nullptr;
    std::vector<QAction*> akceKontaktu_; // enabled only with a picked contact
    TKresleniKontaktu kresleni_;
    int32_t vybrany_ = -1; // the picked contact index
    bool plnim_ = false;
};

class TStrankaNovyKontakt : public TStranka {
  public:
    explicit TStrankaNovyKontakt(TfrmUnidlg& dlg);
    bool Priprav() override;
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;
    void UlozRozpracovane() override;

    void ZobrazKontakt();
    void UlozKontakt();

  private:
    QLineEdit* Edit(const char* jmeno, int delka);
    void VypisSkupiny();
    void OtevriWeb(QLineEdit* e);

    QTabWidget* tabs_ = nullptr;
    QLineEdit* edit7CeleJmeno_ = nullptr;
    QComboBox* combo7Pohlavi_ = nullptr;
    QDateEdit* date7DatumNarozeni_ = nullptr;
    QCheckBox* check7Upozornovat_ = nullptr;
    QListWidget* chlist7Skupiny_ = nullptr;
    QPlainTextEdit* memo7Poznamka_ = nullptr;
    struct Pole {
        QLineEdit* edit;
        TNString TNKontakt::*pole;
    };
    std::vector<Pole> pole_;
    bool prvni_ = true;
};

class TStrankaSkupinyKontaktu : public TStranka {
  public:
    explicit TStrankaSkupinyKontaktu(TfrmUnidlg& dlg);
    ~TStrankaSkupinyKontaktu() override;
    bool Priprav() override;
    void Nacti() override;
    QWidget* Fokus() override;
    bool Uloz() override;
    bool MuzeZavrit() override;

    void list8SkupinyClick();
    void btn8PridatClick();
    void btn8VymazatClick();
    void Posun(int smer);

    // Tests make the working copy fail, as it would without memory.
    static bool SimulujSelhaniKopie;

  private:
    void VypisSeznam();
    void ZmenaTextu(bool nazev);

    TSeznam* list8Skupiny_ = nullptr;
    QLineEdit* edit8Nazev_ = nullptr;
    QLineEdit* edit8Popis_ = nullptr;
    QLineEdit* edit8NovaSkupina_ = nullptr;
    QPushButton* btn8Vys_ = nullptr;
    QPushButton* btn8Niz_ = nullptr;
    QPushButton* btn8Vymazat_ = nullptr;
    QObject* filtr_ = nullptr; // gone before the edits: leaving them while the page dies does nothing
    bool kopie_ = false;       // the working copy was made
    bool plnim_ = false;
    bool zaviram_ = false;
};

class TStrankaNarozeniny : public TStranka {
  public:
    explicit TStrankaNarozeniny(TfrmUnidlg& dlg);
    bool Priprav() override;
    QWidget* Fokus() override;

  private:
    void Zobraz();
    QLabel* label10CeleJmeno_ = nullptr;
    QLabel* label10Dnes_ = nullptr;
    QPushButton* btn10Upravit_ = nullptr;
};

// "Nelze přidat další kontakty do Adresáře!..." when the address book is full; true when it is.
bool AdresarJePlny();

// The smallest group identifier that neither a group nor any contact carries.
int32_t VolneIdSkupiny(const TNKontakty& k, const TNSkupinyKontaktu& skupiny);
