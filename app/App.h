#pragma once

#include "app/StartupOptionsQVR.h"

#include <QApplication>
#include <QString>
#include <QThread>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

class QMenuBar;

// The program's application object: its open event runs start-up, it holds
// the application-level menu commands and their enabling, the quit path,
// and sends every exception that no handler caught to the crash reporter.
class App : public QApplication
{
    Q_OBJECT
public:
    App(int &argc, char **argv);
    ~App() override;

    // The one application object.
    static App *Instance();

    // Raises the open event from the event loop, once it runs.
    void Launch();

    // The start-up driver.
    virtual void Event_Open();
    // The application's part of a menu-enabling pass.
    void Event_EnableMenuItems(QMenuBar *bar);
    // The last step of start-up: the main window opens.
    virtual void EventLoadedPrefs();
    // Closes every window, last to first, then saves the preferences.
    virtual void PerformAlmostQuit();

    // Brings the main window forward, or makes one at its saved place.
    void ShowMainWindow();
    // Ends a failed start-up: shows and logs the text unless it is empty,
    // then quits with status 1.
    void AppInitFailed(const QString &message);
    // The quit path, once: the windows close, the preferences are saved and
    // the event loop ends with the status. Later calls do nothing. Asked for
    // while a handler runs a batch or a load, it waits until that handler
    // has ended.
    void Quit(int status);
    // The quit path as the system asks for it (SIGTERM, SIGHUP, SIGINT): as
    // Quit, but no one is there to answer, so no window asks a question:
    // each closes as its answer that runs nothing does.
    void QuitUnattended(int status);
    bool IsQuitting() const { return m_quitting; }

    // Reports an exception no handler caught to the crash reporter, then
    // ends the process at once with status 1.
    [[noreturn]] void Event_UnhandledException(const std::exception_ptr &exception);

    // What ends the event loop after the quit path (tests record it); by
    // default QCoreApplication::exit. Setting it arms the quit path again.
    using Exit = std::function<void(int status)>;
    void SetExit(Exit exit);

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    // The main window made at start-up (or by Window > Main Window) has
    // reached its place and shows.
    void mainWindowShown(QWidget *window);

private:
    void RegisterMenuHandlers();
    void RunQuit(int status, bool unattended);
    void OperatingSystemCheck(bool &goOn);

    Exit m_exit;
    bool m_quitting = false;
    // Reads the system's fonts while start-up goes on.
    std::unique_ptr<QThread> m_fontReading;
};
