#pragma once

#include "common/pictures/PictureQVR.h"

#include <QWidget>

#include <functional>

class QPainter;

// The base of the drawn controls. It draws an optional backdrop picture
// centred, keeps MouseIsWithin and MouseIsDown up to date and then raises its
// own events for paint, mouse and activation, so that a subclass or the owner
// runs after it.
//
// How the kit raises events: each Qt event is handled here, the base does its
// own step and then calls the protected virtual of the event (Event_...).
// Its default emits the signal of the event's name or, for an event that
// answers something (MouseDown), calls the instance's hook; an unset hook
// answers false. A subclass takes an event over by overriding the virtual,
// and raises it again by calling the base's.
//
// Mouse: a left press, a move with the button down (drag) or without
// (move), the release, enter and leave. Every press is answered, so drags
// and the release always follow it. Qt reports the second press of a double
// click as a double-click event: it goes through the press path and is then
// the platform's double-click report (Event_DoubleClick).
class CanvasQVR : public QWidget
{
    Q_OBJECT
public:
    explicit CanvasQVR(QWidget *parent = nullptr);

    bool EraseBackground = true;

    // Repaints the whole control at the next pass of the event loop; with
    // eraseBackground the background is filled before the control draws.
    virtual void Invalidate(bool eraseBackground);
    // Repaints the whole control at once.
    void Refresh(bool eraseBackground);

    // The picture drawn centred under everything else; an empty pair draws
    // nothing. Setting it invalidates the control.
    const PictureQVR &BackdropQVR() const { return m_backdrop; }
    void setBackdropQVR(const PictureQVR &backdrop);

    // Whether the pointer was inside at the last mouse event.
    bool MouseIsWithin = false;
    // From a press in the control until its release.
    bool MouseIsDown = false;

    // The owner's answer to a press; its result changes nothing.
    std::function<bool(qint32 x, qint32 y)> MouseDownHook;

    // The backing scale factor of the control's window as a whole number.
    qint32 ScaleQVR() const;
    // Whether the control's window is the active window.
    bool IsActiveQVR() const { return isActiveWindow(); }

signals:
    void Paint(QPainter &g);
    void MouseUp(qint32 x, qint32 y);
    void MouseDrag(qint32 x, qint32 y);
    void MouseEnter();
    void MouseExit();
    void MouseMove(qint32 x, qint32 y);
    void Deactivate();
    void Activate();
    // Once, when the control is first shown.
    void Open();
    // The platform's double-click report.
    void DoubleClick(qint32 x, qint32 y);

protected:
    virtual void Event_Paint(QPainter &g);
    virtual bool Event_MouseDown(qint32 x, qint32 y);
    virtual void Event_MouseUp(qint32 x, qint32 y);
    virtual void Event_MouseDrag(qint32 x, qint32 y);
    virtual void Event_MouseEnter();
    virtual void Event_MouseExit();
    virtual void Event_MouseMove(qint32 x, qint32 y);
    virtual void Event_Deactivate();
    virtual void Event_Activate();
    virtual void Event_Open();
    virtual void Event_DoubleClick(qint32 x, qint32 y);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool CheckMouseWithin(qint32 x, qint32 y) const;
    void press(QMouseEvent *event);

    PictureQVR m_backdrop;
    bool m_eraseNextPaint = true;
    bool m_opened = false;
    bool m_active = false;
};
