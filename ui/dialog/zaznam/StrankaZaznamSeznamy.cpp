// The record editor's sub-list tabs: media and tracks, characters, chapters and covers.
#include <QDir>
#include <QStandardPaths>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "ui/Data.h"
#include "ui/ovladace/Odkaz.h"
#include "ui/Vzhled.h"
#include "ui/dialog/zaznam/EditorMedii.h"
#include "ui/dialog/zaznam/StrankaZaznam.h"

using namespace zaznam;
namespace fs = std::filesystem;

namespace {

// Every handler in this file reads and writes the catalogue's working record through this accessor
// at the moment it runs. No pointer into the record is kept across events, so a replaced Video,
// Kniha or Obaly part is seen at the next call.
TNMediaItem& Zaznam() {
    return Databaze().AktivniZaznam;
}

// Upper bounds handed to the range checks of the numeric sub-list fields. 65535 is the largest
// unsigned 16-bit value and 255 the largest 8-bit one.
constexpr int32_t kMaxNum16 = 65535;
constexpr int32_t kMaxNum8 = 255;
// Colour of the thin line drawn along the bottom of each painted character or chapter row.
const QColor kCaraRadku(239, 235, 215);

// A header with fixed sections that cannot be clicked.
QHeaderView* Hlavicka(QWidget* rodic, const char* jmeno,
                      std::initializer_list<std::pair<const char*, int>> sekce) {
    // The model only carries captions. It has no rows, and the header is a stand-alone widget
    // placed above a QListWidget, not attached to a view.
    auto* model = new QStandardItemModel(0, int(sekce.size()), rodic);
    auto* h = new QHeaderView(Qt::Horizontal, rodic);
    h->setObjectName(QString::fromLatin1(jmeno));
    h->setModel(model);
    int i = 0;
    for (const auto& [text, sirka] : sekce) {
        model->setHeaderData(i, Qt::Horizontal, U(text));
        h->resizeSection(i, sirka);
        ++i;
    }
    // Fixed sections keep section 0's width steady, because the row delegate reads it as the first
    // column's width. Stretching the last section lets the blank trailing caption take any extra
    // width.
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setSectionsClickable(false);
    h->setStretchLastSection(true);
    // One row of captions: the list below takes the rest of the tab.
    h->setFixedHeight(h->fontMetrics().height() + 8);
    return h;
}

// Rows of the characters (two lines) and the chapters (one line), painted from the working record.
class TKresleniRadku : public QStyledItemDelegate {
  public:
    // postavy_ selects character rows (true) or chapter rows; hlavicka_ supplies the width of the
    // first column.
    TKresleniRadku(bool postavy, QHeaderView* hlavicka, QObject* rodic)
        : QStyledItemDelegate(rodic), postavy_(postavy), hlavicka_(hlavicka) {}

    // Characters need two text lines (actor and character, then type and main-role note) and
    // chapters need one. The characters list sets uniform item sizes, so this hint applies to
    // every row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(100, postavy_ ? 38 : 22);
    }

    // Row text comes from the working record by row index, not from the item's text. The list must
    // therefore hold exactly one item per character or chapter, in the same order; the item text
    // only mirrors the actor or chapter name.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const bool vybrano = o.state & QStyle::State_Selected;
        // A selected row uses the focused colours when the item or the list widget has focus.
        // Otherwise it gets the paler selection colour with black text, for example while the user
        // types in the detail fields.
        const bool fokus = o.state & QStyle::State_HasFocus || o.widget->hasFocus();
        QColor pozadi = Qt::white, text = Qt::black;
        if (vybrano) {
            pozadi = fokus ? vzhled::VyberFokus : vzhled::VyberBezFokusu;
            text = fokus ? Qt::white : Qt::black;
        }
        p->save();
        p->fillRect(o.rect, pozadi);
        p->setPen(text);
        QFont tucne = o.font, normalni = o.font;
        tucne.setBold(true);
        // The second column starts where the header's first section ends. For characters (section
        // 140 px) the actor is drawn in a 135 px box from left+5, and the character from left+145
        // to the right edge.
        const int prvni = hlavicka_->sectionSize(0);
        const int r = i.row();
        const int vyskaRadku = QFontMetrics(o.font).height() + 1;
        QRect radek1(o.rect.left() + 5, o.rect.top() + 2, prvni - 5, vyskaRadku);
        QRect radek1b(o.rect.left() + prvni + 5, o.rect.top() + 2, o.rect.width() - prvni - 5, vyskaRadku);
        if (postavy_) {
            const TNMediaVideo* v = Zaznam().Video.get();
            // PlatnyIndex guards against a row whose index has no entry in the record. Such a row
            // gets only its background and bottom line.
            if (v && v->Postavy.PlatnyIndex(r)) {
                const TNMediaVideoPostava& c = v->Postavy[r];
                p->setFont(tucne);
                p->drawText(radek1, Qt::AlignLeft | Qt::AlignTop, Q(c.Herec));
                p->setFont(normalni);
                p->drawText(radek1b, Qt::AlignLeft | Qt::AlignTop, Q(c.Postava));
                QString druhy;
                // Type 0 means "no type" and gives an empty text. With a type and main role the
                // second line reads "<type>, Hlavní role"; with only the main role it reads just
                // "Hlavní role".
                const TNString typ =
                    c.TypPostavy > 0 ? hodnoty::TypPostavyVSeznamu(c.TypPostavy) : TNString();
                druhy = Q(typ);
                if (c.HlavniRole) {
                    if (!druhy.isEmpty()) druhy += QStringLiteral(", ");
                    druhy += U("Hlavní role");
                }
                p->drawText(
                    QRect(o.rect.left() + 5, o.rect.top() + vyskaRadku + 2, o.rect.width() - 5, vyskaRadku),
                    Qt::AlignLeft | Qt::AlignTop, druhy);
            }
        } else {
            const TNMediaKniha* k = Zaznam().Kniha.get();
            if (k && k->Kapitoly.PlatnyIndex(r)) {
                const TNMediaKnihaKapitola& c = k->Kapitoly[r];
                p->setFont(tucne);
                // For chapters the first column holds the chapter number, which gets 25 px of the
                // 30 px section; the name fills the rest.
                p->drawText(radek1, Qt::AlignLeft | Qt::AlignTop, QString::number(c.Cislo));
                p->setFont(normalni);
                p->drawText(radek1b, Qt::AlignLeft | Qt::AlignTop, Q(c.Nazev));
            }
        }
        // The separator is drawn on every row, including rows with no matching entry. save/restore
        // give the next item an untouched pen and font.
        p->setPen(kCaraRadku);
        p->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
        p->restore();
    }

  private:
    bool postavy_;
    QHeaderView* hlavicka_;
};

// Counts the messages shown while it lives, passing them on.
class TPocitadloZprav : public seam::IOkna {
  public:
    // NastavOkna returns the previous window interface. That interface receives every call and is
    // reinstalled by the destructor, so instances must be strictly scoped and nested, with the
    // last one created destroyed first.
    TPocitadloZprav() : pred_(seam::NastavOkna(this)) {}
    ~TPocitadloZprav() override { seam::NastavOkna(pred_); }
    seam::Odpoved Zprava(std::string_view t, std::string_view n, seam::Ikona i, seam::Tlacitka b) override {
        // Only Zprava is counted; Zamer and Zaneprazdneno pass through uncounted. The user still
        // sees every message.
        ++pocet;
        return pred_->Zprava(t, n, i, b);
    }
    void Zamer(std::string_view o) override { pred_->Zamer(o); }
    void Zaneprazdneno(bool z) override { pred_->Zaneprazdneno(z); }
    int pocet = 0;

  private:
    seam::IOkna* pred_;
};

// A label and a control in a grid row.
void Radek2(QGridLayout* g, int r, QWidget* w, const char* popisek, int c = 0) {
    // The label is created on the control's parent widget, so the control must already have one.
    // The label goes in column c and the control in column c + 1.
    g->addWidget(Popisek(w->parentWidget(), popisek), r, c);
    g->addWidget(w, r, c + 1);
}

// Enables the row buttons of a sub-list for selected row i out of pocet rows; i = -1 disables all
// three. Example: with pocet = 3, i = 0 enables delete and down, i = 2 enables delete and up, and
// a single row allows only deletion.
void ZobrazTlacitka(QPushButton* smazat, QPushButton* vys, QPushButton* niz, int32_t i, int32_t pocet) {
    const bool platny = i >= 0 && i < pocet;
    smazat->setEnabled(platny);
    vys->setEnabled(platny && i > 0);
    niz->setEnabled(platny && i < pocet - 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Media and tracks.

QWidget* TStrankaZaznam::VytvorMedia(bool video) {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setVerticalSpacing(3);
    // This generic lambda serves both audio_ and video_, which it dereferences, so both editors
    // must already exist when this runs. It places the medium selector on row 0, the four medium
    // fields on rows 1 to 4 and the buttons on row 5.
    auto nastav = [&](auto& ed, const char* combo, const char* typ, const char* ozn, const char* nazev,
                      const char* obsah, const char* pridat, const char* smazat, const char* vys,
                      const char* niz) {
        ed->tabMedia = w;
        ed->combo = Combo(w, combo, nullptr);
        g->addWidget(Popisek(w, "Médium:"), 0, 0);
        g->addWidget(ed->combo, 0, 1, 1, 3);
        auto* cTyp = Combo(w, typ, hodnoty::TypMedia);
        auto* eOzn = Edit(w, ozn, 255);
        auto* eNazev = Edit(w, nazev, 255);
        auto* mObsah = Memo(w, obsah, 255);
        Radek2(g, 1, cTyp, "Typ:");
        Radek2(g, 2, eOzn, "Označení:");
        Radek2(g, 3, eNazev, "Název:");
        g->addWidget(Popisek(w, "Obsah:"), 4, 0, Qt::AlignTop);
        g->addWidget(mObsah, 4, 1, 1, 3);
        using I = typename std::remove_reference_t<decltype(*ed)>::MediumT;
        // MediumT names the editor's medium struct. The pointers to members in poleMedia therefore
        // bind each control to the matching field of whichever medium type this editor handles.
        ed->poleMedia = {{cTyp, &I::Typ}, {eOzn, &I::Oznaceni}, {eNazev, &I::Nazev}, {mObsah, &I::Obsah}};
        ed->pridatMedium = Tlacitko(w, pridat, "Přidat médium");
        ed->smazatMedium = Tlacitko(w, smazat, "Smazat médium");
        ed->mediumVys = Tlacitko(w, vys, "Posunout výš");
        ed->mediumNiz = Tlacitko(w, niz, "Posunout níž");
        auto* h = new QHBoxLayout;
        for (QPushButton* b : {ed->pridatMedium, ed->smazatMedium, ed->mediumVys, ed->mediumNiz})
            h->addWidget(b);
        h->addStretch(1);
        g->addLayout(h, 5, 0, 1, 4);
    };
    if (video) {
        nastav(video_, "combo15VideoMedium", "combo15VideoMediumTyp", "edit15VideoMediumOznaceni",
               "edit15VideoMediumNazev", "memo15VideoMediumObsah", "btn15VideoMediaPridat",
               "btn15VideoMediaSmazat", "btn15VideoMediaVys", "btn15VideoMediaNiz");
    } else {
        nastav(audio_, "combo15AudioMedium", "combo15AudioMediaTyp", "edit15AudioMediaOznaceni",
               "edit15AudioMediaNazev", "memo15AudioMediaObsah", "btn15AudioMediaPridat",
               "btn15AudioMediaSmazat", "btn15AudioMediaVys", "btn15AudioMediaNiz");
        // The lambda keeps its controls local, so the tooltip is attached afterwards by looking
        // the edit up under the object name it was just given.
        if (auto* e = w->findChild<QLineEdit*>(QStringLiteral("edit15AudioMediaOznaceni")))
            e->setToolTip(U("Např. CD 1, DISK 2 apod."));
    }
    // Column 1 takes the spare width and row 4, the contents memo, takes the spare height.
    g->setColumnStretch(1, 1);
    g->setRowStretch(4, 1);
    return w;
}

QWidget* TStrankaZaznam::VytvorStopy(bool video) {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setVerticalSpacing(2);
    auto* levy = new QVBoxLayout;
    // A second medium selector, on the tracks tab; the editor receives it as combo2.
    QComboBox* combo2 = Combo(w, video ? "combo15VideoMedium2" : "combo15AudioMedium2", nullptr);
    QListWidget* list = CheckList(w, video ? "list15VideoStopy" : "list15AudioStopy");
    list->setAccessibleName(QStringLiteral("Stopy"));
    NastavBarvyVyberu(list);
    levy->addWidget(Popisek(w, "Médium:"));
    levy->addWidget(combo2);
    levy->addWidget(list, 1);
    const char* pref = video ? "btn15VideoStopy" : "btn15AudioStopy";
    auto tl = [&](const char* konec, const char* text) {
        return Tlacitko(w, (std::string(pref) + konec).c_str(), text);
    };
    QPushButton *pridat = tl("Pridat", "Přidat stopu"), *smazat = tl("Smazat", "Smazat stopu"),
                *vys = tl("Vys", "O řádek výš"), *niz = tl("Niz", "O řádek níž");
    auto* tlacitka = new QGridLayout;
    tlacitka->addWidget(pridat, 0, 0);
    tlacitka->addWidget(smazat, 0, 1);
    tlacitka->addWidget(vys, 1, 0);
    tlacitka->addWidget(niz, 1, 1);
    levy->addLayout(tlacitka);
    // Column 0 spans 20 grid rows and holds the selector, the track list and the buttons. The
    // fields use the column pairs 1-2 and 3-4; the right-hand pair starts at row 1, so the name on
    // row 0 stands alone. Columns 0, 2 and 4 share the spare width equally.
    g->addLayout(levy, 0, 0, 20, 1);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(4, 1);

    if (video) {
        using S = TNMediaVideoStopa;
        auto* typ = Combo(w, "combo15VideoStopyTyp", hodnoty::TypStopy);
        auto* delka = Edit(w, "edit15VideoStopyDelka", 6);
        auto* nazev = Edit(w, "edit15VideoStopyNazev", 255);
        auto* komprese = Edit(w, "edit15VideoStopyKomprese", 255);
        auto* tok = Edit(w, "edit15VideoStopyDatovyTok", 6);
        auto* kompreseZvuku = Edit(w, "edit15VideoStopyKompreseZvuku", 255);
        auto* tokZvuku = Edit(w, "edit15VideoStopyDatovyTokZvuku", 6);
        auto* velikost = Edit(w, "edit15VideoStopyVelikostSouboru", 6);
        auto* format = Combo(w, "combo15VideoStopyFormatObrazu", hodnoty::FormatObrazu);
        auto* rozliseni = Edit(w, "edit15VideoStopyRozliseni", 255);
        auto* popis = Memo(w, "memo15VideoStopyPopis", 32000);
        Radek2(g, 0, nazev, "Název:", 1);
        Radek2(g, 1, typ, "Typ:", 1);
        Radek2(g, 2, delka, "Délka (min):", 1);
        Radek2(g, 3, format, "Formát obrazu:", 1);
        Radek2(g, 4, rozliseni, "Rozlišení:", 1);
        Radek2(g, 1, komprese, "Komprese:", 3);
        Radek2(g, 2, tok, "Datový tok (kbps):", 3);
        Radek2(g, 3, kompreseZvuku, "Komprese zvuku:", 3);
        Radek2(g, 4, tokZvuku, "Tok zvuku (kbps):", 3);
        Radek2(g, 5, velikost, "Velikost (MB):", 3);
        g->addWidget(Popisek(w, "Popis:"), 6, 1, Qt::AlignTop);
        g->addWidget(popis, 6, 2, 14, 3);
        // Entries given a maximum and a name carry a range bound and the name used in the range
        // message; the other entries have no bound. Among the video fields only the length (up to
        // 255) is bounded.
        video_->poleStopy = {{typ, &S::Typ},
                             {delka, &S::Delka, kMaxNum8, "Délka stopy"},
                             {nazev, &S::Nazev},
                             {komprese, &S::Komprese},
                             {tok, &S::DatovyTok},
                             {kompreseZvuku, &S::KompreseZvuku},
                             {tokZvuku, &S::DatovyTokZvuku},
                             {velikost, &S::VelikostSouboru},
                             {format, &S::FormatObrazu},
                             {rozliseni, &S::Rozliseni},
                             {popis, &S::Popis}};
        video_->combo2 = combo2;
        video_->stopy = list;
        video_->tabStopy = w;
        video_->pridatStopu = pridat, video_->smazatStopu = smazat, video_->stopaVys = vys,
        video_->stopaNiz = niz;
    } else {
        using S = TNMediaAudioStopa;
        auto* typ = Combo(w, "combo15AudioStopyTyp", hodnoty::TypStopy);
        auto* cislo = Edit(w, "edit15AudioStopyCislo", 6);
        auto* nazev = Edit(w, "edit15AudioStopyNazev", 255);
        auto* komprese = Edit(w, "edit15AudioStopyKomprese", 255);
        auto* tok = Edit(w, "edit15AudioStopyDatovyTok", 6);
        auto* velikost = Edit(w, "edit15AudioStopyVelikostSouboru", 6);
        auto* popis = Memo(w, "memo15AudioStopyPopis", 32000);
        auto* interpret = Edit(w, "edit15AudioStopyInterpret", 255);
        auto* hudba = Edit(w, "edit15AudioStopyHudba", 255);
        auto* text = Edit(w, "edit15AudioStopyText", 255);
        auto* minuty = Edit(w, "edit15AudioStopyDelkaMinuty", 6);
        // The seconds edit accepts at most two characters. Together with the minutes edit it shows
        // one length as minutes : seconds.
        auto* sekundy = Edit(w, "edit15AudioStopyDelkaSekundy", 2);
        // The length is typed in two boxes: a screen reader names each part.
        minuty->setAccessibleName(U("Délka – minuty"));
        sekundy->setAccessibleName(U("Délka – sekundy"));
        sekundy->setAccessibleDescription(U("Nejvýše dvě číslice"));
        // Kept in a member so SekundyExit can reach it, and filtered by this page so that its
        // events pass through the page's eventFilter.
        edit15AudioStopyDelkaSekundy = sekundy;
        sekundy->installEventFilter(this);
        auto* delka = new QWidget(w);
        auto* h = new QHBoxLayout(delka);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(minuty, 1);
        h->addWidget(new QLabel(QStringLiteral(":"), delka));
        h->addWidget(sekundy);
        sekundy->setFixedWidth(28);
        Radek2(g, 0, nazev, "Název:", 1);
        Radek2(g, 1, cislo, "Číslo:", 1);
        Radek2(g, 2, typ, "Typ:", 1);
        Radek2(g, 3, delka, "Délka:", 1);
        Radek2(g, 4, interpret, "Interpret:", 1);
        Radek2(g, 1, hudba, "Hudba:", 3);
        Radek2(g, 2, text, "Text:", 3);
        Radek2(g, 3, komprese, "Komprese:", 3);
        Radek2(g, 4, tok, "Datový tok (kbps):", 3);
        Radek2(g, 5, velikost, "Velikost (MB):", 3);
        g->addWidget(Popisek(w, "Popis:"), 6, 1, Qt::AlignTop);
        g->addWidget(popis, 6, 2, 14, 3);
        // Bounds: track number up to 65535, minutes up to 255, seconds up to 59. The extra true on
        // the seconds entry matches the flag SekundyExit passes to ZpravaRozsahu for the same
        // field.
        audio_->poleStopy = {{typ, &S::Typ},
                             {cislo, &S::Cislo, kMaxNum16, "Číslo stopy"},
                             {nazev, &S::Nazev},
                             {komprese, &S::Komprese},
                             {tok, &S::DatovyTok},
                             {velikost, &S::VelikostSouboru},
                             {popis, &S::Popis},
                             {interpret, &S::Interpret},
                             {hudba, &S::Hudba},
                             {text, &S::Text},
                             {minuty, &S::DelkaMinuty, kMaxNum8, "Délka stopy - minuty"},
                             {sekundy, &S::DelkaSekundy, 59, "Délka stopy - sekundy", true}};
        audio_->combo2 = combo2;
        audio_->stopy = list;
        audio_->tabStopy = w;
        audio_->pridatStopu = pridat, audio_->smazatStopu = smazat, audio_->stopaVys = vys,
        audio_->stopaNiz = niz;
    }
    return w;
}

void TStrankaZaznam::SekundyExit() {
    // Works on whichever track is selected when the edit is left. With no track selected the edit
    // is still normalised, but nothing is stored.
    TNMediaAudioStopa* s = audio_->VybranaStopa();
    QLineEdit* e = edit15AudioStopyDelkaSekundy;
    int32_t v = CisloZ(e);
    // Example: "75" is out of range, so the track's seconds become 0, the edit shows "00", the
    // range message appears and focus returns to the edit. "7" is in range and is only redisplayed
    // as "07".
    if (v < 0 || v > 59) {
        v = 0;
        if (s) s->DelkaSekundy = 0;
        {
            // The blocker keeps any change handler on the edit from writing the intermediate text
            // back into the track.
            const QSignalBlocker b(e);
            e->setText(QStringLiteral("00"));
        }
        seam::Chyba(ZpravaRozsahu("Délka stopy - sekundy", 59, true));
        e->setFocus();
    }
    const QSignalBlocker b(e);
    // Every path ends here, so the value is always redisplayed with two digits (5 as "05"), again
    // with signals blocked.
    e->setText(QString::asprintf("%02u", unsigned(v)));
}

bool TStrankaZaznam::ZkontrolujPodseznamy() {
    // The audio and video sub-lists are checked first, and the whole check stops at their first
    // failure. A record with no book part then passes.
    if (!audio_->Zkontroluj() || !video_->Zkontroluj()) return false;
    TNMediaKniha* k = Zaznam().Kniha.get();
    if (!k) return true;
    // Chapters are checked in list order, and each chapter's fields in poleKapitoly_ order. The
    // message therefore names the first out-of-range field of the first bad chapter.
    for (int32_t i = 0; i < k->Kapitoly.Pocet(); ++i)
        for (const auto& p : poleKapitoly_) {
            if (!MimoRozsah(p, k->Kapitoly[i])) continue;
            // The chapters tab is the list's parent widget. Selecting the row fires
            // currentRowChanged, whose handler loads that chapter into the controls, so the
            // focused control shows the offending value.
            pagec15Vlastnosti->setCurrentWidget(list15KnihaKapitoly->parentWidget());
            list15KnihaKapitoly->setCurrentRow(i);
            seam::Chyba(ZpravaRozsahu(p.nazev, p.max, false));
            p.w->setFocus();
            return false;
        }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Characters.

QWidget* TStrankaZaznam::VytvorPostavy() {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    auto* hlavicka = Hlavicka(w, "header15VideoPostavy", {{"Herec", 140}, {"Postava", 140}, {"", 20}});
    list15VideoPostavy = CheckList(w, "list15VideoPostavy");
    list15VideoPostavy->setAccessibleName(QStringLiteral("Postavy"));
    // Every row has the delegate's 38 px height, so uniform sizes let the list skip measuring rows
    // one by one.
    list15VideoPostavy->setUniformItemSizes(true);
    list15VideoPostavy->setItemDelegate(new TKresleniRadku(true, hlavicka, list15VideoPostavy));
    NastavBarvyVyberu(list15VideoPostavy);
    auto* levy = new QVBoxLayout;
    levy->setSpacing(0);
    levy->addWidget(hlavicka);
    levy->addWidget(list15VideoPostavy, 1);
    // The header and list stack without a gap in column 0 over 9 rows. The fields and buttons use
    // columns 1 and 2, and row 8 takes the spare height.
    g->addLayout(levy, 0, 0, 9, 1);
    auto* herec = Edit(w, "edit15VideoHerec", 255);
    auto* postava = Edit(w, "edit15VideoPostava", 255);
    auto* typ = Combo(w, "combo15VideoTypPostavy", hodnoty::TypPostavy);
    auto* hlavni = Check(w, "check15VideoHlavniRole", "Hlavní role");
    Radek2(g, 0, herec, "Herec:", 1);
    Radek2(g, 1, postava, "Postava:", 1);
    Radek2(g, 2, typ, "Typ postavy:", 1);
    g->addWidget(hlavni, 3, 2);
    auto* pridat = Tlacitko(w, "btn15VideoPostavyPridat", "Přidat novou postavu");
    btn15VideoPostavySmazat = Tlacitko(w, "btn15VideoPostavySmazat", "Vymazat postavu");
    btn15VideoPostavyVys = Tlacitko(w, "btn15VideoPostavyVys", "Posunout o rádek výš");
    btn15VideoPostavyNiz = Tlacitko(w, "btn15VideoPostavyNiz", "Posunout o rádek níž");
    btn15VideoPostavyPodleHercu = Tlacitko(w, "btn15VideoPostavyPodleHercu", "Herců");
    btn15VideoPostavyPodlePostav = Tlacitko(w, "btn15VideoPostavyPodlePostav", "Postav");
    g->addWidget(pridat, 4, 1, 1, 2);
    g->addWidget(btn15VideoPostavySmazat, 5, 1, 1, 2);
    auto* posun = new QHBoxLayout;
    posun->addWidget(btn15VideoPostavyVys);
    posun->addWidget(btn15VideoPostavyNiz);
    g->addLayout(posun, 6, 1, 1, 2);
    auto* razeni = new QHBoxLayout;
    razeni->addWidget(Popisek(w, "Seřadit abecedně podle:"));
    razeni->addWidget(btn15VideoPostavyPodleHercu);
    razeni->addWidget(btn15VideoPostavyPodlePostav);
    g->addLayout(razeni, 7, 1, 1, 2);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(2, 2);
    g->setRowStretch(8, 1);

    using P = TNMediaVideoPostava;
    // The change handlers below capture references to these entries. polePostavy_ must not be
    // reassigned or grown after this point.
    polePostavy_ = {
        {herec, &P::Herec}, {postava, &P::Postava}, {typ, &P::TypPostavy}, {hlavni, &P::HlavniRole}};
    // Returns the selected character of the working record, or null when there is no video part or
    // no valid row. Each handler calls it afresh.
    auto vybrana = [this]() -> P* {
        TNMediaVideo* v = Zaznam().Video.get();
        const int32_t i = list15VideoPostavy->currentRow();
        return v && v->Postavy.PlatnyIndex(i) ? &v->Postavy[i] : nullptr;
    };
    for (auto& p : polePostavy_)
        PriZmene(p.w, this, [this, &p, vybrana] {
            if (P* c = vybrana()) {
                zaznam::Uloz(p, *c);
                if (QListWidgetItem* it = list15VideoPostavy->currentItem()) it->setText(Q(c->Herec));
                list15VideoPostavy->viewport()->update();
            }
        });
    connect(list15VideoPostavy, &QListWidget::currentRowChanged, this, [this] { list15VideoPostavyClick(); });
    connect(pridat, &QPushButton::clicked, this, [this] {
        TNMediaVideo* v = Zaznam().Video.get();
        if (!v) return;
        // At kMaxPostav characters, ZpravaPlno reports the cap and nothing is added.
        if (v->Postavy.Pocet() >= kMaxPostav) {
            ZpravaPlno("postavu", "postav", kMaxPostav);
            return;
        }
        // Pridej returns the new index, or a negative value on failure, in which case nothing
        // changes.
        const int32_t i = v->Postavy.Pridej();
        if (i < 0) return;
        v->Postavy[i].Herec = TNString(Cp("Zadejte jméno"));
        // The rebuild blocks the list's signals, so the row is set afterwards and
        // list15VideoPostavyClick is called explicitly. setCurrentRow emits nothing when the row
        // is already current.
        VypisSeznamPostavDoListboxu();
        list15VideoPostavy->setCurrentRow(i);
        list15VideoPostavyClick();
    });
    connect(btn15VideoPostavySmazat, &QPushButton::clicked, this, [this] {
        TNMediaVideo* v = Zaznam().Video.get();
        const int32_t i = list15VideoPostavy->currentRow();
        if (!v || !v->Postavy.PlatnyIndex(i)) return;
        // After deletion the rebuild keeps the row number, clamped to the new count. Deleting row
        // 2 of 3 selects row 1; deleting the only row leaves no selection.
        v->Postavy.Smaz(i);
        VypisSeznamPostavDoListboxu();
        list15VideoPostavyClick();
    });
    auto posunout = [this](int smer) {
        TNMediaVideo* v = Zaznam().Video.get();
        const int32_t i = list15VideoPostavy->currentRow();
        // Both the selected row and its neighbour must exist, so Up on row 0 or Down on the last
        // row does nothing. The selection follows the moved character.
        if (!v || !v->Postavy.PlatnyIndex(i) || !v->Postavy.PlatnyIndex(i + smer)) return;
        v->Postavy.Prohod(i, i + smer);
        VypisSeznamPostavDoListboxu();
        list15VideoPostavy->setCurrentRow(i + smer);
        list15VideoPostavyClick();
    };
    connect(btn15VideoPostavyVys, &QPushButton::clicked, this, [posunout] { posunout(-1); });
    connect(btn15VideoPostavyNiz, &QPushButton::clicked, this, [posunout] { posunout(1); });
    auto seradit = [this](bool podleHercu) {
        TNMediaVideo* v = Zaznam().Video.get();
        // Sorting needs at least two characters. Afterwards row 0 is selected, because the old row
        // number no longer points at the same character.
        if (!v || v->Postavy.Pocet() < 2) return;
        podleHercu ? v->Postavy.SeradPodleHercu() : v->Postavy.SeradPodlePostav();
        VypisSeznamPostavDoListboxu();
        list15VideoPostavy->setCurrentRow(0);
        list15VideoPostavyClick();
    };
    connect(btn15VideoPostavyPodleHercu, &QPushButton::clicked, this, [seradit] { seradit(true); });
    connect(btn15VideoPostavyPodlePostav, &QPushButton::clicked, this, [seradit] { seradit(false); });
    return w;
}

void TStrankaZaznam::VypisSeznamPostavDoListboxu() {
    // Signals are blocked for the rebuild, so currentRowChanged does not fire and callers refresh
    // the fields themselves.
    const QSignalBlocker b(list15VideoPostavy);
    int32_t i = list15VideoPostavy->currentRow();
    list15VideoPostavy->clear();
    if (const TNMediaVideo* v = Zaznam().Video.get())
        for (const auto& p : v->Postavy)
            list15VideoPostavy->addItem(Q(p->Herec));
    if (i < 0) i = 0;
    // Keeps the previous row where it still exists, clamped to 0..count-1. Example: row 4 with 3
    // characters left becomes row 2. An empty list gives -1, meaning no current row.
    if (i >= list15VideoPostavy->count()) i = list15VideoPostavy->count() - 1;
    list15VideoPostavy->setCurrentRow(i);
}

void TStrankaZaznam::list15VideoPostavyClick() {
    const TNMediaVideo* v = Zaznam().Video.get();
    const int32_t i = list15VideoPostavy->currentRow();
    const int32_t pocet = v ? v->Postavy.Pocet() : 0;
    // c is null when there is no video part or no valid selection, and each field is then shown
    // from a null character.
    const TNMediaVideoPostava* c = v && v->Postavy.PlatnyIndex(i) ? &v->Postavy[i] : nullptr;
    for (const auto& p : polePostavy_)
        zaznam::Zobraz(p, c);
    // Without a selection ZobrazTlacitka gets -1, so delete and move are disabled.
    ZobrazTlacitka(btn15VideoPostavySmazat, btn15VideoPostavyVys, btn15VideoPostavyNiz, c ? i : -1, pocet);
    // Sorting is offered only with a selection and at least two characters.
    btn15VideoPostavyPodleHercu->setEnabled(c && pocet >= 2);
    btn15VideoPostavyPodlePostav->setEnabled(c && pocet >= 2);
    list15VideoPostavy->viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Chapters.

QWidget* TStrankaZaznam::VytvorKapitoly() {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    // The 30 px first section is the width the delegate gives the chapter number.
    auto* hlavicka = Hlavicka(w, "header15KnihaKapitoly", {{"č.", 30}, {"Kapitola", 127}, {"", 20}});
    list15KnihaKapitoly = CheckList(w, "list15KnihaKapitoly");
    list15KnihaKapitoly->setAccessibleName(QStringLiteral("Kapitoly"));
    list15KnihaKapitoly->setItemDelegate(new TKresleniRadku(false, hlavicka, list15KnihaKapitoly));
    NastavBarvyVyberu(list15KnihaKapitoly);
    auto* levy = new QVBoxLayout;
    levy->setSpacing(0);
    levy->addWidget(hlavicka);
    levy->addWidget(list15KnihaKapitoly, 1);
    g->addLayout(levy, 0, 0, 8, 1);
    auto* nazev = Edit(w, "edit15KnihaKapitolyNazev", 255);
    auto* cislo = Edit(w, "edit15KnihaKapitolyCislo", 6);
    auto* od = Edit(w, "edit15KnihaKapitolyOdStranky", 6);
    auto* pocet = Edit(w, "edit15KnihaKapitolyPocetStran", 6);
    auto* popis = Memo(w, "memo15KnihaKapitolyPopis", 32000);
    Radek2(g, 0, nazev, "Název:", 1);
    Radek2(g, 1, cislo, "Číslo:", 1);
    Radek2(g, 2, od, "Od stránky:", 1);
    Radek2(g, 3, pocet, "Počet stran:", 1);
    g->addWidget(Popisek(w, "Popis:"), 4, 1, Qt::AlignTop);
    g->addWidget(popis, 4, 2);
    // Same rules as adding a character: kMaxKapitol caps the count, a negative Pridej index
    // changes nothing, a placeholder name is set, and the fields are refreshed explicitly after
    // the signal-blocked rebuild.
    auto pridatKapitolu = [this] {
        TNMediaKniha* k = Zaznam().Kniha.get();
        if (!k) return;
        if (k->Kapitoly.Pocet() >= kMaxKapitol) {
            ZpravaPlno("kapitolu", "kapitol", kMaxKapitol);
            return;
        }
        const int32_t i = k->Kapitoly.Pridej();
        if (i < 0) return;
        k->Kapitoly[i].Nazev = TNString(Cp("Název kapitoly"));
        VypisSeznamKapitolDoListboxu();
        list15KnihaKapitoly->setCurrentRow(i);
        list15KnihaKapitolyClick();
    };
    // Adding a chapter is a TOdkaz given this callback, not a push button.
    auto* pridat = new TOdkaz(U("Přidat kapitolu"), pridatKapitolu, w);
    pridat->setObjectName(QStringLiteral("label15KnihaKapitolyPridat"));
    btn15KnihaKapitolySmazat = Tlacitko(w, "btn15KnihaKapitolySmazat", "Vymazat kapitolu");
    btn15KnihaKapitolyVys = Tlacitko(w, "btn15KnihaKapitolyVys", "O rádek výš");
    btn15KnihaKapitolyNiz = Tlacitko(w, "btn15KnihaKapitolyNiz", "O rádek níž");
    auto* h = new QHBoxLayout;
    h->addWidget(pridat);
    h->addWidget(btn15KnihaKapitolySmazat);
    h->addWidget(btn15KnihaKapitolyVys);
    h->addWidget(btn15KnihaKapitolyNiz);
    g->addLayout(h, 5, 1, 1, 2);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(2, 3);
    g->setRowStretch(4, 1);

    using K = TNMediaKnihaKapitola;
    // Number, first page and page count are bounded at 65535 and carry the name
    // ZkontrolujPodseznamy shows in its message; name and description have no bound. The handlers
    // below hold references to these entries, so the vector must not change afterwards.
    poleKapitoly_ = {{nazev, &K::Nazev},
                     {cislo, &K::Cislo, kMaxNum16, "Číslo kapitoly"},
                     {od, &K::OdStranky, kMaxNum16, "Od stránky"},
                     {pocet, &K::PocetStran, kMaxNum16, "Počet stran kapitoly"},
                     {popis, &K::Popis}};
    for (auto& p : poleKapitoly_)
        PriZmene(p.w, this, [this, &p] {
            TNMediaKniha* k = Zaznam().Kniha.get();
            const int32_t i = list15KnihaKapitoly->currentRow();
            if (!k || !k->Kapitoly.PlatnyIndex(i)) return;
            zaznam::Uloz(p, k->Kapitoly[i]);
            // A valid index means the list has a current item, since it holds one item per
            // chapter. The item text mirrors the chapter name.
            list15KnihaKapitoly->currentItem()->setText(Q(k->Kapitoly[i].Nazev));
            list15KnihaKapitoly->viewport()->update();
        });
    connect(list15KnihaKapitoly, &QListWidget::currentRowChanged, this,
            [this] { list15KnihaKapitolyClick(); });
    connect(btn15KnihaKapitolySmazat, &QPushButton::clicked, this, [this] {
        TNMediaKniha* k = Zaznam().Kniha.get();
        const int32_t i = list15KnihaKapitoly->currentRow();
        if (!k || !k->Kapitoly.PlatnyIndex(i)) return;
        // As with characters, the rebuild clamps the old row to the shorter list, and the explicit
        // call refreshes the fields and buttons.
        k->Kapitoly.Smaz(i);
        VypisSeznamKapitolDoListboxu();
        list15KnihaKapitolyClick();
    });
    auto posunout = [this](int smer) {
        TNMediaKniha* k = Zaznam().Kniha.get();
        const int32_t i = list15KnihaKapitoly->currentRow();
        // Both rows must exist; the selection follows the moved chapter.
        if (!k || !k->Kapitoly.PlatnyIndex(i) || !k->Kapitoly.PlatnyIndex(i + smer)) return;
        k->Kapitoly.Prohod(i, i + smer);
        VypisSeznamKapitolDoListboxu();
        list15KnihaKapitoly->setCurrentRow(i + smer);
        list15KnihaKapitolyClick();
    };
    connect(btn15KnihaKapitolyVys, &QPushButton::clicked, this, [posunout] { posunout(-1); });
    connect(btn15KnihaKapitolyNiz, &QPushButton::clicked, this, [posunout] { posunout(1); });
    return w;
}

void TStrankaZaznam::VypisSeznamKapitolDoListboxu() {
    // Same rebuild as for characters: signals blocked, previous row clamped to 0..count-1, and -1
    // for an empty list.
    const QSignalBlocker b(list15KnihaKapitoly);
    int32_t i = list15KnihaKapitoly->currentRow();
    list15KnihaKapitoly->clear();
    if (const TNMediaKniha* k = Zaznam().Kniha.get())
        for (const auto& c : k->Kapitoly)
            list15KnihaKapitoly->addItem(Q(c->Nazev));
    if (i < 0) i = 0;
    if (i >= list15KnihaKapitoly->count()) i = list15KnihaKapitoly->count() - 1;
    list15KnihaKapitoly->setCurrentRow(i);
}

void TStrankaZaznam::list15KnihaKapitolyClick() {
    const TNMediaKniha* k = Zaznam().Kniha.get();
    const int32_t i = list15KnihaKapitoly->currentRow();
    const int32_t pocet = k ? k->Kapitoly.Pocet() : 0;
    const TNMediaKnihaKapitola* c = k && k->Kapitoly.PlatnyIndex(i) ? &k->Kapitoly[i] : nullptr;
    for (const auto& p : poleKapitoly_)
        zaznam::Zobraz(p, c);
    // Without a selected chapter delete and move are disabled.
    ZobrazTlacitka(btn15KnihaKapitolySmazat, btn15KnihaKapitolyVys, btn15KnihaKapitolyNiz, c ? i : -1, pocet);
    list15KnihaKapitoly->viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Covers.

QWidget* TStrankaZaznam::VytvorObaly() {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->addWidget(Popisek(w, " Seznam vložených obalů:"), 0, 0, 1, 2);
    list15Obaly = CheckList(w, "list15Obaly");
    NastavBarvyVyberu(list15Obaly);
    // The list spans rows 1 to 4 over columns 0-1; the up and down buttons sit below it on row 5.
    g->addWidget(list15Obaly, 1, 0, 4, 2);
    btn15ObalVys = Tlacitko(w, "btn15ObalVys", "Nahoru", "Posunout obal v seznamu o řádek výš");
    btn15ObalNiz = Tlacitko(w, "btn15ObalNiz", "Dolů", "Posunout obal v seznamu o řádek níž");
    g->addWidget(btn15ObalVys, 5, 0);
    g->addWidget(btn15ObalNiz, 5, 1);
    g->addWidget(Popisek(w, "Název obalu:"), 0, 2);
    edit15ObalNazev = Edit(w, "edit15ObalNazev", 255);
    g->addWidget(edit15ObalNazev, 1, 2);
    g->addWidget(Popisek(w, "Poznámka k obalu:"), 2, 2);
    memo15ObalPoznamka = Memo(w, "memo15ObalPoznamka", 2048);
    g->addWidget(memo15ObalPoznamka, 3, 2, 2, 1);
    auto* pridat = Tlacitko(w, "btn15PridatObal", "Přidat nový obal");
    btn15VlozitObalZDisku = Tlacitko(w, "btn15VlozitObalZDisku", "Vložit obrázek z disku");
    btn15VymazatObal = Tlacitko(w, "btn15VymazatObal", "Vymazat obal");
    auto* h = new QHBoxLayout;
    h->addWidget(pridat);
    h->addWidget(btn15VlozitObalZDisku);
    h->addWidget(btn15VymazatObal);
    g->addLayout(h, 5, 2, 1, 2);
    // A clickable TOdkaz that shows the selected cover's preview in a 137 px box; previews and the
    // placeholder are made at 135 px.
    img15ObalNahled = new TOdkaz(
        QString(), [this] { img15ObalNahledClick(); }, w);
    img15ObalNahled->setObjectName(QStringLiteral("img15ObalNahled"));
    img15ObalNahled->setToolTip(U("Kliknutím otevřete obal ve výchozí aplikaci pro JPEG obrázky..."));
    img15ObalNahled->setFixedSize(137, 137);
    img15ObalNahled->setAlignment(Qt::AlignCenter);
    img15ObalNahled->setFrameShape(QFrame::Box);
    g->addWidget(img15ObalNahled, 0, 3, 5, 1, Qt::AlignTop);
    // Never shown. It only holds the 135 px placeholder picture that ZobrazNahledObalu uses
    // whenever a cover has no usable preview.
    img15ObalPomocny = new QLabel(w);
    img15ObalPomocny->setObjectName(QStringLiteral("img15ObalPomocny"));
    img15ObalPomocny->setPixmap(vzhled::Obrazek("obal", 135));
    img15ObalPomocny->setVisible(false);
    g->setColumnStretch(2, 1);

    connect(list15Obaly, &QListWidget::currentRowChanged, this, [this] { list15ObalyClick(); });
    // Typing a name writes it into the selected cover and renames its list item at once.
    // list15ObalyClick fills this edit with signals blocked, so showing a cover does not write
    // back.
    connect(edit15ObalNazev, &QLineEdit::textChanged, this, [this] {
        const int32_t i = list15Obaly->currentRow();
        if (!Zaznam().Obaly.PlatnyIndex(i)) return;
        Zaznam().Obaly[i].Nazev = T(edit15ObalNazev->text());
        list15Obaly->item(i)->setText(edit15ObalNazev->text());
    });
    // The note is written into the selected cover in the same way. The list is untouched because
    // it shows only names.
    connect(memo15ObalPoznamka, &QPlainTextEdit::textChanged, this, [this] {
        const int32_t i = list15Obaly->currentRow();
        if (Zaznam().Obaly.PlatnyIndex(i)) Zaznam().Obaly[i].Poznamka = TextMemo(memo15ObalPoznamka);
    });
    connect(btn15ObalVys, &QPushButton::clicked, this, [this] { PosunObal(-1); });
    connect(btn15ObalNiz, &QPushButton::clicked, this, [this] { PosunObal(1); });
    connect(pridat, &QPushButton::clicked, this, [this] { btn15PridatObalClick(); });
    connect(btn15VlozitObalZDisku, &QPushButton::clicked, this, [this] { btn15VlozitObalPridatClick(); });
    connect(btn15VymazatObal, &QPushButton::clicked, this, [this] { btn15VymazatObalClick(); });
    return w;
}

void TStrankaZaznam::ZobrazObaly() {
    const TNMediaObaly& obaly = Zaznam().Obaly;
    {
        const QSignalBlocker b(list15Obaly);
        // The rebuild runs with the list's signals blocked; the fields are refreshed by the
        // explicit list15ObalyClick at the end.
        int32_t i = list15Obaly->currentRow();
        list15Obaly->clear();
        for (const auto& o : obaly)
            list15Obaly->addItem(Q(o->Nazev));
        // cekajiciObal_ is a one-shot request: adding or moving a cover sets it to the row that
        // should become current, and it is consumed and reset to -1 here. Example: moving cover 2
        // up sets it to 1, so the moved cover stays selected.
        if (cekajiciObal_ >= 0) {
            i = cekajiciObal_;
            cekajiciObal_ = -1;
        }
        // Otherwise the old row is kept, clamped as in the other sub-lists; with no covers there
        // is no current row.
        if (i < 0) i = 0;
        if (i >= list15Obaly->count()) i = list15Obaly->count() - 1;
        list15Obaly->setCurrentRow(i);
    }
    // img15Obal always shows the first cover. After that, the detail fields and buttons are
    // refreshed for the selected cover.
    ZobrazNahledObalu(0, img15Obal);
    list15ObalyClick();
}

void TStrankaZaznam::ZobrazNahledObalu(int32_t index, QLabel* img) {
    TNMediaObaly& obaly = Zaznam().Obaly;
    QPixmap obraz;
    // A preview is made only for a valid index whose cover has a Nahled. ObrazekNahledu caches a
    // 135 px display image built on first use and is then decoded as JPEG.
    if (obaly.PlatnyIndex(index) && !obaly[index].Nahled.Prazdny()) {
        TNMediaObal& o = obaly[index];
        if (o.ObrazekNahledu.Prazdny()) NahledProZobrazeni(o, 135);
        if (!o.ObrazekNahledu.Prazdny())
            obraz.loadFromData(reinterpret_cast<const uchar*>(o.ObrazekNahledu.Jpeg.data()),
                               uint(o.ObrazekNahledu.Jpeg.size()), "JPG");
    }
    // Any failure along the way (invalid index, no preview, undecodable data) leaves obraz null
    // and shows the placeholder from img15ObalPomocny.
    img->setPixmap(obraz.isNull() ? img15ObalPomocny->pixmap() : obraz);
}

void TStrankaZaznam::list15ObalyClick() {
    const TNMediaObaly& obaly = Zaznam().Obaly;
    const int32_t i = list15Obaly->currentRow();
    if (!obaly.PlatnyIndex(i) && list15Obaly->count() > 0) {
        const QSignalBlocker b(list15Obaly);
        list15Obaly->setCurrentRow(0);
    }
    const bool platny = obaly.PlatnyIndex(i);
    {
        // The blockers stop the name and note handlers from writing the shown values back into the
        // cover. Without a valid row both fields are cleared.
        const QSignalBlocker b1(edit15ObalNazev), b2(memo15ObalPoznamka);
        ZobrazText(edit15ObalNazev, platny ? Q(obaly[i].Nazev) : QString());
        ZobrazMemo(memo15ObalPoznamka, platny ? obaly[i].Poznamka : TNString());
    }
    ZobrazNahledObalu(i, img15ObalNahled);
    // The first cover also appears in img15Obal, so selecting it refreshes that picture too.
    if (i == 0) ZobrazNahledObalu(0, img15Obal);
    btn15ObalVys->setEnabled(platny && i > 0);
    btn15ObalNiz->setEnabled(platny && i < obaly.Pocet() - 1);
    // Inserting a picture from disk and deleting both need a valid selected cover.
    btn15VlozitObalZDisku->setEnabled(platny);
    btn15VymazatObal->setEnabled(platny);
}

void TStrankaZaznam::btn15PridatObalClick() {
    TNMediaObaly& obaly = Zaznam().Obaly;
    // kMaxObalu limits the number of covers per record; at the limit ZpravaPlno reports it and
    // nothing is added.
    if (obaly.Pocet() >= kMaxObalu) {
        ZpravaPlno("obal", "obalů", kMaxObalu, "u jednoho záznamu");
        return;
    }
    const int32_t i = obaly.Pridej();
    // A negative index from Pridej means no cover was added. Only then is the memory message
    // shown.
    if (i < 0) {
        seam::Chyba(
            Cp("Nový obal se nepodařilo přidat!\nPravděpodobně se jedná o nedostatek paměti, který může "
               "být vyřešen tím, že ukončíte některé programy nebo restartujete počítač."));
        return;
    }
    obaly[i].Nazev = TNString(Cp("Název obalu"));
    // The new cover becomes the pending row, so ZobrazObaly selects it, and focus moves to its
    // name.
    cekajiciObal_ = i;
    ZobrazObaly();
    edit15ObalNazev->setFocus();
}

void TStrankaZaznam::btn15VlozitObalPridatClick() {
    TNMediaList& db = Databaze();
    TNMediaObaly& obaly = Zaznam().Obaly;
    const int32_t i = list15Obaly->currentRow();
    if (!obaly.PlatnyIndex(i)) return;
    seam::DialogSouboru d;
    d.titulek = Cp("Vložit obrázek obalu");
    d.filtr =
        Cp("Všechny podporované formáty obrázků (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|"
           "JPEG Image File (*.jpeg)|*.jpeg");
    d.pripona = "jpg";
    // Start folder: the one remembered under "ObalyOpenDir"; otherwise the user's pictures folder,
    // if Qt reports one that exists; otherwise the home folder.
    const TNString slozka = Nastaveni().Text("ObalyOpenDir");
    if (!slozka.Prazdny())
        d.slozka = DoUtf8(slozka.View());
    else if (const QString obrazky = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
             !obrazky.isEmpty() && QDir(obrazky).exists())
        d.slozka = obrazky.toStdString(); // the user's pictures before the first cover
    else
        d.slozka = QDir::homePath().toStdString();
    const std::optional<seam::VybranySoubor> vyber = seam::Okna().VyberSoubor(d);
    if (!vyber) return;
    // The chosen file's folder is remembered with a trailing '/'. Example: choosing
    // "/pictures/scans/a.jpg" stores "/pictures/scans/" for the next dialog.
    std::string kam = fs::path(vyber->cesta).parent_path().string();
    if (!kam.empty() && kam.back() != '/') kam += '/';
    Nastaveni().NastavText("ObalyOpenDir", ZUtf8(kam), TypText16);

    // The import works on a copy: a failed one leaves the cover as it was.
    TNMediaObal novy = obaly[i];
    bool ok;
    int zpravy;
    {
        seam::BusyCursor kurzor;
        // The counter sees every message PridejObrazekObalu shows. ok and the count are read
        // inside the scope, whose end restores the previous window interface and the cursor.
        TPocitadloZprav pocitadlo;
        ok = db.PridejObrazekObalu(novy, vyber->cesta);
        zpravy = pocitadlo.pocet;
    }
    if (!ok) {
        // A failed import that has already shown a message gets no second one; only a silent
        // failure shows this generic message.
        if (zpravy == 0)
            seam::Chyba(Cp("Obrázek se nepodařilo vložit!\nSoubor nelze přečíst nebo jej nelze zkopírovat do "
                           "složky obalů. Obal zůstává beze změny."));
        return;
    }
    // The replaced file is queued as abandoned only if the cover had one and the import produced a
    // different name. SmazOpusteneObrazky empties the queue.
    if (!obaly[i].Soubor.Prazdny() && !(obaly[i].Soubor == novy.Soubor))
        opusteneObrazky_.push_back(obaly[i].Soubor.Str());
    obaly[i].Soubor = novy.Soubor;
    obaly[i].Nahled = novy.Nahled;
    // Clearing the cached display image makes ZobrazNahledObalu rebuild it from the new Nahled.
    // For cover 0 the list-picture cache is dropped as well.
    obaly[i].ObrazekNahledu = TNObrazek();
    if (i == 0) obaly[i].ObrazekSeznamu = TNObrazek();
    ZobrazNahledObalu(i, img15ObalNahled);
    if (i == 0) ZobrazNahledObalu(0, img15Obal);
}

void TStrankaZaznam::btn15VymazatObalClick() {
    TNMediaObaly& obaly = Zaznam().Obaly;
    const int32_t i = list15Obaly->currentRow();
    if (!obaly.PlatnyIndex(i)) return;
    // The file goes only when the record is saved without it (and nothing else uses it).
    if (!obaly[i].Soubor.Prazdny()) opusteneObrazky_.push_back(obaly[i].Soubor.Str());
    // Removal shifts later covers up. ZobrazObaly keeps the row number clamped, so the next cover,
    // or the new last one, becomes selected.
    obaly.Smaz(i);
    ZobrazObaly();
    edit15ObalNazev->setFocus();
}

void TStrankaZaznam::PosunObal(int smer) {
    TNMediaObaly& obaly = Zaznam().Obaly;
    const int32_t i = list15Obaly->currentRow();
    // Both rows must exist, so Up on the first cover or Down on the last does nothing.
    if (!obaly.PlatnyIndex(i) || !obaly.PlatnyIndex(i + smer)) return;
    obaly.Prohod(i, i + smer);
    // The first cover is also the main window's list picture.
    obaly[i].ObrazekSeznamu = TNObrazek();
    obaly[i + smer].ObrazekSeznamu = TNObrazek();
    // The moved cover stays selected through the one-shot cekajiciObal_.
    cekajiciObal_ = i + smer;
    ZobrazObaly();
    edit15ObalNazev->setFocus();
}

void TStrankaZaznam::img15ObalNahledClick() {
    const TNMediaObaly& obaly = Zaznam().Obaly;
    const int32_t i = list15Obaly->currentRow();
    if (!obaly.PlatnyIndex(i)) return;
    const std::string_view jmeno = obaly[i].Soubor.View();
    // Only a picture of the covers folder opens: a bare name ending ".jpg".
    const QString j = Q(jmeno);
    if (!JeHoleJmenoSouboru(jmeno) || !j.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) return;
    // With an empty covers folder nothing opens. Otherwise the folder string and the file name are
    // joined directly and passed to the desktop's default handler.
    const std::string slozka = Databaze().VratSlozkuObalu();
    if (slozka.empty()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(slozka) + j));
}

void TStrankaZaznam::SmazOpusteneObrazky() {
    // With nothing queued, the catalogue is not scanned at all.
    if (opusteneObrazky_.empty()) return;
    TNMediaList& db = Databaze();
    const std::string slozka = db.VratSlozkuObalu();
    for (const std::string& jmeno : opusteneObrazky_) {
        // Entries are skipped when there is no covers folder or the entry is not a bare file name;
        // such entries are only dropped from the queue.
        if (slozka.empty() || !JeHoleJmenoSouboru(jmeno)) continue;
        bool pouzit = false;
        // A file is kept if any cover of any catalogue record still names it. Only the catalogue's
        // records are searched, not the working record, so this call belongs after the working
        // record has been copied into the catalogue.
        for (const auto& z : db.Zaznamy) {
            for (const auto& o : z->Obaly)
                if (o->Soubor == jmeno) {
                    pouzit = true;
                    break;
                }
            if (pouzit) break;
        }
        std::error_code ec;
        // The error_code overload reports a missing or locked file in ec instead of throwing. ec
        // is not examined, so a failed removal is passed over.
        if (!pouzit) fs::remove(slozka + DoUtf8(jmeno), ec);
    }
    // The queue is emptied whatever happened. A duplicate name is removed at most once; its second
    // removal just finds no file.
    opusteneObrazky_.clear();
}
