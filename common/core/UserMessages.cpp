/*
 * Sends user messages to the installed presenter, or to a standard-error printer when none is
 * installed, and always calls it on the application's thread. The presenter is looked up when the
 * call runs, so a queued message reaches whichever presenter is installed by then.
 */
#include "common/core/UserMessages.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {

class StandardErrorPresenter : public UserMessages::Presenter
{
public:
    void showPlain(const QString &text) override { print(text); }
    void showMessage(const QString &header, const QString &description) override
    {
        print(header + QLatin1String("\n\n") + description);
    }

private:
    static void print(const QString &text)
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        // Flushed at once so each message shows even if the process ends right after.
        std::fflush(stderr);
    }
};

UserMessages::Presenter *&installed()
{
    static UserMessages::Presenter *presenter = nullptr;
    return presenter;
}

UserMessages::Presenter &current()
{
    static StandardErrorPresenter fallback;
    return installed() ? *installed() : fallback;
}

// Runs show on the application's thread: at once there, queued from any
// other thread (whose caller then goes on without waiting).
template <class Show> void onMainThread(Show show)
{
    QCoreApplication *application = QCoreApplication::instance();
    // Without an application object there is no thread to queue on, so the message is shown on the
    // calling thread.
    if (!application || QThread::currentThread() == application->thread())
        show();
    else
        QMetaObject::invokeMethod(application, show, Qt::QueuedConnection);
}

} // namespace

namespace UserMessages {

void setPresenter(Presenter *presenter)
{
    installed() = presenter;
}

void ShowPlain(const QString &text)
{
    // The text is captured by copy, because a queued call outlives the caller's argument.
    onMainThread([text] { current().showPlain(text); });
}

void ShowMessage(const QString &header, const QString &description)
{
    onMainThread([header, description] { current().showMessage(header, description); });
}

} // namespace UserMessages
