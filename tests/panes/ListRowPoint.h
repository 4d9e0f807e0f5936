#pragma once

#include "kit/sidebar/SidebarListbox.h"

#include <QCoreApplication>
#include <QPoint>
#include <QTest>

#include <gtest/gtest.h>

// Where a click lands on the row of the list, once the row lies inside the
// list's viewport: a list on a tab just shown gets its size at a later turn
// of the event loop. Pending events are handled first.
inline QPoint rowPoint(const SidebarListbox *list, qint32 row)
{
    QCoreApplication::processEvents();
    QPoint at;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            at = QPoint(20, (row - list->ScrollPosition()) * list->RowHeight() + list->RowHeight() / 2);
            return list->viewport()->rect().contains(at);
        },
        30000))
        << "row " << row << " is shown";
    return at;
}
