/*
 * Exercises CrossToolbarQVR, which builds a QToolBar on its WindowQVR from a list of item
 * descriptions and turns presses into signals. Each test gets a fresh window and toolbar from the
 * fixture, and most build a layout with createPages or a direct CreateToolbar call. The tests
 * cover answers before building, item order and object names, exclusive selection, and enabled
 * state and captions changed on the actions while Items() keeps the descriptions. They also cover
 * display and size modes, saving and restoring them through window prefs, and menu buttons that
 * emit CreateMenuForItem and DropDownMenuAction instead of Action.
 */
#include "tests/kit/KitFixture.h"

#include "common/prefs/WindowPrefs.h"
#include "kit/window/CrossToolbarQVR.h"
#include "kit/window/WindowQVR.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Caption equals the identifier and the tag is identifier plus -tag, so a test can tell from a
// signal's payload which item fired; the filled 32 x 32 icon gives the action a non-null icon.
CrossToolbarItemQVR item(const QString &identifier, qint32 style, bool enabled = true)
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::darkBlue);
    return CrossToolbarItemQVR(identifier, identifier, QVariant(identifier + QStringLiteral("-tag")),
                               PictureQVR(icon, QImage()), style, enabled, false);
}

// Spacers have no identifier, caption, tag or picture; the style constant alone chooses what kind
// they are.
CrossToolbarItemQVR space(qint32 style)
{
    return CrossToolbarItemQVR(QString(), QString(), QVariant(), PictureQVR(), style, true, false);
}

class CrossToolbarQVRTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        window = new WindowQVR;
        // Made right after the window; the window already reports it as its toolbar before
        // CreateToolbar runs.
        toolbar = new CrossToolbarQVR(window);
    }
    void TearDown() override
    {
        // window is a QPointer, so this deletes nothing if the window is already gone; the toolbar
        // is not deleted separately.
        delete window;
        KitFixture::TearDown();
    }

    // The main window's kind of toolbar: five page toggles, a flexible
    // space, a push button.
    void createPages(qint32 displayMode = 1, qint32 sizeMode = 1, bool visible = true)
    {
        // After the name come two flags, then display mode, size mode and visibility.
        toolbar->CreateToolbar(QStringLiteral("MainToolbar"), true, true, displayMode, sizeMode, visible,
                               {item("Shares", 2), item("Users", 2), item("Groups", 2), item("AFP", 2), item("SMB", 2),
                                space(CrossToolbarItemQVR::FlexibleSpace), item("Reload", 0)});
    }

    void click(const QString &identifier)
    {
        // Uses the action's real button, so the press goes through Qt's mouse handling instead of
        // ButtonPressed.
        QWidget *button = toolbar->Toolbar()->widgetForAction(toolbar->GetToolbarItemMac(identifier));
        // ASSERT_NE returns only from this helper, so the calling test carries on after the
        // failure.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QPointer<WindowQVR> window;
    CrossToolbarQVR *toolbar = nullptr;
};

TEST_F(CrossToolbarQVRTest, AnswersNothingBeforeTheToolbarIsBuilt)
{
    EXPECT_FALSE(toolbar->Visible());
    EXPECT_FALSE(toolbar->IsCustomizable());
    EXPECT_EQ(toolbar->ViewMode(), 0);
    EXPECT_EQ(toolbar->ViewSize(), 0);
    EXPECT_EQ(toolbar->GetButtonCaption(QStringLiteral("Shares")), QString());
    EXPECT_EQ(toolbar->GetToolbarItemMac(QStringLiteral("Shares")), nullptr);
    EXPECT_EQ(toolbar->Scaling(), 0);
    // Setters before building are dropped, not kept for later.
    toolbar->ViewMode(2);
    toolbar->Visible(true);
    EXPECT_EQ(toolbar->ViewMode(), 0);
    EXPECT_FALSE(toolbar->Visible());
    QSignalSpy actions(toolbar, &CrossToolbarQVR::Action);
    // A press before building emits no Action.
    toolbar->ButtonPressed(QStringLiteral("Shares"));
    EXPECT_EQ(actions.count(), 0);
    EXPECT_EQ(window->GetToolbarQVR(), toolbar);
}

TEST_F(CrossToolbarQVRTest, BuildsTheItemsInOrderOnTheWindowsToolbar)
{
    createPages();
    QToolBar *bar = toolbar->Toolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window->findChildren<QToolBar *>().size(), 1);
    EXPECT_EQ(window->toolBarArea(bar), Qt::TopToolBarArea);
    QStringList identifiers;
    for (QAction *action : bar->actions())
        identifiers.append(action->objectName());
    // Spacers get object names of their own, so order and kind both show in this list.
    EXPECT_EQ(identifiers,
              (QStringList{"Shares", "Users", "Groups", "AFP", "SMB", "NSToolbarFlexibleSpaceItem", "Reload"}));
    QStringList selectable;
    for (QAction *action : bar->actions()) {
        if (action->isCheckable())
            selectable.append(action->objectName());
    }
    // Only the five style-2 page items are checkable; the flexible space and Reload are not.
    EXPECT_EQ(selectable, (QStringList{"Shares", "Users", "Groups", "AFP", "SMB"}));
    EXPECT_EQ(toolbar->Items().size(), 7);
    // Scaling reads 1 once built, where it read 0 before.
    EXPECT_EQ(toolbar->Scaling(), 1);
    EXPECT_FALSE(toolbar->GetToolbarItemMac(QStringLiteral("Reload"))->icon().isNull());
    EXPECT_FALSE(toolbar->IsCustomizable());
}

TEST_F(CrossToolbarQVRTest, SeparatorsAreFixedSpacesOnCurrentSystems)
{
    toolbar->CreateToolbar(
        QStringLiteral("T"), false, false, 1, 1, true,
        {item("A", 0), space(CrossToolbarItemQVR::Separator), space(CrossToolbarItemQVR::FixedSpace), item("B", 7)});
    QStringList identifiers;
    for (QAction *action : toolbar->Toolbar()->actions())
        identifiers.append(action->objectName());
    // A separator and a fixed space both come out as NSToolbarSpaceItem.
    EXPECT_EQ(identifiers, (QStringList{"A", "NSToolbarSpaceItem", "NSToolbarSpaceItem", "B"}));
    EXPECT_FALSE(toolbar->GetToolbarItemMac(QStringLiteral("B"))->isCheckable());
}

TEST_F(CrossToolbarQVRTest, SelectableItemsStayExclusive)
{
    createPages();
    window->show();
    QSignalSpy actions(toolbar, &CrossToolbarQVR::Action);
    const auto pushed = [this] {
        QStringList on;
        for (QAction *action : toolbar->Toolbar()->actions()) {
            if (action->isChecked())
                on.append(action->objectName());
        }
        return on;
    };

    // The identifier is matched without regard to case, and this call emits no Action, as the
    // count of four below shows.
    toolbar->SetButtonPushed(QStringLiteral("users"), true);
    EXPECT_EQ(pushed(), QStringList{"Users"});
    click(QStringLiteral("Groups"));
    EXPECT_EQ(pushed(), QStringList{"Groups"});
    // Clicking the pushed item again keeps it pushed instead of clearing the group.
    click(QStringLiteral("Groups"));
    EXPECT_EQ(pushed(), QStringList{"Groups"});
    click(QStringLiteral("SMB"));
    EXPECT_EQ(pushed(), QStringList{"SMB"});
    // Reload is not selectable, so SMB stays pushed.
    click(QStringLiteral("Reload"));
    EXPECT_EQ(pushed(), QStringList{"SMB"});

    // One Action per click, the repeated Groups click included.
    ASSERT_EQ(actions.count(), 4);
    // The signal carries the whole description, so the tag set by item comes back with it.
    const auto first = actions.at(0).at(0).value<CrossToolbarItemQVR>();
    EXPECT_EQ(first.Identifier, QStringLiteral("Groups"));
    EXPECT_EQ(first.Tag, QVariant(QStringLiteral("Groups-tag")));
    EXPECT_EQ(actions.at(3).at(0).value<CrossToolbarItemQVR>().Identifier, QStringLiteral("Reload"));
}

TEST_F(CrossToolbarQVRTest, EnabledStateAndCaptionsChangeOnTheToolbarNotTheDescriptions)
{
    toolbar->CreateToolbar(QStringLiteral("T"), false, false, 1, 1, true, {item("Save", 0, false), item("Users", 0)});
    QAction *save = toolbar->GetToolbarItemMac(QStringLiteral("Save"));
    EXPECT_FALSE(save->isEnabled());
    // The identifier matches in any case.
    toolbar->SetButtonEnabled(QStringLiteral("SAVE"), true);
    EXPECT_TRUE(save->isEnabled());
    // Items() keeps the description as built, with Enabled false; only the action changed.
    EXPECT_FALSE(toolbar->Items().at(0).Enabled);

    toolbar->SetButtonCaption(QStringLiteral("Users"), QStringLiteral("USERS"));
    // A new caption that differs only in case from the current one reads back unchanged.
    EXPECT_EQ(toolbar->GetButtonCaption(QStringLiteral("users")), QStringLiteral("Users"));
    toolbar->SetButtonCaption(QStringLiteral("Users"), QStringLiteral("Accounts"));
    EXPECT_EQ(toolbar->GetButtonCaption(QStringLiteral("Users")), QStringLiteral("Accounts"));
    // The description keeps its first caption while the action shows the new one.
    EXPECT_EQ(toolbar->Items().at(1).Caption, QStringLiteral("Users"));
    // An unknown identifier reads back as an empty string.
    EXPECT_EQ(toolbar->GetButtonCaption(QStringLiteral("Nobody")), QString());
}

TEST_F(CrossToolbarQVRTest, DisplayAndSizeModesDriveTheToolbar)
{
    struct ModeCase
    {
        qint32 displayMode;
        Qt::ToolButtonStyle style;
        qint32 sizeMode;
        int iconSide;
    };
    const ModeCase cases[] = {{0, Qt::ToolButtonTextUnderIcon, 0, 32},
                              {1, Qt::ToolButtonTextUnderIcon, 1, 32},
                              {2, Qt::ToolButtonIconOnly, 2, 24},
                              {3, Qt::ToolButtonTextOnly, 1, 32}};
    createPages();
    // All rows change the same built toolbar, so each also checks moving from the previous row's
    // modes; display modes 0 and 1 both give text under the icon, and size mode 2 gives 24-pixel
    // icons against 32 for 0 and 1.
    for (const ModeCase &c : cases) {
        toolbar->ViewMode(c.displayMode);
        toolbar->ViewSize(c.sizeMode);
        EXPECT_EQ(toolbar->ViewMode(), c.displayMode);
        EXPECT_EQ(toolbar->ViewSize(), c.sizeMode);
        EXPECT_EQ(toolbar->Toolbar()->toolButtonStyle(), c.style) << c.displayMode;
        EXPECT_EQ(toolbar->Toolbar()->iconSize(), QSize(c.iconSide, c.iconSide)) << c.sizeMode;
    }
}

TEST_F(CrossToolbarQVRTest, DisplayModeSizeModeAndVisibilityRoundTripThroughTheWindowState)
{
    // Text only, size 2 and hidden each differ from the first-run values checked at the end, so
    // the round trip cannot pass on defaults.
    createPages(3, 2, false);
    CoreApplication::SetPrefsValue(window, QStringLiteral("WindowMain"), 0);
    const WindowPrefs saved = CoreApplication::GetPrefsWindowValue(QStringLiteral("WindowMain"));
    EXPECT_EQ(saved.ToolbarViewMode, 3);
    EXPECT_EQ(saved.ToolbarViewSize, 2);
    EXPECT_FALSE(saved.ToolbarVisible);

    WindowQVR next;
    auto *restored = new CrossToolbarQVR(&next);
    // A second window gets its toolbar from the saved values alone.
    restored->CreateToolbar(QStringLiteral("MainToolbar"), true, true, saved.ToolbarViewMode, saved.ToolbarViewSize,
                            saved.ToolbarVisible, {item("Shares", 2)});
    EXPECT_EQ(restored->ViewMode(), 3);
    EXPECT_EQ(restored->ViewSize(), 2);
    EXPECT_FALSE(restored->Visible());
    EXPECT_EQ(restored->Toolbar()->toolButtonStyle(), Qt::ToolButtonTextOnly);

    // A first run has no state: icon and label, regular size, shown.
    const WindowPrefs first = CoreApplication::GetPrefsWindowValue(QStringLiteral("WindowPreferences"));
    EXPECT_EQ(first.ToolbarViewMode, 1);
    EXPECT_EQ(first.ToolbarViewSize, 1);
    EXPECT_TRUE(first.ToolbarVisible);
}

TEST_F(CrossToolbarQVRTest, AMenuButtonPopsUpItsMenuInsteadOfActing)
{
    // Gear, built with style 3, is handled as a menu button.
    toolbar->CreateToolbar(QStringLiteral("T"), false, false, 1, 1, true, {item("Gear", 3)});
    window->show();
    QSignalSpy actions(toolbar, &CrossToolbarQVR::Action);
    // The chosen entry's text, taken while its menu still exists.
    QStringList chosen;
    QObject::connect(toolbar, &CrossToolbarQVR::DropDownMenuAction,
                     [&](const CrossToolbarItemQVR &, QAction *entry) { chosen.append(entry->text()); });
    int menusMade = 0;
    // The handler fills the menu on each press, so menusMade counts the menus shown.
    QObject::connect(toolbar, &CrossToolbarQVR::CreateMenuForItem,
                     [&](const CrossToolbarItemQVR &pressed, QMenu *menu) {
                         EXPECT_EQ(pressed.Identifier, QStringLiteral("Gear"));
                         ++menusMade;
                         menu->addAction(QStringLiteral("First"));
                         menu->addAction(QStringLiteral("Second"));
                     });

    // Dismissed: only the menu was made.
    QTimer::singleShot(0, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    // The timer queued above runs while the menu is up and closes it, so no entry is chosen.
    toolbar->ButtonPressed(QStringLiteral("Gear"));
    EXPECT_EQ(menusMade, 1);
    EXPECT_EQ(chosen.count(), 0);

    // An entry chosen with the keyboard.
    QTimer::singleShot(0, [] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            // Two Down presses from the top land on Second, which Return then chooses.
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    // The lower-case identifier still finds the item.
    toolbar->ButtonPressed(QStringLiteral("gear"));
    EXPECT_EQ(menusMade, 2);
    EXPECT_EQ(chosen, QStringList({QStringLiteral("Second")}));
    // The menu button emitted no Action in either pass.
    EXPECT_EQ(actions.count(), 0);
}

} // namespace
