/*
 * Checks the update and web notice requests the program sends, and the messages and window states
 * that go with them. SilentServer stands in for the program's server on the local host: it records
 * the request line of each request and never answers, so a check stays under way and a second one
 * can be tried against it. SparkleDouble takes the place of the loaded updater framework and
 * records each call as text. RequestsTest loads the preferences before each test, since these
 * tests call CoreApplication directly and not through start-up.
 */
#include "app/windows/wndPreferences.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FloodingServer.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>

namespace {

// The maker's web server on 127.0.0.1: it records each request line and
// never answers, so a request stays under way until the test ends it.
class SilentServer
{
public:
    SilentServer()
    {
        // With no port given, listen() lets the system choose a free port, which serverPort()
        // reports afterwards.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal can stand for several connections, so the loop drains them
            // all.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces or several at once, so bytes are gathered and
                    // each complete header block, ended by an empty line, is taken in turn.
                    m_pending += socket->readAll();
                    while (m_pending.contains("\r\n\r\n")) {
                        const qsizetype end = m_pending.indexOf("\r\n\r\n");
                        // Only the request line is kept: from "GET /a HTTP/1.1", CRLF, "Host: x",
                        // CRLF, CRLF it stores "GET /a HTTP/1.1" and removes the block through its
                        // four closing bytes.
                        lines.append(QString::fromLatin1(m_pending.left(m_pending.indexOf("\r\n"))));
                        m_pending.remove(0, end + 4);
                    }
                });
            }
        });
        // The program's requests are aimed here through this variable, so the server must be made
        // before the updater is configured; the tests read it back as the base URL.
        qputenv("FERROLIN_SERVER_URL", QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()).toUtf8());
    }

    bool WaitForLines(int count)
    {
        // Turns the event loop for up to 30 s and returns false if that many lines have not
        // arrived by then.
        return QTest::qWaitFor([&] { return lines.size() >= count; }, 30000);
    }

    QStringList lines;
    // Counts TCP connections, so a refused check can be told apart from one sent over a connection
    // that is already open.
    int connections = 0;

private:
    QTcpServer m_server;
    QByteArray m_pending;
};

// An updater framework double that records what the program asks of it.
class SparkleDouble : public SparkleQVR
{
public:
    // The list is not owned and must outlive the double.
    explicit SparkleDouble(QStringList *calls) : m_calls(calls) {}
    void setAutomaticallyChecksForUpdates(bool on) override
    {
        m_automatic = on;
        // The bool is formatted as a number, giving automatic=0 or automatic=1.
        m_calls->append(QStringLiteral("automatic=%1").arg(on));
    }
    bool automaticallyChecksForUpdates() const override { return m_automatic; }
    void setUpdateCheckInterval(qint32 seconds) override
    {
        m_calls->append(QStringLiteral("interval=%1").arg(seconds));
    }
    void setFeedURL(const QString &url) override { m_calls->append(QStringLiteral("feed=") + url); }
    bool updateInProgress() const override { return inProgress; }
    void checkForUpdates() override { m_calls->append(QStringLiteral("check")); }
    void checkForUpdatesInBackground() override { m_calls->append(QStringLiteral("background")); }
    // Shared by every double; a test that sets it must set it back.
    inline static bool inProgress = false;

private:
    QStringList *m_calls;
    // Read back by automaticallyChecksForUpdates until the program sets it.
    bool m_automatic = true;
};

class RequestsTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Loaded here because these tests skip start-up and read and write preferences directly.
        CorePreferences::Load();
    }

    const QString busy =
        QStringLiteral("Cannot check for updates while another update checking process is still active.");
    const QString offline = QStringLiteral(
        "Cannot check for updates without an internet connection.\n\nPlease connect to the internet and try again.");
};

} // namespace

TEST_F(RequestsTest, TheRequestsCarryTheirKeysInOrderWithEncodedValues)
{
    SilentServer server;
    CoreApplication::ConfigureUpdater(true);
    CoreApplication::CreateWebNoticeChecker();
    CoreApplication::ShowCheckForUpdates(false);
    // Each request is awaited before the next is sent, so the order of lines is fixed: the update
    // check first, then the notice check.
    ASSERT_TRUE(server.WaitForLines(1));
    CoreApplication::CheckForWebNotices();
    ASSERT_TRUE(server.WaitForLines(2));
    // Keys keep their order, and spaces in values are encoded as %20.
    EXPECT_EQ(server.lines,
              QStringList({"GET /versions.php?fullappname=Ferrolin%202&appversion=2.0.0&sysplatform=Mac%20OS%20X&"
                           "sysversion=10.9.5 HTTP/1.1",
                           "GET /webnotices.php?productsku=Ferrolin%202&shortversion=2.0.0&osname=Mac%20OS%20X&"
                           "osversion=10.9.5 HTTP/1.1"}));
    const QString base = QString::fromUtf8(qgetenv("FERROLIN_SERVER_URL"));
    // The framework's feed URL uses the same base and values, but with its own path and keys.
    EXPECT_EQ(CoreApplication::SparkleFeedURL(),
              base + QStringLiteral("/versions-sparkle.php?appname=ferrolin&appversion=2.0.0&sysplatform=Mac%20OS%20X&"
                                    "sysversion=10.9.5"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RequestsTest, ACheckWhileOneIsUnderWayIsRefusedWithAMessageOnlyWhenAsked)
{
    SilentServer server;
    CoreApplication::ConfigureUpdater(true);
    CoreApplication::ShowCheckForUpdates(false);
    ASSERT_TRUE(server.WaitForLines(1));
    // A second check while the first is unanswered: silent when the user did not ask for it, the
    // busy message when the user did.
    CoreApplication::ShowCheckForUpdates(false);
    EXPECT_TRUE(messages.isEmpty());
    CoreApplication::ShowCheckForUpdates(true);
    EXPECT_EQ(messages, QStringList{busy});
    // A short wait gives any stray request time to arrive; there is still one connection and one
    // line.
    QTest::qWait(100);
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(server.lines.size(), 1);
}

TEST_F(RequestsTest, OfflineOnlyTheUserAskedCheckIsStoppedWithTheConnectionMessage)
{
    SilentServer server;
    // The network test reports no connection; the user-asked check consults it and stops with the
    // offline message before any request goes out.
    CoreApplication::SetNetworkTest([] { return false; });
    CoreApplication::ConfigureUpdater(true);
    CoreApplication::ShowCheckForUpdates(true);
    EXPECT_EQ(messages, QStringList{offline});
    QTest::qWait(100);
    EXPECT_TRUE(server.lines.isEmpty());
    // Not asked by the user: no network test, the request goes out.
    messages.clear();
    CoreApplication::ShowCheckForUpdates(false);
    EXPECT_TRUE(server.WaitForLines(1));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RequestsTest, WithoutTheCheckerEveryCheckReportsADamagedCopy)
{
    // Without the checker no request object exists, and even a check the user did not ask for
    // shows the damaged-copy message.
    CoreApplication::ConfigureUpdater(false);
    EXPECT_EQ(CoreApplication::xUpdateChecker, nullptr);
    CoreApplication::ShowCheckForUpdates(false);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cannot check for updates as this copy of Ferrolin 2 is "
                                                   "damaged.\n\nPlease redownload this product from our web site.")});
}

TEST_F(RequestsTest, EveryOpenPreferencesWindowShowsTheCheckUnderWay)
{
    SilentServer server;
    CoreApplication::ConfigureUpdater(true);
    QList<QPointer<wndPreferences>> windows;
    for (int i = 0; i < 2; ++i) {
        windows.append(new wndPreferences);
        windows.last()->Show(false);
        // Enabled first, so the test can see the check disable the button in each window.
        windows.last()->ccSoftwareUpdate1()->btnUpdateCheck()->setEnabled(true);
    }
    // Starting one check updates every open preferences window, not only one of them.
    CoreApplication::ShowCheckForUpdates(false);
    for (const QPointer<wndPreferences> &window : windows) {
        ccSoftwareUpdate *pane = window->ccSoftwareUpdate1();
        EXPECT_EQ(pane->lblLastThisCheck()->text(), QStringLiteral("Checking..."));
        EXPECT_FALSE(pane->progUpdates()->isHidden());
        EXPECT_EQ(pane->progUpdates()->value(), 0);
        EXPECT_EQ(pane->progUpdates()->maximum(), 100);
        EXPECT_FALSE(pane->btnUpdateCheck()->isEnabled());
        EXPECT_TRUE(pane->lblLastChecked()->isHidden());
    }
    EXPECT_TRUE(server.WaitForLines(1));
}

TEST_F(RequestsTest, NoNoticeRequestWhenNoticesAreOffOrOneIsUnderWay)
{
    SilentServer server;
    CoreApplication::CreateWebNoticeChecker();
    // With notices switched off the check sends nothing; switched on, it sends one request, and a
    // further check while that is unanswered makes no new connection.
    SetPreference("WebNoticesCheckEnabled", false);
    CoreApplication::CheckForWebNotices();
    QTest::qWait(100);
    EXPECT_TRUE(server.lines.isEmpty());
    SetPreference("WebNoticesCheckEnabled", true);
    CoreApplication::CheckForWebNotices();
    ASSERT_TRUE(server.WaitForLines(1));
    CoreApplication::CheckForWebNotices();
    QTest::qWait(100);
    EXPECT_EQ(server.connections, 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RequestsTest, ASilentServerFreesTheSocketAfterTheTimeOut)
{
    SilentServer server;
    CoreApplication::ConfigureUpdater(true);
    // Sixty seconds by default; cut to one so that the time-out comes within the test's wait.
    EXPECT_EQ(CoreApplication::xUpdateChecker->TimeoutSeconds, 60);
    CoreApplication::xUpdateChecker->TimeoutSeconds = 1;
    CoreApplication::ShowCheckForUpdates(false);
    ASSERT_TRUE(server.WaitForLines(1));
    EXPECT_TRUE(CoreApplication::xUpdateChecker->IsConnected());
    ASSERT_TRUE(QTest::qWaitFor([] { return !CoreApplication::xUpdateChecker->IsConnected(); }, 30000));
    // After the time-out the socket is freed with ETIMEDOUT as the last error, and the next check
    // sends a second request line.
    EXPECT_EQ(CoreApplication::xUpdateChecker->LastErrorCode(), ETIMEDOUT);
    // The next check goes out again.
    CoreApplication::ShowCheckForUpdates(false);
    EXPECT_TRUE(server.WaitForLines(2));
}

// A quit asked for while the user's proxy floods its refusal of the update
// check's tunnel is carried out while the proxy still sends: no call into
// libcurl holds the event loop meanwhile.
TEST_F(RequestsTest, QuitWorksWhileAProxyFloodsItsAnswerToTheUpdateCheck)
{
    // The proxy refuses the tunnel with a 407 whose declared length is far beyond what it sends,
    // then keeps sending 64 KiB blocks; the third argument bounds how much it sends in all.
    FloodingServer proxy("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 1000000000000\r\n\r\n",
                         QByteArray(64 * 1024, 'x'), 32 * 1024 * 1024);
    // A host under .invalid never resolves, so the request can only go through the proxy set
    // below.
    qputenv("FERROLIN_SERVER_URL", "https://updates.invalid");
    SetPreference("ProxyEnabled", true);
    CorePreferences::SetPrefsValue(QStringLiteral("ProxyAddress"), QStringLiteral("127.0.0.1"));
    CorePreferences::SetPrefsValue(QStringLiteral("ProxyPort"), QString::number(proxy.port()));
    CoreApplication::ConfigureUpdater(true);
    CoreApplication::ShowCheckForUpdates(false);
    // Waits until the proxy is sending its answer, so that the quit meets the check in the middle
    // of the flood.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.answering.load(); }, 120000));
    App::Instance()->Quit(0);
    EXPECT_EQ(exits, QList<int>{0});
    // An exit recorded while the proxy has not yet reached its bound shows that the quit did not
    // wait for the flood to end.
    EXPECT_FALSE(proxy.exhausted) << "the quit waited until the proxy stopped";
}

TEST_F(RequestsTest, ALoadedUpdaterFrameworkServesEveryCheck)
{
    SilentServer server;
    QTemporaryDir bundle;
    // An empty Sparkle.framework folder in a temporary bundle is enough for the program to find
    // the framework; the loader hook below supplies the double.
    QDir().mkpath(bundle.filePath(QStringLiteral("Frameworks/Sparkle.framework")));
    Bundle::setRoot(bundle.path());
    QStringList calls;
    QString loadedFrom;
    SparkleQVR::SetLoader([&](const QString &folder) -> std::unique_ptr<SparkleQVR> {
        loadedFrom = folder;
        return std::make_unique<SparkleDouble>(&calls);
    });
    CoreApplication::ConfigureUpdater(true);
    // The hook is cleared at once so that later tests load nothing.
    SparkleQVR::SetLoader(nullptr);
    EXPECT_TRUE(loadedFrom.endsWith(QStringLiteral("/Frameworks/Sparkle.framework")));
    ASSERT_TRUE(CoreApplication::SparkleLoaded);
    // On loading, automatic checks are turned off, the interval is set to 3600 s and the feed is
    // pointed at SparkleFeedURL.
    EXPECT_EQ(calls, QStringList({"automatic=0", "interval=3600", "feed=" + CoreApplication::SparkleFeedURL()}));
    calls.clear();
    // With the framework loaded, a user check maps to check and any other to background; while an
    // update is in progress, a check the user did not ask for is dropped silently and a user check
    // gets the in-progress message.
    CoreApplication::ShowCheckForUpdates(true);
    CoreApplication::ShowCheckForUpdates(false);
    SparkleDouble::inProgress = true;
    CoreApplication::ShowCheckForUpdates(false);
    CoreApplication::ShowCheckForUpdates(true);
    SparkleDouble::inProgress = false;
    EXPECT_EQ(calls, QStringList({"check", "background"}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cannot check for updates while an update is in progress.\n\n"
                                                   "Please wait for the existing update check to complete and try "
                                                   "again.")});
    QTest::qWait(100);
    // No request reaches the silent server: the built-in checker is not used while the framework
    // serves the checks.
    EXPECT_TRUE(server.lines.isEmpty());
}

TEST_F(RequestsTest, WithoutTheFrameworkTheBuiltInCheckServesAndTheLogSaysWhy)
{
    CoreApplication::ConfigureUpdater(true);
    // With no framework folder in the bundle nothing is loaded, and the log says why.
    EXPECT_FALSE(CoreApplication::SparkleLoaded);
    EXPECT_EQ(CoreApplication::xSparkleChecker, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load Sparkle updater framework as it could not be found!")));
}
