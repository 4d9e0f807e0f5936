/*
 * Invalidate decides whether the next paint fills the damaged area with the window colour, and
 * paintEvent applies that choice once.
 */
#include "kit/CanvasQVR.h"

#include <QPaintEvent>
#include <QPainter>

CanvasQVR::CanvasQVR(QWidget *parent) : QWidget(parent) {}

void CanvasQVR::Invalidate(bool eraseBackground)
{
    m_eraseNextPaint = eraseBackground;
    update();
}

void CanvasQVR::paintEvent(QPaintEvent *event)
{
    if (m_eraseNextPaint) {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().window());
    }
    // Later repaints not asked for through Invalidate follow EraseBackground.
    m_eraseNextPaint = EraseBackground;
}
