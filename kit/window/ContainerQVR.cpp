/*
 * Runs a pane's life cycle. The first show opens it once: its controls are opened and checked,
 * then Open and Activate are raised and its drawn controls are repainted. After opening, each
 * change of the window's active state updates isActive and repaints before raising Activate or
 * Deactivate. A resize raises Resized after Qt's own handling.
 */
#include "kit/window/ContainerQVR.h"

#include "kit/canvas/CanvasQVR.h"
#include "kit/text/UndoableControls.h"
#include "kit/window/ControlOrder.h"
#include "kit/window/WindowQVR.h"

#include <QEvent>

ContainerQVR::ContainerQVR(QWidget *parent) : QWidget(parent) {}

void ContainerQVR::OpenPane()
{
    // Every show calls OpenPane, so m_open makes the steps below run only once.
    if (m_open)
        return;
    m_open = true;
    ControlOrder::OpenControls(this);
    Open();
    isActive = true;
    Activate();
    ActivateDeactivate();
}

void ContainerQVR::showEvent(QShowEvent *event)
{
    OpenPane();
    QWidget::showEvent(event);
}

bool ContainerQVR::event(QEvent *event)
{
    // Activation events before opening are passed over, so the subclass never sees Activate or
    // Deactivate before Open.
    if (m_open && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)) {
        isActive = event->type() == QEvent::WindowActivate;
        ActivateDeactivate();
        if (isActive)
            Activate();
        else
            Deactivate();
    }
    return QWidget::event(event);
}

void ContainerQVR::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Resized();
}

void ContainerQVR::ResetUndo()
{
    UndoableControls::ResetUndo(this);
}

void ContainerQVR::ActivateDeactivate()
{
    const QList<QWidget *> controls = ControlOrder::Controls(this);
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        if (auto *canvas = qobject_cast<CanvasQVR *>(*it))
            canvas->Invalidate(canvas->EraseBackground);
    }
}
