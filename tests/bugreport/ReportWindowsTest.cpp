/*
 * Checks the two report window kinds from outside: what each mode shows after ConfigureControls,
 * the tab order, how Help menu reports open and appear in the Window menu, which commands and keys
 * close each kind, and that Edit menu commands act on the focused entry. The helpers collect the
 * visible interactive windows and run the main menu's enabling pass over a window's menu bar
 * before reading which of its actions stay enabled.
 */
#include "bugreport/BugReporter.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"
#include "bugreport/wndBugReporterInteractive.h"
#include "common/GlobalMethodsIdentity.h"
#include "kit/text/TextAreaUndo.h"
#include "kit/text/TextFieldUndo.h"
#include "shell/WindowArray.h"
#include "shell/menuMain.h"
#include "tests/bugreport/Snapshot.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The interactive windows open now, newest last.
QList<wndBugReporterInteractive *> interactiveWindows()
{
    QList<wndBugReporterInteractive *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<wndBugReporterInteractive *>(widget); window && window->isVisible())
            windows.append(window);
    return windows;
}

// The commands a report window binds that its menu bar's enabling pass
// leaves enabled.
QStringList enabledCommands(BugReporterWindow *window)
{
    // The enabling pass runs first because an action's enabled state is read only after it; a
    // missing action fails the test and is left out of the list.
    menuMain::Instance().EnableMenuItems(window->menuBar());
    QStringList enabled;
    for (const char *name :
         {"FileClose", "ViewHideShowToolbar", "ViewCustomizeToolbar", "WindowMinimize", "WindowZoom"}) {
        const QAction *item = menuMain::FindItem(window->menuBar(), QLatin1String(name));
        EXPECT_NE(item, nullptr) << name;
        if (item && item->isEnabled())
            enabled.append(QLatin1String(name));
    }
    return enabled;
}

} // namespace

TEST(ReportWindows, EachModeShowsItsTextsCaptionsAndButtons)
{
    struct Case
    {
        const char *name;
        bool crash;
        QString heading;
        QString leftCaption;
        int leftWidth;
        QString doneCaption;
        bool saveVisible;
        QString title;
    };
    // Both modes put the left button at the same place and height, but the crash caption gets the
    // wider button, 95 against 80.
    const Case cases[] = {
        {"interactive", false, "Please let us know what went wrong!", "Close", 80, "Done", false, "Report a Bug"},
        {"crash", true, "This program has become unstable and must be closed.", "Quit Now", 95, "Quit", true,
         "Ferrolin 2 has crashed!"},
    };
    TempSystem system;
    for (const Case &c : cases) {
        // Each window is made fresh and closed at the end of its pass; it starts hidden, in
        // interactive mode and with no crash log.
        BugReporterWindow *window =
            c.crash ? static_cast<BugReporterWindow *>(new wndBugReporter) : new wndBugReporterInteractive;
        ccBugReporter *form = window->myBugReporter();
        EXPECT_FALSE(window->isVisible()) << c.name;
        EXPECT_FALSE(form->FromCrash) << c.name;
        EXPECT_TRUE(form->TheCrashLog.isEmpty()) << c.name;
        // The old name and e-mail are typed before ConfigureControls so the checks below show that
        // it replaces them with the stored user info.
        form->FromCrash = c.crash;
        form->txtName()->setText(QStringLiteral("old name"));
        form->txtEMail()->setText(QStringLiteral("old@example.com"));
        form->ConfigureControls();
        window->show();
        // processEvents lets layout and visibility settle before geometry and isVisible are read.
        QApplication::processEvents();

        const QStringList user = GlobalMethods::GetUserInfo();
        EXPECT_EQ(form->txtName()->text(), user.value(0)) << c.name;
        EXPECT_EQ(form->txtEMail()->text(), user.value(1)) << c.name;
        EXPECT_EQ(form->lblBigBoldInfo()->text(), c.heading) << c.name;
        EXPECT_EQ(form->btnCloseQuitLeft()->text(), c.leftCaption) << c.name;
        EXPECT_EQ(form->btnCloseQuitLeft()->geometry(), QRect(96, 459, c.leftWidth, 20)) << c.name;
        EXPECT_EQ(form->btnCloseDone()->text(), c.doneCaption) << c.name;
        // Save Report has the same geometry in both modes; only its visibility follows the mode.
        EXPECT_EQ(form->btnSaveReport()->isVisible(), c.saveVisible) << c.name;
        EXPECT_EQ(form->btnSaveReport()->geometry(), QRect(250, 459, 118, 20)) << c.name;
        EXPECT_EQ(window->windowTitle(), c.title) << c.name;
        EXPECT_EQ(form->panMain()->currentIndex(), 0) << c.name;
        EXPECT_EQ(form->panMain()->count(), 3) << c.name;
        EXPECT_TRUE(form->chkIncludeProfile()->isChecked()) << c.name;
        EXPECT_FALSE(form->chkAlreadySubmitted()->isChecked()) << c.name;
        EXPECT_EQ(form->size(), QSize(523, 499)) << c.name;
        EXPECT_FALSE(window->ResizeableQVR()) << c.name;
        // A picture is written only when the snapshot folder is set.
        saveSnapshot(window, QStringLiteral("report-%1.png").arg(QLatin1String(c.name)));
        window->close();
    }
}

TEST(ReportWindows, TheTabOrderPutsTheDescriptionBeforeTheSummary)
{
    wndBugReporterInteractive window;
    // The window lives on the stack, so a close must not delete it.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ccBugReporter *form = window.myBugReporter();
    const QList<QWidget *> expected{
        form->txtName(),          form->txtEMail(),        form->txtReproducing(),      form->txtNameOfFeature(),
        form->txtFeatureID(),     form->btnSubmitReport(), form->chkAlreadySubmitted(), form->chkIncludeProfile(),
        form->btnCloseQuitLeft(), form->btnSaveReport()};
    // The next control that Tab can reach.
    const auto nextTabStop = [](QWidget *widget) {
        // Steps along the focus chain, skipping every widget whose focus policy lacks Tab focus,
        // such as labels.
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        return widget;
    };
    // Each control must lead straight to the next: name, e-mail, reproduction text, feature name
    // and ID, then the buttons and boxes.
    for (qsizetype i = 1; i < expected.size(); ++i)
        EXPECT_EQ(nextTabStop(expected[i - 1]), expected[i]) << expected[i]->objectName().toStdString();
}

TEST(ReportWindows, HelpMenuReportsOpenANewWindowEachWithTheFeatureFieldsAsAsked)
{
    TempSystem system;
    // Two calls make two windows: one with no feature, one for feature 12, Share list.
    BugReporter::ShowInteractiveBugReporter(true, 0, QString());
    BugReporter::ShowInteractiveBugReporter(false, 12, QStringLiteral("Share list"));
    const QList<wndBugReporterInteractive *> windows = interactiveWindows();
    ASSERT_EQ(windows.size(), 2);
    ccBugReporter *first = windows[0]->myBugReporter();
    ccBugReporter *second = windows[1]->myBugReporter();
    // Which window is which is decided by the ID field's visibility, not by list order.
    ccBugReporter *hidden = first->txtFeatureID()->isVisible() ? second : first;
    ccBugReporter *shown = hidden == first ? second : first;
    EXPECT_FALSE(hidden->txtFeatureID()->isVisible());
    EXPECT_FALSE(hidden->lblID()->isVisible());
    // Without the ID field the feature name widens from 341 to 407 pixels.
    EXPECT_EQ(hidden->txtNameOfFeature()->geometry(), QRect(96, 200, 407, 22));
    EXPECT_TRUE(shown->txtFeatureID()->isVisible());
    EXPECT_TRUE(shown->lblID()->isVisible());
    EXPECT_EQ(shown->txtFeatureID()->text(), QStringLiteral("12"));
    EXPECT_EQ(shown->txtNameOfFeature()->text(), QStringLiteral("Share list"));
    EXPECT_EQ(shown->txtNameOfFeature()->geometry(), QRect(96, 200, 341, 22));
    // The Window menu lists both, and never a crash window.
    wndBugReporter crash;
    crash.setAttribute(Qt::WA_DeleteOnClose, false);
    crash.show();
    QMenuBar *bar = windows[0]->menuBar();
    menuMain::Instance().EnableMenuItems(bar);
    QStringList listed;
    // Each WindowArray action under the bar is one Window menu entry; only the two interactive
    // titles may appear.
    for (const WindowArray *entry : bar->findChildren<WindowArray *>())
        listed.append(entry->text());
    EXPECT_EQ(listed, QStringList({"Report a Bug", "Report a Bug"}));
    crash.close();

    for (wndBugReporterInteractive *window : windows) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Report a Bug"));
        EXPECT_TRUE(window->IncludeInWindowMenu);
        // The interactive windows are non-modal, unlike the crash window.
        EXPECT_EQ(window->windowModality(), Qt::NonModal);
        window->close();
    }
}

TEST(ReportWindows, OnlyTheInteractiveWindowEnablesFileCloseAndItClosesTheForm)
{
    wndBugReporter crash;
    crash.setAttribute(Qt::WA_DeleteOnClose, false);
    crash.show();
    // The crash window leaves none of the checked commands enabled and has no close box.
    EXPECT_EQ(enabledCommands(&crash), QStringList());
    EXPECT_FALSE(crash.HasCloseBoxQVR());
    EXPECT_EQ(crash.windowModality(), Qt::ApplicationModal) << "so the Window menu does not list it";
    // Escape and Ctrl+W are both tried; only the left button closes this window.
    QTest::keyClick(&crash, Qt::Key_Escape);
    QTest::keyClick(&crash, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(crash.isVisible()) << "neither Escape nor Ctrl+W closes the crash window";
    crash.myBugReporter()->btnCloseQuitLeft()->click();
    EXPECT_FALSE(crash.isVisible());

    // Made on the heap and left to delete itself on close; the QPointer to its form shows when
    // that deletion has happened.
    auto *window = new wndBugReporterInteractive;
    QPointer<ccBugReporter> form = window->myBugReporter();
    window->show();
    EXPECT_EQ(enabledCommands(window), QStringList({"FileClose"}));
    EXPECT_TRUE(window->HasCloseBoxQVR());
    menuMain::FindItem(window->menuBar(), QStringLiteral("FileClose"))->trigger();
    QApplication::processEvents();
    // The deletion is posted, so deferred deletes are flushed before the form pointer is read.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the window closed with its form";
}

TEST(ReportWindows, TheFocusedEntryServesTheEditMenu)
{
    wndBugReporterInteractive window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    // The window must be active for the Edit menu's Select All to reach the entry that has focus.
    QApplication::setActiveWindow(&window);
    ccBugReporter *form = window.myBugReporter();
    form->txtName()->setText(QStringLiteral("Ada"));
    form->txtReproducing()->setPlainText(QStringLiteral("Steps"));
    QAction *selectAll = menuMain::FindItem(window.menuBar(), QStringLiteral("EditSelectAll"));
    ASSERT_NE(selectAll, nullptr);

    form->txtName()->setFocus();
    // Select All acts on the single-line field while it has focus, and on the multi-line one once
    // focus moves there.
    selectAll->trigger();
    EXPECT_EQ(form->txtName()->selectedText(), QStringLiteral("Ada"));
    form->txtReproducing()->setFocus();
    selectAll->trigger();
    EXPECT_EQ(form->txtReproducing()->textCursor().selectedText(), QStringLiteral("Steps"));
}
