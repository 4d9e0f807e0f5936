#include "app/Screenshot.h"

#include "app/App.h"
#include "app/windows/CoreApplicationWindows.h"
#include "app/windows/wndAbout.h"
#include "app/windows/wndMain.h"
#include "app/windows/wndPreferences.h"
#include "app/wndSuggestUpgrade.h"
#include "kit/window/WindowOrder.h"
#include "setup/wndInitialSetup.h"
#include "updates/CoreApplicationUpdates.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

namespace {

// Time for the pane switch to end and the window to paint.
constexpr int SettleMilliseconds = 700;
// The longest a run waits for the start-up's requests before it quits. Each
// request ends on its own time-out; this only bounds a hang, so a slow
// machine or server still gets its answer stored.
constexpr int RequestWaitMilliseconds = 120000;

const QStringList Windows = {QStringLiteral("main"), QStringLiteral("preferences"), QStringLiteral("about"),
                             QStringLiteral("warning"), QStringLiteral("setup")};
const QString SetupWindow = QStringLiteral("setup");
// The first-run assistant's pages, from 0.
constexpr int SetupPages = 4;

template <class T> T *frontWindow()
{
    for (QWidget *window : WindowOrder::Windows()) {
        if (auto *found = qobject_cast<T *>(window); found && !found->ClosedForSureQVR)
            return found;
    }
    return nullptr;
}

// Presses the toolbar item "btn<pane>"; false when the toolbar has none.
bool pressPane(WindowQVR *window, const QString &pane)
{
    CrossToolbarQVR *toolbar = window ? window->GetToolbarQVR() : nullptr;
    if (!toolbar)
        return false;
    const QString wanted = QStringLiteral("btn") + pane;
    for (const CrossToolbarItemQVR &item : toolbar->Items()) {
        if (item.Identifier.compare(wanted, Qt::CaseInsensitive) == 0) {
            toolbar->ButtonPressed(item.Identifier);
            return true;
        }
    }
    return false;
}

WindowQVR *openTarget(const QString &window)
{
    if (window == QLatin1String("main"))
        return frontWindow<wndMain>();
    if (window == QLatin1String("preferences")) {
        CoreApplication::ShowPreferencesWindow(false);
        return frontWindow<wndPreferences>();
    }
    if (window == QLatin1String("about")) {
        CoreApplication::ShowAboutWindow(false);
        return frontWindow<wndAbout>();
    }
    auto *warning = new wndSuggestUpgrade;
    warning->setWindowModality(Qt::NonModal);
    warning->Show(true);
    return warning;
}

bool requestRuns()
{
    return (CoreApplication::xUpdateChecker && CoreApplication::xUpdateChecker->IsConnected()) ||
           (CoreApplication::xWebNoticeChecker && CoreApplication::xWebNoticeChecker->IsConnected());
}

// Quits once the start-up's update check and notice poll have been answered
// or have failed, so that what they store is
// in the state saved at the quit.
void quitAfterRequests(App &app)
{
    auto *poll = new QTimer(&app);
    poll->setInterval(20);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, &app, [&app, poll, waited] {
        if (requestRuns() && !waited.hasExpired(RequestWaitMilliseconds))
            return;
        poll->stop();
        app.Quit(0);
    });
    poll->start();
}

void fail(App &app, const QString &reason)
{
    QTextStream(stderr) << "Ferrolin: " << reason << Qt::endl;
    app.Quit(2);
}

void take(App &app, const QString &target, const QString &file)
{
    const QString window = target.section(QLatin1Char('/'), 0, 0);
    const QString pane = target.section(QLatin1Char('/'), 1);
    WindowQVR *shown = openTarget(window);
    if (!shown)
        return fail(app, QStringLiteral("The window \"%1\" did not open.").arg(window));
    if (!pane.isEmpty() && !pressPane(shown, pane))
        return fail(app, QStringLiteral("The window \"%1\" has no pane \"%2\".").arg(window, pane));
    QPointer<WindowQVR> guarded(shown);
    QTimer::singleShot(SettleMilliseconds, &app, [&app, guarded, file] {
        if (!guarded)
            return fail(app, QStringLiteral("The window closed before its picture was taken."));
        if (!guarded->grab().save(file, "PNG"))
            return fail(app, QStringLiteral("Could not write \"%1\".").arg(file));
        quitAfterRequests(app);
    });
}

// The first-run assistant, on the page given as its pane, once start-up
// shows it. Its picture taken, the assistant goes without storing anything,
// so start-up ends as after an unfinished setup (status 1). A main window
// shown first means that setup was completed before.
void arrangeSetup(App &app, int page, const QString &file)
{
    auto *watch = new QTimer(&app);
    watch->setInterval(50);
    QObject::connect(watch, &QTimer::timeout, &app, [&app, watch, file, page] {
        wndInitialSetup *assistant = frontWindow<wndInitialSetup>();
        if (!assistant || !assistant->isVisible())
            return;
        watch->stop();
        assistant->ChangePane(page);
        QPointer<wndInitialSetup> guarded(assistant);
        QTimer::singleShot(SettleMilliseconds, &app, [&app, guarded, file] {
            if (!guarded)
                return fail(app, QStringLiteral("The window closed before its picture was taken."));
            if (!guarded->grab().save(file, "PNG"))
                QTextStream(stderr) << "Ferrolin: Could not write \"" << file << "\"." << Qt::endl;
            delete guarded.data();
        });
    });
    watch->start();
    QObject::connect(&app, &App::mainWindowShown, &app, [&app, watch] {
        watch->stop();
        fail(app, QStringLiteral("The setup assistant did not open: setup was completed before."));
    });
}

// The assistant's page named by the target's pane: 0 when none is named,
// -1 when the assistant has no such page.
int setupPage(const QString &target)
{
    const QString pane = target.section(QLatin1Char('/'), 1);
    if (pane.isEmpty())
        return 0;
    bool ok = false;
    const int page = pane.toInt(&ok);
    return ok && page >= 0 && page < SetupPages ? page : -1;
}

} // namespace

namespace Screenshot {

bool CheckTarget(const QString &target, QString *error)
{
    const QString window = target.section(QLatin1Char('/'), 0, 0);
    if (!Windows.contains(window)) {
        *error = QStringLiteral("Unknown window \"%1\": use main, preferences, about, warning or setup.").arg(target);
        return false;
    }
    if (window == SetupWindow && setupPage(target) < 0) {
        *error = QStringLiteral("The setup assistant has no page \"%1\": its pages are 0 to %2.")
                     .arg(target.section(QLatin1Char('/'), 1))
                     .arg(SetupPages - 1);
        return false;
    }
    return true;
}

void Arrange(App &app, const QString &target, const QString &file)
{
    if (target.section(QLatin1Char('/'), 0, 0) == SetupWindow) {
        arrangeSetup(app, setupPage(target), file);
        return;
    }
    QObject::connect(&app, &App::mainWindowShown, &app, [&app, target, file] {
        QTimer::singleShot(SettleMilliseconds, &app, [&app, target, file] { take(app, target, file); });
    });
}

} // namespace Screenshot
