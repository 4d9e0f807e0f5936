/*
 * Turns Qt's paint, mouse, show and activation events into the kit's Event_ virtuals, after first
 * updating the state those virtuals read: MouseIsWithin, MouseIsDown, the erase flag and the last
 * activation seen. A paint erases if asked, draws the backdrop and then hands the painter on. A
 * press and a double click share one path, which records the press before the subclass sees it.
 */
#include "kit/canvas/CanvasQVR.h"

#include "common/ExtensionRectControl.h"
#include "common/core/UniversalExtension.h"
#include "common/pictures/ExtensionGraphics.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Event coordinates in whole points, relative to the control.
QPoint pointOf(const QMouseEvent *event)
{
    const QPointF position = event->position();
    // Floors rather than truncates, so a position just left of the edge, such as -0.5, becomes -1
    // and counts as outside.
    return QPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

} // namespace

CanvasQVR::CanvasQVR(QWidget *parent) : QWidget(parent)
{
    // Tracking is turned on so that moves without a button held still reach Event_MouseMove.
    setMouseTracking(true);
}

void CanvasQVR::Invalidate(bool eraseBackground)
{
    // Only the next paint reads this flag; paintEvent then sets it back to EraseBackground.
    m_eraseNextPaint = eraseBackground;
    update();
}

void CanvasQVR::Refresh(bool eraseBackground)
{
    m_eraseNextPaint = eraseBackground;
    repaint();
}

void CanvasQVR::setBackdropQVR(const PictureQVR &backdrop)
{
    m_backdrop = backdrop;
    Invalidate(EraseBackground);
}

qint32 CanvasQVR::ScaleQVR() const
{
    return UniversalExtension::ToInt32(ExtensionRectControl::BackingScaleFactorQVR(this));
}

bool CanvasQVR::CheckMouseWithin(qint32 x, qint32 y) const
{
    // Inside means 0 to width - 1 and 0 to height - 1, both ends included; in a 10-wide control x
    // 9 is in and x 10 is out.
    return x >= 0 && x <= width() - 1 && y >= 0 && y <= height() - 1;
}

void CanvasQVR::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_eraseNextPaint)
        painter.fillRect(event->rect(), palette().window());
    // The flag goes back to the instance's default, so an Invalidate(false) affects one paint
    // only.
    m_eraseNextPaint = EraseBackground;
    if (!m_backdrop.isNull()) {
        // The picture is centred by halving the difference in size; when the picture is larger
        // than the control this goes negative and crops it equally on both sides.
        const qint32 x = UniversalExtension::ToInt32((width() - m_backdrop.WidthQVR()) / 2.0);
        const qint32 y = UniversalExtension::ToInt32((height() - m_backdrop.HeightQVR()) / 2.0);
        ExtensionGraphics::DrawPictureQVR(painter, m_backdrop, x, y, ScaleQVR());
    }
    Event_Paint(painter);
}

void CanvasQVR::press(QMouseEvent *event)
{
    const QPoint p = pointOf(event);
    MouseIsWithin = CheckMouseWithin(p.x(), p.y());
    MouseIsDown = true;
    Event_MouseDown(p.x(), p.y());
    event->accept();
}

void CanvasQVR::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored so that Qt passes them on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    press(event);
}

void CanvasQVR::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The press path runs first, so MouseIsDown is set and Event_MouseDown has answered before
    // Event_DoubleClick.
    press(event);
    const QPoint p = pointOf(event);
    Event_DoubleClick(p.x(), p.y());
}

void CanvasQVR::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = pointOf(event);
    MouseIsWithin = CheckMouseWithin(p.x(), p.y());
    if (MouseIsDown)
        Event_MouseDrag(p.x(), p.y());
    else
        Event_MouseMove(p.x(), p.y());
}

void CanvasQVR::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no press recorded in this control is ignored and passed on.
    if (event->button() != Qt::LeftButton || !MouseIsDown) {
        event->ignore();
        return;
    }
    const QPoint p = pointOf(event);
    MouseIsWithin = CheckMouseWithin(p.x(), p.y());
    MouseIsDown = false;
    Event_MouseUp(p.x(), p.y());
}

void CanvasQVR::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    MouseIsWithin = true;
    Event_MouseEnter();
}

void CanvasQVR::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    MouseIsWithin = false;
    Event_MouseExit();
}

bool CanvasQVR::event(QEvent *event)
{
    // Qt's own handling runs first, and its result is returned unchanged.
    const bool handled = QWidget::event(event);
    // Qt reports a change of the active window to its widgets in more than
    // one way; each change is raised once.
    const QEvent::Type type = event->type();
    if (type == QEvent::ActivationChange || type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) {
        const bool active = isActiveWindow();
        if (active != m_active) {
            m_active = active;
            if (active)
                Event_Activate();
            else
                Event_Deactivate();
        }
    }
    return handled;
}

void CanvasQVR::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hidden controls hear nothing of the window's activation.
    m_active = isActiveWindow();
    // Later shows only refresh m_active; Event_Open fires on the first show alone.
    if (m_opened)
        return;
    m_opened = true;
    Event_Open();
}

void CanvasQVR::Event_Paint(QPainter &g)
{
    emit Paint(g);
}

bool CanvasQVR::Event_MouseDown(qint32 x, qint32 y)
{
    return MouseDownHook && MouseDownHook(x, y);
}

void CanvasQVR::Event_MouseUp(qint32 x, qint32 y)
{
    emit MouseUp(x, y);
}

void CanvasQVR::Event_MouseDrag(qint32 x, qint32 y)
{
    emit MouseDrag(x, y);
}

void CanvasQVR::Event_MouseEnter()
{
    emit MouseEnter();
}

void CanvasQVR::Event_MouseExit()
{
    emit MouseExit();
}

void CanvasQVR::Event_MouseMove(qint32 x, qint32 y)
{
    emit MouseMove(x, y);
}

void CanvasQVR::Event_Deactivate()
{
    emit Deactivate();
}

void CanvasQVR::Event_Activate()
{
    emit Activate();
}

void CanvasQVR::Event_Open()
{
    emit Open();
}

void CanvasQVR::Event_DoubleClick(qint32 x, qint32 y)
{
    emit DoubleClick(x, y);
}
