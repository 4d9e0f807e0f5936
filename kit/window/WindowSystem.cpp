/*
 * Answers the window-system questions from Qt unless a test has installed a replacement. Each
 * query first checks its override, and each setter writes into that same override, a
 * function-local static that exists from its first use. An empty function or value falls through
 * to the real answer.
 */
#include "kit/window/WindowSystem.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

namespace {

std::function<QList<WindowSystem::Screen>()> &screensOverride()
{
    static std::function<QList<WindowSystem::Screen>()> function;
    return function;
}

std::function<double()> &clockOverride()
{
    static std::function<double()> function;
    return function;
}

std::optional<bool> &placesOverride()
{
    static std::optional<bool> places;
    return places;
}

} // namespace

namespace WindowSystem {

QList<Screen> Screens()
{
    if (screensOverride())
        return screensOverride()();
    QList<Screen> screens;
    // The primary screen is appended first and then skipped in the loop, so it appears once; with
    // no primary screen, all screens come in Qt's order.
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.append({primary->geometry(), primary->availableGeometry()});
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return screens;
}

double Seconds()
{
    if (clockOverride())
        return clockOverride()();
    // The timer starts on the first call, so the first reading is near zero and later ones count
    // from it.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed() / 1e9;
}

bool PlacesWindows()
{
    if (placesOverride())
        return *placesOverride();
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void SetScreens(std::function<QList<Screen>()> screens)
{
    screensOverride() = std::move(screens);
}

void SetClock(std::function<double()> clock)
{
    clockOverride() = std::move(clock);
}

void SetPlacesWindows(std::optional<bool> places)
{
    placesOverride() = places;
}

} // namespace WindowSystem
