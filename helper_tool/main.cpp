#include "helper_tool/App.h"
#include "helper_tool/HelperEnvironment.h"

#include <QCoreApplication>

#include <csignal>
#include <unistd.h>

// fl_task <URL-encoded command document>
int main(int argc, char *argv[])
{
    // A batch once started runs to its end (or its roll-back) whatever
    // becomes of the program that started it: the helper leaves its
    // caller's session, so that neither a hang-up nor a signal to the
    // caller's process group reaches it, and an answer written after the
    // caller has gone is lost without ending the helper.
    ::setsid();
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    QString error;
    if (!HelperEnvironment::prepare(&error))
        return App::Answer("Fatal Error: " + error.toUtf8(), App::Unhandled);
    App app;
    return app.Event_Run(QCoreApplication::arguments());
}
