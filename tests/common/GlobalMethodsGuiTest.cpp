/*
 * Checks that the menu bar height is the gap between the tops of the primary screen's full and
 * available areas, and is never negative.
 */
#include "common/GlobalMethodsGui.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

TEST(GlobalMethodsGui, MenuBarHeightIsTheBandAboveTheAvailableArea)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GlobalMethods::GetMenuBarHeight(), screen->availableGeometry().top() - screen->geometry().top());
    EXPECT_GE(GlobalMethods::GetMenuBarHeight(), 0);
}
