/*
 * Checks that a six-page panel starts on page 0, ignores 6, -1 and a repeat of the current page,
 * and emits Change only when the shown page actually switches.
 */
#include "app/windows/PagePanel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(PagePanel, RaisesChangeOnlyWhenAnotherPageShows)
{
    PagePanel panel(6, QSize(700, 485));
    QSignalSpy changes(&panel, &PagePanel::Change);
    EXPECT_EQ(panel.PanelCount(), 6);
    EXPECT_EQ(panel.Value(), 0);
    panel.Value(0);
    panel.Value(6);
    panel.Value(-1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(panel.Value(), 0);
    panel.Value(5);
    panel.Value(5);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(panel.Value(), 5);
}
