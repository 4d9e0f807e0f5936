/*
 * Moves and sizes a window toward requested dimensions, then polls until the window reports them
 * or five seconds pass. On arrival or timeout it stops and calls PositioningComplete, logging the
 * miss in debugging mode. BeginWaitForSize starts it; if the window is gone, it simply stops.
 */
#include "kit/window/TimerWindowResizeWait.h"

#include "common/core/DebugLog.h"
#include "common/prefs/GlobalMethodsDebugging.h"
#include "kit/window/WindowQVR.h"
#include "kit/window/WindowSystem.h"

namespace {

constexpr double WaitSeconds = 5.0;

} // namespace

TimerWindowResizeWait::TimerWindowResizeWait(WindowQVR *window) : QTimer(window), wParent(window)
{
    connect(this, &QTimer::timeout, this, &TimerWindowResizeWait::Event_Action);
}

TimerWindowResizeWait::~TimerWindowResizeWait()
{
    wParent = nullptr;
}

void TimerWindowResizeWait::BeginWaitForSize(UniversalExtension::WindowDimensionsQVR dims)
{
    m_destinationDimensions = dims;
    m_startedTotalSeconds = WindowSystem::Seconds();
    // Each requested dimension is applied, in the order height, top, left, width. Height and width
    // are also set to the given values whenever the window is below its minimum.
    if (WindowQVR *window = wParent) {
        if (dims.SetHeight || window->Height() < window->MinHeight())
            window->Height(dims.Height);
        if (dims.SetTop)
            window->Top(dims.Top);
        if (dims.SetLeft)
            window->Left(dims.Left);
        if (dims.SetWidth || window->Width() < window->MinWidth())
            window->Width(dims.Width);
    }
    // With interval 0 and repeating, Event_Action runs as often as the event loop allows until
    // FinishUp stops it.
    setInterval(0);
    setSingleShot(false);
    start();
}

void TimerWindowResizeWait::FinishUp()
{
    stop();
    if (WindowQVR *window = wParent)
        window->PositioningComplete();
}

void TimerWindowResizeWait::Event_Action()
{
    // The window is gone, so the timer stops without calling PositioningComplete.
    if (!wParent) {
        stop();
        return;
    }
    // Example: a wait started at 100.0 s checks the rectangle on ticks before 105.0 s; the first
    // tick at or after 105.0 s finishes whether or not the window got there.
    if (WindowSystem::Seconds() < m_startedTotalSeconds + WaitSeconds) {
        if (Reached())
            FinishUp();
        return;
    }
    if (GlobalMethods::DebuggingEnabledQVR())
        LogMiss();
    FinishUp();
}

bool TimerWindowResizeWait::Reached() const
{
    qint32 top, left, width, height;
    wParent->GetWindowRect(top, left, width, height);
    // Where the window system places windows itself, a position is never
    // granted: it counts as reached.
    const bool placed = !WindowSystem::PlacesWindows();
    const UniversalExtension::WindowDimensionsQVR &d = m_destinationDimensions;
    // A dimension not requested always counts as reached, as do top and left when the window
    // system places windows itself.
    return (!d.SetTop || placed || d.Top == top) && (!d.SetLeft || placed || d.Left == left) &&
           (!d.SetWidth || d.Width == width) && (!d.SetHeight || d.Height == height);
}

void TimerWindowResizeWait::LogMiss() const
{
    qint32 top, left, width, height;
    wParent->GetWindowRect(top, left, width, height);
    const UniversalExtension::WindowDimensionsQVR &d = m_destinationDimensions;
    const auto pair = [](const char *label, qint32 desired, qint32 current) {
        return QStringLiteral("Desired/Current %1: %2/%3").arg(QLatin1String(label)).arg(desired).arg(current);
    };
    // All four dimensions are logged, whether they were requested or not.
    DebugLog::write(QStringLiteral("Window did not get to desired position. Showing by default."));
    DebugLog::write(pair("Top", d.Top, top));
    DebugLog::write(pair("Left", d.Left, left));
    DebugLog::write(pair("Width", d.Width, width));
    DebugLog::write(pair("Height", d.Height, height));
}
