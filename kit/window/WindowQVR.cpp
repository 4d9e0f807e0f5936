/*
 * Implements the window base. Qt's handlers for show, activation, state change, move, resize,
 * paint and close first run their own steps and then raise the matching protected virtual event to
 * the subclass. Menu actions are found by object name and bound to member handlers, and each
 * menu-bar menu refreshes item states as it opens. Frame getters and setters work on the client
 * geometry. A frame restore is clamped to the summed screen sizes and handed to
 * TimerWindowResizeWait. A close runs CancelClose, then RunCloseSteps, whose windowClosed ends any
 * modal loop of showAndWaitUntilClosed; the two file statics are shared by every window.
 */
#include "kit/window/WindowQVR.h"

#include "common/BundleInfo.h"
#include "common/GlobalMethodsGui.h"
#include "common/core/CoreFoundationExtension.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/GlobalMethodsDebugging.h"

#include "common/core/DebugLog.h"
#include "common/core/GlobalMethods.h"
#include "common/core/UniversalExtension.h"
#include "common/prefs/WindowDimensionsQVR.h"
#include "kit/ShellServices.h"
#include "kit/canvas/CanvasQVR.h"
#include "kit/canvas/UtilityButtonBar.h"
#include "kit/text/EditMenuCommands.h"
#include "kit/text/UndoableControls.h"
#include "kit/window/ContainerQVR.h"
#include "kit/window/ControlOrder.h"
#include "kit/window/CrossToolbarQVR.h"
#include "kit/window/KeptCloseRequests.h"
#include "kit/window/TimerWindowResizeRefresh.h"
#include "kit/window/TimerWindowResizeWait.h"
#include "kit/window/WindowOrder.h"
#include "kit/window/WindowSystem.h"
#include "records/EventLoopYield.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

using UniversalExtension::WindowDimensionsQVR;

namespace {

// Shared by all windows through the static setters; applicationQuitting is passed to CancelClose
// at each close, and quitUnattended is only answered by QuitUnattended.
bool applicationQuitting = false;
bool quitUnattended = false;

// The system version from which windows have an animation behaviour.
constexpr qint32 Lion = 0x1070;

// The ViewHideShowToolbar action takes one of these texts in RunEnableMenuItems, chosen by the
// toolbar's visibility.
const QString HideToolbar = QStringLiteral("Hide Toolbar");
const QString ShowToolbar = QStringLiteral("Show Toolbar");

// The number at the start of a frame text, as an int32; an empty text still gets a value here, but
// PositionWindowStrQVR marks that part unset.
qint32 textValue(const QString &text)
{
    return UniversalExtension::ToInt32(UniversalExtension::LeadingNumber(text));
}

// Example: two 1920x1080 screens side by side give width 3840 and height 2160, although the
// desktop is only 1080 high.
struct ScreenTotals
{
    qint32 height = 0;
    qint32 width = 0;
};

// Plain sums of the screens' heights and widths, not the desktop's bounds.
ScreenTotals screenTotals()
{
    ScreenTotals totals;
    for (const WindowSystem::Screen &screen : WindowSystem::Screens()) {
        totals.height += screen.frame.height();
        totals.width += screen.frame.width();
    }
    return totals;
}

} // namespace

// Qt::Window keeps it top-level even with a parent, and WA_DeleteOnClose deletes it after an
// accepted close. Track does nothing after its first call, so every window may call it.
WindowQVR::WindowQVR(QWidget *parent) : QMainWindow(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    WindowOrder::Track();
    m_tmrWindowResizeWait = new TimerWindowResizeWait(this);
    m_tmrWindowResizeRefresh = new TimerWindowResizeRefresh(this);
}

WindowQVR::~WindowQVR() = default;

void WindowQVR::SetApplicationQuitting(bool quitting)
{
    applicationQuitting = quitting;
}

void WindowQVR::SetQuitUnattended(bool unattended)
{
    quitUnattended = unattended;
}

bool WindowQVR::QuitUnattended()
{
    return quitUnattended;
}

// ---- opening and the window's notifications

void WindowQVR::OpenWindow()
{
    // OpenWindow runs either from a window itself before it is shown or from the first showEvent;
    // this guard lets its steps run only once, so later shows skip them.
    if (m_open)
        return;
    m_open = true;
    ControlOrder::OpenControls(this);
    // Each toolbar control gets Open and then a request for its details, before the window's own
    // Open event.
    for (CrossToolbarQVR *toolbar : findChildren<CrossToolbarQVR *>()) {
        emit toolbar->Open();
        emit toolbar->RequestToolbarDetails();
    }
    // Bound before the subclass's Open runs, so actions it looks at are already connected; since
    // BindMenuCommands disconnects first, a later call adds no second connection.
    BindMenuCommands();
    Open();
}

void WindowQVR::showEvent(QShowEvent *event)
{
    // OpenWindow runs before the base handler, so the subclass's Open has run when the window
    // first appears.
    OpenWindow();
    QMainWindow::showEvent(event);
}

bool WindowQVR::event(QEvent *event)
{
    // IsActive is updated before ActivateDeactivate repaints, so controls drawing an active or
    // inactive look read the new value; then Activate or Deactivate is raised, and the event still
    // goes on to QMainWindow.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        IsActive = event->type() == QEvent::WindowActivate;
        ActivateDeactivate();
        if (IsActive)
            Activate();
        else
            Deactivate();
    }
    return QMainWindow::event(event);
}

void WindowQVR::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Maximize is raised only on entering maximized, Restore only on leaving minimized or
    // maximized for neither: maximized to normal raises Restore, minimized to maximized raises
    // Maximize, and maximized to minimized raises nothing.
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    const Qt::WindowStates now = windowState();
    if (now.testFlag(Qt::WindowMaximized) && !before.testFlag(Qt::WindowMaximized)) {
        IsMaximizedQVR = true;
        Maximize();
    } else if ((before & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
               !(now & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        IsMaximizedQVR = false;
        Restore();
    }
}

void WindowQVR::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    Moved();
}

void WindowQVR::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Resized();
    // Each resize restarts the single-shot refresh timer, since start on a running timer restarts
    // it; a drag's many resize events end in one refresh after the last.
    m_tmrWindowResizeRefresh->setSingleShot(true);
    m_tmrWindowResizeRefresh->start();
}

void WindowQVR::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // The subclass paints over what QMainWindow has drawn.
    QPainter painter(this);
    Paint(painter);
}

void WindowQVR::closeEvent(QCloseEvent *event)
{
    // Closed while a handler below has turned the event loop (a batch, a
    // load), the window would be deleted under it: the close waits until
    // that handler has ended, and is then asked again as the person's own
    // request, which a modal window shown meanwhile keeps until it has gone
    // (KeptCloseRequests).
    if (EventLoopYield::turning()) {
        event->ignore();
        EventLoopYield::afterHandler(this, [this] {
            // RunCloseSteps has already run by another path, so the close steps are not run a
            // second time.
            if (ClosedForSureQVR)
                return;
            // With a native handle the request goes through KeptCloseRequests; without one, close
            // re-enters closeEvent directly.
            if (QWindow *handle = windowHandle())
                KeptCloseRequests::askToClose(handle);
            else
                close();
        });
        return;
    }
    // A subclass answering true keeps the window open; it is told whether the whole program is
    // quitting.
    if (CancelClose(applicationQuitting)) {
        event->ignore();
        return;
    }
    // The steps run before accept, so with WA_DeleteOnClose the window is deleted only after Close
    // and windowClosed have run.
    RunCloseSteps();
    event->accept();
}

void WindowQVR::RunCloseSteps()
{
    // Floating windows hidden by HideFloatingWindows come back; entries whose windows were
    // destroyed meanwhile are null and skipped.
    for (const QPointer<QWidget> &window : std::as_const(m_hiddenWindows)) {
        if (window && !window->isVisible())
            window->show();
    }
    // Set before the steps, so the deferred close queued in closeEvent sees it; clearing wParent
    // detaches each timer from the window.
    ClosedForSureQVR = true;
    m_tmrWindowResizeRefresh->stop();
    m_tmrWindowResizeRefresh->wParent = nullptr;
    m_tmrWindowResizeWait->stop();
    m_tmrWindowResizeWait->wParent = nullptr;
    for (CrossToolbarQVR *toolbar : findChildren<CrossToolbarQVR *>())
        emit toolbar->Close();
    Close();
    // windowClosed quits the event loop of showAndWaitUntilClosed.
    emit windowClosed();
}

void WindowQVR::ActivateDeactivate()
{
    // Walks the controls from last to first and invalidates each utility bar, canvas and item view
    // so it redraws in the new active state; other kinds are left alone.
    const QList<QWidget *> controls = ControlOrder::Controls(this);
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        if (auto *bar = qobject_cast<UtilityButtonBar *>(*it))
            bar->Invalidate(false);
        else if (auto *canvas = qobject_cast<CanvasQVR *>(*it))
            canvas->Invalidate(canvas->EraseBackground);
        else if (auto *list = qobject_cast<QAbstractItemView *>(*it))
            list->viewport()->update();
    }
}

// ---- menus

namespace {

// Pairs a QAction object name with the member handler it triggers; BindMenuCommands walks this
// table.
struct MenuCommand
{
    const char *name;
    bool (WindowQVR::*handler)();
};

constexpr MenuCommand MenuCommands[] = {
    {"WindowMinimize", &WindowQVR::WindowMinimize_Action},
    {"WindowZoom", &WindowQVR::WindowZoom_Action},
    {"FileClose", &WindowQVR::FileClose_Action},
    {"ViewHideShowToolbar", &WindowQVR::ViewHideShowToolbar_Action},
    {"ViewCustomizeToolbar", &WindowQVR::ViewCustomizeToolbar_Action},
};

} // namespace

void WindowQVR::BindMenuCommands()
{
    for (const MenuCommand &command : MenuCommands) {
        if (QAction *action = findChild<QAction *>(QLatin1String(command.name))) {
            // Removing this window's earlier connections to the action first keeps a repeated
            // BindMenuCommands from running a handler twice.
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, [this, handler = command.handler] { (this->*handler)(); });
        }
    }
    EditMenuCommands::Bind(this);
    // Only a QMenuBar menu widget gets the hook; findChildren searches recursively, so every QMenu
    // below the bar refreshes its items as it opens.
    if (auto *bar = qobject_cast<QMenuBar *>(menuWidget())) {
        for (QMenu *menu : bar->findChildren<QMenu *>()) {
            disconnect(menu, &QMenu::aboutToShow, this, nullptr);
            connect(menu, &QMenu::aboutToShow, this, &WindowQVR::RunEnableMenuItems);
        }
    }
}

void WindowQVR::RunEnableMenuItems()
{
    // Actions are only enabled here, never disabled; EnableMenuItems, raised afterwards, can still
    // change them.
    const auto enable = [this](const char *name) {
        if (QAction *action = findChild<QAction *>(QLatin1String(name)))
            action->setEnabled(true);
    };
    if (HasMinimizeBoxQVR())
        enable("WindowMinimize");
    if (HasMaximizeBoxQVR())
        enable("WindowZoom");
    if (HasCloseBoxQVR())
        enable("FileClose");
    if (CrossToolbarQVR *toolbar = GetToolbarQVR()) {
        if (QAction *action = findChild<QAction *>(QStringLiteral("ViewHideShowToolbar"))) {
            // The text names what the command will do: a visible toolbar gives "Hide Toolbar".
            action->setText(toolbar->Visible() ? HideToolbar : ShowToolbar);
            action->setEnabled(true);
        }
        // The customize item is made visible only for a customizable toolbar, and nothing here
        // hides it again.
        if (toolbar->IsCustomizable()) {
            if (QAction *action = findChild<QAction *>(QStringLiteral("ViewCustomizeToolbar"))) {
                action->setVisible(true);
                action->setEnabled(true);
            }
        }
    }
    EnableMenuItems();
    EditMenuCommands::Enable(this);
}

bool WindowQVR::WindowMinimize_Action()
{
    MinimizeQVR();
    return true;
}

bool WindowQVR::WindowZoom_Action()
{
    // Toggles on IsMaximizedQVR; showNormal's state change clears the flag and raises Restore in
    // changeEvent.
    if (IsMaximizedQVR)
        showNormal();
    else
        MaximizeQVR();
    return true;
}

bool WindowQVR::FileClose_Action()
{
    // close goes through closeEvent, so CancelClose and the wait while the event loop turns apply.
    close();
    return true;
}

bool WindowQVR::ViewHideShowToolbar_Action()
{
    if (CrossToolbarQVR *toolbar = GetToolbarQVR())
        toolbar->Visible(!toolbar->Visible());
    return true;
}

bool WindowQVR::ViewCustomizeToolbar_Action()
{
    if (CrossToolbarQVR *toolbar = GetToolbarQVR())
        toolbar->ShowCustomizationSheet();
    return true;
}

CrossToolbarQVR *WindowQVR::GetToolbarQVR() const
{
    // findChild searches recursively and answers the first match.
    return findChild<CrossToolbarQVR *>();
}

// ---- showing

void WindowQVR::Show(bool activate)
{
    show();
    // Also a window that was open already comes in front of the program's
    // other windows and becomes the active one.
    raise();
    activateWindow();
    // Without activate the window is still shown, raised and activated; activate only adds the
    // step for a program without a Dock icon.
    if (!activate)
        return;
    // A missing key (nil) or a false value leaves the other windows alone; only true brings them
    // all to the front.
    const PlistValue agent = BundleInfo::mainBundle().valueForInfoDictionaryKey(QStringLiteral("NSUIElement"));
    if (!agent.isNil() && CoreFoundationExtension::ToBooleanQVR(agent, QString(), false))
        ShellServices::BringAllWindowsToFront();
}

void WindowQVR::HideFloatingWindows()
{
    // Only visible Qt::Tool top-level windows other than this one are hidden and remembered for
    // RunCloseSteps to show again.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->windowType() == Qt::Tool) {
            m_hiddenWindows.append(window);
            window->hide();
        }
    }
    HasHiddenFloaters = true;
}

void WindowQVR::ShowWithin(QWidget *parent)
{
    if (HideFloatersWhenShowWithin)
        HideFloatingWindows();
    AttachAsSheet(parent);
    show();
}

void WindowQVR::ShowModalWithin(QWidget *parent)
{
    HideFloatingWindows();
    AttachAsSheet(parent);
    showAndWaitUntilClosed();
}

void WindowQVR::AttachAsSheet(QWidget *parent)
{
    // parent->window() attaches the sheet to the top-level window even when a child widget is
    // passed; a null parent leaves it unparented and window-modal at its current place.
    QWidget *owner = parent ? parent->window() : nullptr;
    // setParent with only a parent resets the window flags, so the current flags are passed back
    // to keep it a window.
    setParent(owner, windowFlags());
    setWindowModality(Qt::WindowModal);
    if (!owner)
        return;
    // Over its window: centred across it, the top at the top of its content,
    // where a sheet comes out below the title bar, the menu bar and the
    // toolbar.
    const auto *main = qobject_cast<QMainWindow *>(owner);
    const QWidget *content = main ? main->centralWidget() : nullptr;
    const qint32 top = content ? content->mapToGlobal(QPoint()).y() : owner->geometry().top();
    // Example: an owner frame centred at x 700 and a frame 400 wide give a left edge of 500.
    move(owner->frameGeometry().center().x() - frameGeometry().width() / 2, top);
}

void WindowQVR::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    showAndWaitUntilClosed();
}

void WindowQVR::showAndWaitUntilClosed()
{
    // Held for the lifetime of the loop, so close requests made while this window is shown are
    // kept until it has gone.
    const KeptCloseRequests keptWhileShown;
    QEventLoop loop;
    // Two ways out: windowClosed after the close steps, or destroyed if the window is deleted
    // without them; either quits the local loop.
    connect(this, &WindowQVR::windowClosed, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
}

// ---- window file, undo, minimise and maximise

FolderItem WindowQVR::GetWindowFileQVR() const
{
    // With the preference on, a new FolderItem is built from the window's file path, and an empty
    // path gives an empty FolderItem; otherwise the one stored by SetWindowFileQVR is answered.
    if (CorePreferences::GetPrefsBoolValue(QStringLiteral("ResolveFileLocationsExtensively"), QString()))
        return windowFilePath().isEmpty() ? FolderItem() : FolderItem(windowFilePath());
    return m_associatedFile;
}

void WindowQVR::SetWindowFileQVR(const FolderItem &file)
{
    setWindowFilePath(file.path());
    m_associatedFile = file;
}

void WindowQVR::ResetUndo()
{
    UndoableControls::ResetUndo(this);
}

void WindowQVR::MinimizeQVR()
{
    showMinimized();
}

void WindowQVR::MaximizeQVR()
{
    showMaximized();
    // Also set here, so the flag is true before the state change reaches changeEvent.
    IsMaximizedQVR = true;
}

bool WindowQVR::IsMinimizedQVR() const
{
    return isMinimized();
}

// ---- window style

bool WindowQVR::ResizeableQVR() const
{
    return m_resizable;
}

void WindowQVR::ResizeableQVR(bool value)
{
    // Returns when unchanged, so a second call with false does not save the fixed size over the
    // real limits.
    if (value == m_resizable)
        return;
    m_resizable = value;
    if (value) {
        setMinimumSize(m_minimumWhileFixed);
        setMaximumSize(m_maximumWhileFixed);
    } else {
        // Limits are saved before setFixedSize overwrites both with the current size; turning
        // resizable again restores them.
        m_minimumWhileFixed = minimumSize();
        m_maximumWhileFixed = maximumSize();
        setFixedSize(size());
    }
}

void WindowQVR::SetWindowFlagKeepingShown(Qt::WindowType flag, bool on)
{
    const bool shown = isVisible();
    // CustomizeWindowHint makes the button hints take effect; setWindowFlags hides a shown window,
    // so it is shown again.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint).setFlag(flag, on));
    if (shown)
        show();
}

bool WindowQVR::HasCloseBoxQVR() const
{
    return windowFlags().testFlag(Qt::WindowCloseButtonHint);
}

void WindowQVR::HasCloseBoxQVR(bool value)
{
    SetWindowFlagKeepingShown(Qt::WindowCloseButtonHint, value);
}

bool WindowQVR::HasMinimizeBoxQVR() const
{
    return windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

void WindowQVR::HasMinimizeBoxQVR(bool value)
{
    SetWindowFlagKeepingShown(Qt::WindowMinimizeButtonHint, value);
}

bool WindowQVR::HasMaximizeBoxQVR() const
{
    return windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

void WindowQVR::HasMaximizeBoxQVR(bool value)
{
    SetWindowFlagKeepingShown(Qt::WindowMaximizeButtonHint, value);
}

qint32 WindowQVR::AnimationStyle() const
{
    // Before Lion the getter answers 0, whatever was set.
    return GlobalMethods::IsAtLeastOS(Lion) ? m_animationBehavior : 0;
}

void WindowQVR::AnimationStyle(qint32 code)
{
    // Codes outside 1 to 3, or an older system, leave the stored behaviour unchanged; code 2, for
    // example, stores 5.
    static constexpr qint32 Behaviours[] = {4, 5, 3}; // utility window, alert panel, document window
    if (GlobalMethods::IsAtLeastOS(Lion) && code >= 1 && code <= 3)
        m_animationBehavior = Behaviours[code - 1];
}

// ---- frame

qint32 WindowQVR::Top() const
{
    return geometry().top();
}

qint32 WindowQVR::Left() const
{
    return geometry().left();
}

qint32 WindowQVR::Width() const
{
    return geometry().width();
}

qint32 WindowQVR::Height() const
{
    return geometry().height();
}

void WindowQVR::Top(qint32 value)
{
    // Moving the client geometry keeps its size.
    QRect frame = geometry();
    frame.moveTop(value);
    setGeometry(frame);
}

void WindowQVR::Left(qint32 value)
{
    QRect frame = geometry();
    frame.moveLeft(value);
    setGeometry(frame);
}

void WindowQVR::Width(qint32 value)
{
    // Width and Height go through SetSize, so a fixed window gets a new fixed size.
    SetSize(QSize(value, Height()));
}

void WindowQVR::Height(qint32 value)
{
    SetSize(QSize(Width(), value));
}

void WindowQVR::SetSize(QSize size)
{
    // resize on a fixed window would be held to its fixed limits, so a window that is not
    // resizable gets a new fixed size instead.
    if (m_resizable)
        resize(size);
    else
        setFixedSize(size);
}

qint32 WindowQVR::MinWidth() const
{
    // While fixed, Qt's limits equal the fixed size, so the limits saved in ResizeableQVR are
    // answered.
    return m_resizable ? minimumWidth() : m_minimumWhileFixed.width();
}

qint32 WindowQVR::MinHeight() const
{
    return m_resizable ? minimumHeight() : m_minimumWhileFixed.height();
}

qint32 WindowQVR::MaxWidth() const
{
    return m_resizable ? maximumWidth() : m_maximumWhileFixed.width();
}

qint32 WindowQVR::MaxHeight() const
{
    return m_resizable ? maximumHeight() : m_maximumWhileFixed.height();
}

qint32 WindowQVR::GetWindowFrameHeight() const
{
    // The band above the client area: the title bar.
    return geometry().top() - frameGeometry().top();
}

void WindowQVR::GetWindowRect(qint32 &top, qint32 &left, qint32 &width, qint32 &height) const
{
    top = Top();
    left = Left();
    width = Width();
    height = Height();
}

void WindowQVR::PositionWindowStrQVR(const QString &top, const QString &left, const QString &width,
                                     const QString &height)
{
    // Every part is clamped, also one whose text is empty; that part keeps a clamped value but is
    // marked unset afterwards.
    WindowDimensionsQVR dims{};
    dims.Top = textValue(top);
    dims.Left = textValue(left);
    dims.Width = textValue(width);
    dims.Height = textValue(height);
    // Position first, then size; FixWidthHeightQVR may also move the window itself.
    FixTopLeftQVR(dims);
    dims.SetTop = !top.isEmpty();
    dims.SetLeft = !left.isEmpty();
    FixWidthHeightQVR(dims);
    dims.SetWidth = !width.isEmpty();
    dims.SetHeight = !height.isEmpty();
    // The wait timer applies the request and later raises PositioningComplete.
    m_tmrWindowResizeWait->BeginWaitForSize(dims);
}

void WindowQVR::FixTopLeftQVR(WindowDimensionsQVR &dims) const
{
    const ScreenTotals totals = screenTotals();
    const qint32 frameHeight = GetWindowFrameHeight();
    const qint32 menuBar = GlobalMethods::GetMenuBarHeight();
    const qint32 width = Width();
    qint32 top = dims.Top;
    qint32 left = dims.Left;
    // Example: a menu bar of 22 and a title bar of 28 raise a top of 0 to 50; a left of -900 for
    // an 800-wide window becomes -790, leaving 10 pixels on screen; with a total width of 1440, a
    // left of 2000 becomes 1430.
    if (top < menuBar + frameHeight)
        top = menuBar + frameHeight;
    if (left < -width)
        left = 10 - width;
    if (totals.height - frameHeight < top)
        top = totals.height - frameHeight;
    if (totals.width < left)
        left = totals.width - 10;
    dims.Top = top;
    dims.Left = left;
}

void WindowQVR::FixWidthHeightQVR(WindowDimensionsQVR &dims)
{
    const ScreenTotals totals = screenTotals();
    // Raised to the minimum, then lowered to the maximum, which wins.
    qint32 width = std::min(std::max(dims.Width, MinWidth()), MaxWidth());
    qint32 height = std::min(std::max(dims.Height, MinHeight()), MaxHeight());
    // Example: a total height of 2160, a title bar of 28 and a menu bar of 22 cut a requested
    // height of 3000 to 2110.
    if (totals.height < height)
        height = totals.height - GetWindowFrameHeight() - GlobalMethods::GetMenuBarHeight();
    if (totals.width < width)
        width = totals.width;
    // This moves the window itself, not dims: a left edge more than the new width off screen is
    // brought back to 10 pixels showing.
    if (Left() < -width)
        Left(10 - width);
    dims.Width = width;
    dims.Height = height;
}

void WindowQVR::PositioningComplete()
{
    if (GlobalMethods::DebuggingEnabledQVR())
        DebugLog::write(QStringLiteral("WindowQVR.PositioningComplete"));
    PositioningCompleteEvent();
    emit positioningComplete();
}

void WindowQVR::CenterOnFrontScreen()
{
    const QWidget *front = QApplication::activeWindow();
    // Falls back to the primary screen when there is no active window or it has no screen; the
    // centre is that of the area the system leaves free.
    const QScreen *screen = front && front->screen() ? front->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void WindowQVR::SetWindowCenterQVR()
{
    const QList<WindowSystem::Screen> screens = WindowSystem::Screens();
    if (screens.isEmpty())
        return;
    // The first screen in the list is taken as the main screen.
    const WindowSystem::Screen &main = screens.first();
    const qint32 frameHeight = GetWindowFrameHeight();
    // One third of the free height lies above the window. Example: an available height of 1000, a
    // window 400 high and a title bar of 28 give 190.67, plus the menu bar of 22 and the title
    // bar: about 240.67, made an int32 by ToInt32.
    const double third = (main.available.height() - Height() - frameHeight) / 3.0;
    qint32 top = UniversalExtension::ToInt32(third + GlobalMethods::GetMenuBarHeight() + frameHeight);
    if (top < main.available.top() + frameHeight)
        top = main.available.top() + frameHeight;
    Top(top);
    // Centred on the main screen's full frame width: 1920 wide and a window 600 wide give a left
    // edge of 660.
    Left(UniversalExtension::ToInt32(main.frame.width() / 2.0 - Width() / 2.0));
}

qint32 WindowQVR::ScreenIndexQVR() const
{
    // The window's rectangle on the desktop; each screen's overlap is worked out in that screen's
    // own coordinates, shifted by its origin.
    const QRect window(Left(), Top(), Width(), Height());
    const qint64 area = qint64(window.width()) * window.height();
    const QList<WindowSystem::Screen> screens = WindowSystem::Screens();
    qint32 best = -1;
    double bestShare = 0;
    for (qint32 i = 0; i < screens.size(); ++i) {
        const QRect &screen = screens.at(i).frame;
        const qint32 x1 = std::max(0, window.left() - screen.left());
        const qint32 x2 = std::min(screen.width(), window.left() - screen.left() + window.width());
        const qint32 y1 = std::max(0, window.top() - screen.top());
        const qint32 y2 = std::min(screen.height(), window.top() - screen.top() + window.height());
        // Example: a 1920x1080 screen at 0,0 and a 1000x500 window at left 1720, top 100 give x
        // from 1720 to 1920 and y from 100 to 600, an overlap of 100000 out of 500000, a share of
        // 0.2.
        const qint64 overlap = x2 < x1 || y2 < y1 ? 0 : qint64(x2 - x1) * (y2 - y1);
        // A screen holding the whole window is answered at once; among partial overlaps an equal
        // share keeps the earlier screen, and -1 remains when no screen overlaps or there are
        // none.
        if (overlap == area)
            return i;
        const double share = double(overlap) / area;
        if (share > bestShare) {
            bestShare = share;
            best = i;
        }
    }
    return best;
}
