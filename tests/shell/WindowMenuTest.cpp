/*
 * Checks the Window menu that menuMain builds. Each test starts from a reset menu table and a
 * shown main window with its menu bar. pass runs EnableMenuItems on that bar, and the tests call
 * it before each reading of the list. entries reads the WindowArray actions in the WindowMenu in
 * menu order, and captions renders them with " *" on the checked one. The tests cover ordering by
 * the frontmost window, which windows are listed, & in titles, entries that bring their window
 * forward, an entry whose window was deleted, and Bring All to Front.
 */
#include "tests/shell/ShellFixture.h"

#include "kit/ShellServices.h"
#include "kit/window/WindowOrder.h"
#include "kit/window/WindowQVR.h"
#include "shell/CoreApplicationWindowMenu.h"
#include "shell/WindowArray.h"
#include "shell/menuMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

class WindowMenuTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Resets the table before each test, so the bar is built again from it.
        menuMain::Instance().ResetTable();
        main = titled(QStringLiteral("Ferrolin"));
        bar = menuMain::Instance().BuildBar(main);
    }

    static WindowQVR *titled(const QString &title)
    {
        auto *window = new WindowQVR;
        window->setWindowTitle(title);
        // Gives each window a real size before it is shown, so it can be listed and activated.
        window->resize(300, 200);
        window->show();
        return window;
    }

    void pass() { menuMain::Instance().EnableMenuItems(bar); }

    // The list entries now in the Window menu, in menu order.
    QList<WindowArray *> entries() const
    {
        QList<WindowArray *> found;
        for (QAction *action : menuMain::FindItem(bar, QStringLiteral("WindowMenu"))->menu()->actions()) {
            if (auto *entry = qobject_cast<WindowArray *>(action))
                found.append(entry);
        }
        return found;
    }

    QStringList captions() const
    {
        QStringList texts;
        for (const WindowArray *entry : entries())
            texts << entry->text() + (entry->isChecked() ? QStringLiteral(" *") : QString());
        return texts;
    }

    QAction *bringAll() const { return menuMain::FindItem(bar, QStringLiteral("WindowBringAlltoFront")); }

    WindowQVR *main = nullptr;
    QMenuBar *bar = nullptr;
};

TEST_F(WindowMenuTest, ListsTheWindowsFrontmostFirstAndCheckedWithoutAccumulating)
{
    WindowQVR *editor = titled(QStringLiteral("Editor"));
    // Three passes must still leave one entry per window, so each pass replaces the list instead
    // of adding to it.
    for (int i = 0; i < 3; ++i)
        pass();
    EXPECT_EQ(captions(), QStringList({"Editor *", "Ferrolin"}));
    EXPECT_FALSE(menuMain::FindItem(bar, QStringLiteral("WindowArray"))->isVisible()) << "the template stays hidden";
    EXPECT_TRUE(bringAll()->isEnabled());
    // The Index property counts from 1 in menu order.
    EXPECT_EQ(entries().first()->property("Index"), QVariant(1));
    EXPECT_EQ(entries().last()->property("Index"), QVariant(2));

    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main, 30000));
    pass();
    EXPECT_EQ(captions(), QStringList({"Ferrolin *", "Editor"}));
    editor->close();
    // Runs the closed editor's deferred deletion, so the next pass no longer sees it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pass();
    EXPECT_EQ(captions(), QStringList({"Ferrolin *"}));
}

TEST_F(WindowMenuTest, AMinimisedWindowIsListedUncheckedAndBringsNothingToFront)
{
    main->showMinimized();
    ASSERT_TRUE(main->IsMinimizedQVR());
    pass();
    EXPECT_EQ(captions(), QStringList({"Ferrolin"}));
    // With the only window minimised there is nothing to bring forward, so the item is disabled.
    EXPECT_FALSE(bringAll()->isEnabled());
    titled(QStringLiteral("Second"));
    pass();
    EXPECT_EQ(captions(), QStringList({"Second *", "Ferrolin"}));
    EXPECT_TRUE(bringAll()->isEnabled());
}

TEST_F(WindowMenuTest, ListsOnlyOrdinaryWindowsThatAskToBeListed)
{
    WindowQVR *unlisted = titled(QStringLiteral("About"));
    unlisted->IncludeInWindowMenu = false;
    auto *modal = new WindowQVR;
    modal->setWindowTitle(QStringLiteral("Modal"));
    modal->setWindowModality(Qt::ApplicationModal);
    modal->show();
    auto *tool = new WindowQVR;
    tool->setWindowFlags(Qt::Tool);
    tool->setWindowTitle(QStringLiteral("Palette"));
    tool->show();
    auto *sheet = new WindowQVR;
    sheet->setWindowTitle(QStringLiteral("Sheet"));
    sheet->setWindowFlags(Qt::Dialog);
    sheet->ShowWithin(main);
    WindowQVR *hidden = titled(QStringLiteral("Hidden"));
    hidden->hide();
    pass();
    // The window that opted out, the modal, tool, sheet and hidden windows are all left out; the
    // frontmost of them is not listed, so no entry is checked.
    EXPECT_EQ(captions(), QStringList({"Ferrolin"})) << "frontmost is not listable, so nothing is checked";
}

TEST_F(WindowMenuTest, TitlesArePlainAndEachEntryBringsItsOwnWindow)
{
    WindowQVR *first = titled(QStringLiteral("A & B"));
    WindowQVR *second = titled(QStringLiteral("A & B"));
    pass();
    ASSERT_EQ(entries().size(), 3);
    // The text doubles & so it shows as an ampersand rather than a mnemonic; iconText keeps the
    // title as it is.
    EXPECT_EQ(entries().first()->text(), "A && B");
    EXPECT_EQ(entries().first()->iconText(), "A & B");
    // Entries follow the window order: second, first, main.
    WindowArray *forFirst = entries().at(1);
    EXPECT_EQ(forFirst->window(), first);
    forFirst->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first, 30000));
    EXPECT_EQ(WindowOrder::Windows().first(), first);
    pass();
    WindowArray *forSecond = entries().at(1);
    EXPECT_EQ(forSecond->window(), second);
    second->showMinimized();
    // Triggering an entry for a minimised window must restore and activate it.
    forSecond->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second, 30000));
    EXPECT_FALSE(second->IsMinimizedQVR());
    EXPECT_EQ(WindowOrder::Windows().first(), second);
}

TEST_F(WindowMenuTest, AnEntryWhoseWindowHasGoneDoesNothing)
{
    WindowQVR *gone = titled(QStringLiteral("Gone"));
    pass();
    WindowArray *entry = entries().first();
    ASSERT_EQ(entry->window(), gone);
    // Deleting the window nulls the entry's window. Dispatch still reports the entry as handled
    // and does nothing else.
    delete gone;
    EXPECT_EQ(entry->window(), nullptr);
    EXPECT_TRUE(menuMain::Instance().Dispatch(entry));
}

TEST_F(WindowMenuTest, BringAllToFrontRaisesEveryWindowAndActivatesTheFrontmost)
{
    WindowQVR *other = titled(QStringLiteral("Other"));
    ShellServices::SetBringAllWindowsToFront(CoreApplication::BringAllWindowsToFront);
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other, 30000));
    // Clears the active window, so that only the triggered item can make `other` active again.
    QApplication::setActiveWindow(nullptr);
    pass();
    bringAll()->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(other, 30000));
    // Clears the hook again, so later tests start without it.
    ShellServices::SetBringAllWindowsToFront(nullptr);
}

} // namespace
