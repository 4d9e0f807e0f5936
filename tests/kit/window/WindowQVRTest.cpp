/*
 * Tests WindowQVR through RecordingWindow, a subclass whose event hooks append to a timeline. Each
 * test can then assert the order in which opening, activation, closing, zoom and menu enabling
 * reach the subclass. The fixture makes one RecordingWindow per test and holds it in a QPointer,
 * so TearDown deletes it only if a deferred delete has not already destroyed it. Tests that need a
 * shared timeline replace that window before using it. Other tests drive toolbars, sheets,
 * undoable text controls, window flags, preferences and the bundle's Info.plist through the same
 * window.
 */
#include "tests/kit/KitFixture.h"
#include "tests/kit/KitRecorders.h"

#include "common/prefs/WindowPrefs.h"
#include "kit/ShellServices.h"
#include "kit/popup/ComboBoxUndo.h"
#include "kit/text/TextFieldUndo.h"
#include "kit/window/ContainerQVR.h"
#include "kit/window/CrossToolbarQVR.h"
#include "kit/window/WindowQVR.h"
#include "platform/core/Bundle.h"
#include "platform/core/PlistValue.h"

#include <QCheckBox>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A window that writes the events it receives into a timeline.
class RecordingWindow : public WindowQVR
{
public:
    // The hooks write into the caller's list when one is given, so pane entries and debug-log
    // lines interleave with window events in one list; otherwise they write into the window's own
    // events member.
    explicit RecordingWindow(QStringList *timeline = nullptr) : m_timeline(timeline ? timeline : &events) {}

    QStringList events;
    // Returned by CancelClose; true makes close() return false and keeps the window alive.
    bool refuseClose = false;
    // Runs inside Close after the Close entry is recorded, while the window still has its geometry
    // and toolbar.
    std::function<void()> onClose;

protected:
    void Open() override { m_timeline->append(QStringLiteral("Open")); }
    // Records IsActive as 0 or 1, so tests can see that the flag was already updated when the hook
    // ran.
    void Activate() override { m_timeline->append(QStringLiteral("Activate:%1").arg(IsActive)); }
    void Deactivate() override { m_timeline->append(QStringLiteral("Deactivate:%1").arg(IsActive)); }
    void Maximize() override { m_timeline->append(QStringLiteral("Maximize")); }
    void Restore() override { m_timeline->append(QStringLiteral("Restore")); }
    void EnableMenuItems() override { m_timeline->append(QStringLiteral("EnableMenuItems")); }
    // The argument is ignored; the hook only records the call and answers with refuseClose.
    bool CancelClose(bool) override
    {
        m_timeline->append(QStringLiteral("CancelClose"));
        return refuseClose;
    }
    void Close() override
    {
        m_timeline->append(QStringLiteral("Close"));
        if (onClose)
            onClose();
    }

private:
    QStringList *m_timeline;
};

// A child container whose Open hook records PaneOpen, used to prove panes open before their
// window.
class OpeningPane : public ContainerQVR
{
public:
    OpeningPane(QWidget *parent, QStringList *timeline) : ContainerQVR(parent), m_timeline(timeline) {}

protected:
    void Open() override { m_timeline->append(QStringLiteral("PaneOpen")); }

private:
    QStringList *m_timeline;
};

// Builds a toggle-button toolbar item whose identifier doubles as its label, with an empty
// QVariant and picture.
CrossToolbarItemQVR page(const QString &identifier)
{
    return CrossToolbarItemQVR(identifier, identifier, QVariant(), PictureQVR(), CrossToolbarItemQVR::ToggleButton,
                               true, false);
}

class WindowQVRTest : public KitFixture
{
protected:
    // A closed window queues its own deletion, so the QPointer may already be null here, and
    // deleting null does nothing.
    void TearDown() override
    {
        delete window;
        KitFixture::TearDown();
    }

    // Sends synchronously, so the window has handled the event by the time the call returns.
    static void send(QWidget *target, QEvent::Type type)
    {
        QEvent event(type);
        QApplication::sendEvent(target, &event);
    }

    // Tests that need a shared timeline delete this default window and assign a new
    // RecordingWindow before using it.
    QPointer<RecordingWindow> window = new RecordingWindow;
};

TEST_F(WindowQVRTest, OpensOnceAfterItsPanesAndItsControlChecks)
{
    // Debugging is turned on so that opening reports the undersized check box through the DebugLog
    // observer set below.
    SetDebugging(true);
    QStringList timeline;
    delete window;
    window = new RecordingWindow(&timeline);
    auto *content = new QWidget;
    window->setCentralWidget(content);
    auto *check = new QCheckBox(QStringLiteral("Bad"), content);
    check->setObjectName(QStringLiteral("chkBad"));
    // At 18 pixels high it is two short of the expected 20, so opening logs one Invalid Control
    // Height line that ends with the object name.
    check->setGeometry(10, 10, 100, 18);
    new OpeningPane(content, &timeline);
    DebugLog::setObserver([&](const QString &line) { timeline.append(line); });

    // OpenWindow is called before show and again after it. Exactly three entries prove that Open
    // ran once: neither show nor the second call opened the window again.
    window->OpenWindow();
    window->show();
    window->OpenWindow();
    // Order: PaneOpen, then the control check, then the window's Open.
    ASSERT_EQ(timeline.size(), 3);
    EXPECT_EQ(timeline.at(0), QStringLiteral("PaneOpen"));
    EXPECT_TRUE(timeline.at(1).startsWith(QStringLiteral("Invalid Control Height (is: 18; should be: 20) on ")));
    EXPECT_TRUE(timeline.at(1).endsWith(QStringLiteral("chkBad")));
    EXPECT_EQ(timeline.at(2), QStringLiteral("Open"));
    EXPECT_TRUE(window->IsOpen());
}

TEST_F(WindowQVRTest, OpensOnItsFirstShowWhenNobodyOpenedIt)
{
    // Show opens a window nobody opened; showing again after hide does not reopen it.
    window->show();
    window->hide();
    window->show();
    EXPECT_EQ(window->events, QStringList{"Open"});
}

TEST_F(WindowQVRTest, ActivationRepaintsDrawnControlsThenRaisesTheEvent)
{
    QStringList timeline;
    delete window;
    window = new RecordingWindow(&timeline);
    auto *content = new QWidget;
    window->setCentralWidget(content);
    // The flag decides erase or keep for the canvases. The bar also passes true, yet records keep.
    new RecordingCanvas(content, QStringLiteral("plain"), false, &timeline);
    new RecordingCanvas(content, QStringLiteral("erasing"), true, &timeline);
    new RecordingBar(content, QStringLiteral("bar"), true, &timeline);
    window->OpenWindow();
    // Drops the entries from opening so that only activation output is compared.
    timeline.clear();

    // Repaints run before the Activate hook, and IsActive is already 1 when the hook runs.
    send(window, QEvent::WindowActivate);
    EXPECT_TRUE(window->IsActive);
    // Last control first; the bar is never erased.
    EXPECT_EQ(timeline, (QStringList{"bar:keep", "erasing:erase", "plain:keep", "Activate:1"}));
    timeline.clear();
    send(window, QEvent::WindowDeactivate);
    EXPECT_FALSE(window->IsActive);
    EXPECT_EQ(timeline, (QStringList{"bar:keep", "erasing:erase", "plain:keep", "Deactivate:0"}));
}

TEST_F(WindowQVRTest, RefusingCancelCloseKeepsTheWindow)
{
    window->show();
    window->refuseClose = true;
    // CancelClose refused, so close() fails, the window stays visible and ClosedForSureQVR stays
    // false.
    EXPECT_FALSE(window->close());
    // Flushing deferred deletions shows that a refused close queued none.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->ClosedForSureQVR);
    EXPECT_EQ(window->events, (QStringList{"Open", "CancelClose"}));

    window->refuseClose = false;
    QSignalSpy closed(window.data(), &WindowQVR::windowClosed);
    // CancelClose is asked again on every attempt. Once it accepts, Close runs, windowClosed fires
    // once and a deferred delete is queued; the flush below carries that delete out.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->ClosedForSureQVR);
    EXPECT_EQ(window->events, (QStringList{"Open", "CancelClose", "CancelClose", "Close"}));
    EXPECT_EQ(closed.count(), 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(WindowQVRTest, SavesItsStateOnCloseAndTheNextWindowComesBackTheSame)
{
    auto *toolbar = new CrossToolbarQVR(window);
    // The toolbar's view mode, size and visibility are stored along with the window's preferences,
    // as the checks of the saved values below show.
    toolbar->CreateToolbar(QStringLiteral("MainToolbar"), true, true, 2, 2, true,
                           {page(QStringLiteral("Shares")), page(QStringLiteral("Users"))});
    window->setGeometry(120, 80, 640, 420);
    // Saving from the Close hook captures the geometry before the window is gone; the 3 comes back
    // as LastPanel.
    window->onClose = [this] { CoreApplication::SetPrefsValue(window, QStringLiteral("WindowMain"), 3); };
    window->close();

    // Geometry is stored as strings, so setGeometry(120, 80, 640, 420) saves Left "120", Top "80",
    // Width "640" and Height "420".
    const WindowPrefs saved = CoreApplication::GetPrefsWindowValue(QStringLiteral("WindowMain"));
    EXPECT_EQ(saved.Top, QStringLiteral("80"));
    EXPECT_EQ(saved.Left, QStringLiteral("120"));
    EXPECT_EQ(saved.Width, QStringLiteral("640"));
    EXPECT_EQ(saved.Height, QStringLiteral("420"));
    EXPECT_EQ(saved.ToolbarViewMode, 2);
    EXPECT_EQ(saved.ToolbarViewSize, 2);
    EXPECT_TRUE(saved.ToolbarVisible);
    EXPECT_EQ(saved.LastPanel, 3);

    RecordingWindow next;
    QSignalSpy positioned(&next, &WindowQVR::positioningComplete);
    // Positioning finishes asynchronously, so the test waits up to 30 seconds for
    // positioningComplete before reading the geometry.
    next.PositionWindowStrQVR(saved.Top, saved.Left, saved.Width, saved.Height);
    EXPECT_TRUE(positioned.wait(30000));
    EXPECT_EQ(next.geometry(), QRect(120, 80, 640, 420));
}

TEST_F(WindowQVRTest, EnablesAndRunsTheStandardMenuCommands)
{
    QMenuBar *bar = window->menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("File"));
    QMenu *view = bar->addMenu(QStringLiteral("View"));
    QMenu *windows = bar->addMenu(QStringLiteral("Window"));
    // Each action is matched by its objectName and starts disabled, so any action found enabled
    // was enabled by the window.
    const auto add = [](QMenu *menu, const char *name) {
        QAction *action = menu->addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(false);
        return action;
    };
    QAction *close = add(file, "FileClose");
    QAction *hideShow = add(view, "ViewHideShowToolbar");
    QAction *customize = add(view, "ViewCustomizeToolbar");
    customize->setVisible(false);
    QAction *minimize = add(windows, "WindowMinimize");
    QAction *zoom = add(windows, "WindowZoom");
    auto *toolbar = new CrossToolbarQVR(window);
    toolbar->CreateToolbar(QStringLiteral("T"), true, true, 1, 1, true, {page(QStringLiteral("Shares"))});
    // Without a minimize box, WindowMinimize stays disabled during the enable pass.
    window->HasMinimizeBoxQVR(false);
    window->OpenWindow();
    window->events.clear();

    // Showing the View menu runs the enable pass for the whole bar, including File and Window, and
    // calls the EnableMenuItems hook once.
    emit view->aboutToShow();
    EXPECT_TRUE(close->isEnabled());
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_FALSE(minimize->isEnabled());
    EXPECT_TRUE(hideShow->isEnabled());
    // The label follows the toolbar: Hide Toolbar while it is shown, Show Toolbar once it is
    // hidden.
    EXPECT_EQ(hideShow->text(), QStringLiteral("Hide Toolbar"));
    // Toolbars are not customisable here.
    EXPECT_FALSE(customize->isVisible());
    EXPECT_FALSE(customize->isEnabled());
    EXPECT_EQ(window->events, QStringList{"EnableMenuItems"});

    // Triggering toggles the toolbar, but the label only changes on the next enable pass, hence
    // RunEnableMenuItems.
    hideShow->trigger();
    EXPECT_FALSE(toolbar->Visible());
    window->RunEnableMenuItems();
    EXPECT_EQ(hideShow->text(), QStringLiteral("Show Toolbar"));
    hideShow->trigger();
    EXPECT_TRUE(toolbar->Visible());

    window->show();
    close->trigger();
    EXPECT_TRUE(window->ClosedForSureQVR);
}

TEST_F(WindowQVRTest, ASubclassHandlerReplacesTheBaseCommand)
{
    class OwnToolbarCommand : public WindowQVR
    {
    public:
        // Returning true claims the command, so the base toggle never runs and the toolbar stays
        // visible.
        bool ViewHideShowToolbar_Action() override
        {
            ++handled;
            return true;
        }
        int handled = 0;
    };
    OwnToolbarCommand own;
    QAction *hideShow = own.menuBar()->addMenu(QStringLiteral("View"))->addAction(QStringLiteral("Toolbar"));
    hideShow->setObjectName(QStringLiteral("ViewHideShowToolbar"));
    auto *toolbar = new CrossToolbarQVR(&own);
    toolbar->CreateToolbar(QStringLiteral("T"), true, true, 1, 1, true, {page(QStringLiteral("Shares"))});
    own.OpenWindow();
    hideShow->trigger();
    EXPECT_EQ(own.handled, 1);
    EXPECT_TRUE(toolbar->Visible());
}

TEST_F(WindowQVRTest, AWindowWithoutToolbarLeavesTheViewCommandsAlone)
{
    QAction *hideShow = window->menuBar()->addMenu(QStringLiteral("View"))->addAction(QStringLiteral("Toolbar"));
    hideShow->setObjectName(QStringLiteral("ViewHideShowToolbar"));
    hideShow->setEnabled(false);
    window->OpenWindow();
    window->RunEnableMenuItems();
    // With no toolbar, the enable pass leaves the action disabled with its text unchanged, and
    // both view commands still return true.
    EXPECT_FALSE(hideShow->isEnabled());
    EXPECT_EQ(hideShow->text(), QStringLiteral("Toolbar"));
    EXPECT_TRUE(window->ViewHideShowToolbar_Action());
    EXPECT_TRUE(window->ViewCustomizeToolbar_Action());
}

TEST_F(WindowQVRTest, UsesTheFirstToolbarControl)
{
    auto *first = new CrossToolbarQVR(window);
    auto *second = new CrossToolbarQVR(window);
    // The first toolbar is created with false where the second has true, and after one toggle both
    // are visible. So GetToolbarQVR and the command act only on the first toolbar created.
    first->CreateToolbar(QStringLiteral("First"), false, false, 1, 1, false, {});
    second->CreateToolbar(QStringLiteral("Second"), false, false, 1, 1, true, {});
    EXPECT_EQ(window->GetToolbarQVR(), first);
    window->ViewHideShowToolbar_Action();
    EXPECT_TRUE(first->Visible());
    EXPECT_TRUE(second->Visible());
}

TEST_F(WindowQVRTest, ZoomMaximisesAndRestores)
{
    window->show();
    window->events.clear();
    // Each call flips the state: the first maximises and runs Maximize, the second restores and
    // runs Restore, and IsMaximizedQVR follows along.
    window->WindowZoom_Action();
    EXPECT_TRUE(window->IsMaximizedQVR);
    EXPECT_TRUE(window->isMaximized());
    window->WindowZoom_Action();
    EXPECT_FALSE(window->IsMaximizedQVR);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->events, (QStringList{"Maximize", "Restore"}));
}

TEST_F(WindowQVRTest, SheetsHideTheFloatingWindowsUntilTheyClose)
{
    window->show();
    // A shown Qt::Tool window counts as a floater. The never-shown one must still be hidden after
    // the sheet closes, and the plain window is never touched.
    QWidget floater(nullptr, Qt::Tool);
    floater.show();
    QWidget hiddenFloater(nullptr, Qt::Tool);
    QWidget document;
    document.show();

    QPointer<WindowQVR> sheet = new WindowQVR;
    // ShowWithin reparents the sheet to the window, makes it window-modal and hides the visible
    // tool windows, recording this in HasHiddenFloaters.
    sheet->ShowWithin(window);
    EXPECT_EQ(sheet->parentWidget(), window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->HasHiddenFloaters);
    EXPECT_FALSE(floater.isVisible());
    EXPECT_TRUE(document.isVisible());
    // Closing shows again only the floaters the sheet hid.
    sheet->close();
    EXPECT_TRUE(floater.isVisible());
    EXPECT_FALSE(hiddenFloater.isVisible());

    // Told to leave the floating windows alone.
    sheet = new WindowQVR;
    // With this flag false, no floater is hidden and HasHiddenFloaters stays false.
    sheet->HideFloatersWhenShowWithin = false;
    sheet->ShowWithin(window);
    EXPECT_TRUE(floater.isVisible());
    EXPECT_FALSE(sheet->HasHiddenFloaters);
    sheet->close();

    // A modal sheet returns when it has closed.
    sheet = new WindowQVR;
    bool hiddenMeanwhile = false;
    // ShowModalWithin blocks until the sheet closes, so the check and the close run from a zero
    // timer inside its loop.
    QTimer::singleShot(0, [&] {
        hiddenMeanwhile = !floater.isVisible();
        sheet->close();
    });
    sheet->ShowModalWithin(window);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(floater.isVisible());
}

TEST_F(WindowQVRTest, ResetUndoResetsEveryUndoableTextControl)
{
    auto *content = new QWidget;
    window->setCentralWidget(content);
    auto *field = new TextFieldUndo(content);
    auto *combo = new ComboBoxUndo(content);
    auto *plain = new QLineEdit(content);
    field->setText(QStringLiteral("share"));
    combo->setEditText(QStringLiteral("staff"));
    plain->setText(QStringLiteral("left alone"));
    // The plain QLineEdit's modified mark must survive, since ResetUndo only touches the undoable
    // controls.
    plain->setModified(true);
    QSignalSpy changed(combo, &ComboBoxUndo::TextChanged);

    // Each history becomes just the current text, and the combo box reports TextChanged once.
    window->ResetUndo();
    EXPECT_EQ(field->History(), QStringList{"share"});
    EXPECT_EQ(combo->History().first(), QStringLiteral("staff"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(plain->isModified());
    // A second reset with unchanged text emits no further TextChanged.
    window->ResetUndo();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(WindowQVRTest, StylePropertiesFollowTheWindow)
{
    window->show();
    // Each box flag is turned off and then on while the window is shown; the window must stay
    // visible through every change.
    for (bool on : {false, true}) {
        window->HasCloseBoxQVR(on);
        window->HasMinimizeBoxQVR(on);
        window->HasMaximizeBoxQVR(on);
        EXPECT_EQ(window->HasCloseBoxQVR(), on);
        EXPECT_EQ(window->HasMinimizeBoxQVR(), on);
        EXPECT_EQ(window->HasMaximizeBoxQVR(), on);
        EXPECT_TRUE(window->isVisible());
    }

    window->setMinimumSize(200, 100);
    window->resize(400, 300);
    // Turning resizing off pins the maximum size to the minimum, yet MinWidth still reports the
    // 200 set earlier.
    window->ResizeableQVR(false);
    EXPECT_FALSE(window->ResizeableQVR());
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->MinWidth(), 200);
    // The program still sizes a window the user cannot.
    window->Width(500);
    EXPECT_EQ(window->Width(), 500);
    // Turning resizing back on restores the earlier 200 by 100 minimum and lifts the maximum.
    window->ResizeableQVR(true);
    EXPECT_EQ(window->minimumSize(), QSize(200, 100));
    EXPECT_EQ(window->maximumWidth(), QWIDGETSIZE_MAX);
}

TEST_F(WindowQVRTest, AnimationStyleAnswersTheBehaviourItSet)
{
    // Each pair is the code set and the value AnimationStyle returns afterwards: 1 and 0 both read
    // back as 4, 2 and 4 as 5, and 3 as itself.
    const std::pair<qint32, qint32> cases[] = {{1, 4}, {0, 4}, {2, 5}, {4, 5}, {3, 3}};
    for (const auto &[code, behaviour] : cases) {
        window->AnimationStyle(code);
        EXPECT_EQ(window->AnimationStyle(), behaviour) << code;
    }
}

TEST_F(WindowQVRTest, ShowBringsAllWindowsForwardOnlyForAProgramWithoutDockIcon)
{
    int broughtForward = 0;
    ShellServices::SetBringAllWindowsToFront([&] { ++broughtForward; });
    // Show reads Info.plist from the bundle root, so the test points the root at a temporary
    // folder and puts the real root back at the end.
    const QString realBundle = Bundle::root();
    QTemporaryDir bundle;
    Bundle::setRoot(bundle.path());
    const auto writeInfo = [&](bool agent) {
        PlistValue info = PlistValue::dictionary();
        info.insert(QStringLiteral("NSUIElement"), PlistValue::fromBoolean(agent));
        QFile file(bundle.filePath(QStringLiteral("Info.plist")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(info.toXml());
    };

    // Only Show(true) with NSUIElement set to true brings windows forward. No file, a false key
    // and Show(false) each leave the counter at 0.
    window->Show(true); // no Info.plist
    writeInfo(false);
    window->Show(true);
    writeInfo(true);
    window->Show(false);
    EXPECT_EQ(broughtForward, 0);
    window->Show(true);
    EXPECT_EQ(broughtForward, 1);
    EXPECT_TRUE(window->isVisible());

    Bundle::setRoot(realBundle);
    // Clears the hook so later tests do not call into this test's counter.
    ShellServices::SetBringAllWindowsToFront(nullptr);
}

TEST_F(WindowQVRTest, KeepsTheFileItWasGiven)
{
    EXPECT_TRUE(window->GetWindowFileQVR().isNull());
    const FolderItem file(QStringLiteral("/tmp/report.txt"));
    window->SetWindowFileQVR(file);
    EXPECT_EQ(window->GetWindowFileQVR(), file);
    // Turning on extensive resolving of file locations leaves the stored file that the getter
    // returns unchanged.
    CorePreferences::SetPrefsValue(QStringLiteral("ResolveFileLocationsExtensively"), true, false);
    EXPECT_EQ(window->GetWindowFileQVR(), file);
}

} // namespace
