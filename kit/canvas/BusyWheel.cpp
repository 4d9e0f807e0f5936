/*
 * Turns a wheel of Spokes lines by one step at each timer tick, and the timer runs only between
 * show and hide. Each paint works out every spoke's shade from how far that spoke trails m_step.
 */
#include "kit/canvas/BusyWheel.h"

#include <QPainter>

#include <algorithm>

namespace {

// One turn of the wheel a second.
constexpr int kStepMilliseconds = 1000 / BusyWheel::Spokes;

} // namespace

BusyWheel::BusyWheel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_timer.setInterval(kStepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The step wraps after Spokes - 1, so with 12 spokes the twelfth tick brings m_step back
        // to 0.
        m_step = (m_step + 1) % Spokes;
        update();
    });
}

void BusyWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    QColor spoke = palette().color(QPalette::WindowText);
    QPen pen(spoke, std::max(1.5, radius / 5.0), Qt::SolidLine, Qt::RoundCap);
    for (int index = 0; index < Spokes; ++index) {
        // The darkest spoke leads; the ones behind it fade to a quarter.
        const int behind = (m_step - index + Spokes) % Spokes;
        // With 12 spokes the leading spoke (behind 0) is opaque, and the spoke 11 steps behind
        // gets alpha 1 - 0.75 = 0.25.
        spoke.setAlphaF(1.0 - 0.75 * behind / (Spokes - 1));
        pen.setColor(spoke);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * index / Spokes);
        // A spoke runs from 45% of the radius out to the edge, less half the pen width, so that
        // the round cap stays inside the control.
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius + pen.widthF() / 2));
        painter.restore();
    }
}

void BusyWheel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusyWheel::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
