/*
 * Shows a virtual list on a scroll area. It keeps only a row count, a row height and a content
 * width, and paints the visible rows through the KresliRadek callback, so rows are never widgets.
 * Its state is horni_ (the first visible row), aktualni_ (the current row, or -1), kotva_ (the
 * start of Shift ranges) and vyber_ (one flag per row). Mouse and keyboard handlers change this
 * state, then report through PriZmeneVyberu, PoStiskuMysi and the other callbacks and call
 * OznamAktualni.
 */
#include "ui/ovladace/TSeznam.h"
#include "ui/ovladace/TSeznamPristupnost.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

TSeznam::TSeznam(QWidget* rodic) : QAbstractScrollArea(rodic) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel itself, the rows plus a white fill below them, so Qt does not
    // need to clear the background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The vertical scroll bar counts rows, not pixels, so one step moves one row.
    verticalScrollBar()->setSingleStep(1);
    InstalujPristupnostSeznamu();
}

// Any change of the count clears every selection flag and pulls the current row back to the last
// row: going from 10 rows to 5 with current row 7 gives 4, and a count of 0 gives -1 with anchor
// 0.
void TSeznam::NastavPocet(int n) {
    n = std::max(n, 0);
    if (n == pocet_) return;
    pocet_ = n;
    vyber_.assign(size_t(n), 0);
    if (aktualni_ >= n) aktualni_ = n - 1;
    kotva_ = std::max(0, aktualni_);
    AktualizujPosuvniky();
    viewport()->update();
    ObnovPristupnost();
}

void TSeznam::NastavVyskuRadku(int h) {
    h = std::max(h, 1);
    if (h == vyska_) return;
    vyska_ = h;
    AktualizujPosuvniky();
    viewport()->update();
}

void TSeznam::NastavSirkuObsahu(int w) {
    if (w == sirkaObsahu_) return;
    sirkaObsahu_ = w;
    AktualizujPosuvniky();
    viewport()->update();
}

int TSeznam::RadkuNaStranku() const {
    // Only whole rows count: a 100-pixel viewport with 14-pixel rows gives 7. The result is at
    // least 1, so paging always moves.
    return std::max(1, viewport()->height() / vyska_);
}

void TSeznam::NastavAktualniRadek(int r) {
    // A row out of range clears the current row and leaves the anchor where it was.
    aktualni_ = (r >= 0 && r < pocet_) ? r : -1;
    if (aktualni_ >= 0) kotva_ = aktualni_;
    viewport()->update();
    OznamAktualni();
}

void TSeznam::NastavHorniRadek(int r) {
    // The top row stops where the last page is full: 50 rows at 7 per page give a top row of at
    // most 43.
    const int max = std::max(0, pocet_ - RadkuNaStranku());
    horni_ = std::clamp(r, 0, max);
    // posouvam_ stops scrollContentsBy from copying the bar's value back into horni_ while the
    // value is set from here.
    posouvam_ = true;
    verticalScrollBar()->setValue(horni_);
    posouvam_ = false;
    viewport()->update();
}

void TSeznam::AktualizujPosuvniky() {
    QScrollBar* v = verticalScrollBar();
    const int naStranku = RadkuNaStranku();
    posouvam_ = true;
    // The vertical range is in rows; the horizontal range is in pixels, the content width minus
    // the viewport width.
    v->setRange(0, std::max(0, pocet_ - naStranku));
    v->setPageStep(naStranku);
    horni_ = std::clamp(horni_, 0, v->maximum());
    v->setValue(horni_);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, sirkaObsahu_ - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(20);
    posouvam_ = false;
}

// Only scrolling done by the user updates horni_. The horizontal offset is not stored but read
// from the bar when painting, and every scroll, vertical ones too, passes it to
// PriVodorovnemPosunu.
void TSeznam::scrollContentsBy(int, int) {
    if (!posouvam_) horni_ = verticalScrollBar()->value();
    if (PriVodorovnemPosunu) PriVodorovnemPosunu(horizontalScrollBar()->value());
    viewport()->update();
}

void TSeznam::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    AktualizujPosuvniky();
}

void TSeznam::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QRect oblast = e->rect();
    const int dx = horizontalScrollBar()->value();
    // Rows are at least as wide as the viewport, so a selected row fills the whole width.
    const int sirka = std::max(sirkaObsahu_, viewport()->width());
    const bool fokus = hasFocus();
    int y = 0;
    for (int r = horni_; r < pocet_ && y < viewport()->height(); ++r, y += vyska_) {
        const QRect radek(-dx, y, sirka, vyska_);
        if (!radek.intersects(oblast)) continue;
        if (KresliRadek) {
            p.save();
            // Clipping keeps the callback inside its own row and the area being repainted.
            p.setClipRect(radek.intersected(oblast));
            KresliRadek(p, r, radek, JeVybran(r), r == aktualni_, fokus);
            p.restore();
        }
    }
    // The viewport is opaque, so the space below the last row must be painted here.
    if (y < viewport()->height())
        p.fillRect(QRect(0, y, viewport()->width(), viewport()->height() - y), Qt::white);
}

// Vyber and VymazVyber do not call Zmena; the caller reports the change itself, while VybratVse
// does report it.
void TSeznam::Vyber(int r, bool ano) {
    if (r < 0 || r >= pocet_) return;
    vyber_[size_t(r)] = ano ? 1 : 0;
    viewport()->update();
}

void TSeznam::VymazVyber() {
    std::fill(vyber_.begin(), vyber_.end(), 0);
    viewport()->update();
}

void TSeznam::VybratVse() {
    std::fill(vyber_.begin(), vyber_.end(), 1);
    viewport()->update();
    Zmena();
}

// The current row counts as marked even without its flag: flags on row 2 with current row 5 give
// {2, 5}.
std::vector<int> TSeznam::Oznacene() const {
    std::vector<int> v;
    for (int r = 0; r < pocet_; ++r)
        if (vyber_[size_t(r)] || r == aktualni_) v.push_back(r);
    return v;
}

int TSeznam::PocetOznacenych() const {
    int n = 0;
    for (int r = 0; r < pocet_; ++r)
        if (vyber_[size_t(r)] || r == aktualni_) ++n;
    return n;
}

void TSeznam::Zmena() {
    if (PriZmeneVyberu) PriZmeneVyberu();
    OznamAktualni();
}

// Scrolls as little as needed: with top row 0 and 7 rows per page, row 10 makes row 4 the top.
void TSeznam::ZajistiViditelnost(int r) {
    if (r < 0) return;
    if (r < horni_)
        NastavHorniRadek(r);
    else if (r >= horni_ + RadkuNaStranku())
        NastavHorniRadek(r - RadkuNaStranku() + 1);
}

void TSeznam::mousePressEvent(QMouseEvent* e) {
    if (pocet_ == 0) {
        if (PoStiskuMysi) PoStiskuMysi(e->button(), e->pos(), false);
        return;
    }
    // A click below the last row gives r >= pocet_; that counts as no row, and it clears the
    // current row.
    const int r = int(e->position().y()) / vyska_ + horni_;
    const bool existuje = r >= 0 && r < pocet_;
    // A button other than the left one clears the selection first, so a right click leaves only
    // the clicked row selected.
    if (e->button() != Qt::LeftButton) std::fill(vyber_.begin(), vyber_.end(), 0);
    setFocus(Qt::MouseFocusReason);
    if (existuje) {
        // Shift+left selects from the anchor to the clicked row and keeps the anchor, so further
        // Shift-clicks extend from the same point.
        if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier)) {
            std::fill(vyber_.begin(), vyber_.end(), 0);
            for (int i = std::min(kotva_, r); i <= std::max(kotva_, r); ++i)
                vyber_[size_t(i)] = 1;
            aktualni_ = r;
        } else {
            // Ctrl+left adds the row to the selection and does not remove it if it is already
            // selected.
            if (e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ControlModifier))
                std::fill(vyber_.begin(), vyber_.end(), 0);
            vyber_[size_t(r)] = 1;
            aktualni_ = r;
            kotva_ = r;
        }
    } else {
        aktualni_ = -1;
    }
    viewport()->update();
    OznamAktualni();
    // Called after the state has changed, so the handler sees the new current row; a right click's
    // menu is handled here, which is why contextMenuEvent drops mouse reasons.
    if (PoStiskuMysi) PoStiskuMysi(e->button(), e->pos(), existuje);
}

void TSeznam::mouseReleaseEvent(QMouseEvent*) {
    viewport()->update();
    if (PriUvolneniMysi) PriUvolneniMysi();
}

void TSeznam::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && PriDvojkliku) PriDvojkliku();
}

void TSeznam::NabidkaZKlavesnice() {
    if (!PoStiskuMysi) return;
    const bool radek = aktualni_ >= 0 && aktualni_ < pocet_;
    if (radek) ZajistiViditelnost(aktualni_);
    // The menu goes to the middle of the current row, at most 30 pixels from the left edge:
    // current row 12, top row 10 and 14-pixel rows give y = 35. Without a current row it goes to
    // the top edge.
    const int y = radek ? (aktualni_ - horni_) * vyska_ + vyska_ / 2 : 0;
    PoStiskuMysi(Qt::RightButton, QPoint(qMin(30, viewport()->width() / 2), y), radek);
}

void TSeznam::contextMenuEvent(QContextMenuEvent* e) {
    // A right click was handled at the press; the menu key arrives here.
    if (e->reason() != QContextMenuEvent::Keyboard) return;
    e->accept();
    NabidkaZKlavesnice();
}

void TSeznam::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    // PriKlavese sees every key first and keeps it from the list by returning true.
    if (PriKlavese && PriKlavese(k, e->modifiers())) return;
    if (k == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
        NabidkaZKlavesnice();
        return;
    }
    // aktualni_ may be -1 here: Down then gives 0, and Up gives -2, which is clamped to 0.
    int novy = aktualni_;
    const int strana = RadkuNaStranku();
    switch (k) {
    case Qt::Key_Up:
        novy = aktualni_ - 1;
        break;
    case Qt::Key_Down:
        novy = aktualni_ + 1;
        break;
    case Qt::Key_PageUp:
        novy = aktualni_ - strana;
        break;
    case Qt::Key_PageDown:
        novy = aktualni_ + strana;
        break;
    case Qt::Key_Home:
        novy = 0;
        break;
    case Qt::Key_End:
        novy = pocet_ - 1;
        break;
    case Qt::Key_Space:
        // Ctrl+Space flips the current row's flag without moving; plain Space is swallowed and
        // does nothing.
        if (aktualni_ >= 0 && (e->modifiers() & Qt::ControlModifier)) {
            vyber_[size_t(aktualni_)] ^= 1;
            viewport()->update();
            Zmena();
        }
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    if (pocet_ == 0) return;
    // PageDown from row 45 with 7 rows per page in a 50-row list gives 52, clamped to 49.
    novy = std::clamp(novy, 0, pocet_ - 1);
    // Shift selects from the anchor, Ctrl alone moves the current row and leaves flags and anchor
    // as they are, and a plain move selects only the new row and makes it the anchor.
    if (e->modifiers() & Qt::ShiftModifier) {
        std::fill(vyber_.begin(), vyber_.end(), 0);
        for (int i = std::min(kotva_, novy); i <= std::max(kotva_, novy); ++i)
            vyber_[size_t(i)] = 1;
    } else if (!(e->modifiers() & Qt::ControlModifier)) {
        std::fill(vyber_.begin(), vyber_.end(), 0);
        vyber_[size_t(novy)] = 1;
        kotva_ = novy;
    }
    aktualni_ = novy;
    ZajistiViditelnost(novy);
    viewport()->update();
    Zmena();
}

void TSeznam::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // Rows are painted with the focus state, so a change of focus needs a repaint.
    viewport()->update();
    OznamAktualni();
}

void TSeznam::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}
