/*
 * Keeps one installable service in a function-local static, with a Qt fallback that runs whenever
 * the stored function is empty.
 */
#include "kit/ShellServices.h"

#include <QApplication>
#include <QWidget>

namespace {

std::function<void()> &bringAllWindowsToFront()
{
    static std::function<void()> service;
    return service;
}

} // namespace

namespace ShellServices {

void BringAllWindowsToFront()
{
    if (bringAllWindowsToFront()) {
        bringAllWindowsToFront()();
        return;
    }
    // The fallback raises each visible top-level window, then activates the window Qt reports as
    // active, if there is one.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->raise();
    }
    if (QWidget *active = QApplication::activeWindow())
        active->activateWindow();
}

void SetBringAllWindowsToFront(std::function<void()> service)
{
    bringAllWindowsToFront() = std::move(service);
}

} // namespace ShellServices
