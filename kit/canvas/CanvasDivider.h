#pragma once

#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/DoubleClickTicks.h"

// The thin drawn bar between a list and its editor. Dragging it moves
// nothing: it raises RequestNewPosition with the edge the pointer asks for
// (a new left for a vertical divider, a new top for a horizontal one) and
// its owner sets the limits and moves it. Classic style: a grey gradient,
// border lines and a grip picture, then Paint; modern style (DrawModern): a
// flat fill with short grip lines and no Paint. It passes no mouse event on
// but its double clicks.
class CanvasDivider : public CanvasQVR
{
    Q_OBJECT
public:
    explicit CanvasDivider(QWidget *parent = nullptr);

    // Leaves the classic border lines out; setting it does not repaint.
    bool HideBorder() const { return m_hideBorder; }
    void setHideBorder(bool on) { m_hideBorder = on; }
    bool DrawModern() const { return m_drawModern; }
    void setDrawModern(bool on);

    // Raises RequestNewPosition at once, also for the current position.
    void ExecuteRequestNewPosition(qint32 position);

    // The press state: the double-click rule and the last press point.
    DoubleClickTicks Clicks;
    qint32 xMouseDown = 0;
    qint32 yMouseDown = 0;

signals:
    void RequestNewPosition(qint32 newPosition);

protected:
    void Event_Open() override;
    void Event_Paint(QPainter &g) override;
    bool Event_MouseDown(qint32 x, qint32 y) override;
    void Event_MouseDrag(qint32 x, qint32 y) override;
    void Event_MouseUp(qint32 x, qint32 y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    void Event_MouseMove(qint32 x, qint32 y) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool horizontal() const { return height() < width(); }
    void paintClassic(QPainter &g) const;
    void paintModern(QPainter &g) const;

    bool m_hideBorder = false;
    bool m_drawModern = false;
};
