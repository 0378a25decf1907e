/*
 * Shows the list's column header as a QHeaderView over a private model that has columns but no
 * rows and serves only the section titles. The sections are described in model_->sekce.
 * ZacatekUprav starts a model reset and sets plnim_; the caller then clears, adds and sets up
 * sections; KonecUprav ends the reset and applies each section's resize mode and width. Clicks on
 * clickable sections, widths changed by the user and width changes of the header itself are passed
 * out through the std::function members.
 */
#include "ui/ovladace/THlavickaSeznamu.h"

#include <QAbstractTableModel>
#include <QResizeEvent>
#include <vector>

#include "ui/Text.h"

// rowCount is 0, so the header view never asks for cell data; only headerData matters.
class THlavickaSeznamu::Model : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;
    // A new section is clickable, 50 pixels wide and resizable by the user.
    struct Sekce {
        QString titulek;
        bool klikaci = true;
        int sirka = 50;
        bool pevna = false;
    };
    std::vector<Sekce> sekce;
    // These expose the protected reset calls, so the header can wrap a whole refill in one reset;
    // the column count is meant to change only between them.
    void Zacni() { beginResetModel(); }
    void Skonci() { endResetModel(); }
    int rowCount(const QModelIndex& = {}) const override { return 0; }
    int columnCount(const QModelIndex& = {}) const override { return int(sekce.size()); }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // A vertical or out-of-range section gets an empty value; titles are left-aligned and centred
    // vertically.
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || s < 0 || s >= int(sekce.size())) return {};
        if (role == Qt::DisplayRole) return sekce[size_t(s)].titulek;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
};

THlavickaSeznamu::THlavickaSeznamu(QWidget* rodic) : QHeaderView(Qt::Horizontal, rodic) {
    model_ = new Model(this);
    setModel(model_);
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setMinimumSectionSize(5);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every section emits clicks, because clicks are turned on for the whole header; only sections
    // marked clickable reach PriKliknuti.
    connect(this, &QHeaderView::sectionClicked, this, [this](int s) {
        if (PriKliknuti && Klikaci(s)) PriKliknuti(s);
    });
    // Resizes made while filling come from KonecUprav or NastavSirku, not from the user, so they
    // are not reported.
    connect(this, &QHeaderView::sectionResized, this, [this](int, int, int) {
        if (!plnim_ && PriZmeneSirkySekce) PriZmeneSirkySekce();
    });
}

THlavickaSeznamu::~THlavickaSeznamu() = default;

void THlavickaSeznamu::ZacatekUprav() {
    // The flag is set before the reset, so sectionResized signals sent during the refill are
    // ignored.
    plnim_ = true;
    model_->Zacni();
}

void THlavickaSeznamu::KonecUprav() {
    model_->Skonci();
    // The sections exist only after endResetModel, so the stored modes and widths are applied here
    // and not in NastavSirku.
    for (int i = 0; i < int(model_->sekce.size()); ++i) {
        const auto& s = model_->sekce[size_t(i)];
        setSectionResizeMode(i, s.pevna ? QHeaderView::Fixed : QHeaderView::Interactive);
        resizeSection(i, s.sirka);
    }
    // The flag is cleared only after the resizeSection calls, so their signals are not reported as
    // changes made by the user.
    plnim_ = false;
}

// Call this between ZacatekUprav and KonecUprav, so the model reset covers the change in the
// column count.
void THlavickaSeznamu::VymazSekce() {
    model_->sekce.clear();
}

// Returns the new index: the first section added after VymazSekce gets 0.
int32_t THlavickaSeznamu::PridejSekci(const TNString& titulek) {
    model_->sekce.push_back({Q(titulek), true});
    return int32_t(model_->sekce.size()) - 1;
}

// Widths and fixed sections are applied when the sections exist (after the model reset).
void THlavickaSeznamu::NastavSirku(int32_t s, int32_t w) {
    if (s < 0 || s >= int32_t(model_->sekce.size())) return;
    model_->sekce[size_t(s)].sirka = w;
    // Outside a refill the width is applied at once; during a refill it is only stored, and
    // KonecUprav applies it.
    if (!plnim_ && s < count()) resizeSection(s, w);
}

void THlavickaSeznamu::NastavKlikaci(int32_t s, bool k) {
    if (s >= 0 && s < int32_t(model_->sekce.size())) model_->sekce[size_t(s)].klikaci = k;
}

void THlavickaSeznamu::NastavMezeSirky(int32_t s, int32_t min, int32_t max) {
    if (s < 0 || s >= int32_t(model_->sekce.size())) return;
    // Equal bounds make the section Fixed. max is used for nothing else, and the width becomes
    // min: (20, 20) gives a fixed 20-pixel section, (20, 200) a resizable section 20 pixels wide.
    model_->sekce[size_t(s)].pevna = min == max;
    NastavSirku(s, min);
}

// Counts the view's sections, which can differ from the model's list while a refill is under way.
int32_t THlavickaSeznamu::PocetSekci() const {
    return count();
}
int32_t THlavickaSeznamu::Sirka(int32_t s) const {
    return sectionSize(s);
}

QString THlavickaSeznamu::Titulek(int s) const {
    return model_->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool THlavickaSeznamu::Klikaci(int s) const {
    return s >= 0 && s < int(model_->sekce.size()) && model_->sekce[size_t(s)].klikaci;
}

int THlavickaSeznamu::CelkovaSirka() const {
    return length();
}

void THlavickaSeznamu::resizeEvent(QResizeEvent* e) {
    QHeaderView::resizeEvent(e);
    // Only a change of width is reported; a resize that changes only the height is not.
    if (e->oldSize().width() != e->size().width() && PriZmeneVelikosti) PriZmeneVelikosti();
}
