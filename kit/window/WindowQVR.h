#pragma once

#include "common/prefs/WindowToolbarAccess.h"
#include "kit/window/CrossToolbarQVR.h"
#include "platform/core/FolderItem.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

class QPainter;
class TimerWindowResizeRefresh;
class TimerWindowResizeWait;
namespace UniversalExtension {
struct WindowDimensionsQVR;
}

// The base of every window. It handles the window's own notifications and
// then raises the event of the same name (a protected virtual function) to
// its subclass, runs the standard Window, File and View menu commands, hides
// the floating windows while it is shown as a sheet, restores its frame from
// saved texts and waits until the window system has granted it, and checks
// its controls' heights in debugging mode.
//
// Frame values are those of the window's client area (its geometry, which
// holds the window's menu bar and toolbar): Top and Left are its position on
// the desktop, Width and Height its size. The frame height is the title bar
// above it.
//
// A window deletes itself when it has closed; keep it in a QPointer. A close
// asked for while a handler runs a batch or a load (EventLoopYield) waits
// until that handler has ended.
class WindowQVR : public QMainWindow, public WindowToolbarAccess
{
    Q_OBJECT
public:
    explicit WindowQVR(QWidget *parent = nullptr);
    ~WindowQVR() override;

    bool IsMaximizedQVR = false;
    bool IncludeInWindowMenu = true;
    bool ClosedForSureQVR = false;
    bool IsActive = false;
    bool HasHiddenFloaters = false;
    bool HideFloatersWhenShowWithin = true;

    // Opens the window once: opens its panes, checks its controls' heights,
    // raises Open on its toolbar controls and then on itself, and binds the
    // menu commands. Runs by itself on the first show; windows that work
    // before they are shown (frame restore) call it after construction.
    void OpenWindow();
    bool IsOpen() const { return m_open; }

    // Shows the window in front of the program's other windows and makes it
    // the active one, also when it was open already; with activate, a
    // program that runs without a Dock icon (Info.plist NSUIElement) brings
    // all its windows to the front.
    void Show(bool activate);
    // Shown as a sheet of parent's window (window-modal, placed over it),
    // with the floating windows hidden until it closes (by ShowWithin only
    // while HideFloatersWhenShowWithin). ShowModalWithin returns when the
    // window has closed (and is about to be deleted).
    void ShowModalWithin(QWidget *parent);
    void ShowWithin(QWidget *parent);
    // Shown application-modal: the other windows take no input until it has
    // closed; returns then (the window is about to be deleted). Timers,
    // sockets and worker threads go on meanwhile.
    void ShowModal();

    // Connects the actions named WindowMinimize, WindowZoom, FileClose,
    // ViewHideShowToolbar and ViewCustomizeToolbar found in the window to the
    // menu-command handlers and the Edit and Speech items to the focused
    // control (EditMenuCommands), and runs RunEnableMenuItems before each
    // menu of the window's menu bar opens. OpenWindow does it; call it again
    // after adding menus.
    void BindMenuCommands();
    // Enables the standard commands from the window's buttons and toolbar,
    // raises EnableMenuItems, and ends with the Edit and Speech items set by
    // the focused control.
    void RunEnableMenuItems();

    // The menu commands; each answers True (handled).
    virtual bool WindowMinimize_Action();
    virtual bool WindowZoom_Action();
    virtual bool FileClose_Action();
    virtual bool ViewHideShowToolbar_Action();
    virtual bool ViewCustomizeToolbar_Action();

    // Frame restore: top, left, width and height as decimal texts, an empty
    // text leaving that part alone. The request is fitted to the screens,
    // applied, and PositioningComplete follows once the window system has
    // granted it, or after 5 seconds.
    void PositionWindowStrQVR(const QString &top, const QString &left, const QString &width, const QString &height);
    // Writes its debug line and raises the PositioningComplete event.
    void PositioningComplete();
    // Centres the window on the screen of the active window, else on the
    // main screen.
    void CenterOnFrontScreen();
    // Moves the window to the upper middle of the main screen.
    void SetWindowCenterQVR();
    qint32 GetWindowFrameHeight() const;
    void GetWindowRect(qint32 &top, qint32 &left, qint32 &width, qint32 &height) const;
    qint32 GetWindowMenuBarHeightQVR() const { return 0; }
    // The screen that holds the whole window, else the one that holds most
    // of it; -1 when it lies on none.
    qint32 ScreenIndexQVR() const;

    qint32 Top() const;
    qint32 Left() const;
    qint32 Width() const;
    qint32 Height() const;
    virtual void Top(qint32 value);
    virtual void Left(qint32 value);
    virtual void Width(qint32 value);
    virtual void Height(qint32 value);
    // The size limits, also while the window is not resizable; a maximum of
    // QWIDGETSIZE_MAX is none.
    qint32 MinWidth() const;
    qint32 MinHeight() const;
    qint32 MaxWidth() const;
    qint32 MaxHeight() const;

    FolderItem GetWindowFileQVR() const;
    void SetWindowFileQVR(const FolderItem &file);
    void ResetUndo();
    void MinimizeQVR();
    void MaximizeQVR();
    bool IsMinimizedQVR() const;
    void Win32BringSelfForemostQVR() {}

    bool ResizeableQVR() const;
    void ResizeableQVR(bool value);
    bool HasCloseBoxQVR() const;
    void HasCloseBoxQVR(bool value);
    bool HasMinimizeBoxQVR() const;
    void HasMinimizeBoxQVR(bool value);
    bool HasMaximizeBoxQVR() const;
    void HasMaximizeBoxQVR(bool value);

    // Codes 1 (utility window), 2 (alert panel) and 3 (document window);
    // the getter answers the resulting animation behaviour (4, 5, 3).
    qint32 AnimationStyle() const;
    void AnimationStyle(qint32 code);

    // The window's first toolbar control, nullptr when it has none.
    CrossToolbarQVR *GetToolbarQVR() const override;

    // Set by the quit sequence while it closes the windows; CancelClose
    // receives it.
    static void SetApplicationQuitting(bool quitting);
    // Set while a quit the system asked for (a logout, a signal) closes the
    // windows: no one is there to answer, so a window that would ask at its
    // close closes as its answer that runs nothing does.
    static void SetQuitUnattended(bool unattended);
    static bool QuitUnattended();

    // Control size checks of the opening window and pane: a debug-log line
    // for each control whose height is not the standard height of its kind,
    // in debugging mode only.
    static void AdjustControlHeightForWin32QVR(QWidget *control);
    static void DebugCheckControlHeightsMacQVR(QWidget *control);

signals:
    // Emitted with the PositioningComplete event, for the window's owner.
    void positioningComplete();
    // Emitted when the window has closed (its Close event has run).
    void windowClosed();

protected:
    // The events raised to the subclass.
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void Open() {}
    virtual void Moved() {}
    virtual void Restore() {}
    virtual void EnableMenuItems() {}
    virtual void Maximize() {}
    virtual void Close() {}
    virtual void Resized() {}
    virtual void PositioningCompleteEvent() {}
    virtual void Paint(QPainter &g) { Q_UNUSED(g) }
    // True keeps the window open.
    virtual bool CancelClose(bool appQuitting)
    {
        Q_UNUSED(appQuitting)
        return false;
    }

    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class TimerWindowResizeWait;

    void ActivateDeactivate();
    void FixTopLeftQVR(UniversalExtension::WindowDimensionsQVR &dims) const;
    void FixWidthHeightQVR(UniversalExtension::WindowDimensionsQVR &dims);
    void HideFloatingWindows();
    // Makes the window a window-modal sheet of parent's window, placed over it.
    void AttachAsSheet(QWidget *parent);
    void showAndWaitUntilClosed();
    void RunCloseSteps();
    // Resizes the window, also while it is not resizable.
    void SetSize(QSize size);
    void SetWindowFlagKeepingShown(Qt::WindowType flag, bool on);

    bool m_open = false;
    bool m_resizable = true;
    QSize m_minimumWhileFixed;
    QSize m_maximumWhileFixed;
    qint32 m_animationBehavior = 0;
    FolderItem m_associatedFile;
    QList<QPointer<QWidget>> m_hiddenWindows;
    TimerWindowResizeWait *m_tmrWindowResizeWait = nullptr;
    TimerWindowResizeRefresh *m_tmrWindowResizeRefresh = nullptr;
};
