#pragma once

#include <QPointer>
#include <QTimer>

class WindowQVR;

// The window's 1 ms refresh timer, restarted as a single shot by every
// resize of the window; its action does nothing.
class TimerWindowResizeRefresh : public QTimer
{
    Q_OBJECT
public:
    explicit TimerWindowResizeRefresh(WindowQVR *window);

    QPointer<WindowQVR> wParent;
};
