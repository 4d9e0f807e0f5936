/*
 * Gives each share points test a reloaded preferences store, a temporary system, a message
 * recorder and a shown ccSharePoints pane. The system and recorder are members built with the
 * fixture, before SetUp makes the pane, so the pane sees the temporary system from its first load.
 * Helpers read the pane's list and editor, and click rows by their pixel position. TearDown
 * destroys the pane before it unloads the preferences.
 */
#pragma once

#include "common/pictures/BundlePictures.h"
#include "common/prefs/CorePreferences.h"
#include "kit/canvas/CanvasDivider.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/sidebar/SidebarListbox.h"
#include "panes/lists/ccSharePoints.h"
#include "panes/share_editor/ccShareDetails.h"
#include "platform/core/Bundle.h"
#include "tests/support/Recorders.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A fresh simulated Mac, every message recorded, and a share points pane
// shown at its design size as the main window's first page holds it.
class SharePointsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Unload comes before Load so the pane is built against a fresh load, not against values
        // an earlier test left loaded.
        CorePreferences::Unload();
        CorePreferences::Load();
        pane = std::make_unique<ccSharePoints>();
        pane->show();
        // Lets the show take effect, so the list has its geometry before a test clicks into it.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The pane is reset here, before the preferences are unloaded, and not later when the
        // fixture itself is destroyed.
        pane.reset();
        CorePreferences::Unload();
    }

    // Runs the dscl stand-in on this system; its exit status.
    static int dscl(const QStringList &arguments)
    {
        QProcess process;
        process.start(Bundle::path(QStringLiteral("Platform/bin/dscl")), arguments);
        process.waitForFinished();
        // A crashed or unstarted process gives -1, so a caller that expects 0 sees it fail too.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    SidebarListbox *list() const { return pane->lstShares(); }
    ccShareDetails *editor() const { return pane->myShareDetails(); }

    QStringList rowTexts() const
    {
        QStringList texts;
        for (qint32 row = 0; row < list()->ListCount(); ++row)
            texts.append(list()->Cell(row, 0));
        return texts;
    }
    qint32 rowOf(const QString &name) const { return qint32(rowTexts().indexOf(name)); }
    // Empty when ListIndex is -1, that is, when no row is selected.
    QString selectedName() const { return list()->ListIndex() < 0 ? QString() : list()->Cell(list()->ListIndex(), 0); }
    // The editor's page: 0 empty, 1 the share point's form.
    int page() const { return editor()->panMain()->currentIndex(); }
    QString shownRecord() const { return editor()->txtFirstRecordName()->text(); }

    void clickRow(qint32 row) const
    {
        // Rows above ScrollPosition are off screen, so y is counted from the first visible row.
        // With ScrollPosition 2 and RowHeight 20, row 3 is clicked at y = (3 - 2) * 20 + 10 = 30,
        // the middle of that row; x 20 falls inside column 0.
        const QPoint at(20, (row - list()->ScrollPosition()) * list()->RowHeight() + list()->RowHeight() / 2);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    }

    TempSystem system;
    Recorders recorder;
    std::unique_ptr<ccSharePoints> pane;
};
