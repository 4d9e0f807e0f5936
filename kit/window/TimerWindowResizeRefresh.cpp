/*
 * Makes the window's refresh timer, a child of the window, with a 1 ms interval.
 */
#include "kit/window/TimerWindowResizeRefresh.h"

#include "kit/window/WindowQVR.h"

TimerWindowResizeRefresh::TimerWindowResizeRefresh(WindowQVR *window) : QTimer(window), wParent(window)
{
    setInterval(1);
}
