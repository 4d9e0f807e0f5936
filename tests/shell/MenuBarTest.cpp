/*
 * Checks the shared menu table behind every window's menu bar: the designed menus and items, the
 * enabling pass, changes made after startup, and how a chosen command is routed. BarWindow builds
 * its bar through menuMain::BuildBar and reruns EnableMenuItems on demand, since enabled states
 * change only in a pass. Widgets deriving from MenuHandlerTarget add named handlers and their own
 * enabling step. A command goes first to the focused control, then to the window's slot named
 * after it, then to an application handler set with SetHandler. The fixture resets the table and
 * application enabler, and TearDown removes registered handlers.
 */
#include "tests/shell/ShellFixture.h"

#include "common/pictures/BundlePictures.h"
#include "kit/ExtensionMenu.h"
#include "kit/MenuHandlerTarget.h"
#include "kit/window/WindowQVR.h"
#include "shell/CoreApplicationMenus.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/menuMain.h"
#include "tests/support/ScriptedBundle.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A window with a menu bar and a text field, a text area and a button.
class BarWindow : public WindowQVR
{
    Q_OBJECT
public:
    BarWindow()
    {
        auto *body = new QWidget(this);
        auto *layout = new QVBoxLayout(body);
        field = new QLineEdit(body);
        area = new QTextEdit(body);
        layout->addWidget(field);
        layout->addWidget(area);
        setCentralWidget(body);
        // BuildBar also installs the bar as the window's menu bar, as the first test checks.
        bar = menuMain::Instance().BuildBar(this);
    }

    QAction *item(const QString &name) const { return menuMain::FindItem(bar, name); }
    // Enabling is not live: after each state change a pass must run before isEnabled reflects it.
    void pass() { menuMain::Instance().EnableMenuItems(bar); }

    QMenuBar *bar = nullptr;
    QLineEdit *field = nullptr;
    QTextEdit *area = nullptr;
    QStringList handled;

public slots:
    // Reached when the focused control does not claim FileNewShare; returning true claims the
    // command, so no application handler runs.
    bool FileNewShare_Action()
    {
        handled << QStringLiteral("window:FileNewShare");
        return true;
    }
};

// A text field that serves Undo and New Share itself.
class OwnUndoField : public QLineEdit, public MenuHandlerTarget
{
public:
    explicit OwnUndoField(QWidget *parent) : QLineEdit(parent)
    {
        // Undo always claims the command; New Share claims it only while answer is true, and
        // otherwise routing moves on to the window.
        AddMenuHandler(QStringLiteral("EditUndo"), [this] {
            calls << QStringLiteral("field:EditUndo");
            return true;
        });
        AddMenuHandler(QStringLiteral("FileNewShare"), [this] {
            calls << QStringLiteral("field:FileNewShare");
            return answer;
        });
    }
    // Runs during a pass and enables Undo regardless of the field's own undo state.
    void RunEnableMenuItems(QWidget *window) override
    {
        menuMain::FindItem(window->findChild<QMenuBar *>(), QStringLiteral("EditUndo"))->setEnabled(true);
    }

    QStringList calls;
    bool answer = true;
};

class MenuBarTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        menuMain::Instance().ResetTable();
        // Clears any enabler left by an earlier test so passes run only the built-in rules.
        menuMain::Instance().SetApplicationEnabler(nullptr);
    }
    void TearDown() override
    {
        // Setting each registered name back to null drops handlers whose captured lists belong to
        // the finished test.
        for (const QString &name : registered)
            menuMain::Instance().SetHandler(name, nullptr);
        menuMain::Instance().ResetTable();
        ShellFixture::TearDown();
    }

    // An application-level handler that records its calls.
    void handle(const QString &name, QStringList &into, bool answer = true)
    {
        registered << name;
        // into is captured by reference, so the list must outlive the handler, which TearDown
        // removes; name and answer are copied.
        menuMain::Instance().SetHandler(name, [&into, name, answer](QAction *) {
            into << QStringLiteral("app:") + name;
            return answer;
        });
    }

    QStringList registered;
};

struct Expected
{
    const char *menu;
    const char *name;
    const char *caption;
    const char *shortcut;
    bool autoEnable;
};

// The designed bar: menus, then their items in order ("EditSpeech" holds the
// two Speech items, listed after it).
const Expected Designed[] = {
    {"", "FileMenu", "&File", "", true},
    {"FileMenu", "FileNewShare", "New Share...", "Ctrl+N", false},
    {"FileMenu", "UntitledSeparator0", "-", "", true},
    {"FileMenu", "FileClose", "&Close", "Ctrl+W", false},
    {"FileMenu", "FileDivider1", "-", "", false},
    {"FileMenu", "FileQuit", "&Quit", "Ctrl+Q", true},
    {"", "EditMenu", "&Edit", "", true},
    {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z", true},
    {"EditMenu", "UntitledMenu1", "-", "", true},
    {"EditMenu", "EditCut", "Cu&t", "Ctrl+X", true},
    {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", true},
    {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", true},
    {"EditMenu", "EditClear", "&Delete", "", true},
    {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", true},
    {"EditMenu", "UntitledSeparator2", "-", "", true},
    {"EditMenu", "EditSpeech", "Speech", "", false},
    {"EditSpeech", "SpeechStartSpeaking", "Start Speaking", "", false},
    {"EditSpeech", "SpeechStopSpeaking", "Stop Speaking", "", false},
    {"EditMenu", "UntitledSeparator", "-", "", true},
    {"EditMenu", "EditPreferences", "Preferences...", "Ctrl+,", false},
    {"", "ViewMenu", "&View", "", true},
    {"ViewMenu", "ViewSharePoints", "Share Points", "Ctrl+1", false},
    {"ViewMenu", "ViewUsers", "Users", "Ctrl+2", false},
    {"ViewMenu", "ViewGroups", "Groups", "Ctrl+3", false},
    {"ViewMenu", "ViewAppleFileSharingSetup", "Macintosh Sharing Setup", "Ctrl+4", false},
    {"ViewMenu", "ViewWindowsFileSharingSetup", "Windows Sharing Setup", "Ctrl+5", false},
    {"ViewMenu", "UntitledSeparator1", "-", "", true},
    {"ViewMenu", "ViewHideShowToolbar", "Show Toolbar", "Ctrl+|", false},
    {"ViewMenu", "ViewCustomizeToolbar", "Customize Toolbar...", "", false},
    {"", "WindowMenu", "&Window", "", true},
    {"WindowMenu", "WindowMinimize", "Mi&nimize", "Ctrl+M", false},
    {"WindowMenu", "WindowZoom", "Zoom", "", false},
    {"WindowMenu", "WindowDivider3", "-", "", true},
    {"WindowMenu", "WindowMainWindow", "Main Window", "", false},
    {"WindowMenu", "WindowDivider1", "-", "", false},
    {"WindowMenu", "WindowBringAlltoFront", "Bring All to Front", "", false},
    {"WindowMenu", "WindowDivider2", "-", "", false},
    {"WindowMenu", "WindowArray", "", "", false},
    {"", "HelpMenu", "&Help", "", true},
    {"HelpMenu", "HelpHelp", "Ferrolin Help", "Ctrl+?", false},
    {"HelpMenu", "UntitledSeparator3", "-", "", true},
    {"HelpMenu", "HelpReportaBug", "Report a Bug...", "", false},
    {"HelpMenu", "HelpReleaseNotes", "Release Notes", "", false},
    {"HelpMenu", "OfficialHelpDivider", "-", "", false},
    {"HelpMenu", "HelpAbout", "About Ferrolin", "", false},
    {"HelpMenu", "HelpDivider2", "-", "", false},
    {"HelpMenu", "HelpCheckforUpdates", "Check for Updates", "", false},
    {"HelpMenu", "OfficialEndHelpDivider", "-", "", false},
};

// The bar as (holder, name, caption, shortcut, automatic) rows.
QList<std::tuple<QString, QString, QString, QString, bool>> rowsOf(const QMenuBar *bar)
{
    QList<std::tuple<QString, QString, QString, QString, bool>> rows;
    // Declared as std::function because a lambda cannot call itself by name; a submenu's items
    // follow its row, with the submenu's object name as their holder.
    std::function<void(const QString &, const QList<QAction *> &)> walk = [&](const QString &holder,
                                                                              const QList<QAction *> &actions) {
        for (const QAction *action : actions) {
            // Separators have no text, so they show as "-"; PortableText spells shortcuts as
            // "Ctrl+N" on every platform.
            const QString caption = action->isSeparator() ? QStringLiteral("-") : action->text();
            rows.append({holder, action->objectName(), caption, action->shortcut().toString(QKeySequence::PortableText),
                         ExtensionMenu::AutoEnable(action)});
            if (action->menu())
                walk(action->objectName(), action->menu()->actions());
        }
    };
    walk(QString(), bar->actions());
    return rows;
}

TEST_F(MenuBarTest, BuildsTheFiveMenusAsDesigned)
{
    BarWindow window;
    QList<std::tuple<QString, QString, QString, QString, bool>> expected;
    for (const Expected &row : Designed)
        expected.append({row.menu, row.name, row.caption, row.shortcut, row.autoEnable});
    EXPECT_EQ(rowsOf(window.bar), expected);
    EXPECT_EQ(window.menuBar(), window.bar);
    EXPECT_EQ(window.item("FileQuit")->menuRole(), QAction::QuitRole);
    EXPECT_EQ(window.item("EditPreferences")->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(window.item("HelpAbout")->menuRole(), QAction::AboutRole);
    EXPECT_EQ(window.item("WindowArray")->property("Index"), QVariant(0));
}

TEST_F(MenuBarTest, APassLeavesOnlyWhatARuleEnables)
{
    for (bool updatesAllowed : {true, false}) {
        if (!updatesAllowed) {
            // Removal changes the table itself, so every bar built afterwards lacks the item
            // entirely instead of holding it disabled.
            EXPECT_TRUE(menuMain::Instance().Remove(QStringLiteral("HelpCheckforUpdates")));
        }
        BarWindow window;
        window.show();
        window.pass();
        const char *const disabled[] = {"FileNewShare",        "FileDivider1",        "EditSpeech",
                                        "SpeechStartSpeaking", "SpeechStopSpeaking",  "EditPreferences",
                                        "ViewSharePoints",     "ViewHideShowToolbar", "ViewCustomizeToolbar",
                                        "WindowMainWindow",    "OfficialHelpDivider", "HelpDivider2"};
        for (const char *name : disabled)
            EXPECT_FALSE(window.item(name)->isEnabled()) << name;
        const char *const enabled[] = {"FileMenu",  "EditMenu",         "HelpMenu",      "FileQuit",
                                       "FileClose", "WindowMinimize",   "WindowZoom",    "HelpHelp",
                                       "HelpAbout", "HelpReleaseNotes", "HelpReportaBug"};
        for (const char *name : enabled)
            EXPECT_TRUE(window.item(name)->isEnabled()) << name;
        EXPECT_EQ(window.item("HelpCheckforUpdates") != nullptr, updatesAllowed);
        if (updatesAllowed) {
            EXPECT_TRUE(window.item("HelpCheckforUpdates")->isEnabled());
        }
    }
}

TEST_F(MenuBarTest, WithoutOnlineHelpTwoItemsHideAndHelpStaysEnabled)
{
    // Hidden in the table before the bar is built, so the new bar's actions start hidden.
    menuMain::Instance().SetVisible(QStringLiteral("HelpHelp"), false);
    menuMain::Instance().SetVisible(QStringLiteral("OfficialHelpDivider"), false);
    BarWindow window;
    window.pass();
    EXPECT_FALSE(window.item("HelpHelp")->isVisible());
    EXPECT_FALSE(window.item("OfficialHelpDivider")->isVisible());
    // Qt counts a hidden action as disabled; the pass has enabled it, which
    // shows as soon as it is visible again.
    window.item("HelpHelp")->setVisible(true);
    EXPECT_TRUE(window.item("HelpHelp")->isEnabled());
    window.item("HelpHelp")->setVisible(false);
    QStringList shown;
    for (const QAction *action : window.item("HelpMenu")->menu()->actions()) {
        if (action->isVisible())
            shown << action->objectName();
    }
    // With Help and its divider hidden, the visible items begin at the separator.
    EXPECT_EQ(shown.mid(0, 3), QStringList({"UntitledSeparator3", "HelpReportaBug", "HelpReleaseNotes"}));
}

TEST_F(MenuBarTest, StartUpChangesReachBarsBuiltBeforeAndAfter)
{
    BarWindow before;
    // before is built ahead of these changes, yet the loop expects them in it as well as in after,
    // so table changes reach bars that already exist.
    EXPECT_TRUE(
        menuMain::Instance().SetIcon(QStringLiteral("ViewUsers"), BundlePictures::pair(QStringLiteral("picIconUser"))));
    // An unknown item name is reported with false.
    EXPECT_FALSE(menuMain::Instance().SetIcon(QStringLiteral("NoSuchItem"), PictureQVR()));
    // A sixth menu with a single item, appended after the five designed ones.
    menuMain::Menu extra{QStringLiteral("ExtraMenu"), QStringLiteral("Extra"), true, {}};
    menuMain::Item one;
    one.name = QStringLiteral("ExtraOne");
    one.caption = QStringLiteral("One");
    extra.items.append(one);
    menuMain::Instance().AppendMenu(extra);
    BarWindow after;
    for (BarWindow *window : {&before, &after}) {
        EXPECT_FALSE(window->item("ViewUsers")->icon().isNull());
        // Only the item given an icon gains one.
        EXPECT_TRUE(window->item("ViewGroups")->icon().isNull());
        ASSERT_EQ(window->bar->actions().size(), 6);
        EXPECT_EQ(window->bar->actions().last()->objectName(), "ExtraMenu");
        EXPECT_TRUE(window->item("ExtraOne"));
    }
}

// A text field that can stop speaking.
class SpeakingField : public QLineEdit, public MenuHandlerTarget
{
public:
    using QLineEdit::QLineEdit;
    // Enables only Stop Speaking, so the submenu is enabled through one child while Start Speaking
    // stays off.
    void RunEnableMenuItems(QWidget *window) override
    {
        menuMain::FindItem(window->findChild<QMenuBar *>(), QStringLiteral("SpeechStopSpeaking"))->setEnabled(true);
    }
};

TEST_F(MenuBarTest, TheSpeechSubmenuOpensWhileOneOfItsItemsIsEnabled)
{
    BarWindow window;
    // Parented to the central widget outside the layout; it only needs to take focus.
    auto *speaking = new SpeakingField(window.centralWidget());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    window.field->setFocus();
    // With the plain field focused no speech item is enabled, so the Speech submenu stays
    // disabled.
    window.pass();
    EXPECT_FALSE(window.item("EditSpeech")->isEnabled());
    speaking->setFocus();
    window.pass();
    EXPECT_TRUE(window.item("EditSpeech")->isEnabled());
    EXPECT_TRUE(window.item("SpeechStopSpeaking")->isEnabled());
    EXPECT_FALSE(window.item("SpeechStartSpeaking")->isEnabled());
}

TEST_F(MenuBarTest, CommandsGoToTheFocusedControlThenTheWindowThenTheApplication)
{
    QStringList calls;
    BarWindow window;
    handle(QStringLiteral("FileNewShare"), calls);
    handle(QStringLiteral("EditPreferences"), calls);
    auto *own = new OwnUndoField(window.centralWidget());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    own->setFocus();
    // Routing starts from the focus widget, so focus must really be on the field.
    ASSERT_EQ(QApplication::focusWidget(), own);

    window.pass();
    EXPECT_TRUE(window.item("EditUndo")->isEnabled()) << "the focused control's own enabling";
    window.item("EditUndo")->trigger();
    EXPECT_EQ(own->calls, QStringList({"field:EditUndo"}));
    // Dispatch returns true when any handler claims the item; here the field does, so the window's
    // slot is never reached.
    EXPECT_TRUE(menuMain::Instance().Dispatch(window.item("FileNewShare")));
    EXPECT_EQ(own->calls.last(), "field:FileNewShare");
    EXPECT_TRUE(window.handled.isEmpty());
    // With the field declining, the same command falls through to the window's slot, which claims
    // it before the application handler.
    own->answer = false;
    EXPECT_TRUE(menuMain::Instance().Dispatch(window.item("FileNewShare")));
    EXPECT_EQ(window.handled, QStringList({"window:FileNewShare"}));
    EXPECT_TRUE(calls.isEmpty()) << "the window handled it first";
    // No rule enables EditPreferences, so it is enabled by hand; neither the field nor the window
    // handles it, leaving it to the application.
    window.item("EditPreferences")->setEnabled(true);
    window.item("EditPreferences")->trigger();
    EXPECT_EQ(calls, QStringList({"app:EditPreferences"}));
    // A handler registered after the bar was built serves it too.
    handle(QStringLiteral("HelpAbout"), calls);
    window.item("HelpAbout")->trigger();
    EXPECT_EQ(calls.last(), "app:HelpAbout");
    // Unhandled: nobody answers.
    EXPECT_FALSE(menuMain::Instance().Dispatch(window.item("ViewUsers")));
}

TEST_F(MenuBarTest, EditItemsRunTheFocusedTextWidgetsOwnEditing)
{
    BarWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    window.pass();
    // With no text widget focused, every editing item is disabled.
    for (const char *name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        EXPECT_FALSE(window.item(name)->isEnabled()) << "nothing focused: " << name;

    // Clipboard text is what makes Paste available once the field has focus.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    window.field->setFocus();
    window.field->setText(QStringLiteral("share name"));
    window.pass();
    // Text without a selection leaves nothing to copy.
    EXPECT_FALSE(window.item("EditCopy")->isEnabled());
    EXPECT_TRUE(window.item("EditPaste")->isEnabled());
    EXPECT_TRUE(window.item("EditSelectAll")->isEnabled());
    window.item("EditSelectAll")->trigger();
    EXPECT_EQ(window.field->selectedText(), "share name");
    // Another pass is needed before the new selection enables Copy and Cut.
    window.pass();
    EXPECT_TRUE(window.item("EditCopy")->isEnabled());
    EXPECT_TRUE(window.item("EditCut")->isEnabled());
    // Delete removes the selected text, which the field's own undo restores below.
    window.item("EditClear")->trigger();
    EXPECT_EQ(window.field->text(), QString());
    window.pass();
    EXPECT_TRUE(window.item("EditUndo")->isEnabled());
    window.item("EditUndo")->trigger();
    EXPECT_EQ(window.field->text(), "share name");

    // In password mode Copy and Cut stay off even with everything selected.
    window.field->setEchoMode(QLineEdit::Password);
    window.field->selectAll();
    window.pass();
    EXPECT_FALSE(window.item("EditCopy")->isEnabled()) << "never copied out of a password field";
    EXPECT_FALSE(window.item("EditCut")->isEnabled());

    window.area->setFocus();
    window.area->setPlainText(QStringLiteral("line one"));
    // A read-only area allows copying only.
    window.area->setReadOnly(true);
    window.area->selectAll();
    window.pass();
    EXPECT_TRUE(window.item("EditCopy")->isEnabled());
    EXPECT_FALSE(window.item("EditCut")->isEnabled());
    EXPECT_FALSE(window.item("EditPaste")->isEnabled());
    EXPECT_FALSE(window.item("EditClear")->isEnabled());
}

TEST_F(MenuBarTest, AFocusChangeBringsOnePassOfEveryBar)
{
    BarWindow first;
    BarWindow second;
    int passes = 0;
    // The enabler runs once per bar in each pass, so it counts passes across both windows.
    menuMain::Instance().SetApplicationEnabler([&](QMenuBar *) { ++passes; });
    first.show();
    first.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first, 30000));
    QApplication::processEvents();
    // Activation itself caused passes; counting starts after those have been processed.
    passes = 0;
    first.field->setText(QStringLiteral("text"));
    first.area->setFocus();
    first.field->setFocus(Qt::TabFocusReason); // selects the text
    QApplication::processEvents();
    EXPECT_EQ(passes, 2) << "one coalesced pass of each bar";
    // Only the bar of the window holding the focused selection enables Copy.
    EXPECT_TRUE(first.item("EditCopy")->isEnabled());
    EXPECT_FALSE(second.item("EditCopy")->isEnabled());
}

TEST_F(MenuBarTest, ADisabledItemsShortcutDoesNothing)
{
    QStringList calls;
    BarWindow window;
    handle(QStringLiteral("EditPreferences"), calls);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    window.pass();
    // Ctrl+, is the EditPreferences shortcut; while the item is disabled the key reaches no
    // handler.
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(calls.isEmpty());
    // The enabler turns the item on in later passes, after which the same key is dispatched to the
    // application handler.
    menuMain::Instance().SetApplicationEnabler(
        [](QMenuBar *bar) { menuMain::FindItem(bar, QStringLiteral("EditPreferences"))->setEnabled(true); });
    window.pass();
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(calls, QStringList({"app:EditPreferences"}));
}

TEST_F(MenuBarTest, ReleaseNotesOpenTheBundlesPageOrSayTheyAreMissing)
{
    QList<QUrl> opened;
    // Hooks replace opening a URL and showing a message, collecting both for the checks below.
    CoreApplication::SetReleaseNotesOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    QStringList shown;
    CoreApplication::SetMessageSink(
        [&](const QString &header, const QString &description) { shown << header << description; });
    BarWindow window;
    window.pass();
    window.item("HelpReleaseNotes")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().isLocalFile());
    EXPECT_TRUE(opened.first().toLocalFile().endsWith("/Resources/HTML/releasenotes.html"));
    // The default bundle holds the page, so no message is shown.
    EXPECT_TRUE(QFileInfo::exists(opened.first().toLocalFile()));
    EXPECT_TRUE(shown.isEmpty());
    {
        QTemporaryDir empty;
        // Inside this scope the bundle points at an empty folder: the page is missing, nothing is
        // opened and the message sink receives a header and a description.
        BundleOverride bundle(empty.path());
        window.item("HelpReleaseNotes")->trigger();
    }
    // Hooks are cleared so later tests do not write into these local lists.
    CoreApplication::SetMessageSink(nullptr);
    CoreApplication::SetReleaseNotesOpener(nullptr);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(shown, QStringList({"Failed to locate the release notes for this product.",
                                  "Please redownload and install this application. If the problem persists, please "
                                  "contact Vorlek Software."}));
}

} // namespace

#include "MenuBarTest.moc"
