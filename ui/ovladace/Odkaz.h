#pragma once
// A link label of both windows: blue and underlined at rest, red without underline under the
// mouse. The information bar's variant has its own colours and is underlined under the mouse.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <functional>

#include "ui/Vzhled.h"

class TOdkaz : public QLabel {
  public:
    TOdkaz(const QString& text, std::function<void()> klik, QWidget* rodic, QColor normal = Qt::blue,
           QColor nad = Qt::red, bool podtrzenNad = false)
        : QLabel(text, rodic), klik_(std::move(klik)), normal_(normal), nadBarva_(nad),
          podtrzenNad_(podtrzenNad) {
        // The information bar's colours go with its own background; the window's follow the palette.
        if (normal_ == QColor(Qt::blue) && vzhled::VysokyKontrast())
            normal_ = nadBarva_ = QApplication::palette().color(QPalette::Link);
        setCursor(Qt::PointingHandCursor);
        Barva(false);
    }
    void NastavKlik(std::function<void()> klik) { klik_ = std::move(klik); }
    bool PodMysi() const { return nad_; }

  protected:
    void enterEvent(QEnterEvent*) override { Barva(true); }
    void leaveEvent(QEvent*) override { Barva(false); }
    void hideEvent(QHideEvent*) override { Barva(false); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && klik_) klik_();
    }
    bool event(QEvent* e) override {
        // A context menu takes the mouse without a leave event: the link is at rest again.
        if (e->type() == QEvent::ContextMenu) Barva(false);
        return QLabel::event(e);
    }
    void changeEvent(QEvent* e) override {
        QLabel::changeEvent(e);
        // A font set after construction keeps the link's underline.
        if (e->type() == QEvent::FontChange) Barva(nad_);
    }

  private:
    void Barva(bool nad) {
        nad_ = nad;
        QFont f = font();
        const bool podtrzeno = podtrzenNad_ ? nad : !nad;
        if (f.underline() != podtrzeno) {
            f.setUnderline(podtrzeno);
            setFont(f);
        }
        // The disabled group keeps its grey.
        QPalette p = palette();
        const QColor c = nad ? nadBarva_ : normal_;
        if (p.color(QPalette::Active, QPalette::WindowText) != c ||
            p.color(QPalette::Inactive, QPalette::WindowText) != c) {
            p.setColor(QPalette::Active, QPalette::WindowText, c);
            p.setColor(QPalette::Inactive, QPalette::WindowText, c);
            setPalette(p);
        }
    }
    std::function<void()> klik_;
    QColor normal_, nadBarva_;
    bool podtrzenNad_ = false;
    bool nad_ = false;
};
