/*
 * Presents TSeznam to Qt accessibility as a table. A factory gives each TSeznam a TSeznamAcc, and
 * that table hands out TBunkaAcc cells, one per row and column, plus a caption row whose row index
 * is -1. Cells are made on demand through Bunka, registered with QAccessible and cached by (row,
 * column) until a table model change or the table's destruction deletes them. A cell holds only
 * the list and its coordinates, and reads text, geometry and state from the list's callbacks on
 * every query. OznamAktualni and ObnovPristupnost are the list's side: they post focus and
 * selection events for the current row, and a model reset that empties the cache.
 */
#include "ui/ovladace/TSeznamPristupnost.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <map>
#include <utility>

#include "ui/ovladace/TSeznam.h"

namespace {

// The owner's count is clamped at 0; with no callback the list reads as one column, so a plain
// list still has cells.
int Sloupcu(const TSeznam* s) {
    return s->PocetSloupcu ? std::max(0, s->PocetSloupcu()) : 1;
}

// Without a caption callback every column caption is empty.
QString Titulek(const TSeznam* s, int c) {
    return s->TitulekSloupce ? s->TitulekSloupce(c) : QString();
}

// One cell, or with row -1 the caption of its column.
class TBunkaAcc : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    // s_ is a QPointer, so once the list is destroyed it reads null and the cell reports itself
    // invalid.
    TBunkaAcc(TSeznam* s, int radek, int sloupec) : s_(s), r_(radek), c_(sloupec) {}

    // No lower bound on the row, because -1 is the caption row; a cached cell whose row was cut
    // off by a smaller count turns invalid until the cache is cleared.
    bool isValid() const override { return s_ && r_ < s_->Pocet() && c_ < Sloupcu(s_); }
    // Cells have no QObject of their own; only the table wraps a widget.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return s_ ? s_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // This is the TSeznamAcc the factory made for the list, so table() and columnHeaderCells reach
    // the same cell cache.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(s_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return r_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    // Name and Value give the same text for a cell; a caption has only a Name. Every other text
    // kind is empty.
    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
        if (r_ < 0) return t == QAccessible::Name ? Titulek(s_, c_) : QString();
        if (s_->TextBunky) return s_->TextBunky(r_, c_);
        return {};
    }

    // x starts at minus the horizontal scroll. With column widths it adds the widths of the
    // columns to the left and takes this column's width; without them the cell spans the viewport.
    QRect rect() const override {
        if (!isValid()) return {};
        QWidget* v = s_->viewport();
        int x = -s_->horizontalScrollBar()->value(), w = v->width();
        if (s_->SirkaSloupce) {
            for (int c = 0; c < c_; ++c)
                x += s_->SirkaSloupce(c);
            w = s_->SirkaSloupce(c_);
        }
        // The caption row sits one row height above the viewport. Example: row 12, top row 10,
        // height 16 gives y = 32 before mapping to screen coordinates.
        const int y = r_ < 0 ? -s_->VyskaRadku() : (r_ - s_->HorniRadek()) * s_->VyskaRadku();
        return QRect(v->mapToGlobal(QPoint(x, y)), QSize(w, s_->VyskaRadku()));
    }

    // A caption cell reports no flags. A cell is selected when its row is in the selection or is
    // the current row, the same rule as Oznacene, and it is focused only while the list itself has
    // focus.
    QAccessible::State state() const override {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        if (r_ < 0) return st;
        st.selectable = true;
        st.focusable = true;
        const bool oznacen = s_->JeVybran(r_) || r_ == s_->AktualniRadek();
        st.selected = oznacen;
        st.focused = r_ == s_->AktualniRadek() && s_->hasFocus();
        st.active = r_ == s_->AktualniRadek();
        const int prvni = s_->HorniRadek();
        // Visible rows run from the top row through RadkuNaStranku rows below it; the +1 counts a
        // partly shown row at the bottom. Example: top 10 and 20 per page gives 10..30, so row 31
        // is offscreen.
        if (r_ < prvni || r_ >= prvni + s_->RadkuNaStranku() + 1) {
            st.invisible = true;
            st.offscreen = true;
        }
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // Caption cells do not expose the cell interface; indexOfChild uses this to tell captions
        // from cells.
        if (t == QAccessible::TableCellInterface && r_ >= 0)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // Same rule as the selected state: the current row counts as selected.
    bool isSelected() const override { return s_ && (s_->JeVybran(r_) || r_ == s_->AktualniRadek()); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return c_; }
    int rowIndex() const override { return r_; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QAccessibleInterface* table() const override { return parent(); }

  private:
    QPointer<TSeznam> s_;
    int r_, c_;
};

// The list as a table: it maps child indices to cells, answers selection queries from the list,
// and owns the registrations of its cells.
class TSeznamAcc : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit TSeznamAcc(TSeznam* s) : QAccessibleWidget(s, QAccessible::Table) {}
    // Registered cells are deleted with the table, so no cached Id outlives it.
    ~TSeznamAcc() override { Vycisti(); }

    TSeznam* Seznam() const { return static_cast<TSeznam*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Children: the column captions first, then the cells row by row.
    int childCount() const override { return (rowCount() + 1) * columnCount(); }
    // Captions take indices 0..n-1 and row r starts at (r+1)*n. Example: 3 columns, row 0, column
    // 2 gives index 5.
    int IndexBunky(int r, int c) const { return (r + 1) * columnCount() + c; }
    // The inverse of IndexBunky: with 3 columns, index 5 gives row 0, column 2, and index 1 gives
    // caption 1.
    QAccessibleInterface* child(int i) const override {
        const int n = columnCount();
        if (i < 0 || n == 0 || i >= childCount()) return nullptr;
        return Bunka(i / n - 1, i % n);
    }
    // A caption has no cell interface, so it is found by comparing it with each caption cell;
    // Bunka creates any caption not yet cached. An interface that matches none gives -1.
    int indexOfChild(const QAccessibleInterface* ciface) const override {
        auto* iface = const_cast<QAccessibleInterface*>(ciface);
        if (!iface || !iface->tableCellInterface()) {
            for (int c = 0; c < columnCount(); ++c)
                if (Bunka(-1, c) == iface) return c;
            return -1;
        }
        auto* b = iface->tableCellInterface();
        return IndexBunky(b->rowIndex(), b->columnIndex());
    }
    // The row comes from the top row plus the point's y divided by the row height. The column is
    // found by adding widths until the running right edge passes the point, and the last column
    // takes everything beyond. Example: widths 100, 50, 80 at scroll 0 and x = 120 give column 1.
    // Without widths it is always column 0.
    QAccessibleInterface* childAt(int x, int y) const override {
        const TSeznam* s = Seznam();
        const QPoint p = s->viewport()->mapFromGlobal(QPoint(x, y));
        if (!s->viewport()->rect().contains(p)) return nullptr;
        const int r = s->HorniRadek() + p.y() / s->VyskaRadku();
        if (r >= s->Pocet()) return nullptr;
        int c = 0, okraj = -s->horizontalScrollBar()->value();
        if (s->SirkaSloupce)
            for (; c < columnCount() - 1; ++c) {
                okraj += s->SirkaSloupce(c);
                if (p.x() < okraj) break;
            }
        return Bunka(r, c);
    }
    // Focus belongs to the first cell of the current row, and only while the list has focus.
    QAccessibleInterface* focusChild() const override {
        const TSeznam* s = Seznam();
        if (!s->hasFocus() || s->AktualniRadek() < 0 || columnCount() == 0) return nullptr;
        return Bunka(s->AktualniRadek(), 0);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int r, int c) const override {
        if (r < 0 || r >= rowCount() || c < 0 || c >= columnCount()) return nullptr;
        return Bunka(r, c);
    }
    int columnCount() const override { return Sloupcu(Seznam()); }
    int rowCount() const override { return Seznam()->Pocet(); }
    QString columnDescription(int c) const override { return Titulek(Seznam(), c); }
    QString rowDescription(int) const override { return {}; }
    // Oznacene includes the current row, so a row with only the caret still reads as selected.
    QList<int> selectedRows() const override {
        QList<int> v;
        for (int r : Seznam()->Oznacene())
            v << r;
        return v;
    }
    int selectedRowCount() const override { return Seznam()->PocetOznacenych(); }
    // Whole rows are selected, so every column of a marked row counts as a selected cell.
    int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> v;
        for (int r : Seznam()->Oznacene())
            for (int c = 0; c < columnCount(); ++c)
                v << Bunka(r, c);
        return v;
    }
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int r) const override {
        return Seznam()->JeVybran(r) || r == Seznam()->AktualniRadek();
    }
    // Rows out of range are refused; other rows go through the list's own Vyber.
    bool selectRow(int r) override {
        if (r < 0 || r >= rowCount()) return false;
        Seznam()->Vyber(r, true);
        return true;
    }
    bool unselectRow(int r) override {
        if (r < 0 || r >= rowCount()) return false;
        Seznam()->Vyber(r, false);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Dropping the cached cells makes later queries build them against the new row count and
    // columns.
    void modelChange(QAccessibleTableModelChangeEvent*) override { Vycisti(); }

    // mutable lets the const queries create cells. The map holds only Ids, and an existing cell is
    // looked up by its Id. A new cell is registered with QAccessible and deleted only through
    // deleteAccessibleInterface in Vycisti.
    QAccessibleInterface* Bunka(int r, int c) const {
        const auto klic = std::make_pair(r, c);
        auto it = bunky_.find(klic);
        if (it != bunky_.end()) return QAccessible::accessibleInterface(it->second);
        auto* b = new TBunkaAcc(Seznam(), r, c);
        bunky_[klic] = QAccessible::registerAccessibleInterface(b);
        return b;
    }

  private:
    void Vycisti() {
        for (const auto& [klic, id] : bunky_)
            QAccessible::deleteAccessibleInterface(id);
        bunky_.clear();
    }
    // Cells are made when asked for and kept until the rows change: a screen reader asks for the
    // rows in view, never for all of a large catalogue.
    mutable std::map<std::pair<int, int>, QAccessible::Id> bunky_;
};

QList<QAccessibleInterface*> TBunkaAcc::columnHeaderCells() const {
    // The caption comes from the parent table's cache, so repeated queries return the same caption
    // cell.
    if (auto* t = dynamic_cast<TSeznamAcc*>(parent())) return {t->Bunka(-1, c_)};
    return {};
}

// Qt asks the factory about each object; returning null for anything that is not a TSeznam leaves
// that object to Qt's other factories.
QAccessibleInterface* Tovarna(const QString&, QObject* o) {
    if (auto* s = dynamic_cast<TSeznam*>(o)) return new TSeznamAcc(s);
    return nullptr;
}

} // namespace

void InstalujPristupnostSeznamu() {
    // Initialising a function-local static runs installFactory once per process, even when this is
    // called many times.
    static const bool hotovo = (QAccessible::installFactory(Tovarna), true);
    (void)hotovo;
}

void TSeznam::OznamAktualni() {
    // Nothing is posted when no accessibility client is active or there is no current row.
    if (!QAccessible::isActive() || aktualni_ < 0) return;
    auto* t = dynamic_cast<TSeznamAcc*>(QAccessible::queryAccessibleInterface(this));
    if (!t || t->columnCount() == 0) return;
    const int dite = t->IndexBunky(aktualni_, 0);
    // Focus is announced only while the list has focus; Selection is posted either way, for the
    // first cell of the current row.
    if (hasFocus()) {
        QAccessibleEvent fokus(this, QAccessible::Focus);
        fokus.setChild(dite);
        QAccessible::updateAccessibility(&fokus);
    }
    QAccessibleEvent vyber(this, QAccessible::Selection);
    vyber.setChild(dite);
    QAccessible::updateAccessibility(&vyber);
}

void TSeznam::ObnovPristupnost() {
    if (!QAccessible::isActive()) return;
    // Qt passes this reset to the table's modelChange, which empties the cell cache.
    QAccessibleTableModelChangeEvent e(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&e);
}
