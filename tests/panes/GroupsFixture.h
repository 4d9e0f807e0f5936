/*
 * Fixture for the main window's groups pane: LoadPane loads the group list, and the pane, its list
 * and its group editor are reached through the window. Helpers read a list's cell texts and row
 * tags, click rows by position or by cell text through the list's viewport, read a group back from
 * the directory, and drive the add picker. pick depends on picker, and clickGroup on texts, so a
 * click by text lands only if that text is a row's cell.
 */
#pragma once

#include "app/windows/wndMain.h"
#include "common/prefs/CorePreferences.h"
#include "kit/sidebar/SidebarListbox.h"
#include "panes/group_editor/ccGroupDetails.h"
#include "panes/group_editor/wndAddUserOrGroup.h"
#include "panes/lists/ccGroups.h"
#include "platform/core/Bundle.h"
#include "tests/panes/ListRowPoint.h"
#include "tests/panes/MainWindowPaneFixture.h"
#include "tests/support/AuthorizationScope.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

// A fresh simulated Mac, every message recorded, and a main window whose
// groups pane has loaded the directory.
class GroupsFixture : public MainWindowPaneFixture
{
protected:
    void LoadPane() override { pane()->LoadGroupList(QString()); }

    ccGroups *pane() const { return window->ccGroupSettings1(); }
    SidebarListbox *list() const { return pane()->lstGroups(); }
    ccGroupDetails *editor() const { return pane()->myGroupDetails(); }

    // The group of that short name as the directory holds it now.
    static GroupQVR stored(const QString &name)
    {
        // Reads every group afresh and returns the first whose short name matches exactly. A
        // failed read or no match is recorded as a failure and a default GroupQVR is returned, so
        // the test goes on.
        QList<GroupQVR> groups;
        EXPECT_TRUE(GroupQVR::LoadGroupArrayQVR(groups));
        for (const GroupQVR &group : groups)
            if (group.RecordName() == name)
                return group;
        ADD_FAILURE() << "no group " << name.toStdString();
        return {};
    }

    static QStringList texts(SidebarListbox *list)
    {
        QStringList texts;
        for (qint32 row = 0; row < list->ListCount(); ++row)
            texts.append(list->Cell(row, 0));
        return texts;
    }
    static QStringList tags(SidebarListbox *list)
    {
        QStringList tags;
        for (qint32 row = 0; row < list->ListCount(); ++row)
            tags.append(list->RowTag(row).toString());
        return tags;
    }

    static void clickRow(SidebarListbox *list, qint32 row, Qt::KeyboardModifiers modifiers = {})
    {
        // A row of -1 (a text that indexOf did not find) is recorded as a failure before the
        // click.
        EXPECT_GE(row, 0);
        const QPoint at = rowPoint(list, row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at);
    }
    // indexOf matches whole cell texts, case included; the first matching row is clicked.
    void clickGroup(const QString &text) const { clickRow(list(), qint32(texts(list()).indexOf(text))); }

    // The picker shown on the window, nullptr when none is.
    wndAddUserOrGroup *picker() const
    {
        // A visible top-level picker comes first. Otherwise the first picker that is a child of
        // the window is returned, shown or not; with neither, the result is nullptr.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<wndAddUserOrGroup *>(top); found && found->isVisible())
                return found;
        return window->findChild<wndAddUserOrGroup *>();
    }
    // Selects the picker's rows of those texts and clicks Add.
    void pick(const QStringList &wanted) const
    {
        wndAddUserOrGroup *sheet = picker();
        ASSERT_NE(sheet, nullptr);
        // Waits up to 30 s for the sheet to be exposed, so the row clicks land on laid-out rows.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet, 30000));
        SidebarListbox *rows = sheet->lstUserGroups();
        for (const QString &text : wanted)
            clickRow(rows, qint32(texts(rows).indexOf(text)), Qt::ControlModifier);
        QTest::mouseClick(sheet->btnAdd(), Qt::LeftButton);
        QApplication::processEvents();
    }
};
