/*
 * Measures the band the desktop reserves at the top of the primary screen as the gap between the
 * screen's full and available top edges, clamped at 0.
 */
#include "common/GlobalMethodsGui.h"

#include <QGuiApplication>
#include <QScreen>

namespace GlobalMethods {

qint32 GetMenuBarHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    return qMax(0, screen->availableGeometry().top() - screen->geometry().top());
}

} // namespace GlobalMethods
