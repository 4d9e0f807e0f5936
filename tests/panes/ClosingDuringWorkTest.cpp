// Closing the main window through the window system while a handler of it
// runs a batch or a load that turns the event loop: the close waits until
// the handler has ended, then the window closes.

#include "tests/panes/GroupsFixture.h"

#include "panes/lists/ccSharePoints.h"
#include "panes/lists/ccUsers.h"
#include "panes/share_editor/ccShareDetails.h"
#include "tests/support/ScriptedBundle.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <functional>

namespace {

const QString SharedFolder = QStringLiteral("Shared Folder");

int dscl(const QStringList &arguments)
{
    QProcess process;
    process.start(Bundle::path(QStringLiteral("Platform/bin/dscl")), arguments);
    process.waitForFinished();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A bundle with the stand-in tools, whose dscl, once the file "armed"
// exists, writes "started" and waits until "released" exists (30 s at most,
// which only bounds a hang) before it runs.
class HeldDscl : public ScriptedBundle
{
public:
    HeldDscl()
    {
        const QDir real(Bundle::path(QStringLiteral("Platform/bin")));
        for (const QString &tool : real.entryList(QDir::Files)) {
            const QByteArray hold = tool == QLatin1String("dscl")
                                        ? "if [ -e '" + file("armed") + "' ] && [ ! -e '" + file("released") +
                                              "' ]; then\n  : > '" + file("started") + "'\n  n=0\n  while [ ! -e '" +
                                              file("released") +
                                              "' ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\nfi\n"
                                        : QByteArray();
            addTool(tool, hold + "exec '" + real.filePath(tool).toUtf8() + "' \"$@\"");
        }
    }

    QByteArray file(const char *name) const { return (root() + QLatin1Char('/') + QLatin1String(name)).toUtf8(); }
    bool exists(const char *name) const { return QFile::exists(QString::fromUtf8(file(name))); }
    void touch(const char *name) const { QFile(QString::fromUtf8(file(name))).open(QIODevice::WriteOnly); }
};

// Counts the close requests that reach the widget.
class CloseCounter : public QObject
{
public:
    explicit CloseCounter(QWidget *widget) { widget->installEventFilter(this); }
    int closes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        closes += event->type() == QEvent::Close ? 1 : 0;
        return false;
    }
};

class ClosingDuringWorkTest : public GroupsFixture
{
protected:
    // Runs the work with dscl held at its first run until the window system
    // has asked the main window to close. The request is delivered at once,
    // as the Mac's window system delivers a click on the close box.
    void closeDuring(const std::function<void()> &work)
    {
        HeldDscl bundle;
        const CloseCounter requests(window);
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!bundle.exists("started") || bundle.exists("released"))
                return;
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                window->windowHandle());
            bundle.touch("released");
        });
        timer.start();
        {
            const BundleOverride inBundle(bundle.root());
            bundle.touch("armed");
            work();
        }
        timer.stop();
        EXPECT_EQ(requests.closes, 1) << "the close was asked for while the work ran";
    }

    // The window, still open when the work has ended, closes after it.
    void expectClosedAfterwards()
    {
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->ClosedForSureQVR);
        EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 30000));
    }
};

} // namespace

TEST_F(ClosingDuringWorkTest, AShareSaveEndsThenTheWindowCloses)
{
    const QString folder = system.path(QStringLiteral("/Users/Shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(
        dscl({QStringLiteral("localhost"), QStringLiteral("-create"),
              QStringLiteral("/Local/Default/SharePoints/") + SharedFolder, QStringLiteral("directory_path"), folder}),
        0);
    window->ChangeTitle(0, false, false);
    ccSharePoints *shares = window->ccSharePoints1();
    shares->LoadShareList(SharedFolder);
    TextFieldUndo *name = shares->myShareDetails()->txtShareNameMacintosh();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Team Files"));

    closeDuring(
        [&] { QTest::mouseClick(shares->myShareDetails()->btnSaveSharePoint(), Qt::LeftButton, {}, QPoint(5, 5)); });

    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    QList<SharePointQVR> stored;
    ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(stored));
    const auto saved = std::find_if(stored.cbegin(), stored.cend(),
                                    [](const SharePointQVR &share) { return share.RecordName == SharedFolder; });
    ASSERT_NE(saved, stored.cend());
    EXPECT_EQ(saved->AFPName, QStringLiteral("Team Files"));
    expectClosedAfterwards();
}

TEST_F(ClosingDuringWorkTest, AGroupSaveEndsThenTheWindowCloses)
{
    window->ChangeTitle(2, false, false);
    clickGroup(QStringLiteral("Staff"));
    editor()->txtRealName()->selectAll();
    QTest::keyClicks(editor()->txtRealName(), QStringLiteral("Crew"));

    closeDuring([&] { QTest::mouseClick(editor()->btnSaveUser(), Qt::LeftButton); });

    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("staff")).RealName, QStringLiteral("Crew"));
    expectClosedAfterwards();
}

TEST_F(ClosingDuringWorkTest, ALoadEndsThenTheWindowCloses)
{
    ccUsers *users = window->ccUserSettings1();
    users->lstUsers()->DeleteAllRows();

    closeDuring([&] { users->LoadUserList(QString()); });

    EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(users->lstUsers()->ListCount(), 0);
    expectClosedAfterwards();
}
