// Closing the main window through the window system while a handler of it
// runs a batch or a load that turns the event loop: the close waits until
// the handler has ended (a message it shows answered), then the window
// closes.

#include "tests/panes/GroupsFixture.h"

#include "panes/lists/ccSharePoints.h"
#include "panes/lists/ccUsers.h"
#include "panes/share_editor/ccShareDetails.h"
#include "shell/MessagePresenter.h"
#include "shell/MsgBoxLabel.h"
#include "shell/MsgBoxWindowQVR.h"
#include "shell/ccMsgBox.h"
#include "tests/support/ScriptedBundle.h"
#include "tests/support/WhenShown.h"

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

// How the window system hands the close request over: at once, as the
// Mac's window system delivers a click on the close box, or queued with the
// person's other input, as an X11 window manager's request reaches Qt.
enum class Delivery { AtOnce, Queued };

class ClosingDuringWorkTest : public GroupsFixture
{
protected:
    // Runs the work with dscl held at its first run until the window system
    // has asked the main window to close.
    void closeDuring(const std::function<void()> &work, Delivery delivery = Delivery::AtOnce)
    {
        HeldDscl bundle;
        const CloseCounter requests(window);
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!bundle.exists("started") || bundle.exists("released"))
                return;
            if (delivery == Delivery::AtOnce)
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                    window->windowHandle());
            else
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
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
        EXPECT_TRUE(bundle.exists("released")) << "the close was asked for while the work ran";
        EXPECT_EQ(requests.closes, delivery == Delivery::AtOnce ? 1 : 0)
            << "only a close delivered at once reached the window while the work ran";
    }

    // The share point "Shared Folder" shown in the shares pane, its
    // Macintosh name edited to "Team Files".
    ccSharePoints *editedShare()
    {
        const QString folder = system.path(QStringLiteral("/Users/Shared"));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(dscl({QStringLiteral("localhost"), QStringLiteral("-create"),
                        QStringLiteral("/Local/Default/SharePoints/") + SharedFolder, QStringLiteral("directory_path"),
                        folder}),
                  0);
        window->ChangeTitle(0, false, false);
        ccSharePoints *shares = window->ccSharePoints1();
        shares->LoadShareList(SharedFolder);
        TextFieldUndo *name = shares->myShareDetails()->txtShareNameMacintosh();
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Team Files"));
        return shares;
    }

    // A share save that another writer's change meanwhile ends in the -105
    // message, answered as it is shown, the close asked for while it runs.
    void closeDuringASaveEndingInAMessage(Delivery delivery)
    {
        ccSharePoints *shares = editedShare();
        ASSERT_EQ(dscl({QStringLiteral("localhost"), QStringLiteral("-create"),
                        QStringLiteral("/Local/Default/SharePoints/") + SharedFolder, QStringLiteral("afp_name"),
                        QStringLiteral("Theirs")}),
                  0);
        MessagePresenter messageWindows;
        UserMessages::setPresenter(&messageWindows);
        QStringList answered;
        WhenShown<MsgBoxWindowQVR>([&](MsgBoxWindowQVR *message) {
            answered.append(message->ctnMsgBox()->lblHeader()->text());
            // What the window system queued meanwhile reaches the program
            // while the message shows, before a person can answer it.
            QWindowSystemInterface::flushWindowSystemEvents();
            EXPECT_FALSE(window.isNull() || window->ClosedForSureQVR) << "the window waits for the answer";
            message->ctnMsgBox()->btnDismiss()->click();
        });

        closeDuring(
            [&] { QTest::mouseClick(shares->myShareDetails()->btnSaveSharePoint(), Qt::LeftButton, {}, QPoint(5, 5)); },
            delivery);

        UserMessages::setPresenter(&recorder);
        EXPECT_EQ(answered, QStringList{QStringLiteral("Failed to save this share.")});
        QList<SharePointQVR> stored;
        ASSERT_TRUE(SharePointQVR::LoadShareArrayQVR(stored));
        const auto kept = std::find_if(stored.cbegin(), stored.cend(),
                                       [](const SharePointQVR &share) { return share.RecordName == SharedFolder; });
        ASSERT_NE(kept, stored.cend());
        EXPECT_EQ(kept->AFPName, QStringLiteral("Theirs")) << "the other writer's change stands";
        expectClosedAfterwards();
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
    ccSharePoints *shares = editedShare();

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

// The save ends in a message, shown in a message window of its own event
// loop, which blocks the main window: the close waits until the message is
// answered and the handler has ended, then takes effect.
TEST_F(ClosingDuringWorkTest, AShareSaveEndingInAMessageEndsThenTheWindowCloses)
{
    closeDuringASaveEndingInAMessage(Delivery::AtOnce);
}

// A close queued with the person's input reaches the window system's queue
// only once an event loop takes input again: the message's, where the main
// window is blocked.
TEST_F(ClosingDuringWorkTest, AQueuedCloseOutlastsTheMessageOfTheSave)
{
    closeDuringASaveEndingInAMessage(Delivery::Queued);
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
