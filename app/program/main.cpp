#include "app/App.h"
#include "app/QuitSignals.h"
#include "app/Screenshot.h"
#include "app/StartupServices.h"
#include "common/net/NetworkThread.h"
#include "platform/core/SystemRoot.h"
#include "setup/InitialSetup.h"
#include "setup/wndInitialSetup.h"
#include "shell/CoreApplicationMsgBox.h"

#include <QEvent>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

const char Usage[] = "Usage: Ferrolin [--non-interactive] [--screenshot WINDOW[/PANE] FILE.png]\n"
                     "  --non-interactive   messages go to standard error and count as dismissed\n"
                     "  --screenshot        writes a picture of main, preferences, about, warning or\n"
                     "                      setup (the first-run assistant, setup/2 its page 2)\n"
                     "                      (a pane by its toolbar name: main/users, preferences/debug)\n"
                     "                      and quits (implies --non-interactive)\n"
                     "  --say-first-paint   says \"first-paint\" once the main window has painted\n"
                     "                      (\"setup-paint\" once the first-run assistant has)\n"
                     "  --quit-at-first-paint  says \"first-paint\" once the main window has painted, quits\n";

void writeMessagesToStandardError()
{
    CoreApplication::SetMessageSink([](const QString &header, const QString &description) {
        QTextStream err(stderr);
        err << header << Qt::endl;
        if (!description.isEmpty())
            err << Qt::endl << description << Qt::endl;
    });
}

// Writes "first-paint" to standard output once the main window has painted,
// then, when asked to, quits through the quit path (the start-up benchmark).
class FirstPaintLine : public QObject
{
public:
    FirstPaintLine(QObject *parent, bool quit) : QObject(parent), m_quit(quit) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTextStream(stdout) << "first-paint" << Qt::endl;
            if (m_quit)
                QTimer::singleShot(0, App::Instance(), [] { App::Instance()->Quit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const bool m_quit;
    bool m_seen = false;
};

// Writes "setup-paint" to standard output once the first-run assistant has
// painted.
class SetupPaintLine : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<wndInitialSetup *>(watched)) {
            QTextStream(stdout) << "setup-paint" << Qt::endl;
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }
};

// A picture of a window or page that does not exist ends the run before the
// application is made, so also where no display can be opened.
bool screenshotTargetExists(int argc, char *argv[])
{
    for (int index = 1; index + 2 < argc; ++index) {
        if (qstrcmp(argv[index], "--screenshot") != 0)
            continue;
        QString error;
        if (Screenshot::CheckTarget(QString::fromLocal8Bit(argv[index + 1]), &error))
            return true;
        QTextStream(stderr) << "Ferrolin: " << error << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!screenshotTargetExists(argc, argv))
        return 2;
    App app(argc, argv);
    QStringList arguments = App::arguments().mid(1);
    QTextStream err(stderr);
    bool interactive = true;
    bool sayFirstPaint = false;
    bool quitAtFirstPaint = false;
    QString shotTarget, shotFile;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QLatin1String("--non-interactive")) {
            interactive = false;
        } else if (argument == QLatin1String("--say-first-paint")) {
            sayFirstPaint = true;
        } else if (argument == QLatin1String("--quit-at-first-paint")) {
            sayFirstPaint = quitAtFirstPaint = true;
        } else if (argument == QLatin1String("--screenshot") && arguments.size() >= 2) {
            shotTarget = arguments.takeFirst();
            shotFile = arguments.takeFirst();
            interactive = false;
        } else {
            err << Usage;
            return argument == QLatin1String("--help") ? 0 : 2;
        }
    }
    QString error;
    if (!SystemRoot::seed(&error)) {
        err << "Ferrolin: " << error << Qt::endl;
        return 1;
    }
    if (!interactive)
        writeMessagesToStandardError();
    if (!shotTarget.isEmpty())
        Screenshot::Arrange(app, shotTarget, shotFile);
    if (sayFirstPaint) {
        QObject::connect(&app, &App::mainWindowShown, &app, [&app, quitAtFirstPaint](QWidget *window) {
            window->installEventFilter(new FirstPaintLine(&app, quitAtFirstPaint));
        });
        app.installEventFilter(new SetupPaintLine(&app));
    }
    // The system's request to end (a logout, a shutdown) takes the quit path
    // as the menu's Quit does: the windows' state and the preferences are
    // kept; no window asks, as no one is there to answer.
    QuitSignals::Install(&app, [&app] { app.QuitUnattended(0); });
    StartupServices::RunSetupAssistant = InitialSetup::RunAssistant;
    app.Launch();
    const int status = App::exec();
    // A call into a library that the quit's wait did not see end still runs
    // on the network thread: the process ends without taking down what it uses.
    if (!NetworkThread::Ended()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
