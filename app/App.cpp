/*
 * Runs the application object's life from construction to quit. The constructor sets the style,
 * the terminate handler and the force-quit callback, and starts reading fonts and pictures in the
 * background. Launch queues Event_Open, which loads the essentials, sets the View menu's icons and
 * runs the start-up checks before Startup::Finalize opens the main window through
 * EventLoadedPrefs. Every quit goes through RunQuit, which the m_quitting flag lets run once:
 * PerformAlmostQuit closes the windows and saves, then m_exit or QCoreApplication::exit ends the
 * loop. The aboutToQuit handler shares that flag, so a quit the framework begins also closes and
 * saves.
 */
#include "app/App.h"

#include "app/BuildInfo.h"
#include "app/Startup.h"
#include "app/windows/CoreApplicationWindows.h"
#include "app/windows/wndMain.h"
#include "bugreport/BugReporter.h"
#include "common/core/DebugLog.h"
#include "common/core/GlobalMethods.h"
#include "common/net/ServerAddress.h"
#include "common/pictures/BundlePictures.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/GlobalMethodsDebugging.h"
#include "common/prefs/PreferenceKeys.h"
#include "common/prefs/WindowPrefs.h"
#include "kit/CheckedMenuItemStyle.h"
#include "kit/UrlOpener.h"
#include "kit/window/WindowOrder.h"
#include "kit/window/WindowQVR.h"
#include "records/EventLoopYield.h"
#include "shell/CoreApplicationMenus.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/CoreApplicationWindowMenu.h"
#include "shell/ShellServicesInstall.h"
#include "shell/menuMain.h"
#include "updates/CoreApplicationUpdates.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <exception>

namespace {

// Installed as the std::terminate handler. It passes the current exception to the application
// object if one exists, then std::_Exit ends the process with status 1 without running atexit
// handlers or static destructors.
[[noreturn]] void terminateWithReport()
{
    if (App *app = App::Instance())
        app->Event_UnhandledException(std::current_exception());
    std::_Exit(1);
}

// The program's windows, frontmost first; those never shown yet (a main
// window waiting for its place) come last.
QList<QWidget *> programWindows()
{
    QList<QWidget *> windows = WindowOrder::Windows();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Only WindowQVR windows are added here, so plain Qt top-level widgets never appear in
        // this list; PerformAlmostQuit gathers the visible ones itself.
        if (!windows.contains(window) && qobject_cast<WindowQVR *>(window))
            windows.append(window);
    }
    return windows;
}

wndMain *openMainWindow()
{
    for (QWidget *window : programWindows()) {
        auto *main = qobject_cast<wndMain *>(window);
        // A wndMain already closed for good is passed over, so a closing main window never counts
        // as the open one.
        if (main && !main->ClosedForSureQVR)
            return main;
    }
    return nullptr;
}

// The View menu's pane icons, in this order.
constexpr std::pair<const char *, const char *> ViewIcons[] = {
    {"ViewWindowsFileSharingSetup", "picIconSMB"},
    {"ViewAppleFileSharingSetup", "picIconAFP"},
    {"ViewUsers", "picIconUser"},
    {"ViewGroups", "picIconGroup"},
    {"ViewSharePoints", "picIconSharePoints"},
};

} // namespace

App::App(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Ferrolin"));
    setApplicationVersion(BuildInfo::Version());
    // The style chosen for the program (Qt's default unless one is asked
    // for), with check marks on checked menu items that carry a picture.
    setStyle(new CheckedMenuItemStyle(style()->name()));
    // Closing the last window must not end the loop by itself. Quitting goes through Quit, which
    // closes the windows and saves the preferences first.
    setQuitOnLastWindowClosed(false);
    std::set_terminate(terminateWithReport);
    // GlobalMethods::ForceQuit, which AppInitFailed calls, lands here as Quit(1). The destructor
    // clears it so no call reaches a destroyed App.
    GlobalMethods::SetForceQuit([this] { Quit(1); });
    // The session's end, or a quit asked of the framework, runs the quit
    // path too.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        // RunQuit sets m_quitting before it exits the loop, so this handler then sees the flag and
        // does not close and save a second time.
        if (!m_quitting) {
            m_quitting = true;
            PerformAlmostQuit();
        }
    });
    RegisterMenuHandlers();
    // The first text laid out would otherwise wait on the main thread for
    // the font database, most of the time before the main window shows.
    m_fontReading.reset(QThread::create([] { QFontDatabase::families(); }));
    // m_fontReading owns the thread, and the destructor joins it.
    m_fontReading->start();
    // The toolbar pictures and the View icons are read ahead together, so the SetIcon calls in
    // Event_Open and the toolbar find them read. The destructor waits for this with
    // FinishReadingAhead.
    QStringList pictures = wndMain::ToolbarPictureNames();
    for (const auto &[item, picture] : ViewIcons)
        pictures.append(QLatin1String(picture));
    BundlePictures::ReadAhead(pictures);
}

App::~App()
{
    // Waits for the font thread, because Qt treats destroying a QThread that is still running as a
    // fatal error.
    m_fontReading->wait();
    BundlePictures::FinishReadingAhead();
    GlobalMethods::SetForceQuit(nullptr);
}

App *App::Instance()
{
    // Null before the object is built, after it is destroyed, or when the application object is
    // not an App; terminateWithReport checks for this.
    return qobject_cast<App *>(QCoreApplication::instance());
}

void App::Launch()
{
    // A zero-time single shot runs Event_Open only once exec() has started the event loop.
    QTimer::singleShot(0, this, &App::Event_Open);
}

void App::RegisterMenuHandlers()
{
    menuMain &menus = menuMain::Instance();
    const auto handle = [&menus](const char *name, std::function<void()> command) {
        // Each command is wrapped in the handler shape menuMain takes. The triggering action is
        // ignored, and the handler always returns true.
        menus.SetHandler(QLatin1String(name), [command](QAction *) {
            command();
            return true;
        });
    };
    // File > Quit and closing the main window both call Quit(0); RunQuit ignores a second request
    // while a quit is under way.
    handle("FileQuit", [this] { Quit(0); });
    handle("EditPreferences", [] { CoreApplication::ShowPreferencesWindow(false); });
    handle("HelpAbout", [] { CoreApplication::ShowAboutWindow(false); });
    handle("HelpCheckforUpdates", [] { CoreApplication::ShowCheckForUpdates(true); });
    handle("HelpHelp", [] { UrlOpener::Open(QUrl(ServerAddress::BaseURL() + QStringLiteral("/index.php/Ferrolin"))); });
    handle("WindowMainWindow", [this] { ShowMainWindow(); });
    handle("HelpReportaBug", [] { BugReporter::ShowInteractiveBugReporter(true, 0, QString()); });
    menus.SetApplicationEnabler([this](QMenuBar *bar) { Event_EnableMenuItems(bar); });
}

void App::Event_Open()
{
    StartupOptionsQVR options;
    options.CheckInventory = true;
    options.FirstTimeSetupAllowed = true;
    options.HasOnlineHelp = true;
    options.QuickTimeRequired = false;
    options.UpdateCheckingAllowed = true;
    options.WebNoticeCheckingAllowed = true;
    CoreApplication::InstallShellServices();
    // The Startup steps show their own messages, so the message here is empty and AppInitFailed
    // only force-quits with status 1.
    if (!Startup::LoadEssentials(options)) {
        AppInitFailed(QString());
        return;
    }
    for (const auto &[item, picture] : ViewIcons)
        menuMain::Instance().SetIcon(QLatin1String(item), BundlePictures::pair(QLatin1String(picture)));
    if (!Startup::StandardInitialize()) {
        AppInitFailed(QString());
        return;
    }
    // goOn stays true when the system is accepted or when debugging only warns. It turns false
    // only after AppInitFailed has started the forced quit.
    bool goOn = true;
    OperatingSystemCheck(goOn);
    // A quit while its message was shown ends start-up there.
    if (goOn && !m_quitting)
        Startup::Finalize();
}

void App::OperatingSystemCheck(bool &goOn)
{
    if (GlobalMethods::IsAtleastOSButNot(0x1060, 0x1100))
        return;
    const QString text =
        QStringLiteral("Ferrolin ") + applicationVersion() +
        QStringLiteral(" requires Mac OS X 10.6 through Mac OS X 10.9 and it appears you are using a different "
                       "operating system.\n\nPlease check our web site for a version of Ferrolin that is available "
                       "for your operating system.\n\n") +
        ServerAddress::BaseURL() + QLatin1Char('/');
    // With debugging enabled, the text is only shown and start-up goes on.
    if (GlobalMethods::DebuggingEnabledQVR()) {
        CoreApplication::MsgBoxQVR(text, false, true, false, nullptr);
        return;
    }
    goOn = false;
    AppInitFailed(text);
}

void App::Event_EnableMenuItems(QMenuBar *bar)
{
    for (const char *name : {"FileQuit", "EditPreferences"}) {
        if (QAction *item = menuMain::FindItem(bar, QLatin1String(name)))
            item->setEnabled(true);
    }
    if (QAction *main = menuMain::FindItem(bar, QStringLiteral("WindowMainWindow"))) {
        main->setCheckable(true);
        main->setEnabled(true);
        // The Main Window item is checked exactly while openMainWindow finds an open main window.
        main->setChecked(openMainWindow() != nullptr);
    }
    CoreApplication::CreateWindowMenuEnable(bar);
    CoreApplication::EnableGlobalMenuItems(bar);
}

void App::EventLoadedPrefs()
{
    ShowMainWindow();
}

void App::ShowMainWindow()
{
    if (wndMain *main = openMainWindow()) {
        // A main window still being positioned is left alone until positioning ends. Otherwise it
        // is restored from minimized and brought forward.
        if (!main->PositionWindow_Waiting4Resize) {
            if (main->isMinimized())
                main->showNormal();
            main->Show(true);
        }
        return;
    }
    const WindowPrefs state = CoreApplication::GetPrefsWindowValue(PreferenceKeys::WindowMain);
    auto *main = new wndMain;
    // Closing the main window quits the program (there is no menu bar
    // without it).
    connect(main, &WindowQVR::windowClosed, this, [this] { Quit(0); });
    connect(main, &WindowQVR::positioningComplete, this, [this, main] { emit mainWindowShown(main); });
    main->ToolbarInitialize();
    // The new window stays flagged as waiting while PositionWindowStrQVR places it at the saved
    // Top and Left. positioningComplete then emits mainWindowShown.
    main->PositionWindow_Waiting4Resize = true;
    main->PositionWindowStrQVR(state.Top, state.Left, QString(), QString());
}

void App::PerformAlmostQuit()
{
    // The quitting flag is set only for the duration of the closing and reset afterwards, because
    // SetExit can arm the quit path again.
    WindowQVR::SetApplicationQuitting(true);
    // QPointer entries become null when closing one window deletes another, so the loop below
    // skips them instead of touching a deleted widget.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : programWindows())
        windows.append(window);
    // Visible top-level widgets outside programWindows are appended last, so the reversed loop
    // closes them first. With [A front, B, M never shown, X other], closing runs X, M, B, A.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !windows.contains(window))
            windows.append(window);
    }
    // Last to first; a window that closing another took along is skipped.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *window = *it;
        if (!window)
            continue;
        auto *base = qobject_cast<WindowQVR *>(window);
        if (base && base->ClosedForSureQVR)
            continue;
        window->close();
        // close() can be refused by the window. If the WindowQVR still exists and is not closed
        // for good, its modified flag is cleared and close is asked again.
        if (base && *it && !base->ClosedForSureQVR) {
            base->setWindowModified(false);
            base->close();
        }
    }
    WindowQVR::SetApplicationQuitting(false);
    // Saved after the windows close, so state they write while closing is included.
    CorePreferences::Save();
}

void App::Quit(int status)
{
    RunQuit(status, false);
}

void App::QuitUnattended(int status)
{
    RunQuit(status, true);
}

void App::RunQuit(int status, bool unattended)
{
    if (m_quitting)
        return;
    // Asked for while a handler below has turned the event loop (a batch,
    // a load), the quit waits until that handler has ended.
    if (EventLoopYield::turning()) {
        // The retry enters RunQuit again, which checks m_quitting and turning() anew.
        EventLoopYield::afterHandler(this, [this, status, unattended] { RunQuit(status, unattended); });
        return;
    }
    // Set before PerformAlmostQuit, so the aboutToQuit handler and the quitMeanwhile checks in
    // start-up see the quit under way.
    m_quitting = true;
    // The unattended mode holds only while the windows close.
    WindowQVR::SetQuitUnattended(unattended);
    PerformAlmostQuit();
    WindowQVR::SetQuitUnattended(false);
    if (m_exit)
        m_exit(status);
    else
        QCoreApplication::exit(status);
}

void App::AppInitFailed(const QString &message)
{
    // An empty message, as Event_Open passes, is neither logged nor shown.
    if (!message.isEmpty()) {
        DebugLog::write(message);
        CoreApplication::MsgBoxQVR(message, false, true, false, nullptr);
    }
    GlobalMethods::ForceQuit();
}

void App::Event_UnhandledException(const std::exception_ptr &exception)
{
    BugReporter::HandleUncaughtException(exception);
}

void App::SetExit(Exit exit)
{
    m_exit = std::move(exit);
    // Clearing the flag lets the quit path run again with the new exit, for example after an
    // earlier quit in a test.
    m_quitting = false;
}

bool App::notify(QObject *receiver, QEvent *event)
{
    try {
        // An exception escaping any event handler is caught here. Event_UnhandledException is
        // declared noreturn, so no value is needed after the catch.
        return QApplication::notify(receiver, event);
    } catch (...) {
        Event_UnhandledException(std::current_exception());
    }
}
