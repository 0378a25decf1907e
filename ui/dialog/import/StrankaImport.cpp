/*
 * Turns the pending import (the global `import::Cekajici()`) into a preview page in the universal
 * dialog, and then adds its records to the database. The constructor only lays out the widgets.
 * `Priprav` fills them from the pending import. For CSV it splits the data into `tabulka_`,
 * applies the guessed separator, encoding and type, builds one target combo per column in
 * `VypisCsv`, and presets each combo from a known header or a choice stored in the registry.
 * `CsvZmena` is the one path that turns the column choices back into `c.davka` and redraws the
 * preview through `VypisNahled`. `Uloz` checks the mapping, stores the choices, inserts the batch
 * and reports the totals.
 */
#include "ui/dialog/import/StrankaImport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/TNGlobal.h"
#include "core/contacts/TNKontakty.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "platform/Registr.h"
#include "ui/Data.h"
#include "ui/Text.h"
#include "ui/dialog/TfrmUnidlg.h"

namespace {

// At most five data rows appear under the header row in the CSV preview table. A file with 3 rows
// shows 2 of them.
constexpr int kRadkuNahledu = 5;
// The progress bar shows from this many records on.
constexpr size_t kVelkyImport = 500;

// Returns the user-visible label for a field key, or nullptr when neither list knows the key;
// `VypisNahled` then shows the raw key. The local table is searched first, so "Hodnoceni" gets the
// plain label here rather than the one the CSV list gives it.
const char* PopisekPole(const std::string& klic) {
    // The fields a CSV column can go to are named by the import's own list; these are the rest,
    // and the rating, which the CSV list names with its scale.
    static const std::pair<const char*, const char*> popisky[] = {
        {"Hodnoceni", "Hodnocení"},
        {"Obaly", "Obaly"},
        {"MamShlednuto", "Mám shlédnuto"},
        {"Video.Postavy", "Herci a postavy"},
        {"Video.Regiony", "Regiony"},
        {"Video.Titulky", "Titulky"},
        {"Video.Zvuky", "Zvukové stopy"},
        {"Video.NormaObrazu", "Norma obrazu"},
        {"Video.FormatObrazu", "Formát obrazu"},
        {"Video.Barevny", "Barevný film"},
        {"Video.Delka", "Délka"},
        {"Video.Distributor", "Distributor"},
        {"Video.Producent", "Producent"},
        {"Video.Scenar", "Scénář"},
        {"Video.Hudba", "Hudba"},
        {"Video.WwwStrankyIMDB", "Stránka IMDB"},
        {"Video.Media", "Médium"},
        {"Audio.Vydavatel", "Vydavatel"},
        {"Audio.Media", "Médium"},
        {"Audio.Media.Stopy", "Stopy"},
        {"Kniha.DatumVydaniOriginalu", "Datum vydání originálu"},
        {"Kniha.Nakladatelstvi", "Nakladatelství"},
        {"Kniha.ISBN", "ISBN"},
        {"Kniha.Prekladatel", "Překladatel"},
        {"Kniha.Ilustrator", "Ilustrátor"},
        {"Kniha.PocetStran", "Počet stran"},
        {"Kniha.CisloVydani", "Číslo vydání"},
        {"Kniha.Desky", "Desky"},
        {"Kniha.StavKnihy", "Stav knihy"},
    };
    for (const auto& [k, p] : popisky)
        if (klic == k) return p;
    for (const auto& c : import::CileCsv())
        if (klic == c.klic) return c.popisek;
    return nullptr;
}

// Most kinds start with the record's name in Czech quotes. A full database and a refused image are
// reported without it. A kind not handled here yields an empty string.
QString PopisProblemu(const import::Problem& p) {
    const QString z = U("„") + QString::fromStdString(p.zaznam) + U("“: ");
    const QString o = QString::fromStdString(p.obrazek);
    switch (p.druh) {
    case import::Problem::ObrazekChybi:
        return z + U("obrázek %1 v souboru chybí").arg(o);
    case import::Problem::NeniObrazek:
        return z + U("%1 není obrázek").arg(o);
    case import::Problem::ObalNeulozen:
        return z + U("obrázek %1 se nepodařilo uložit jako obal").arg(o);
    case import::Problem::PlnyKatalog:
        return U("databáze další záznamy nepojme");
    case import::Problem::ObrazekOdmitnut:
        return U("obrázek %1 byl odmítnut (rozbaluje se do nepřiměřené velikosti)").arg(o);
    case import::Problem::ObalNelzeCist:
        return z + U("obal %1 nelze přečíst").arg(o);
    }
    return {};
}

// The values under this key are named by CSV column headers and hold the field key last chosen for
// that header: written in `Uloz`, read in `Priprav`.
std::string KlicRegistruCsv() {
    return G().KlicRegistru() + "\\ImportCsv";
}

// The buddy lets the "&" mnemonic in the label text move the focus to the widget it describes.
QLabel* Popisek(const char* text, QWidget* buddy, QWidget* rodic) {
    auto* l = new QLabel(U(text), rodic);
    l->setBuddy(buddy);
    return l;
}

} // namespace

TStrankaImport::TStrankaImport(TfrmUnidlg& dlg) : TStranka(dlg) {
    setMinimumSize(600, 440);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 6, 10, 6);
    label40Soubor_ = new QLabel(this);
    label40Soubor_->setObjectName(QStringLiteral("label40Soubor"));
    label40Soubor_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(label40Soubor_);
    label40Pocty_ = new QLabel(this);
    label40Pocty_->setObjectName(QStringLiteral("label40Pocty"));
    v->addWidget(label40Pocty_);

    // CSV: the guesses, the record type and the first rows with a field for each column.
    panelCsv_ = new QWidget(this);
    panelCsv_->setObjectName(QStringLiteral("panel40Csv"));
    auto* g = new QGridLayout(panelCsv_);
    g->setContentsMargins(0, 0, 0, 0);
    combo40Oddelovac_ = new QComboBox(panelCsv_);
    combo40Oddelovac_->setObjectName(QStringLiteral("combo40Oddelovac"));
    // Item order must match the ",;\t|" string in `Priprav` and the `oddelovace` array in
    // `CsvZmena`, since both use the item index as a position.
    combo40Oddelovac_->addItems({U("Čárka (,)"), U("Středník (;)"), U("Tabulátor"), U("Svislá čára (|)")});
    combo40Kodovani_ = new QComboBox(panelCsv_);
    combo40Kodovani_->setObjectName(QStringLiteral("combo40Kodovani"));
    // The index is cast to and from `import::Kodovani` in `Priprav` and `CsvZmena`, so this order
    // must follow that enumeration.
    combo40Kodovani_->addItems({U("UTF-8"), U("UTF-8 s BOM"), U("windows-1250")});
    combo40Typ_ = new QComboBox(panelCsv_);
    combo40Typ_->setObjectName(QStringLiteral("combo40Typ"));
    // Item i stands for record type i + 1 (see `TypCsv`); `Priprav` relies on the same offset when
    // it selects the guess.
    combo40Typ_->addItems({U("Audio"), U("Video"), U("Kniha")});
    g->addWidget(Popisek("&Oddělovač:", combo40Oddelovac_, panelCsv_), 0, 0);
    g->addWidget(combo40Oddelovac_, 0, 1);
    g->addWidget(Popisek("&Kódování:", combo40Kodovani_, panelCsv_), 0, 2);
    g->addWidget(combo40Kodovani_, 0, 3);
    g->addWidget(Popisek("&Typ záznamů:", combo40Typ_, panelCsv_), 0, 4);
    g->addWidget(combo40Typ_, 0, 5);
    table40Nahled_ = new QTableWidget(panelCsv_);
    table40Nahled_->setObjectName(QStringLiteral("table40Nahled"));
    table40Nahled_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->addWidget(
        Popisek("&První řádky souboru a pole, do kterých se sloupce převedou:", table40Nahled_, panelCsv_), 1,
        0, 1, 6);
    g->addWidget(table40Nahled_, 2, 0, 1, 6);
    // Column 6 holds no widget; it takes the spare width so the combos on row 0 keep their natural
    // size.
    g->setColumnStretch(6, 1);
    v->addWidget(panelCsv_, 2);
    // A new separator or encoding means the raw data must be split again. A new record type only
    // needs the existing table converted again.
    connect(combo40Oddelovac_, &QComboBox::currentIndexChanged, this, [this] { CsvZmena(true); });
    connect(combo40Kodovani_, &QComboBox::currentIndexChanged, this, [this] { CsvZmena(true); });
    connect(combo40Typ_, &QComboBox::currentIndexChanged, this, [this] { CsvZmena(false); });

    tree40Pole_ = new QTreeWidget(this);
    tree40Pole_->setObjectName(QStringLiteral("tree40Pole"));
    tree40Pole_->setColumnCount(2);
    tree40Pole_->setHeaderLabels({U("Pole v souboru"), U("Pole záznamu Katalix")});
    tree40Pole_->setRootIsDecorated(false);
    v->addWidget(Popisek("&Převod polí:", tree40Pole_, this));
    v->addWidget(tree40Pole_, 1);

    label40Podobne_ = new QLabel(this);
    label40Podobne_->setObjectName(QStringLiteral("label40Podobne"));
    v->addWidget(label40Podobne_);
    radio40Preskocit_ = new QRadioButton(U("Podobné záznamy &přeskočit"), this);
    radio40Preskocit_->setObjectName(QStringLiteral("radio40Preskocit"));
    radio40Preskocit_->setAccessibleName(U("Podobné záznamy přeskočit"));
    radio40Pridat_ = new QRadioButton(U("Podobné záznamy přidat &také"), this);
    radio40Pridat_->setObjectName(QStringLiteral("radio40Pridat"));
    radio40Pridat_->setAccessibleName(U("Podobné záznamy přidat také"));
    // Skipping similar records is the default, so a repeated import of the same file adds nothing
    // twice unless the user asks.
    radio40Preskocit_->setChecked(true);
    auto* h = new QHBoxLayout;
    h->addWidget(radio40Preskocit_);
    h->addWidget(radio40Pridat_);
    h->addStretch(1);
    v->addLayout(h);
    progress40Import_ = new QProgressBar(this);
    progress40Import_->setObjectName(QStringLiteral("progress40Import"));
    progress40Import_->setAccessibleName(U("Průběh importu"));
    progress40Import_->setVisible(false);
    v->addWidget(progress40Import_);
}

bool TStrankaImport::Priprav() {
    const QString titulek = U("Import záznamů");
    dlg_.setWindowTitle(titulek);
    dlg_.NastavNadpis(titulek, U("Zkontrolujte, co se kam převede, a klikněte na Importovat"), true);
    import::CekajiciImport& c = import::Cekajici();
    static const char* const formaty[] = {"Tellico", "GCstar", "CSV"};
    label40Soubor_->setText(
        U("Soubor: %1 (%2)")
            .arg(QString::fromStdString(std::filesystem::path(c.cesta).filename().string()),
                 U(formaty[int(c.format)])));
    panelCsv_->setVisible(c.format == import::Format::Csv);
    if (c.format == import::Format::Csv) {
        import::Zprava z;
        // A file that cannot be split makes the page refuse, and `AktivujDialog` then returns
        // false.
        if (!import::RozlozCsv(c.data, tabulka_, z)) return false;
        // The blockers keep the guesses below from firing `CsvZmena` before the column combos
        // exist.
        const QSignalBlocker b1(combo40Oddelovac_), b2(combo40Kodovani_), b3(combo40Typ_);
        // The combo items follow this string, so the separator's position is the index. For
        // example, ';' gives 1.
        combo40Oddelovac_->setCurrentIndex(std::string_view(",;\t|").find(tabulka_.oddelovac));
        combo40Kodovani_->setCurrentIndex(int(tabulka_.kodovani));
        std::vector<std::string> klice;
        int32_t typ = TypVideo;
        std::string zdroj;
        import::ZnamaHlavicka(tabulka_.radky[0], klice, typ, zdroj);
        // This is the inverse of `TypCsv`: index = type − 1. Any type below `TypAudio` falls on
        // the first item.
        combo40Typ_->setCurrentIndex(std::max(typ, int32_t(TypAudio)) - 1);
        // `VypisCsv` must run first: it creates `sloupce_`, which the loop below fills.
        VypisCsv();
        // A known header maps itself; otherwise the choice remembered for a column of that name.
        platforma::Registr r;
        // Stored choices are read only when the header was not recognised, so a known header
        // always maps itself.
        const bool pamet = klice.empty() && r.Otevri(KlicRegistruCsv(), false);
        for (size_t s = 0; s < sloupce_.size(); ++s) {
            std::string k = s < klice.size() ? klice[s] : std::string();
            // The column's header text is the registry value name; a missing value gives an empty
            // key.
            if (pamet) k = r.CtiText(tabulka_.radky[0][s]).value_or("");
            const int i = sloupce_[s]->findData(QString::fromStdString(k));
            const QSignalBlocker b(sloupce_[s]);
            // A key not found among the targets (findData gives −1) falls back to the first
            // target. Signals are blocked so the conversion runs once, at the end, not once per
            // column.
            sloupce_[s]->setCurrentIndex(std::max(i, 0));
        }
        // Records the preset choices in `volby_` and fills `c.davka`, which `Uloz` inserts.
        CsvZmena(false);
    } else
        VypisNahled();
    return true;
}

// Runs after the dialog has created its buttons, so the save button can be renamed into the import
// command.
void TStrankaImport::Nacti() {
    // The dialog has set its buttons by now.
    dlg_.btnUlozit->setText(U("Importovat"));
    dlg_.btnUlozit->setToolTip(U("Přidá záznamy ze souboru do otevřené databáze"));
}

QWidget* TStrankaImport::Fokus() {
    if (panelCsv_->isVisible()) return combo40Oddelovac_;
    return tree40Pole_;
}

// Rebuilds the preview table from `tabulka_`. Row 0 holds one combo per header column, and the
// rows below hold up to five data rows. `radky[0]` must exist; `CsvZmena` ensures that after a new
// split.
void TStrankaImport::VypisCsv() {
    const auto& radky = tabulka_.radky;
    const int sloupcu = radky.empty() ? 0 : int(radky[0].size());
    // With only a header row this is 0. With no rows it is −1, which the row count below clamps to
    // 0.
    const int zobrazit = std::min(int(radky.size()) - 1, kRadkuNahledu);
    table40Nahled_->clear();
    table40Nahled_->setColumnCount(sloupcu);
    table40Nahled_->setRowCount(1 + std::max(zobrazit, 0));
    QStringList hlavicka;
    for (const auto& s : radky[0])
        hlavicka << QString::fromStdString(s);
    table40Nahled_->setHorizontalHeaderLabels(hlavicka);
    QStringList radkyPopisky{U("Pole")};
    for (int r = 1; r <= zobrazit; ++r)
        radkyPopisky << QString::number(r);
    table40Nahled_->setVerticalHeaderLabels(radkyPopisky);
    sloupce_.clear();
    for (int s = 0; s < sloupcu; ++s) {
        auto* c = new QComboBox(table40Nahled_);
        c->setObjectName(QStringLiteral("combo40Sloupec%1").arg(s));
        c->setAccessibleName(U("Sloupec „%1“ převést do").arg(hlavicka[s]));
        // Each item shows a target's label and carries its key as data; `KliceSloupcu` and `Uloz`
        // read the data.
        for (const auto& cil : import::CileCsv())
            c->addItem(U(cil.popisek), QString::fromLatin1(cil.klic));
        connect(c, &QComboBox::currentIndexChanged, this, [this] { CsvZmena(false); });
        table40Nahled_->setCellWidget(0, s, c);
        sloupce_.push_back(c);
        for (int r = 1; r <= zobrazit; ++r) {
            const auto& radek = radky[size_t(r)];
            table40Nahled_->setItem(r, s,
                                    new QTableWidgetItem(size_t(s) < radek.size()
                                                             ? QString::fromStdString(radek[size_t(s)])
                                                             : QString()));
        }
    }
    table40Nahled_->resizeColumnsToContents();
}

// Returns one field key per column, in column order, as `PrevedCsv` expects.
std::vector<std::string> TStrankaImport::KliceSloupcu() const {
    std::vector<std::string> k;
    for (const QComboBox* c : sloupce_)
        k.push_back(c->currentData().toString().toStdString());
    return k;
}

int32_t TStrankaImport::TypCsv() const {
    return combo40Typ_->currentIndex() + 1;
}

void TStrankaImport::CsvZmena(bool znovuRozlozit) {
    import::CekajiciImport& c = import::Cekajici();
    const std::vector<std::string> klice = KliceSloupcu();
    // Each current choice is saved under its header name before a new split. Columns that keep
    // their header after the split then get their field back.
    for (size_t s = 0; s < klice.size() && s < tabulka_.radky[0].size(); ++s)
        volby_[tabulka_.radky[0][s]] = klice[s];
    if (znovuRozlozit) {
        static const char oddelovace[] = {',', ';', '\t', '|'};
        import::RozlozCsvJako(c.data, import::Kodovani(combo40Kodovani_->currentIndex()),
                              oddelovace[std::clamp(combo40Oddelovac_->currentIndex(), 0, 3)], tabulka_);
        // A split that yields nothing still leaves an empty header row, because `VypisCsv` and the
        // loops here read `radky[0]`.
        if (tabulka_.radky.empty()) tabulka_.radky.push_back({});
        VypisCsv();
        for (size_t s = 0; s < sloupce_.size(); ++s) {
            const auto it = volby_.find(tabulka_.radky[0][s]);
            // Headers never chosen before keep the first target that `VypisCsv` selected.
            if (it == volby_.end()) continue;
            const QSignalBlocker b(sloupce_[s]);
            sloupce_[s]->setCurrentIndex(
                std::max(sloupce_[s]->findData(QString::fromStdString(it->second)), 0));
        }
    }
    // The batch is emptied first, so the conversion does not add to the records of the previous
    // one.
    c.davka = import::Davka();
    import::PrevedCsv(tabulka_, KliceSloupcu(), TypCsv(), c.davka);
    VypisNahled();
}

// Refreshes everything that depends on the current batch. The counts per type come from the batch
// report, and the list shows each source field with its target. Fields with no place appear in
// dark red with how many times they occurred. The similarity flags come from comparing the batch
// with the database.
void TStrankaImport::VypisNahled() {
    const import::Davka& d = import::Cekajici().davka;
    const import::Zprava& z = d.zprava;
    label40Pocty_->setText(U("Záznamů v souboru: %1 (audio %2, video %3, knihy %4)")
                               .arg(int(d.zaznamy.size()))
                               .arg(z.pocet[TypAudio])
                               .arg(z.pocet[TypVideo])
                               .arg(z.pocet[TypKniha]));
    tree40Pole_->clear();
    for (const auto& [zdroj, klic] : z.mapovani) {
        const char* p = PopisekPole(klic);
        tree40Pole_->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(zdroj), p ? U(p) : QString::fromStdString(klic)}));
    }
    for (const auto& [zdroj, pocet] : z.bezMista) {
        auto* it =
            new QTreeWidgetItem({QString::fromStdString(zdroj), U("nemá v záznamu místo (%1×)").arg(pocet)});
        it->setForeground(1, Qt::darkRed);
        tree40Pole_->addTopLevelItem(it);
    }
    tree40Pole_->resizeColumnToContents(0);
    podobne_ = import::Podobne(Databaze(), d);
    // `podobne_` holds one flag per record; the skip/add choice matters only when some flag is
    // set, so both radios are disabled otherwise.
    const auto n = std::count(podobne_.begin(), podobne_.end(), true);
    label40Podobne_->setText(U("Záznamů podobných těm v databázi (typ, název a rok): %1").arg(qlonglong(n)));
    radio40Preskocit_->setEnabled(n > 0);
    radio40Pridat_->setEnabled(n > 0);
}

bool TStrankaImport::Uloz() {
    import::CekajiciImport& c = import::Cekajici();
    import::Davka& d = c.davka;
    // Returning false keeps the dialog open, so the user can pick another mapping.
    if (d.zaznamy.empty()) {
        seam::Chyba(Cp("Soubor neobsahuje žádné záznamy k importu!"));
        return false;
    }
    if (c.format == import::Format::Csv) {
        // A batch with no column mapped to the name ("Nazev") is refused, and the focus goes to
        // the first column's combo.
        if (std::none_of(sloupce_.begin(), sloupce_.end(), [](const QComboBox* s) {
                return s->currentData().toString() == QLatin1String("Nazev");
            })) {
            seam::Chyba(Cp("Vyberte sloupec, který obsahuje název!"));
            if (!sloupce_.empty()) sloupce_[0]->setFocus();
            return false;
        }
        // The choice per column is remembered for the next file with a column of that name.
        platforma::Registr r;
        // Opened with true here, unlike the read in `Priprav`. Every column's current key is
        // stored, including the first target the column fell back to.
        if (r.Otevri(KlicRegistruCsv(), true))
            for (size_t s = 0; s < sloupce_.size() && s < tabulka_.radky[0].size(); ++s)
                r.ZapisText(tabulka_.radky[0][s], sloupce_[s]->currentData().toString().toStdString());
    }
    import::Volby v;
    // The flags are passed only when skipping is chosen; otherwise `preskocit` stays empty and
    // every record is added.
    if (radio40Preskocit_->isChecked()) v.preskocit = podobne_;
    // Below 500 records the bar stays hidden and no callback is set.
    if (d.zaznamy.size() >= kVelkyImport) {
        progress40Import_->setRange(0, int(d.zaznamy.size()));
        progress40Import_->setValue(0);
        progress40Import_->setVisible(true);
        // Painted at once: no events are handled while records are added.
        v.prubeh = [this](int32_t hotovo, int32_t) {
            if (hotovo % 250 == 0) {
                progress40Import_->setValue(hotovo);
                progress40Import_->repaint();
            }
            return true;
        };
    }
    // The busy state is set only around the insertion itself and cleared right after it.
    seam::Okna().Zaneprazdneno(true);
    import::Vloz(Databaze(), &TNKontakty::Globalni(), d, v);
    seam::Okna().Zaneprazdneno(false);
    progress40Import_->setVisible(false);

    // The report lists only the lines whose counts are non-zero, except covers and loans, which
    // are always shown. Unplaced fields and the problems follow as indented lists.
    const import::Zprava& z = d.zprava;
    QString t = U("Přidáno záznamů: %1").arg(z.pridano);
    if (z.preskoceno) t += U("\nPřeskočeno podobných záznamů: %1").arg(z.preskoceno);
    t += U("\nObalů: %1\nPůjček: %2").arg(z.obalu).arg(z.pujcek);
    if (z.kontaktu) t += U("\nNových kontaktů v adresáři: %1").arg(z.kontaktu);
    if (z.znakyNahrazeny)
        t += U("\nZáznamů se znaky, které nelze uložit (nahrazeny otazníkem): %1").arg(z.znakyNahrazeny);
    if (!z.bezMista.empty()) {
        t += U("\n\nPole, která nemají v záznamu Katalix místo (počet záznamů):");
        for (const auto& [pole, n] : z.bezMista)
            t += U("\n   %1: %2").arg(QString::fromStdString(pole)).arg(n);
    }
    if (!z.problemy.empty()) {
        t += U("\n\nUpozornění:");
        for (const auto& p : z.problemy)
            t += U("\n   ") + PopisProblemu(p);
    }
    t += U("\n\nZáznamy jsou v databázi; uloží se, až databázi uložíte.");
    seam::Informace(W(t), Cp("Import dokončen"));
    // True after the report, so the dialog treats the import as saved.
    return true;
}
