// The record preview under the list.
#include <QLabel>
#include <QVBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QAction>
#include <QResizeEvent>

#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "ui/Data.h"
#include "ui/ovladace/Odkaz.h"
#include "ui/Text.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/ovladace/THlavickaSeznamu.h"
#include "ui/ovladace/TSeznam.h"
#include "ui/main/TfrmMain.h"

namespace {

// The film portal the preview links to.
constexpr const char* kAdresaPortalu = "https://www.snimko.cz/hledat.php";

// The content panel re-lays its right-aligned and stretched parts when its width changes.
class TObsahNahledu : public TPrechod {
  public:
    using TPrechod::TPrechod;
    // Called after every resize, once the base class has handled it; when empty, the resize
    // behaves as usual.
    std::function<void()> PriZmene;

  protected:
    void resizeEvent(QResizeEvent* e) override {
        TPrechod::resizeEvent(e);
        if (PriZmene) PriZmene();
    }
};

// A scroll area whose resize hook lets the content panel follow the viewport's width.
class TScrollNahledu : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    std::function<void()> PriZmene;

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        if (PriZmene) PriZmene();
    }
};

} // namespace

// Builds the bordered frame with a scroll area holding a fixed-position content panel. Every label
// is placed at absolute coordinates. Two resize hooks are attached: one relays the whole panel,
// the other only right-aligns the rating.
QWidget* TfrmMain::VytvorNahled() {
    auto* panel = new QFrame(this);
    p2Detail = panel;
    p2Detail->setObjectName(QStringLiteral("p2Detail"));
    panel->setStyleSheet(QStringLiteral("QFrame#p2Detail { border: 1px solid rgb(123,162,231); }"));
    p2Detail->setMinimumHeight(15);
    auto* v = new QVBoxLayout(p2Detail);
    v->setContentsMargins(1, 1, 1, 1);
    auto* scroll = new TScrollNahledu(p2Detail);
    scrollNahled = scroll;
    scrollNahled->setObjectName(QStringLiteral("scrollNahled"));
    scrollNahled->setFrameShape(QFrame::NoFrame);
    scrollNahled->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The preview is read with the mouse; a Tab stop on it would show no focus at all.
    scrollNahled->setFocusPolicy(Qt::NoFocus);
    // Not widget-resizable: rozloz sets the content width from the viewport, while the height
    // stays at 592, so a shorter viewport shows the vertical scroll bar.
    scrollNahled->setWidgetResizable(false);
    vzhled::NastavPozadi(scrollNahled, vzhled::Sediva);
    auto* obsah = new TObsahNahledu(QColor(215, 226, 253), vzhled::Sediva, true);
    p2Detail0 = obsah;
    p2Detail0->setObjectName(QStringLiteral("p2Detail0"));
    // Only the width changes later. The bottom-anchored portal link and the description's height
    // are derived from this height.
    p2Detail0->resize(717, 592);
    scrollNahled->setWidget(p2Detail0);
    v->addWidget(scrollNahled);

    // Helper that creates a label on the content panel at a fixed position with the given name and
    // font.
    auto label = [this](const char* jmeno, QPoint pos, const QFont& f) {
        auto* l = new QLabel(p2Detail0);
        l->setObjectName(QString::fromLatin1(jmeno));
        l->setFont(f);
        l->move(pos);
        return l;
    };
    imgNahled_ = label("imgNahled", {4, 4}, font());
    imgNahled_->setFixedSize(135, 135);
    imgNahled_->setAlignment(Qt::AlignCenter);
    imgNahledTyp_ = label("imgNahledTyp", {148, 4}, font());
    imgNahledTyp_->setFixedSize(16, 16);
    labelNahledTyp_ = label("labelNahledTyp", {168, 5}, vzhled::Arial(13, true));
    labelNahledHodnoceni2_ = label("labelNahledHodnoceni2", {400, 5}, vzhled::Arial(13, true));
    labelNahledHodnoceni2_->setText(U("Hodnocení:"));
    labelNahledHodnoceni2_->adjustSize();
    labelNahledHodnoceni_ = new TStinovyText(Qt::black, Qt::white, vzhled::Arial(13, true), p2Detail0);
    labelNahledHodnoceni_->NastavJmena(QStringLiteral("labelNahledHodnoceni"),
                                       QStringLiteral("labelNahledHodnoceniStin"));
    // A starting position only; ZarovnejHodnoceni later right-aligns the rating and its caption.
    labelNahledHodnoceni_->move(480, 5);
    labelNahledNazev_ = new TStinovyText(Qt::black, Qt::white, vzhled::Arial(16, true), p2Detail0);
    labelNahledNazev_->NastavJmena(QStringLiteral("labelNahledNazev"),
                                   QStringLiteral("labelNahledNazevStin"));
    labelNahledNazev_->move(148, 24);
    labelNahledInterpret_ =
        new TStinovyText(QColor(0, 0, 128), Qt::white, vzhled::Arial(15, true), p2Detail0);
    labelNahledInterpret_->NastavJmena(QStringLiteral("labelNahledInterpret"),
                                       QStringLiteral("labelNahledInterpretStin"));
    labelNahledInterpret_->move(148, 44);
    const char* popisky[5] = {"Původní název:", "Rok vydání:", "Jazyk:", "Země původu:", "Www stránky:"};
    QLabel** hodnoty[5] = {&labelNahledPuvodniNazev_, &labelNahledRok_, &labelNahledJazyk_,
                           &labelNahledZemePuvodu_, &labelNahledWww_};
    const char* jmena[5] = {"labelNahledPuvodniNazev", "labelNahledRok", "labelNahledJazyk",
                            "labelNahledZemePuvodu", "labelNahledWww"};
    // Five caption and value rows, 18 px apart from y = 66, with captions at x = 148 and values at
    // x = 252; for example i = 3 gives y = 120. The fifth value is a clickable link instead of a
    // plain label.
    for (int i = 0; i < 5; ++i) {
        const int y = 66 + 18 * i;
        auto* c = label("", {148, y}, vzhled::Arial(12, true));
        c->setText(U(popisky[i]));
        c->adjustSize();
        if (i == 4) {
            auto* odkaz = new TOdkaz(
                QString(),
                [this] {
                    // Record links come from the data: only web addresses are opened.
                    const std::string adresa = W(labelNahledWww_->text());
                    OtevriWebovouAdresu(adresa, false);
                },
                p2Detail0);
            odkaz->setObjectName(QString::fromLatin1(jmena[i]));
            odkaz->setFont(vzhled::Arial(12, true));
            odkaz->move(252, y);
            *hodnoty[i] = odkaz;
        } else {
            *hodnoty[i] = label(jmena[i], {252, y}, vzhled::Arial(12, true));
        }
    }
    auto* popis = label("", {148, 158}, vzhled::Arial(12, true));
    popis->setText(U("Popis:"));
    popis->adjustSize();
    labelNahledPopis_ = label("labelNahledPopis", {148, 176}, vzhled::Arial(12));
    labelNahledPopis_->setWordWrap(true);
    labelNahledPopis_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* snimko = new TOdkaz(
        QString(),
        [this] {
            // The tooltip carries the record's title, which AktualizujNahled sets, and it is used
            // as the search text.
            std::string adresa = kAdresaPortalu;
            // The title goes into the query encoded, so that "&" or "#" in a title stays part of it.
            adresa += "?data=" + labelNahledSnimko_->toolTip().toUtf8().toPercentEncoding().toStdString();
            OtevriAdresu(adresa, true);
        },
        p2Detail0);
    labelNahledSnimko_ = snimko;
    labelNahledSnimko_->setObjectName(QStringLiteral("labelNahledSnimko"));
    labelNahledSnimko_->setFont(vzhled::Arial(11, true));
    labelNahledSnimko_->setText(U("Hledat na filmovém portálu Snimko"));
    labelNahledSnimko_->adjustSize();
    // What lies below the title moves down when a long title wraps.
    jednaRadkaNazvu_ = labelNahledNazev_->sizeHint().height();
    // Every direct child at y 44 or lower down, apart from the portal link, remembers its starting
    // y in "y0". This takes in the interpreter, the five rows and the description, but not the
    // cover, type, rating or title. The link is left out because it is anchored to the bottom
    // instead.
    for (QObject* o : p2Detail0->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != labelNahledSnimko_ && w->y() >= 44)
            w->setProperty("y0", w->y());
    auto rozloz = [this] {
        // The content width follows the viewport but never goes below 300. The link sits 8 px
        // above the panel's bottom, and the remaining positions are derived after it.
        const int w = std::max(300, scrollNahled->viewport()->width());
        if (p2Detail0->width() != w) p2Detail0->resize(w, p2Detail0->height());
        labelNahledSnimko_->move(4, p2Detail0->height() - labelNahledSnimko_->height() - 8);
        RozmistiNahled();
    };
    // A scroll area resize relays the whole panel. A content resize only realigns the rating,
    // which RozmistiNahled also does at its end.
    scroll->PriZmene = rozloz;
    obsah->PriZmene = [this] { ZarovnejHodnoceni(); };
    return p2Detail;
}

// Gives the title the width up to 8 px before the right edge, with at least 100. Each "y0" widget
// then moves down by the title's extra height: a one-line height of 20 and a wrapped title of 40
// give posun 20, so the row at y0 = 66 moves to 86.
void TfrmMain::RozmistiNahled() {
    labelNahledNazev_->NastavSirku(std::max(100, p2Detail0->width() - labelNahledNazev_->x() - 8));
    const int posun = std::max(0, labelNahledNazev_->height() - jednaRadkaNazvu_);
    for (QObject* o : p2Detail0->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->property("y0").isValid())
            w->move(w->x(), w->property("y0").toInt() + posun);
    // The description fills the space down to 8 px above the portal link; max(0) keeps its height
    // from going negative when a wrapped title pushes it past the link.
    labelNahledPopis_->resize(p2Detail0->width() - labelNahledPopis_->x() - 8,
                              std::max(0, labelNahledSnimko_->y() - labelNahledPopis_->y() - 8));
    ZarovnejHodnoceni();
}

// Right-aligns the rating 16 px from the panel's edge, with its caption 4 px to the left. For
// example, a width of 717 and a rating 40 px wide give x = 661, and an 80 px caption lands at 577.
void TfrmMain::ZarovnejHodnoceni() {
    const int w = p2Detail0->width();
    labelNahledHodnoceni_->move(w - labelNahledHodnoceni_->width() - 16, 5);
    labelNahledHodnoceni2_->move(labelNahledHodnoceni_->x() - 4 - labelNahledHodnoceni2_->width(), 5);
}

// Limits the preview's splitter pane to between 15 px and the size that still leaves the list's
// header, one row and 5 px. For example, a total of 400, a header of 20 and rows of 18 give a
// maximum of 357, so a pane of 380 shrinks to 357 and the list gets 43.
void TfrmMain::OmezVyskuNahledu() {
    // Skipped only when the frame is hidden both now and relative to the window; the second test
    // still lets the limit apply before the window is first shown.
    if (!p2Detail->isVisible() && !p2Detail->isVisibleTo(this)) return;
    const QList<int> s = split2Detail->sizes();
    if (s.size() < 2) return;
    const int celkem = s[0] + s[1];
    // At least one row of the list stays visible above the preview.
    const int max = std::max(15, celkem - header2Seznam_->sizeHint().height() - VyskaRadku() - 5);
    const int h = std::clamp(s[1], 15, max);
    if (h != s[1]) split2Detail->setSizes({celkem - h, h});
}

// Hiding remembers the pane's current height, but only while it would be visible. The next show
// restores that height.
void TfrmMain::NastavNahled(bool zobrazit) {
    if (!zobrazit) {
        if (p2Detail->isVisibleTo(this)) vyskaNahledu_ = p2Detail->height();
        p2Detail->hide();
        p2Detail->setEnabled(false);
        nahledSkryt_ = true;
        return;
    }
    p2Detail->setEnabled(true);
    // Sizes are restored only when moving from hidden to shown, so each refresh does not undo the
    // user's splitter drag.
    if (nahledSkryt_ || !p2Detail->isVisibleTo(this)) {
        p2Detail->show();
        nahledSkryt_ = false;
        const QList<int> s = split2Detail->sizes();
        // The total is at least the remembered height plus 60, leaving the list 60 px. For
        // example, sizes 0 and 0 before layout with a remembered height of 145 give a total of
        // 205, split as 60 and 145, and the result is then limited.
        const int celkem = std::max(s.value(0) + s.value(1), vyskaNahledu_ + 60);
        split2Detail->setSizes({celkem - vyskaNahledu_, vyskaNahledu_});
        OmezVyskuNahledu();
    }
}

// Reads the setting and shows or hides the preview, then fills it from the current record or
// clears it. After that it resizes the labels, copies the loan button's text to the menus, relays
// the panel and scrolls back to the top.
void TfrmMain::AktualizujNahled() {
    const bool zobrazit = Nastaveni().Cislo("ZobrazitNahled") != 0;
    NastavNahled(zobrazit);
    // With the preview switched off, the labels are filled as if there were no record.
    TNMediaItem* z = zobrazit ? AktualniZaznam() : nullptr;
    // The "no cover" picture is taken from a child label named imgNahledNeni when one exists;
    // otherwise it is an empty pixmap.
    const QPixmap neni = [this] {
        auto* l = findChild<QLabel*>(QStringLiteral("imgNahledNeni"));
        return l ? l->pixmap() : QPixmap();
    }();
    if (z) {
        bool obal = false;
        TChybneObaly& chybne = kresleni_->ChybneObaly();
        // A cover is tried only when the first cover has preview data and the record is not
        // already marked as broken; a marked record goes straight to the placeholder.
        if (z->Obaly.Pocet() > 0 && !z->Obaly[0].Nahled.Prazdny() && !chybne.Oznameno(*z)) {
            TNMediaObal& o = z->Obaly[0];
            // The message comes once per broken picture; the list remembered its own silent failure.
            if (o.ObrazekNahledu.Prazdny() && !NahledProZobrazeni(o, 135)) chybne.Zapamatuj(*z, true);
            QPixmap pm;
            // A JPEG that fails to decode also falls back to the placeholder, but it does not mark
            // the record.
            if (!o.ObrazekNahledu.Prazdny() &&
                pm.loadFromData(reinterpret_cast<const uchar*>(o.ObrazekNahledu.Jpeg.data()),
                                uint(o.ObrazekNahledu.Jpeg.size()), "JPEG")) {
                imgNahled_->setPixmap(pm);
                imgNahled_->setToolTip(Q(o.Nazev));
                obal = true;
            }
        }
        if (!obal) {
            imgNahled_->setPixmap(neni);
            imgNahled_->setToolTip(U("Obal není"));
        }
        static const char* const typy[4] = {"", "AUDIO", "VIDEO", "KNIHA"};
        static const char* const ikony[4] = {"", "audio", "video", "kniha"};
        // Types 1 to 3 index the text and icon tables. Any other type shows no type text, hides
        // the icon and leaves the loan button's text as it was.
        const bool znamy = z->Typ >= 1 && z->Typ <= 3;
        labelNahledTyp_->setText(znamy ? QString::fromLatin1(typy[z->Typ]) : QString());
        imgNahledTyp_->setPixmap(znamy ? vzhled::Obrazek(ikony[z->Typ]) : QPixmap());
        imgNahledTyp_->setVisible(znamy);
        labelNahledHodnoceni_->NastavText(QString::number(z->Hodnoceni) + QStringLiteral("%"));
        labelNahledHodnoceni2_->show();
        labelNahledNazev_->NastavText(Q(z->Nazev));
        labelNahledInterpret_->NastavText(Q(z->Interpret));
        labelNahledPuvodniNazev_->setText(Q(z->PuvodniNazev));
        // A year of 0 is shown as an empty field.
        labelNahledRok_->setText(z->DatumVydani.Rok ? QString::number(z->DatumVydani.Rok) : QString());
        labelNahledJazyk_->setText(Q(z->Jazyk));
        labelNahledZemePuvodu_->setText(Q(z->ZemePuvodu));
        labelNahledWww_->setText(Q(z->Homepage));
        labelNahledPopis_->setText(Q(z->Popis));
        labelNahledSnimko_->setToolTip(Q(z->Nazev));
        static const char* const vratit[4] = {"", "Vrátit audio", "Vrátit video", "Vrátit knihu"};
        static const char* const pujcit[4] = {"", "Půjčit audio", "Půjčit video", "Půjčit knihu"};
        // A lent record offers "Vrátit ...", any other record offers "Půjčit ...", in the form
        // matching its type.
        if (znamy) btnPujcitVratit_->setText(U(z->Pujceno ? vratit[z->Typ] : pujcit[z->Typ]));
    } else {
        imgNahled_->setPixmap(neni);
        imgNahled_->setToolTip(U("Obal není"));
        labelNahledHodnoceni2_->hide();
        labelNahledHodnoceni_->NastavText(QString());
        labelNahledTyp_->clear();
        imgNahledTyp_->clear();
        imgNahledTyp_->hide();
        labelNahledNazev_->NastavText(U("Bez názvu"));
        labelNahledInterpret_->NastavText(QString());
        for (QLabel* l : {labelNahledPuvodniNazev_, labelNahledRok_, labelNahledJazyk_,
                          labelNahledZemePuvodu_, labelNahledWww_, labelNahledPopis_})
            l->clear();
        labelNahledSnimko_->setToolTip(QString());
        btnPujcitVratit_->setText(U("Půjčit / Vrátit"));
    }
    // Sized to each text: a label first shown empty (while a catalogue loads) would cut it.
    for (QLabel* l : {labelNahledTyp_, labelNahledPuvodniNazev_, labelNahledRok_, labelNahledJazyk_,
                      labelNahledZemePuvodu_, labelNahledWww_})
        l->adjustSize();
    // Both menu items take the button's text; an action not found by name is skipped.
    for (const char* jmeno : {"mnuDBPujcitVratit", "pmnuDBPujcitVratit"})
        if (auto* a = findChild<QAction*>(QString::fromLatin1(jmeno))) a->setText(btnPujcitVratit_->text());
    RozmistiNahled();
    // Each refresh starts the preview from its top.
    scrollNahled->verticalScrollBar()->setValue(0);
}
