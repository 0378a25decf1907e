// The loans overview: the loans column set over an owner-drawn, multi-select list.
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "ui/Data.h"
#include "ui/Text.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/dialog/pujcky/StrankyPujcek.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/tisk/Bunky.h"
#include "ui/ovladace/THlavickaSeznamu.h"
#include "ui/ovladace/TSeznam.h"

namespace {

TNMediaPujcky& Pujcky() {
    return Databaze().Pujcky;
}

// Fixed row height in pixels for the list. A cell's second line is drawn vyskaRadkuTextu_ below
// the first inside this height.
constexpr int kVyskaRadku = 22;

} // namespace

namespace {
// A loan's cell as painted: the first line (bold for the title) and the second line.
struct TBunkaPujcky {
    QString radek1, radek2;
    bool tucne = false;
};
// Maps a column key to the text painted and read out for a loan; an unknown key gives an empty
// cell. Type gives a word only for 1 to 3. The title is bold, with the original title as a second
// line only when the column has more than one line. The return date appears only for a returned
// loan.
TBunkaPujcky BunkaPujcky(const TNMediaPujcka& l, const TNSloupec& s) {
    TBunkaPujcky b;
    const std::string_view k = s.Klic.View();
    if (k == "slTyp") {
        b.radek1 = l.Typ == 1   ? QStringLiteral("Audio")
                   : l.Typ == 2 ? QStringLiteral("Video")
                   : l.Typ == 3 ? QStringLiteral("Kniha")
                                : QString();
    } else if (k == "slNazev" || k == "slNazev2") {
        b.radek1 = Q(l.Nazev);
        b.tucne = true;
        if (s.Radku > 1) b.radek2 = Q(l.PuvodniNazev);
    } else if (k == "slPujcenoDne") {
        b.radek1 = TKresleniSeznamu::Datum(l.PujcenoDne);
    } else if (k == "slMaVratitDne") {
        b.radek1 = TKresleniSeznamu::Datum(l.MaVratitDne);
    } else if (k == "slVracenoDne") {
        if (l.Vraceno) b.radek1 = TKresleniSeznamu::Datum(l.VracenoDne);
    } else if (k == "slCenaPujcky") {
        b.radek1 = TKresleniSeznamu::Castka(l.Pujcovne);
    } else if (k == "slCeleJmeno") {
        b.radek1 = Q(l.CeleJmeno);
    } else if (k == "slCisloPrukazu") {
        b.radek1 = Q(l.CisloPrukazu);
    }
    return b;
}

} // namespace

TStrankaPujcky::TStrankaPujcky(TfrmUnidlg& dlg) : TStranka(dlg) {
    pismo_ = vzhled::Arial(11);
    tucne_ = pismo_;
    tucne_.setBold(true);
    // The sample holds accents, descenders and brackets, so the measured height plus 1 places a
    // second line below the tallest glyphs of the first.
    vyskaRadkuTextu_ =
        QFontMetrics(pismo_).boundingRect(QString::fromUtf8("AÁQqp[]{}()0123456789")).height() + 1;

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* nastroje = new TPrechod(vzhled::Okno, QColor(221, 217, 188), true, this);
    nastroje->setObjectName(QStringLiteral("pNastroje17"));
    nastroje->setFixedHeight(32);
    auto* nh = new QHBoxLayout(nastroje);
    nh->setContentsMargins(4, 2, 4, 2);
    btn17Upravit_ = new QPushButton(vzhled::Ikona("osoba"), U("Upravit půjčku"), nastroje);
    btn17Upravit_->setObjectName(QStringLiteral("btn17UpravitPujcku"));
    btn17Vymazat_ = new QPushButton(vzhled::Ikona("odstranit"), U("Vymazat půjčku"), nastroje);
    btn17Vymazat_->setObjectName(QStringLiteral("btn17VymazatPujcku"));
    for (QPushButton* b : {btn17Upravit_, btn17Vymazat_}) {
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        nh->addWidget(b);
    }
    nh->addStretch(1);
    v->addWidget(nastroje);

    header17Pujcky_ = new THlavickaSeznamu(this);
    header17Pujcky_->setObjectName(QStringLiteral("header17Pujcky"));
    header17Pujcky_->setFont(pismo_);
    header17Pujcky_->setFixedHeight(QFontMetrics(pismo_).height() + 6);
    header17Pujcky_->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(header17Pujcky_);
    list17Pujcky_ = new TSeznam(this);
    list17Pujcky_->setObjectName(QStringLiteral("list17Pujcky"));
    list17Pujcky_->setAccessibleName(U("Půjčky"));
    list17Pujcky_->setFont(pismo_);
    list17Pujcky_->NastavVyskuRadku(kVyskaRadku);
    v->addWidget(list17Pujcky_, 1);
    label17Status_ = new QLabel(U("Nemáte žádné půjčky..."), this);
    label17Status_->setObjectName(QStringLiteral("label17Status"));
    label17Status_->setContentsMargins(6, 3, 6, 3);
    v->addWidget(label17Status_);

    popupSloupce_ = new QMenu(this);
    popupSloupce_->setObjectName(QStringLiteral("popupSloupce"));
    QAction* obnovit = popupSloupce_->addAction(U("Obnovit výchozí nastavení sloupců"));
    obnovit->setObjectName(QStringLiteral("pmnuObnovitSloupce"));
    connect(obnovit, &QAction::triggered, this, [this] { pmnuObnovitSloupceClick(); });
    connect(header17Pujcky_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popupSloupce_->popup(header17Pujcky_->mapToGlobal(p)); });

    popupMediaPujcky_ = new QMenu(this);
    popupMediaPujcky_->setObjectName(QStringLiteral("popupMediaPujcky"));
    QAction* upravit = popupMediaPujcky_->addAction(U("Upravit půjčku..."));
    upravit->setObjectName(QStringLiteral("pmnuUpravitPujcku"));
    QAction* vymazat = popupMediaPujcky_->addAction(U("Vymazat půjčku..."));
    vymazat->setObjectName(QStringLiteral("pmnuVymazatPujcku"));
    // Kept so NastavTlacitkaMediaPujcky can enable and disable the menu actions together with the
    // toolbar buttons.
    akce_ = {upravit, vymazat};
    connect(upravit, &QAction::triggered, this, [this] { UpravitPujcku(); });
    connect(vymazat, &QAction::triggered, this, [this] { VymazatPujcky(); });
    connect(btn17Upravit_, &QPushButton::clicked, this, [this] { UpravitPujcku(); });
    connect(btn17Vymazat_, &QPushButton::clicked, this, [this] { VymazatPujcky(); });

    TSeznam* s = list17Pujcky_;
    s->KresliRadek = [this](QPainter& p, int r, const QRect& rect, bool vybran, bool aktualni, bool fokus) {
        // Selected and current rows are both painted as highlighted.
        KresliRadek(p, r, rect, vybran || aktualni, fokus);
    };
    s->PriZmeneVyberu = [this] { list17PujckyClick(); };
    // A press on an empty list or outside any row clears the remembered row, which disables edit
    // and delete. A right press still opens the loans menu at the press point.
    s->PoStiskuMysi = [this](Qt::MouseButton b, QPoint pos, bool radek) {
        TNFiltr& f = Pujcky().Filtr;
        if (list17Pujcky_->Pocet() == 0 || !radek) {
            f.AktualniRadek = -1;
            f.HorniRadek = -1;
        } else {
            f.AktualniRadek = list17Pujcky_->AktualniRadek();
            f.HorniRadek = list17Pujcky_->HorniRadek();
        }
        NastavTlacitkaMediaPujcky();
        if (b == Qt::RightButton) popupMediaPujcky_->popup(list17Pujcky_->viewport()->mapToGlobal(pos));
        ZapisStatus();
    };
    s->PriUvolneniMysi = [this] { ZapisStatus(); };
    s->PriDvojkliku = [this] { UpravitPujcku(); };
    // Ctrl and Alt combinations are passed on. Enter edits and Delete deletes. Returning false
    // leaves the key to the list.
    s->PriKlavese = [this](int k, Qt::KeyboardModifiers m) {
        if (m & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            UpravitPujcku();
        } else if (k == Qt::Key_Delete) {
            VymazatPujcky();
        } else {
            return false;
        }
        ZapisStatus();
        return true;
    };
    s->PriVodorovnemPosunu = [this](int posun) { header17Pujcky_->setOffset(posun); };
    // Counts only visible columns; TitulekSloupce and TextBunky take their column number as a
    // position among the visible columns.
    s->PocetSloupcu = [] {
        int n = 0;
        for (const auto& ps : Pujcky().Sloupce)
            n += ps->Viditelny ? 1 : 0;
        return n;
    };
    s->TitulekSloupce = [](int c) {
        const TNSloupec* sl = bunky::ViditelnySloupec(Pujcky().Sloupce, c);
        return sl ? Q(sl->Titulek) : QString();
    };
    // Row r is looked up in the filter to get a loan index. A row past the filter or an invalid
    // index gives empty text, and a second line is joined with ", ".
    s->TextBunky = [](int r, int c) {
        const TNMediaPujcky& pu = Pujcky();
        const int32_t j = r < pu.Filtr.Pocet() ? pu.Filtr[r].Index : -1;
        const TNSloupec* sl = bunky::ViditelnySloupec(pu.Sloupce, c);
        if (!pu.PlatnyIndex(j) || !sl) return QString();
        const TBunkaPujcky b = BunkaPujcky(pu[j], *sl);
        return b.radek2.isEmpty() ? b.radek1 : b.radek1 + QStringLiteral(", ") + b.radek2;
    };
    s->SirkaSloupce = [this](int c) { return header17Pujcky_->sectionSize(c); };
    header17Pujcky_->PriKliknuti = [this](int k) { header17PujckySectionClick(k); };
    header17Pujcky_->PriZmeneSirkySekce = [this] { header17PujckySectionResize(); };
}

bool TStrankaPujcky::Priprav() {
    // Applies the default column set and marks the order for rebuilding before the first display.
    VychoziSloupcePujcek(Pujcky().Sloupce);
    Pujcky().OznacProPrestaveni();
    ZobrazPujcky();
    return true;
}

void TStrankaPujcky::Nacti() {
    // A loan edited in the editor on top shows its new values.
    list17Pujcky_->viewport()->update();
}

QWidget* TStrankaPujcky::Fokus() {
    return list17Pujcky_;
}

// Fills the header, rebuilds the filtered and sorted order (with a busy cursor above 5000 loans),
// then sizes the list and reselects the previous row.
void TStrankaPujcky::ZobrazPujcky() {
    TNMediaPujcky& p = Pujcky();
    p.Sloupce.NaplnHlavicku(*header17Pujcky_);
    {
        std::optional<seam::BusyCursor> kurzor;
        if (p.Pocet() > 5000) kurzor.emplace();
        p.PrestavPujcky();
    }
    const int predchozi = list17Pujcky_->AktualniRadek();
    list17Pujcky_->NastavPocet(p.Filtr.Pocet());
    list17Pujcky_->ObnovPristupnost();
    list17Pujcky_->NastavSirkuObsahu(header17Pujcky_->CelkovaSirka());
    // The previous row is clamped to the new count. Example: row 7 with 5 entries left becomes row
    // 4, and an empty list gives -1 with no selection.
    const int r = p.Filtr.Pocet() > 0 ? std::clamp(predchozi, 0, p.Filtr.Pocet() - 1) : -1;
    list17Pujcky_->VymazVyber();
    list17Pujcky_->NastavAktualniRadek(r);
    if (r >= 0) list17Pujcky_->Vyber(r, true);
    list17PujckyClick();
}

void TStrankaPujcky::list17PujckyClick() {
    TNFiltr& f = Pujcky().Filtr;
    f.AktualniRadek = list17Pujcky_->AktualniRadek();
    f.HorniRadek = list17Pujcky_->HorniRadek();
    NastavTlacitkaMediaPujcky();
    list17Pujcky_->viewport()->update();
    ZapisStatus();
}

void TStrankaPujcky::ZapisStatus() {
    const TNMediaPujcky& p = Pujcky();
    label17Status_->setText(U("Položek: ") + QString::number(p.Filtr.Pocet()) + U(" | Označených: ") +
                            QString::number(list17Pujcky_->PocetOznacenych()) + U(" | Celkem: ") +
                            QString::number(p.Pocet()));
}

void TStrankaPujcky::NastavTlacitkaMediaPujcky() {
    const TNFiltr& f = Pujcky().Filtr;
    // Edit and delete are enabled only while the remembered row lies inside the filter.
    const bool ano = list17Pujcky_->Pocet() > 0 && f.AktualniRadek >= 0 && f.AktualniRadek < f.Pocet();
    btn17Upravit_->setEnabled(ano);
    btn17Vymazat_->setEnabled(ano);
    for (QAction* a : akce_)
        a->setEnabled(ano);
}

// sekce is a position among visible columns, so the loop counts only visible ones. Example:
// visible, hidden, visible with sekce 1 gives j 2, since ++k is skipped for the hidden column.
// Clicking the current sort column flips its direction; otherwise that column becomes the only
// sort column and keeps its stored direction.
void TStrankaPujcky::header17PujckySectionClick(int sekce) {
    TNSloupce& s = Pujcky().Sloupce;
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
    Pujcky().OznacProPrestaveni();
    ZobrazPujcky();
}

void TStrankaPujcky::header17PujckySectionResize() {
    // Header widths are copied back into the columns, and the content width is updated so
    // horizontal scrolling matches the header.
    Pujcky().Sloupce.PrevezmiSirky(*header17Pujcky_);
    Pujcky().OznacProPrestaveni();
    list17Pujcky_->NastavSirkuObsahu(header17Pujcky_->CelkovaSirka());
    list17Pujcky_->viewport()->update();
}

void TStrankaPujcky::pmnuObnovitSloupceClick() {
    VychoziSloupcePujcek(Pujcky().Sloupce);
    Pujcky().OznacProPrestaveni();
    // Unlike Priprav, restoring the defaults marks the database as changed.
    Databaze().Upraveno = true;
    ZobrazPujcky();
}

void TStrankaPujcky::UpravitPujcku() {
    const TNMediaPujcky& p = Pujcky();
    const int r = p.Filtr.AktualniRadek;
    if (r < 0 || r >= p.Filtr.Pocet()) return;
    const int32_t j = p.Filtr[r].Index;
    if (!p.PlatnyIndex(j)) return;
    // Passes the loan's Id, not its list position, to the editor dialog.
    dlg_.UniDialog("Pujcka", p[j].Id, -1);
}

void TStrankaPujcky::VymazatPujcky() {
    // Works on the marked rows. Anything but Yes in the confirmation cancels.
    const std::vector<int> oznacene = list17Pujcky_->Oznacene();
    if (oznacene.empty()) {
        seam::Chyba(Cp("Není vybrána žádná položka k označení!"));
        return;
    }
    if (seam::Okna().Zprava(Cp("Přejete si trvale odstranit vybrané položky?"), Cp("Vymazání"),
                            seam::Ikona::Otazka, seam::Tlacitka::AnoNe) != seam::Odpoved::Ano)
        return;
    {
        seam::BusyCursor kurzor;
        TNMediaPujcky& p = Pujcky();
        std::vector<int32_t> indexy;
        // Rows are turned into loan indexes before anything is deleted, and rows past the filter
        // are skipped.
        for (int r : oznacene)
            if (r < p.Filtr.Pocet()) indexy.push_back(p.Filtr[r].Index);
        {
            // The records lock is held only for the deletion. The change is flagged afterwards and
            // the list is rebuilt.
            auto zamek = Databaze().ZamkniZaznamy();
            p.SmazPujcky(indexy);
        }
        Databaze().OznacZmenu(true, true);
    }
    ZobrazPujcky();
}

// Fills the row background, then paints each visible column left to right at its stored width. The
// sort column is shaded only on unselected rows. The type column shows an icon; other columns show
// text from BunkaPujcky, left-aligned 5 px in or right-aligned 6 px from the cell's right edge.
void TStrankaPujcky::KresliRadek(QPainter& p, int radek, const QRect& r, bool oznacen, bool fokus) {
    const TNMediaPujcky& pu = Pujcky();
    QColor pozadi = Qt::white, barva = Qt::black;
    if (oznacen) {
        pozadi = fokus ? vzhled::VyberFokus : vzhled::VyberBezFokusu;
        barva = fokus ? QColor(Qt::white) : QColor(Qt::black);
    }
    p.fillRect(r, pozadi);
    const int32_t j = radek < pu.Filtr.Pocet() ? pu.Filtr[radek].Index : -1;
    if (pu.PlatnyIndex(j)) {
        const TNMediaPujcka& l = pu[j];
        const int ascent = QFontMetrics(pismo_).ascent();
        int x = r.left();
        for (const auto& sp : pu.Sloupce) {
            const TNSloupec& s = *sp;
            if (!s.Viditelny) continue;
            const QRect bunka(x, r.top(), s.Sirka, r.height());
            QColor bPozadi = pozadi, bBarva = barva;
            if (s.RaditPodle && s.Raditelny && !oznacen) {
                bPozadi = vzhled::Razeni;
                bBarva = Qt::black;
            }
            p.fillRect(bunka, bPozadi);
            auto text = [&](const QString& t, bool tucne, int top) {
                if (t.isEmpty()) return;
                p.setFont(tucne ? tucne_ : pismo_);
                p.setPen(bBarva);
                const int sirka = QFontMetrics(p.font()).horizontalAdvance(t);
                const int tx = s.VlevoZarovnany ? x + 5 : x + s.Sirka - sirka - 6;
                p.save();
                // Clipping to the cell, intersected with the current clip, keeps long text out of
                // the neighbouring cells; save and restore bring back the previous clip.
                p.setClipRect(bunka.intersected(p.clipBoundingRect().toAlignedRect()));
                p.drawText(tx, r.top() + top + ascent, t);
                p.restore();
            };
            const std::string_view k = s.Klic.View();
            if (k == "slTyp") {
                static const char* const ikony[4] = {nullptr, "audio", "video", "kniha"};
                if (l.Typ >= 1 && l.Typ <= 3) p.drawPixmap(x + 2, r.top() + 3, vzhled::Obrazek(ikony[l.Typ]));
            } else {
                const TBunkaPujcky b = BunkaPujcky(l, s);
                text(b.radek1, b.tucne, 2);
                if (!b.radek2.isEmpty()) text(b.radek2, false, vyskaRadkuTextu_ + 2);
            }
            x += s.Sirka;
        }
    }
    p.setPen(vzhled::Oddelovac);
    // A separator line closes every row, including rows with no valid loan.
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}
