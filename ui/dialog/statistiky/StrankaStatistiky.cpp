/*
 * Builds the statistics page with three tabs: a form of overview figures, a chart chosen from a
 * combo box, and a list of overdue loans. Nacti starts a worker thread that computes a
 * TNStatistiky for today's date while holding the record lock. The result comes back to the GUI
 * thread as a queued call to Zobraz, which reaps the thread, moves the figures into stat_ and
 * fills all three tabs from them. A click on a chart bar or slice maps back to one entry of the
 * chart's data, finds the matching record ids under the lock, shows them in the main window and
 * closes the dialog. Rows of the overdue list match stat_.Pozde by position; they open the loan on
 * a double click and feed the e-mail reminder.
 */
#include "ui/dialog/statistiky/StrankaStatistiky.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "ui/Data.h"
#include "ui/Text.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/dialog/pujcky/StrankyPujcek.h"

namespace {

// Describes one chart: its kind and three captions, used for the combo item, the chart title and
// the selection name passed to the main window.
struct InfoGrafu {
    DruhGrafu druh;
    const char* polozka; // the combo box item
    const char* nadpis;  // the chart's title
    const char* vyber;   // names the selection in the main window
};
// Entry k must hold the DruhGrafu whose integer value is k. ZobrazGraf indexes this table and
// stat_.Grafy by combo position, while GrafKlik indexes both by int(druh), so a reordering would
// pair titles and clicks with the wrong data.
constexpr InfoGrafu kGrafy[kPocetGrafu] = {
    {DruhGrafu::Kategorie, "Podle kategorií", "Záznamy podle kategorií", "Kategorie"},
    {DruhGrafu::Vydani, "Podle roku vydání", "Záznamy podle roku vydání", "Vydáno"},
    {DruhGrafu::Hodnoceni, "Podle hodnocení", "Záznamy podle hodnocení", "Hodnocení"},
    {DruhGrafu::Nakupy, "Nákupy a útraty po letech", "Nákupy a útraty po letech", "Pořízeno"},
    {DruhGrafu::Pujcky, "Půjčky po měsících", "Půjčky za posledních 24 měsíců", "Půjčeno"},
    {DruhGrafu::Vypujcovatele, "Nejčastější vypůjčovatelé", "Nejčastější vypůjčovatelé", "Půjčil(a)"},
};

// Column indices of the overdue tree, in the same order as its header labels; kPocetSloupcu is
// their count.
enum SloupecPozde { kKontakt, kZaznam, kTermin, kDnu, kDluh, kPocetSloupcu };

// An invalid date, such as one with a zero month, gives an empty string rather than a malformed
// one.
QString Datum(const TNDatumCas& d) {
    const QDate q(d.Rok, d.Mesic, d.Den);
    return q.isValid() ? QLocale().toString(q, QLocale::ShortFormat) : QString();
}

// An axis of counts: whole numbers from 0 in steps of 1, 2 or 5 times a power of ten.
void CelaCisla(QValueAxis& osa, double nejvic) {
    // Picks the smallest step of 1, 2 or 5 times a power of ten that needs at most 8 steps. For
    // 37: 37/1 and 37/2 exceed 8, 37/5 = 7.4 does not, so the step is 5. For 0 the loop never runs
    // and the step stays 1.
    double krok = 1;
    while (nejvic / krok > 8) {
        if (nejvic / (krok * 2) <= 8) {
            krok *= 2;
            break;
        }
        if (nejvic / (krok * 5) <= 8) {
            krok *= 5;
            break;
        }
        krok *= 10;
    }
    osa.setLabelFormat(QStringLiteral("%.0f"));
    osa.setTickType(QValueAxis::TicksDynamic);
    osa.setTickAnchor(0);
    osa.setTickInterval(krok);
    // The +0.01 always adds one step of headroom: 37 gives ceil(7.41)·5 = 40, and 40 gives
    // ceil(8.01)·5 = 45. An empty chart still gets the range 0..1 through the max.
    osa.setRange(0, std::max(1.0, std::ceil(nejvic / krok + 0.01) * krok));
}

// A year of zero means no year is known and is shown as a dash.
QString Rok(int32_t r) {
    return r ? QString::number(r) : U("–");
}

} // namespace

// Digit grouping follows the default QLocale, so the output is Czech only when that locale is
// Czech.
QString CeskeCislo(int64_t n) {
    return QLocale().toString(qlonglong(n));
}

// The amount comes in hundredths: 12345 becomes 123.45 with the locale's decimal separator, always
// with two decimals, followed by the currency suffix.
QString CeskaCastka(int64_t halere) {
    return QLocale().toString(double(halere) / 100.0, 'f', 2) + U(" Kč");
}

TStrankaStatistiky::TStrankaStatistiky(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 4);
    tab40Statistiky_ = new QTabWidget(this);
    tab40Statistiky_->setObjectName(QStringLiteral("tab40Statistiky"));
    tab40Statistiky_->setAccessibleName(U("Statistiky databáze"));
    v->addWidget(tab40Statistiky_, 1);
    // Stays visible below the tabs, showing first the progress text and later the date the figures
    // were computed for.
    label40Stav_ = new QLabel(U("Počítám statistiky..."), this);
    label40Stav_->setObjectName(QStringLiteral("label40Stav"));
    v->addWidget(label40Stav_);

    // ---- overview ----
    auto* prehled = new QWidget(tab40Statistiky_);
    prehled->setObjectName(QStringLiteral("tab40Prehled"));
    auto* f = new QFormLayout(prehled);
    f->setContentsMargins(16, 12, 16, 12);
    f->setHorizontalSpacing(24);
    f->setLabelAlignment(Qt::AlignLeft);
    // Each object name is how ZobrazPrehled later finds its value label with findChild. A name
    // changed here but not there fails silently, because the setter skips labels it cannot find.
    const std::pair<const char*, const char*> radky[] = {
        {"label40Zaznamu", "Záznamů v databázi:"},
        {"label40Audio", "  z toho Audio:"},
        {"label40Video", "  z toho Video:"},
        {"label40Kniha", "  z toho Knihy:"},
        {"label40SeznamPrani", "Na seznamu přání:"},
        {"label40Smazane", "Smazaných záznamů:"},
        {"label40PujcenoNyni", "Právě půjčeno:"},
        {"label40PoTerminu", "Půjčeno po termínu:"},
        {"label40PorizovaciCena", "Pořizovací cena celkem:"},
        {"label40PrijatePujcovne", "Přijaté půjčovné:"},
        {"label40NejstarsiRok", "Nejstarší rok vydání:"},
        {"label40NejnovejsiRok", "Nejnovější rok vydání:"},
    };
    for (const auto& [jmeno, text] : radky) {
        auto* hodnota = new QLabel(prehled);
        hodnota->setObjectName(QString::fromLatin1(jmeno));
        hodnota->setFont(vzhled::Arial(11, true));
        hodnota->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* popis = new QLabel(U(text), prehled);
        popis->setBuddy(hodnota);
        f->addRow(popis, hodnota);
    }
    tab40Statistiky_->addTab(prehled, U("Přehled"));

    // ---- charts ----
    auto* grafy = new QWidget(tab40Statistiky_);
    grafy->setObjectName(QStringLiteral("tab40Grafy"));
    auto* gv = new QVBoxLayout(grafy);
    gv->setContentsMargins(6, 6, 6, 4);
    auto* volba = new QHBoxLayout;
    auto* labelGraf = new QLabel(U("&Graf:"), grafy);
    combo40Graf_ = new QComboBox(grafy);
    combo40Graf_->setObjectName(QStringLiteral("combo40Graf"));
    // Items are added in kGrafy order, so the combo's current index is also the index into kGrafy
    // and stat_.Grafy.
    for (const InfoGrafu& g : kGrafy)
        combo40Graf_->addItem(U(g.polozka));
    labelGraf->setBuddy(combo40Graf_);
    volba->addWidget(labelGraf);
    volba->addWidget(combo40Graf_, 1);
    gv->addLayout(volba);
    chart40Graf_ = new QChartView(grafy);
    chart40Graf_->setObjectName(QStringLiteral("chart40Graf"));
    chart40Graf_->setAccessibleName(U("Graf"));
    chart40Graf_->setRenderHint(QPainter::Antialiasing);
    chart40Graf_->setMinimumSize(320, 200);
    gv->addWidget(chart40Graf_, 1);
    auto* napoveda = new QLabel(
        U("Kliknutím na sloupec nebo výseč zobrazíte odpovídající záznamy v hlavním okně."), grafy);
    napoveda->setObjectName(QStringLiteral("label40Napoveda"));
    napoveda->setWordWrap(true);
    gv->addWidget(napoveda);
    tab40Statistiky_->addTab(grafy, U("Grafy"));
    // Fires on every index change, including any before the first computation; combo40GrafChange
    // ignores those.
    connect(combo40Graf_, &QComboBox::currentIndexChanged, this, [this](int) { combo40GrafChange(); });

    // ---- overdue loans ----
    auto* pozde = new QWidget(tab40Statistiky_);
    pozde->setObjectName(QStringLiteral("tab40Pozde"));
    auto* pv = new QVBoxLayout(pozde);
    pv->setContentsMargins(6, 6, 6, 4);
    list40Pozde_ = new QTreeWidget(pozde);
    list40Pozde_->setObjectName(QStringLiteral("list40Pozde"));
    list40Pozde_->setAccessibleName(U("Půjčky po termínu"));
    list40Pozde_->setRootIsDecorated(false);
    list40Pozde_->setUniformRowHeights(true);
    list40Pozde_->setAllColumnsShowFocus(true);
    list40Pozde_->setHeaderLabels(
        {U("Kontakt"), U("Záznam"), U("Vrátit do"), U("Dnů po termínu"), U("Dluží")});
    // The contact and record columns share the spare width; the date, day and amount columns take
    // only what their contents need.
    list40Pozde_->header()->setStretchLastSection(false);
    list40Pozde_->header()->setSectionResizeMode(kKontakt, QHeaderView::Stretch);
    list40Pozde_->header()->setSectionResizeMode(kZaznam, QHeaderView::Stretch);
    for (int s : {kTermin, kDnu, kDluh})
        list40Pozde_->header()->setSectionResizeMode(s, QHeaderView::ResizeToContents);
    pv->addWidget(list40Pozde_, 1);
    auto* spodek = new QHBoxLayout;
    label40PozdeStav_ = new QLabel(pozde);
    label40PozdeStav_->setObjectName(QStringLiteral("label40PozdeStav"));
    spodek->addWidget(label40PozdeStav_, 1);
    btn40PoslatEmail_ = new QPushButton(U("Poslat e-mail"), pozde);
    btn40PoslatEmail_->setObjectName(QStringLiteral("btn40PoslatEmail"));
    btn40PoslatEmail_->setToolTip(U("Otevře poštovní program s připomenutím pro vybraný kontakt"));
    spodek->addWidget(btn40PoslatEmail_);
    pv->addLayout(spodek);
    tab40Statistiky_->addTab(pozde, U("Půjčky po termínu"));
    connect(btn40PoslatEmail_, &QPushButton::clicked, this, [this] { btn40PoslatEmailClick(); });
    connect(list40Pozde_, &QTreeWidget::itemActivated, this, [this] { list40PozdeDoubleClick(); });
    // The button follows the current row, enabled only while that row maps to an entry of
    // stat_.Pozde.
    connect(list40Pozde_, &QTreeWidget::currentItemChanged, this,
            [this] { btn40PoslatEmail_->setEnabled(VybranaPujcka() != nullptr); });
}

TStrankaStatistiky::~TStrankaStatistiky() {
    // The worker captures `this` and reads the database, so it must end before the members it uses
    // are destroyed.
    if (vypocet_.joinable()) vypocet_.join();
}

QWidget* TStrankaStatistiky::Fokus() {
    return tab40Statistiky_;
}

void TStrankaStatistiky::Nacti() {
    Spocti();
}

// The figures come from a thread of their own under the record lock, so that a large catalogue
// never stops the window; the page shows them when they arrive.
void TStrankaStatistiky::Spocti() {
    // A previous run is joined first, because assigning a new thread to a still-joinable
    // std::thread calls std::terminate.
    if (vypocet_.joinable()) vypocet_.join();
    spocitano_ = false;
    label40Stav_->setText(U("Počítám statistiky..."));
    label40Stav_->show();
    // Today's date is read on the GUI thread and copied into the worker, so the computation and
    // the status label agree on the same day.
    TNDatumCas dnes;
    dnes.NastavDnes();
    vypocet_ = std::thread([this, dnes] {
        // The figures travel in a shared_ptr so the queued lambda stays copyable; Zobraz then
        // moves the contents out instead of copying them.
        auto s = std::make_shared<TNStatistiky>();
        {
            TNMediaList& db = Databaze();
            auto zamek = db.ZamkniZaznamy();
            *s = SpoctiStatistiky(db, dnes);
        }
        // The destructor joins this thread first: the page still exists when this is posted.
        QMetaObject::invokeMethod(
            this, [this, s] { Zobraz(s); }, Qt::QueuedConnection);
    });
}

void TStrankaStatistiky::Zobraz(std::shared_ptr<TNStatistiky> s) {
    // By the time this runs, the worker has already posted this call and is only returning, so the
    // join waits at most briefly. It also leaves vypocet_ non-joinable for the next Spocti.
    if (vypocet_.joinable()) vypocet_.join();
    stat_ = std::move(*s);
    spocitano_ = true;
    // The status now names the date the figures were computed for, replacing the progress text.
    label40Stav_->setText(U("Stav k ") + Datum(stat_.Dnes));
    ZobrazPrehled();
    ZobrazGraf();
    ZobrazPozde();
}

void TStrankaStatistiky::ZobrazPrehled() {
    const TNPrehledStatistik& p = stat_.Prehled;
    auto nastav = [this](const char* jmeno, const QString& text) {
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(jmeno))) l->setText(text);
    };
    nastav("label40Zaznamu", CeskeCislo(p.Zaznamu));
    nastav("label40Audio", CeskeCislo(p.PodleTypu[1]));
    nastav("label40Video", CeskeCislo(p.PodleTypu[2]));
    nastav("label40Kniha", CeskeCislo(p.PodleTypu[3]));
    nastav("label40SeznamPrani", CeskeCislo(p.SeznamPrani));
    nastav("label40Smazane", CeskeCislo(p.Smazane));
    nastav("label40PujcenoNyni", CeskeCislo(p.PujcenoNyni));
    nastav("label40PoTerminu", CeskeCislo(p.PoTerminu));
    nastav("label40PorizovaciCena", CeskaCastka(p.PorizovaciCena));
    nastav("label40PrijatePujcovne", CeskaCastka(p.PrijatePujcovne));
    nastav("label40NejstarsiRok", Rok(p.NejstarsiRok));
    nastav("label40NejnovejsiRok", Rok(p.NejnovejsiRok));
}

void TStrankaStatistiky::combo40GrafChange() {
    // Before the first result there is nothing to draw; Zobraz draws the chart itself once the
    // figures arrive.
    if (spocitano_) ZobrazGraf();
}

void TStrankaStatistiky::ZobrazGraf() {
    // currentIndex is -1 when the combo has no selection; clamping turns that into the first chart
    // rather than an out-of-range index.
    const int i = std::clamp(combo40Graf_->currentIndex(), 0, kPocetGrafu - 1);
    const InfoGrafu& info = kGrafy[i];
    const DruhGrafu druh = info.druh;
    const auto& data = stat_.Grafy[i];
    auto* graf = new QChart;
    graf->setLocalizeNumbers(true);
    graf->setLocale(QLocale());
    QString nadpis = U(info.nadpis);
    if (druh == DruhGrafu::Vydani && stat_.VydaniPoDekadach) nadpis = U("Záznamy podle desetiletí vydání");
    // The suffix is added when no bar or slice has a positive count, including when the data is
    // empty.
    if (std::none_of(data.begin(), data.end(), [](const TNSloupecGrafu& b) { return b.Pocet > 0; }))
        nadpis += U(" – zatím žádné údaje");
    graf->setTitle(nadpis);
    graf->setAnimationOptions(QChart::NoAnimation);
    graf->legend()->setVisible(false);

    if (druh == DruhGrafu::Kategorie) {
        auto* serie = new QPieSeries(graf);
        serie->setObjectName(QStringLiteral("serie40Graf"));
        // The total sets the label threshold below: a slice keeps its label only at 1/25 of the
        // total or more. With a total of 200, that means a count of 8 or more.
        int64_t celkem = 0;
        for (const auto& b : data)
            celkem += b.Pocet;
        for (const auto& b : data) {
            QPieSlice* vysec =
                serie->append(Q(b.Popis) + QStringLiteral(" (") + CeskeCislo(b.Pocet) + QStringLiteral(")"),
                              qreal(b.Pocet));
            // Labels of thin slices would only cover each other; the legend names them all.
            vysec->setLabelVisible(celkem > 0 && b.Pocet * 25 >= celkem);
        }
        serie->setPieSize(0.6);
        graf->addSeries(serie);
        graf->legend()->setVisible(true);
        graf->legend()->setAlignment(Qt::AlignRight);
        // Slices are appended in data order, so a slice's position in the series is its index in
        // `data` and in stat_.Grafy.
        connect(serie, &QPieSeries::clicked, this,
                [this, serie, druh](QPieSlice* s) { GrafKlik(druh, int(serie->slices().indexOf(s))); });
    } else {
        // Only the borrowers chart is drawn sideways. Qt puts the first category of a horizontal
        // bar series at the bottom, which is why the order is reversed below.
        const bool vodorovne = druh == DruhGrafu::Vypujcovatele;
        QAbstractBarSeries* serie = vodorovne
                                        ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries(graf))
                                        : new QBarSeries(graf);
        serie->setObjectName(QStringLiteral("serie40Graf"));
        auto* sada = new QBarSet(druh == DruhGrafu::Pujcky || druh == DruhGrafu::Vypujcovatele ? U("Půjček")
                                                                                               : U("Záznamů"),
                                 serie);
        sada->setColor(QColor(49, 106, 197));
        QStringList popisy;
        // The list reads from the top: the borrower who borrows most stands first.
        std::vector<const TNSloupecGrafu*> poradi;
        for (const auto& b : data)
            poradi.push_back(&b);
        if (vodorovne) std::reverse(poradi.begin(), poradi.end());
        // The largest count sizes the value axis through CelaCisla.
        int64_t nejvic = 0;
        for (const TNSloupecGrafu* b : poradi) {
            *sada << qreal(b->Pocet);
            popisy << Q(b->Popis);
            nejvic = std::max(nejvic, b->Pocet);
        }
        serie->append(sada);
        graf->addSeries(serie);
        auto* kategorie = new QBarCategoryAxis(graf);
        kategorie->append(popisy);
        // Labels of the loans chart are turned upright so that many month names fit side by side.
        if (druh == DruhGrafu::Pujcky) kategorie->setLabelsAngle(-90);
        auto* hodnoty = new QValueAxis(graf);
        CelaCisla(*hodnoty, double(nejvic));
        // For horizontal bars the category and value axes swap sides.
        graf->addAxis(kategorie, vodorovne ? Qt::AlignLeft : Qt::AlignBottom);
        graf->addAxis(hodnoty, vodorovne ? Qt::AlignBottom : Qt::AlignLeft);
        serie->attachAxis(kategorie);
        serie->attachAxis(hodnoty);
        if (druh == DruhGrafu::Nakupy) {
            // The spending on an axis of its own: crowns and pieces do not share a scale.
            auto* utraty = new QLineSeries(graf);
            utraty->setName(U("Útrata (Kč)"));
            int64_t maximum = 0;
            for (size_t k = 0; k < data.size(); ++k) {
                // Point k is placed at x = k, so once it is attached to the category axis it sits
                // over bar k. Castka is in hundredths and is divided into whole units.
                utraty->append(qreal(k), double(data[k].Castka) / 100.0);
                maximum = std::max(maximum, data[k].Castka);
            }
            graf->addSeries(utraty);
            auto* koruny = new QValueAxis(graf);
            CelaCisla(*koruny, double(maximum) / 100.0);
            // Must come after CelaCisla, which sets the plain "%.0f" format that this replaces.
            koruny->setLabelFormat(QStringLiteral("%.0f Kč"));
            graf->addAxis(koruny, Qt::AlignRight);
            utraty->attachAxis(kategorie);
            utraty->attachAxis(koruny);
            // The legend becomes visible for this chart, so the bar set is renamed to stand beside
            // the spending line.
            sada->setLabel(U("Nákupů"));
            graf->legend()->setVisible(true);
            graf->legend()->setAlignment(Qt::AlignBottom);
        }
        const int n = int(poradi.size());
        connect(serie, &QAbstractBarSeries::clicked, this, [this, druh, n, vodorovne](int index, QBarSet*) {
            // Undoes the reversal made for horizontal bars: with n = 5, bar 0 at the bottom is
            // data entry 4.
            GrafKlik(druh, vodorovne ? n - 1 - index : index);
        });
    }
    QChart* stary = chart40Graf_->chart();
    // setChart releases the previous chart without deleting it, so the old one is deleted here
    // after the swap. graf_ tracks the chart now shown, for Graf().
    chart40Graf_->setChart(graf);
    graf_ = graf;
    delete stary;
}

void TStrankaStatistiky::GrafKlik(DruhGrafu druh, int index) {
    const auto& data = stat_.Grafy[int(druh)];
    // The click's index is checked against the data, so an out-of-range click does nothing.
    if (index < 0 || index >= int(data.size())) return;
    std::vector<int32_t> id;
    {
        TNMediaList& db = Databaze();
        auto zamek = db.ZamkniZaznamy();
        // The record lock is held only while the ids are collected, and is released before the
        // main window is touched.
        id = ZaznamyGrafu(db, druh, data[size_t(index)]);
    }
    // The selection caption joins the chart's selection name with the bar's or slice's own label.
    const std::string popis =
        Cp(kGrafy[int(druh)].vyber) + ": " + std::string(data[size_t(index)].Popis.View());
    seam::HlavniOkno().ZobrazVyber(id, popis);
    // The records are shown in the main window: the page steps aside.
    dlg_.btnZavritClick();
}

void TStrankaStatistiky::ZobrazPozde() {
    list40Pozde_->clear();
    // Rows are added in stat_.Pozde order and the tree is not sorted; VybranaPujcka relies on this
    // when it maps a row position back to a loan.
    for (const TNPozdniPujcka& l : stat_.Pozde) {
        auto* it = new QTreeWidgetItem(list40Pozde_);
        it->setText(kKontakt, Q(l.Jmeno));
        it->setText(kZaznam, Q(l.Nazev));
        it->setText(kTermin, Datum(l.MaVratitDne));
        it->setText(kDnu, CeskeCislo(l.DnuPozde));
        it->setText(kDluh, CeskaCastka(l.Dluh));
        for (int s : {kDnu, kDluh})
            it->setTextAlignment(s, Qt::AlignRight | Qt::AlignVCenter);
        it->setData(0, Qt::UserRole, l.IdPujcky);
    }
    // The first row becomes current, so the e-mail button is usable right away.
    if (list40Pozde_->topLevelItemCount() > 0) list40Pozde_->setCurrentItem(list40Pozde_->topLevelItem(0));
    label40PozdeStav_->setText(stat_.Pozde.empty()
                                   ? U("Žádná půjčka není po termínu.")
                                   : U("Po termínu: ") + CeskeCislo(int64_t(stat_.Pozde.size())) +
                                         U(". Dvojklikem otevřete půjčku."));
    btn40PoslatEmail_->setEnabled(VybranaPujcka() != nullptr);
}

// The pointer points into stat_.Pozde and is valid only until the next Zobraz moves new figures
// in.
const TNPozdniPujcka* TStrankaStatistiky::VybranaPujcka() const {
    const QTreeWidgetItem* it = list40Pozde_->currentItem();
    if (!it) return nullptr;
    const int i = list40Pozde_->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(it));
    return i >= 0 && i < int(stat_.Pozde.size()) ? &stat_.Pozde[size_t(i)] : nullptr;
}

void TStrankaStatistiky::list40PozdeDoubleClick() {
    const TNPozdniPujcka* l = VybranaPujcka();
    // The loan is looked up by id in the live data; if it no longer exists, the double click does
    // nothing.
    if (!l || Databaze().Pujcky.IndexPujcky(l->IdPujcky) < 0) return;
    // The loan page's outcome (a return, a payment) shows on the reload after it closes.
    dlg_.UniDialog("Pujcka", l->IdPujcky, -1);
}

void TStrankaStatistiky::btn40PoslatEmailClick() {
    const TNPozdniPujcka* l = VybranaPujcka();
    if (!l) {
        seam::Chyba(Cp("Vyberte půjčku, které se připomenutí týká!"), "list40Pozde");
        list40Pozde_->setFocus();
        return;
    }
    // Without an address there is nobody to write to, so the user is told and the focus goes back
    // to the list.
    if (l->Email.Prazdny()) {
        seam::Chyba(Cp("Kontakt nemá zadanou e-mailovou adresu!"), "list40Pozde");
        list40Pozde_->setFocus();
        return;
    }
    // Builds the reminder text from the record name, the return-by date and the number of days
    // overdue; a line about the debt is added only when the amount owed is positive.
    QString text = U("Dobrý den,\n\ndovoluji si Vám připomenout, že termín vrácení vypůjčené položky „") +
                   Q(l->Nazev) + U("“ uplynul ") + Datum(l->MaVratitDne) + U(" (před ") +
                   CeskeCislo(l->DnuPozde) + U(" dny). Prosím o její vrácení.");
    if (l->Dluh > 0) text += U("\nDlužné půjčovné: ") + CeskaCastka(l->Dluh) + U(".");
    text += U("\n\nDěkuji.");
    OtevriAdresu(AdresaEmailu(Q(l->Email), U("Připomenutí: vrácení vypůjčené položky"), text), false);
}
