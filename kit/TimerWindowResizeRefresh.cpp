/*
 * A one-millisecond timer owned by its window, which it also keeps as wParent.
 */
#include "kit/TimerWindowResizeRefresh.h"

#include "kit/WindowQVR.h"

TimerWindowResizeRefresh::TimerWindowResizeRefresh(WindowQVR *window) : QTimer(window), wParent(window)
{
    setInterval(1);
}
