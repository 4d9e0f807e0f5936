#pragma once

#include "common/prefs/WindowDimensionsQVR.h"

#include <QPointer>
#include <QTimer>

class WindowQVR;

// The wait of a window for a requested frame: applies the request, then
// checks on every pass of the event loop whether the window system has
// granted every requested part, and ends at the latest 5 seconds after the
// request, each wait with one PositioningComplete of the window.
class TimerWindowResizeWait : public QTimer
{
    Q_OBJECT
public:
    explicit TimerWindowResizeWait(WindowQVR *window);
    ~TimerWindowResizeWait() override;

    QPointer<WindowQVR> wParent;

    void BeginWaitForSize(UniversalExtension::WindowDimensionsQVR dims);
    void FinishUp();

private slots:
    void Event_Action();

private:
    bool Reached() const;
    void LogMiss() const;

    double m_startedTotalSeconds = 0;
    UniversalExtension::WindowDimensionsQVR m_destinationDimensions{};
};
