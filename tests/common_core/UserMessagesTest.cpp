/*
 * Checks that UserMessages hands messages to the installed Presenter on the main thread. A call
 * from a worker thread is queued and shown only once the main event loop runs, while a call made
 * on the main thread is shown at once.
 */
#include "common/core/UserMessages.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Notes each message with the thread it was shown on.
class ThreadNoting : public UserMessages::Presenter
{
public:
    void showPlain(const QString &text) override { shown.append({text, QThread::currentThread()}); }
    void showMessage(const QString &header, const QString &description) override
    {
        shown.append({header + QLatin1Char('|') + description, QThread::currentThread()});
    }
    QList<QPair<QString, QThread *>> shown;
};

} // namespace

TEST(UserMessages, AMessageFromAWorkerThreadIsShownOnTheMainThread)
{
    ThreadNoting presenter;
    UserMessages::setPresenter(&presenter);
    QThread *worker =
        QThread::create([] { UserMessages::ShowMessage(QStringLiteral("Header"), QStringLiteral("Text")); });
    worker->start();
    worker->wait();
    EXPECT_TRUE(presenter.shown.isEmpty()) << "queued, not shown on the worker";
    // qWaitFor runs the main event loop, and that delivers the queued message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !presenter.shown.isEmpty(); }, 30000));
    UserMessages::ShowPlain(QStringLiteral("at once"));
    // Cleared before the local presenter is destroyed, so no pointer to it remains installed.
    UserMessages::setPresenter(nullptr);
    delete worker;
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown[0].first, QStringLiteral("Header|Text"));
    EXPECT_EQ(presenter.shown[0].second, QCoreApplication::instance()->thread());
    EXPECT_EQ(presenter.shown[1].first, QStringLiteral("at once"));
}
