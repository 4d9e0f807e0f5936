#pragma once

#include <QList>
#include <QRect>

#include <functional>
#include <optional>

// What the window frame operations ask of the window system: the screens,
// a clock for the wait on a requested frame, and whether windows can place
// themselves. Tests replace the screens and the clock.
namespace WindowSystem {

struct Screen
{
    QRect frame;     // the whole screen, in desktop coordinates
    QRect available; // without panels and docks
};

// The main screen first, then the others.
QList<Screen> Screens();

// Seconds on a monotonic clock.
double Seconds();

// False where the window system places windows itself (Wayland): a
// requested position then counts as reached at once.
bool PlacesWindows();

// An empty function (or value) restores the real screens, clock or
// window system.
void SetScreens(std::function<QList<Screen>()> screens);
void SetClock(std::function<double()> clock);
void SetPlacesWindows(std::optional<bool> places);

} // namespace WindowSystem
