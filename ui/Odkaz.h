/*
 * A clickable label that calls its stored callback when the mouse is released over it and restyles
 * its font and palette as the mouse enters and leaves.
 */
#pragma once
// A link label of both windows: blue and underlined, red without underline under the mouse.

#include <QLabel>
#include <functional>

class TOdkaz : public QLabel {
  public:
    TOdkaz(const QString& text, std::function<void()> klik, QWidget* rodic)
        : QLabel(text, rodic), klik_(std::move(klik)) {
        setCursor(Qt::PointingHandCursor);
        Barva(false);
    }

  protected:
    void enterEvent(QEnterEvent*) override { Barva(true); }
    void leaveEvent(QEvent*) override { Barva(false); }
    // Fires on a release of any mouse button, and does nothing when no callback was given.
    void mouseReleaseEvent(QMouseEvent*) override {
        if (klik_) klik_();
    }

  private:
    // The underline is removed while hovered, and the WindowText palette role sets the colour of
    // the label's text.
    void Barva(bool nad) {
        QFont f = font();
        f.setUnderline(!nad);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, nad ? Qt::red : Qt::blue);
        setPalette(p);
    }
    std::function<void()> klik_;
};
