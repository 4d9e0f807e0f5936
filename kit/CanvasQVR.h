#pragma once

#include <QWidget>

// The base of the drawn controls. What the window and pane base classes
// need of it: the EraseBackground setting and invalidation with or without
// erasing the background before the next paint.
class CanvasQVR : public QWidget
{
    Q_OBJECT
public:
    explicit CanvasQVR(QWidget *parent = nullptr);

    bool EraseBackground = true;

    // Repaints the whole control at the next pass of the event loop; with
    // eraseBackground the background is filled before the control draws.
    virtual void Invalidate(bool eraseBackground);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_eraseNextPaint = true;
};
