// The main window's list, header, tabs, filters, search, side panel, information and status bar.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <filesystem>

#include "app/TNGlobal.h"
#include "core/media/THledani.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "ui/Data.h"
#include "ui/Text.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/ovladace/THlavickaSeznamu.h"
#include "ui/ovladace/TSeznam.h"
#include "ui/main/TfrmMain.h"
#include "online/TZvuk.h"

namespace {
// Returns the database's filter for tab t, or null for any t outside 0..kPocetZalozek-1, so every
// caller checks for null instead of trusting a stored tab number.
TNFiltr* Filtr(int t) {
    TNMediaList& db = Databaze();
    return (t >= 0 && t < TNMediaList::kPocetZalozek) ? &db.Filtry[size_t(t)] : nullptr;
}
} // namespace

// Counts every record in the catalogue, not only the rows the current tab's filter shows.
int TfrmMain::PocetZaznamu() const {
    return Databaze().Zaznamy.Pocet();
}

// The height follows the font last given to the drawing object and the column set chosen by
// TypZobrazeniSloupcu, so it changes after either of them changes.
int TfrmMain::VyskaRadku() const {
    return kresleni_->VyskaRadku(kresleni_->Sloupce());
}

// True only when the current tab has a filter and the list's current row lies inside that filter's
// row count; a list without a current row (-1) gives false.
bool TfrmMain::PlatnyRadek() const {
    const TNFiltr* f = Filtr(Databaze().AktualniZalozka);
    const int r = list2Seznam_->AktualniRadek();
    return f && r >= 0 && r < f->Pocet();
}

// Maps the list's current row through the current tab's filter to a record index in the catalogue;
// gives -1 when the row is invalid or the filter's entry names no valid record.
int TfrmMain::AktualniIndexZaznamu() const {
    if (!PlatnyRadek()) return -1;
    const int j = (*Filtr(Databaze().AktualniZalozka))[list2Seznam_->AktualniRadek()].Index;
    return Databaze().Zaznamy.PlatnyIndex(j) ? j : -1;
}

// The record under the current row, or null whenever AktualniZaznamIndex gives -1.
TNMediaItem* TfrmMain::AktualniZaznam() const {
    const int j = AktualniIndexZaznamu();
    return j >= 0 ? &Databaze().Zaznamy[j] : nullptr;
}

// The setting is clamped to 0..3 so the prefix table is never read out of range. The title is the
// tab prefix, then the selection's description in brackets when the filter has one, then the
// catalogue name; for example tab 2 without a selection gives "[Smazané] " followed by the name.
// It reads the saved setting, which ZobrazZalozku writes before it sets the title.
QString TfrmMain::TitulekSeznamu() const {
    static const char* const predpony[4] = {"", "[Seznam přání] ", "[Smazané] ", "[Hledání] "};
    const int t = std::clamp(Nastaveni().Cislo("ZalozkaMediaListu"), 0, 3);
    const TNFiltr& f = Databaze().Filtry[size_t(t)];
    const QString vyber = f.Vyber ? QStringLiteral("[") + Q(f.VyberPopis) + QStringLiteral("] ") : QString();
    return U(predpony[t]) + vyber + Q(Databaze().Nazev);
}

void TfrmMain::NastavTitulekSeznamu() {
    label2Nadpis->NastavText(TitulekSeznamu());
}

// Shows the given ids as a selection on the first tab. The combos and tab 0's filter are first
// reset to all types and loan state 0, so that no type or loan filter hides part of the selection.
void TfrmMain::ZobrazVyber(const std::vector<int32_t>& id, std::string_view popis) {
    comboFiltr->setCurrentIndex(0);
    comboFiltrPujcene->setCurrentIndex(0);
    TNFiltr& f = Databaze().Filtry[0];
    f.Audio = f.Video = f.Kniha = true;
    f.StavPujceni = 0;
    f.NastavVyber(true, id, TNString(popis));
    ZobrazZalozku(0);
}

namespace {

// The header scrolls with the rows: one horizontal position for both.
void SrovnejHlavicku(THlavickaSeznamu& h, TSeznam& s) {
    h.setOffset(s.horizontalScrollBar()->value());
}
} // namespace

// Shows tab t. The tab is saved in the settings and the tab bar is synced. The filter is then
// rebuilt, the list is sized, and marks and the current row are restored. Last, list2SeznamClick
// brings the commands, status line and preview into line with the new rows.
void TfrmMain::ZobrazZalozku(int t) {
    TNMediaList& db = Databaze();
    const int predchozi = db.AktualniZalozka;
    Nastaveni().NastavCislo("ZalozkaMediaListu", t, TypNum8);
    if (tabset2Zalozky->currentIndex() != t) {
        // zalozkaTag_ is true only while the tab bar is switched from here, and false again right
        // after.
        zalozkaTag_ = true;
        tabset2Zalozky->setCurrentIndex(t);
        zalozkaTag_ = false;
    }
    NastavTitulekSeznamu();
    // Set after the title and before the filter is rebuilt: the drawing code and Filtr below read
    // the tab from here.
    db.AktualniZalozka = t;
    db.TypZobrazeniSloupcu = std::clamp(Nastaveni().Cislo("TypZobrazeniSloupcu"), 0, 3);
    TNFiltr* f = Filtr(t);
    // A tab with no filter stops after the settings, title and column type are updated, leaving
    // the list rows untouched.
    if (!f) return;
    // The same rows in a new order (a sort): the marks and the current row stay on their records.
    // The records themselves do not move meanwhile, so each is known by its index in the catalogue.
    const bool stejneRadky = predchozi == t && list2Seznam_->Pocet() == f->Pocet();
    // One byte per catalogue record, holding bit 1 when the record was marked and bit 2 when it
    // held the current row; a record can carry both.
    constexpr uint8_t kOznaceny = 1, kAktualni = 2;
    std::vector<uint8_t> hledane;
    if (stejneRadky) {
        // Translates a list row into a record index using the filter's rows as they were before
        // the rebuild; a row out of range gives -1.
        const auto zaznam = [&](int r) { return r >= 0 && r < f->Pocet() ? (*f)[r].Index : -1; };
        hledane.assign(size_t(db.Zaznamy.Pocet()), 0);
        for (int r : list2Seznam_->Oznacene())
            if (db.Zaznamy.PlatnyIndex(zaznam(r))) hledane[size_t(zaznam(r))] |= kOznaceny;
        if (const int j = zaznam(list2Seznam_->AktualniRadek()); db.Zaznamy.PlatnyIndex(j))
            hledane[size_t(j)] |= kAktualni;
    }
    // Row numbers taken before this call name the old order; after it only the record indexes in
    // hledane still identify the rows.
    db.PrestavFiltr(); // shows the hourglass itself above 5000 records
    kresleni_->NastavPismo(list2Seznam_->font());
    list2Seznam_->NastavVyskuRadku(VyskaRadku());
    const int n = f->Pocet();
    // A changed row count resets the list by setting 0 and then n, and no marks are carried over
    // on this path. The busy cursor shows only above 10000 rows, and only for this block.
    if (list2Seznam_->Pocet() != n) {
        std::optional<seam::BusyCursor> kurzor;
        if (n > 10000) kurzor.emplace();
        list2Seznam_->NastavPocet(0);
        list2Seznam_->NastavPocet(n);
    } else {
        list2Seznam_->VymazVyber();
        if (stejneRadky) {
            // One pass over the filter's own row array: no record is read.
            const int posun = f->AktualniRadek - f->HorniRadek;
            for (int r = 0; r < n; ++r) {
                const int j = (*f)[r].Index;
                // Rows whose record was neither marked nor current are skipped; the size check
                // also guards a record index beyond the array.
                if (j < 0 || size_t(j) >= hledane.size() || !hledane[size_t(j)]) continue;
                if (hledane[size_t(j)] & kOznaceny) list2Seznam_->Vyber(r, true);
                // The current row moves only when the filter had one stored (not -1).
                if ((hledane[size_t(j)] & kAktualni) && f->AktualniRadek >= 0) {
                    // Keep it where the user sees it.
                    f->AktualniRadek = r;
                    f->HorniRadek = std::max(0, r - std::clamp(posun, 0, list2Seznam_->RadkuNaStranku() - 1));
                }
            }
        }
    }
    // Each tab comes back where the user left it.
    if (f->AktualniRadek < 0 || n == 0) {
        list2Seznam_->NastavAktualniRadek(n > 0 ? 0 : -1);
        list2Seznam_->NastavHorniRadek(0);
    } else if (f->AktualniRadek < n) {
        list2Seznam_->NastavAktualniRadek(f->AktualniRadek);
        list2Seznam_->NastavHorniRadek(f->HorniRadek);
    } else {
        list2Seznam_->NastavAktualniRadek(n - 1);
        list2Seznam_->NastavHorniRadek(n - list2Seznam_->RadkuNaStranku());
    }
    // The current row is always marked as well.
    if (list2Seznam_->AktualniRadek() >= 0) list2Seznam_->Vyber(list2Seznam_->AktualniRadek(), true);
    // A screen reader names the list by its tab and reads the rows anew.
    list2Seznam_->setAccessibleName(tabset2Zalozky->tabText(t).trimmed());
    list2Seznam_->ObnovPristupnost();
    // Writes the list's current and top row back into the filter and refreshes commands, status
    // and preview.
    list2SeznamClick();
}

// Used after a column change: it refills the header from the chosen column set and widens the list
// content to the header's total width. It then aligns the scroll position and reshows the saved
// tab (clamped to 0..3).
void TfrmMain::ObnovSeznam() {
    TNMediaList& db = Databaze();
    db.TypZobrazeniSloupcu = std::clamp(Nastaveni().Cislo("TypZobrazeniSloupcu"), 0, 3);
    kresleni_->Sloupce().NaplnHlavicku(*header2Seznam_);
    list2Seznam_->NastavSirkuObsahu(header2Seznam_->CelkovaSirka());
    SrovnejHlavicku(*header2Seznam_, *list2Seznam_);
    ZobrazZalozku(std::clamp(Nastaveni().Cislo("ZalozkaMediaListu"), 0, 3));
}

// The current tab's filter keeps the list's current and top row, so the tab comes back there
// later. BezAktualnihoRadku records a list with no current row.
void TfrmMain::list2SeznamClick() {
    TNMediaList& db = Databaze();
    if (TNFiltr* f = Filtr(db.AktualniZalozka)) {
        f->AktualniRadek = list2Seznam_->AktualniRadek();
        f->HorniRadek = list2Seznam_->HorniRadek();
        f->BezAktualnihoRadku = f->AktualniRadek < 0;
    }
    AktualizujPrikazy();
    list2Seznam_->viewport()->update();
    // The status line first: a message of the preview must not come while it names the last file.
    ZapisStavovyRadek();
    AktualizujNahled();
}

// The text shows the current filter's rows (0 without a filter), the marked rows, all records, and
// only the file name of the catalogue's path.
void TfrmMain::ZapisStavovyRadek() {
    TNMediaList& db = Databaze();
    const TNFiltr* f = Filtr(db.AktualniZalozka);
    const QString soubor = QString::fromStdString(std::filesystem::path(db.Soubor).filename().string());
    NastavStavovyText(U("Položek: ") + QString::number(f ? f->Pocet() : 0) + U(" | Označených: ") +
                      QString::number(list2Seznam_->PocetOznacenych()) + U(" | Celkem: ") +
                      QString::number(db.Zaznamy.Pocet()) + U(" | Soubor: ") + soubor);
}

// sekce counts visible columns only. k numbers the visible ones, which finds the index i in the
// full set; for example visible, hidden, visible makes sekce 1 map to i=2. Clicking the sort
// column flips its direction. Any other sortable column becomes the only sort column and keeps its
// own direction.
void TfrmMain::header2SeznamSectionClick(int sekce) {
    TNSloupce& s = kresleni_->Sloupce();
    int k = -1, i = -1;
    for (int j = 0; j < s.Pocet(); ++j)
        if (s[j].Viditelny && ++k == sekce) {
            i = j;
            break;
        }
    if (i < 0 || !s[i].Raditelny) return;
    if (s[i].RaditPodle)
        s[i].Vzestupne = !s[i].Vzestupne;
    else
        for (int j = 0; j < s.Pocet(); ++j)
            s[j].RaditPodle = j == i;
    // A new order is no change of the catalogue.
    for (auto& f : Databaze().Filtry)
        f.Prestavit = true;
    // Every tab's filter is flagged for rebuild, so each tab sorts anew when it is next shown.
    ObnovSeznam();
}

// A width the user dragged is taken into the column set and marks the catalogue as modified,
// unlike the automatic fit in header2SeznamResize.
void TfrmMain::header2SeznamSectionResize() {
    kresleni_->Sloupce().PrevezmiSirky(*header2Seznam_);
    Databaze().Upraveno = true;
    list2Seznam_->NastavSirkuObsahu(header2Seznam_->CelkovaSirka());
    SrovnejHlavicku(*header2Seznam_, *list2Seznam_);
    list2Seznam_->viewport()->update();
}

void TfrmMain::header2SeznamResize() {
    // vRozlozeni_ is true during the refit below, so a call arriving meanwhile returns at once.
    if (vRozlozeni_ || !header2Seznam_->isVisible()) return;
    TNSloupce& s = kresleni_->Sloupce();
    // The widest resizable column takes what is left; never so little that it turns over.
    int vybrany = -1, ostatni = 0;
    for (int i = 0; i < s.Pocet(); ++i)
        if (s[i].Viditelny && s[i].MenitelnaSirka && (vybrany < 0 || s[i].Sirka > s[vybrany].Sirka))
            vybrany = i;
    for (int i = 0; i < s.Pocet(); ++i)
        if (i != vybrany && s[i].Viditelny) ostatni += s[i].Sirka;
    // Example: a header 600 wide with others at 500 leaves 600-17-500=83, so the fit goes ahead.
    // Others at 570 leave 13, below 20, and nothing changes.
    if (vybrany < 0 || header2Seznam_->width() - 17 - ostatni < 20) return;
    vRozlozeni_ = true;
    // The fitted width follows from the window and is fitted again at every load: no change of the
    // catalogue, which is written only when its data or a column the user resized changed.
    s.PrizpusobSirku(header2Seznam_->width());
    s.NaplnHlavicku(*header2Seznam_);
    list2Seznam_->NastavSirkuObsahu(header2Seznam_->CelkovaSirka());
    SrovnejHlavicku(*header2Seznam_, *list2Seznam_);
    list2Seznam_->viewport()->update();
    vRozlozeni_ = false;
}

// radek says whether the press hit a row. Off the rows, the filter stores -1 and no current row. A
// right press refreshes commands, preview and status, then opens the menu at the press point
// mapped from the viewport to the screen. It skips list2SeznamClick, so the filter keeps what was
// stored above.
void TfrmMain::PoStiskuMysi(Qt::MouseButton b, QPoint pos, bool radek) {
    TNFiltr* f = Filtr(Databaze().AktualniZalozka);
    if (f) {
        if (radek) {
            f->AktualniRadek = list2Seznam_->AktualniRadek();
            f->HorniRadek = list2Seznam_->HorniRadek();
            f->BezAktualnihoRadku = false;
        } else {
            f->AktualniRadek = -1;
            f->HorniRadek = -1;
            f->BezAktualnihoRadku = true;
        }
    }
    if (b == Qt::RightButton) {
        AktualizujPrikazy();
        AktualizujNahled();
        ZapisStavovyRadek();
        UkazPopupSeznamu(list2Seznam_->viewport()->mapToGlobal(pos));
        return;
    }
    list2SeznamClick();
}

// Returns true when the key was handled: Delete deletes and refreshes the counts, Return or Enter
// opens editing, and any other key is left to the list.
bool TfrmMain::KlavesaSeznamu(int k) {
    if (k == Qt::Key_Delete) {
        VymazatZaznam();
        ZapisStavovyRadek();
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        UpravitZaznam();
        return true;
    }
    return false;
}

void TfrmMain::UkazPopupSeznamu(QPoint globalne) {
    // Tests cannot run a pop-up's own loop: offscreen, the menu is only shown.
    popupMediaList->popup(globalne);
}

// ---- side panel --------------------------------------------------------------------------------

void TfrmMain::NastavPoziciSidebaru(int pozice) {
    // Only 0 (hidden), 2 (right) and 4 (left) are positions, as the menu pairs show; any other
    // value becomes 4. Each menu action is checked only when its value matches.
    if (pozice != 0 && pozice != 2 && pozice != 4) pozice = 4;
    Nastaveni().NastavCislo("PoziceSidebaru2", pozice, TypNum8);
    for (auto [jmeno, hodnota] :
         {std::pair{"mnuSidebarSkryt", 0}, std::pair{"mnuSidebarVlevo", 4}, std::pair{"mnuSidebarVpravo", 2}})
        if (auto* a = findChild<QAction*>(QString::fromLatin1(jmeno))) a->setChecked(hodnota == pozice);
    if (pozice == 0) {
        pSidebar->hide();
        return;
    }
    const int w = std::max(30, Nastaveni().Cislo("SirkaSidebaru"));
    // Left puts the panel at splitter index 0, right at 1. Stretch 0 for the panel and 1 for the
    // main area give any window resize to the main area.
    splitSidebar->insertWidget(pozice == 4 ? 0 : 1, pSidebar);
    splitSidebar->setStretchFactor(splitSidebar->indexOf(pSidebar), 0);
    splitSidebar->setStretchFactor(splitSidebar->indexOf(p2Plocha2), 1);
    pSidebar->show();
    NastavSirkuSidebaru(w);
}

// The width is at least 30 and saved as a 16-bit number. The splitter is left alone only when the
// panel is hidden and the position setting is 0. For example, a splitter 800 wide with width 200
// gives {200,600} for the left side and {600,200} for the right. The total is at least width+100.
void TfrmMain::NastavSirkuSidebaru(int sirka) {
    sirka = std::max(30, sirka);
    Nastaveni().NastavCislo("SirkaSidebaru", sirka, TypNum16);
    if (!pSidebar->isVisibleTo(this) && Nastaveni().Cislo("PoziceSidebaru2") == 0) return;
    const int celkem = std::max(splitSidebar->width(), sirka + 100);
    QList<int> sizes;
    const bool vlevo = splitSidebar->indexOf(pSidebar) == 0;
    sizes << (vlevo ? sirka : celkem - sirka) << (vlevo ? celkem - sirka : sirka);
    if (pSidebar->width() != sirka) splitSidebar->setSizes(sizes);
}

// ---- filter and search --------------------------------------------------------------------------

void TfrmMain::comboFiltrChange() {
    // Index 0 shows all types, 1 audio, 2 video, 3 book; e.g. index 2 leaves only Video true.
    // Prestavit forces ZobrazZalozku to rebuild the rows.
    TNFiltr* f = Filtr(Nastaveni().Cislo("ZalozkaMediaListu"));
    if (!f) return;
    const int i = comboFiltr->currentIndex();
    f->Audio = i == 0 || i == 1;
    f->Video = i == 0 || i == 2;
    f->Kniha = i == 0 || i == 3;
    f->Prestavit = true;
    ZobrazZalozku(Nastaveni().Cislo("ZalozkaMediaListu"));
}

void TfrmMain::comboFiltrPujceneChange() {
    TNFiltr* f = Filtr(Nastaveni().Cislo("ZalozkaMediaListu"));
    if (!f) return;
    // The combo index is clamped to loan states 0..2.
    f->StavPujceni = std::clamp(comboFiltrPujcene->currentIndex(), 0, 2);
    f->Prestavit = true;
    ZobrazZalozku(Nastaveni().Cislo("ZalozkaMediaListu"));
}

void TfrmMain::btnZrusitFiltrClick() {
    // Both combos are reset even when the tab has no filter. With one, types, loan state and
    // selection are all cleared and the tab is reshown.
    comboFiltr->setCurrentIndex(0);
    comboFiltrPujcene->setCurrentIndex(0);
    TNFiltr* f = Filtr(Nastaveni().Cislo("ZalozkaMediaListu"));
    if (!f) return;
    f->Audio = f->Video = f->Kniha = true;
    f->StavPujceni = 0;
    f->NastavVyber(false);
    ZobrazZalozku(Nastaveni().Cislo("ZalozkaMediaListu"));
}

void TfrmMain::btnNajitClick() {
    const TNString text = T(editHledat->text());
    // Fewer than two characters show an error tied to editHledat and return focus there, without
    // searching.
    if (text.Delka() < 2) {
        seam::Chyba(Cp("Pro hledání zadejte nejméně dva znaky!"), "editHledat");
        editHledat->setFocus();
        return;
    }
    // timerStartTimer runs first whenever hledani_ is not set, since hledani_ is used below.
    if (!hledani_) timerStartTimer();
    if (!Databaze().ZacniHledani(text)) return;
    // Only when the database accepted the search are the search tab (3) and the request shown; the
    // request carries the text and the comboKdeHledat choice.
    ZobrazZalozku(3);
    hledani_->Pozadej(text, comboKdeHledat->currentIndex());
}

void TfrmMain::DalsiZalozka(int smer) {
    // Adding 4 keeps the remainder non-negative: tab 0 with smer -1 gives (0-1+4)%4=3, and tab 3
    // with +1 gives 0.
    const int t = (std::clamp(Nastaveni().Cislo("ZalozkaMediaListu"), 0, 3) + smer + 4) % 4;
    ZobrazZalozku(t);
}

// ---- information bar ------------------------------------------------------------------------------

void TfrmMain::ZobrazInformaci(int index) {
    // -2 stands for the newest entry, and an index out of range shows nothing. The tag property
    // keeps the index for labelInfoClick and VymazAktivniInformaci.
    if (index == -2) index = G().Informace.Nejnovejsi();
    if (index < 0 || index >= G().Informace.Pocet()) return;
    const TNInformace& inf = G().Informace[index];
    labelInfo->setText(Q(inf.Text));
    labelInfo->setToolTip(Q(inf.Napoveda));
    labelInfo->setProperty("tag", index);
    // Every entry shown sounds the information sound.
    if (auto* zvuk = dynamic_cast<TZvuk*>(G().Zvuk.get())) zvuk->Pozadovano = 0;
    animace_ = 1;
    timerAnimace->start();
}

void TfrmMain::timerAnimaceTimer() {
    // Steps 1 to 6 each grow the bar by 5 px, capped at 29, so from 0 it goes 5, 10, ... 29. After
    // step 6 animace_ becomes 0 and the timer stops.
    if (animace_ >= 1 && animace_ <= 6) {
        pInfo->setFixedHeight(std::min(29, pInfo->height() + 5));
        animace_ = animace_ >= 6 ? 0 : animace_ + 1;
    }
    if (animace_ == 0) timerAnimace->stop();
}

// Stops the animation, collapses the bar and sets the tag to -1. The application then removes a
// valid entry, or otherwise shows the newest one left, if any.
void TfrmMain::VymazAktivniInformaci(int index) {
    timerAnimace->stop();
    animace_ = 0;
    pInfo->setFixedHeight(0);
    labelInfo->clear();
    labelInfo->setToolTip(QString());
    labelInfo->setProperty("tag", -1);
    // The application removes the entry and shows the newest one left.
    if (index >= 0 && index < G().Informace.Pocet())
        G().VymazAktivniInformaci(index);
    else if (G().Informace.Pocet() > 0)
        G().ZobrazInformaci(-2);
}

void TfrmMain::labelInfoClick() {
    const int index = labelInfo->property("tag").toInt();
    if (index < 0 || index >= G().Informace.Pocet()) return;
    const TNInformace& inf = G().Informace[index];
    // Druh 0 opens the homepage, 1 the birthday dialog, 4 the news link, and 6 tells of a finished
    // update; any other kind only clears the entry below.
    switch (inf.Druh) {
    case 0:
        OtevriWebovouAdresu(Nastaveni().Text("Homepage").Str(), true);
        break;
    case 1: {
        // The entry names the contact by its identifier: the contacts may have been reordered since.
        const int32_t kontakt = G().Data().kontakty->IndexPodleId(inf.Parametr);
        if (kontakt >= 0) UniDialog("Narozeniny", kontakt, 0);
        break;
    }
    case 4:
        OtevriWebovouAdresu(Nastaveni().Text("Novinky_Odkaz").Str(), false);
        break;
    case 6:
        seam::Informace(
            Cp("Program Katalix právě dokončil stahování souborů nové verze.\nPo ukončení programu bude "
               "provedena aktualizace souborů a příště již spustíte novou verzi."),
            Cp("Automatická aktualizace"));
        break;
    default:
        break;
    }
    VymazAktivniInformaci(labelInfo->property("tag").toInt());
}

// ---- status bar --------------------------------------------------------------------------------------

void TfrmMain::NastavStavovyText(const QString& text) {
    labelStatusText->setText(text);
}

// Hidden, the panel shrinks to 6 px. Without an icon, the label sits at x 6 and the panel is its
// width+14. With an icon, the label sits at x 26 and the panel is its width+41; icon 0 shows
// "info" and any other value "ulozit".
void TfrmMain::NastavAkci(const QString& text, bool viditelna, int ikona) {
    labelStatusAkce->setText(text);
    labelStatusAkce->adjustSize();
    if (!viditelna) {
        labelStatusAkce->hide();
        imgStatusAkce->hide();
        pStatusAkce->setFixedWidth(6);
        return;
    }
    labelStatusAkce->show();
    if (ikona < 0) {
        imgStatusAkce->hide();
        labelStatusAkce->move(6, 6);
        pStatusAkce->setFixedWidth(labelStatusAkce->width() + 14);
    } else {
        imgStatusAkce->setPixmap(vzhled::Obrazek(ikona == 0 ? "info" : "ulozit"));
        imgStatusAkce->setStyleSheet(QStringLiteral("background: white;"));
        imgStatusAkce->show();
        labelStatusAkce->move(26, 6);
        pStatusAkce->setFixedWidth(labelStatusAkce->width() + 41);
    }
}

// %02d pads the minor number to two digits. Visible, the panel is 2*6 + the label width + 2, e.g.
// 84 for a 70 px label; hidden, it is 6.
void TfrmMain::NastavVerzi(bool viditelna) {
    labelStatusVerze->setText(
        QString::asprintf("Verze %d.%02d", int(G().VerzeHlavni), int(G().VerzeVedlejsi)));
    labelStatusVerze->adjustSize();
    labelStatusVerze->move(6, 6);
    labelStatusVerze->setVisible(viditelna);
    pStatusVerze->setFixedWidth(viditelna ? 2 * 6 + labelStatusVerze->width() + 2 : 6);
}

void TfrmMain::NastavOnline(bool pripojeno, bool viditelne) {
    labelStatusOnline->setText(pripojeno ? U("Připojeno") : U("Nepřipojeno"));
    labelStatusOnline->adjustSize();
    labelStatusOnline->move(26, 6);
    imgStatusOnline->setPixmap(vzhled::Obrazek(pripojeno ? "online1" : "online0"));
    labelStatusOnline->setVisible(viditelne);
    imgStatusOnline->setVisible(viditelne);
    // Visible, the panel width is 26 + the label width + 20, else 6. labelStahuji is placed so its
    // right edge stays 6 px inside that width.
    const int w = viditelne ? 26 + labelStatusOnline->width() + 20 : 6;
    pStatusOnline->setFixedWidth(w);
    labelStahuji->move(w - 6 - labelStahuji->sizeHint().width(), 0);
}

// The flag is saved, the bottom panel shown or hidden, and the menu's check kept in step.
void TfrmMain::NastavStavovyRadek(bool zobrazit) {
    Nastaveni().NastavCislo("ZobrazovatStavovyRadek", zobrazit, TypFlag);
    pBottom->setVisible(zobrazit);
    if (auto* a = findChild<QAction*>(QStringLiteral("mnuStavovyRadek"))) a->setChecked(zobrazit);
}

void TfrmMain::NastavOdkazDoporucit(bool zobrazit) {
    Nastaveni().NastavCislo("ZobrazovatOdkazDoporucitProgramZnamemu", zobrazit, TypFlag);
    p2Doporucit->setVisible(zobrazit);
    label2doporucit->setEnabled(zobrazit);
    if (auto* a = findChild<QAction*>(QStringLiteral("mnuOdkazDoporucit"))) a->setChecked(zobrazit);
}

void TfrmMain::NastavTitulky(const QString& titulekOkna, const QString& nadpis) {
    setWindowTitle(titulekOkna);
    // sidebarNadpis_ may be null, and then only the window title changes.
    if (sidebarNadpis_) sidebarNadpis_->NastavText(nadpis);
}
