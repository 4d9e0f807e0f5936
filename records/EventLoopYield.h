#pragma once

#include <QElapsedTimer>

// Lets the event loop turn during a long load on the main thread, so that
// windows repaint, but at most once per slice, so that the load does not pay
// for a turn of the event loop on every small step.
class EventLoopYield
{
public:
    static constexpr int kSliceMs = 15;

    EventLoopYield();

    // Processes pending events when a slice has passed since the last turn.
    void operator()();

private:
    QElapsedTimer m_sinceTurn;
};
