/*
 * Tests the web notice check: a timer action fetches a notice feed from a local NoticeServer, and
 * the checker either opens a wndWebNotice window or logs why it does not. NoticeServer sets the
 * server-URL environment variable for as long as it lives, records each request line, and answers
 * with the set feed and status or hangs up. WebNoticesTest resets preferences and the checker
 * objects before each test, captures debug log lines, and deletes every top-level window
 * afterwards. Later tests serve notices built to break or stall the page, and check that the page
 * OutsideHTML produces keeps within its depth, cell and size limits, fetches nothing, and opens
 * only web and mail links.
 */
#include "common/core/DebugLog.h"
#include "common/prefs/CorePreferences.h"
#include "kit/text/HTMLViewerQVR.h"
#include "kit/text/OutsideHTML.h"
#include "kit/window/WindowOrder.h"
#include "tests/support/UrlRecorder.h"
#include "updates/CoreApplicationUpdates.h"
#include "updates/wndWebNotice.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The maker's web server on 127.0.0.1: it records each request line and
// answers every request with the feed and status set, or, with hangUp,
// closes the connection without a word.
class NoticeServer
{
public:
    NoticeServer()
    {
        // listen with no port given lets the system pick a free one, which serverPort then
        // reports.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        // Drains every pending connection on each signal, since one newConnection may stand for
        // several. Each socket answers from its own readyRead, with the socket as context so the
        // connection goes away with it.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
        // Points the checker at this server for as long as the object lives; the destructor
        // removes the variable again.
        qputenv("FERROLIN_SERVER_URL", QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()).toUtf8());
    }
    ~NoticeServer() { qunsetenv("FERROLIN_SERVER_URL"); }

    quint16 port() const { return m_server.serverPort(); }

    // Body served to every request. Content-Length is taken from it, so an empty feed sends a
    // zero-length body.
    QByteArray feed;
    int status = 200;
    // When set, each connection is closed without any reply, which the checker reports as code 102
    // below.
    bool hangUp = false;
    // One entry per request received, holding its request line.
    QStringList lines;

private:
    // Records the text before the first CRLF; if none arrived, left(-1) keeps the whole read.
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        lines.append(QString::fromLatin1(request.left(request.indexOf("\r\n"))));
        if (hangUp) {
            socket->close();
            return;
        }
        // Content-Length matches the feed exactly, and disconnectFromHost writes out what is
        // pending before it closes.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/xml\r\nContent-Length: " +
                      QByteArray::number(feed.size()) + "\r\nConnection: close\r\n\r\n" + feed);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

// The uuid is inserted verbatim, so empty or non-numeric UUIDs can be served. The default message
// is a CDATA section holding one paragraph.
QByteArray notice(const QByteArray &uuid, const QByteArray &message = "<![CDATA[<p>Hello</p>]]>")
{
    return "<?xml version=\"1.0\"?><webnotices><latestnotice><UUID>" + uuid + "</UUID><message>" + message +
           "</message></latestnotice></webnotices>";
}

// The deepest chain of frames (a table is one) in the page.
int frameDepth(const QTextFrame *frame)
{
    // A frame with no children gives 0; a table inside a table inside the root frame gives 2.
    int deepest = 0;
    for (const QTextFrame *child : frame->childFrames())
        deepest = std::max(deepest, frameDepth(child) + 1);
    return deepest;
}

// Skips windows whose ClosedForSureQVR is set, so a window that has closed but is not yet deleted
// does not count. The order is WindowOrder's, which the repeat-notice test reads front first.
QList<wndWebNotice *> openNotices()
{
    QList<wndWebNotice *> notices;
    for (QWidget *window : WindowOrder::Windows())
        if (auto *notice = qobject_cast<wndWebNotice *>(window); notice && !notice->ClosedForSureQVR)
            notices.append(notice);
    return notices;
}

class WebNoticesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reloads preferences, resets the checker objects, empties both lists and turns checks and
        // the debug menu on. The checker is created last, after these settings are in place.
        CorePreferences::Unload();
        CorePreferences::Load();
        CoreApplication::ResetUpdateObjects();
        for (const char *key : {"WebNoticesAcknowledged", "WebNoticesIgnored"})
            CorePreferences::SetPrefsValue(QLatin1String(key), QString());
        CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), true, false);
        CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), true, false);
        // Every debug line is collected into log; the tests read the checker's lines from it.
        DebugLog::setObserver([this](const QString &line) { log.append(line); });
        CoreApplication::CreateWebNoticeChecker();
    }

    void TearDown() override
    {
        // QPointers are collected first because deleting one window can delete others. A pointer
        // to a window that is already gone then reads null, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        DebugLog::setObserver(nullptr);
        CoreApplication::ResetUpdateObjects();
    }

    // Fires the timer's Action and waits until the request has ended.
    void action(NoticeServer &server)
    {
        const qsizetype before = server.lines.size();
        // Emits the timer's timeout signal directly instead of waiting out its interval.
        QMetaObject::invokeMethod(CoreApplication::tmrWebNoticeCheck.get(), "timeout");
        // When no request started, for example with checks turned off, there is nothing to wait
        // for.
        if (!CoreApplication::xWebNoticeChecker->IsConnected())
            return;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !CoreApplication::xWebNoticeChecker->IsConnected(); }, 30000));
        // Exactly one request per action.
        EXPECT_EQ(server.lines.size(), before + 1);
        // Runs pending events, so whatever the reply queued has happened before the caller looks
        // at windows.
        QApplication::processEvents();
    }

    static QString stored(const char *key) { return CorePreferences::GetPrefsStrValue(QLatin1String(key)); }

    // A notice holding html, and what its shown page must hold.
    struct PageCase
    {
        const char *name;
        QByteArray html;
        // Receives the laid-out page of the shown notice.
        std::function<void(const QTextDocument &)> check;
    };

    // Serves each case's notice in turn (numbered on from uuid), lays its
    // window's page out and paints it, checks it and closes the window.
    template <std::size_t N> void checkEach(const PageCase (&cases)[N], int uuid)
    {
        NoticeServer server;
        for (const PageCase &c : cases) {
            SCOPED_TRACE(c.name);
            // ++uuid gives each case a new UUID, so a notice shown before is never taken for the
            // same one and skipped.
            server.feed = notice(QByteArray::number(++uuid), "<![CDATA[" + c.html + "]]>");
            action(server);
            ASSERT_EQ(openNotices().size(), 1);
            wndWebNotice *window = openNotices().first();
            // Painting the page makes layout-time limits apply before the check runs.
            window->grab();
            c.check(*window->htmlMessage()->document());
            // Deleting the window leaves exactly one open notice for the next case's assertion.
            delete window;
        }
    }

    QStringList log;
};

} // namespace

TEST_F(WebNoticesTest, EachFeedShowsItsNoticeOnlyWhenNoListHoldsIt)
{
    // The last checker line whenever a window opens.
    const QString showing = QStringLiteral("VorlekWebNotices.PageReceived(); Showing Notice...");
    struct Case
    {
        const char *name;
        QByteArray feed;
        int status;
        const char *acknowledged;
        const char *ignored;
        // The UUID the opened window must carry, or nullopt when no window may open.
        std::optional<qint32> shown;
        QString lastLine;
    };
    // Worked cases: a 500 reply still shows notice 7; a missing, empty or non-numeric UUID reads
    // as 0. "007" reads as 7, which the acknowledged list holds. In "7,,12" the empty piece reads
    // as 0, matching abc's 0. Only the first latestnotice is read, so ignoring 5 hides the whole
    // feed.
    const Case cases[] = {
        {"no latestnotice", "<webnotices><other/></webnotices>", 200, "", "", std::nullopt,
         "VorlekWebNotices.PageReceived(); There was no notice for this product in the Web Notice XML feed."},
        {"not XML", "<html><body>Oops", 200, "", "", std::nullopt,
         "VorlekWebNotices.PageReceived(); Web Notice XML could not be parsed."},
        {"error status", notice("7"), 500, "", "", 7, showing},
        {"UUID missing", "<webnotices><latestnotice><message>x</message></latestnotice></webnotices>", 200, "", "", 0,
         showing},
        {"UUID empty", notice(""), 200, "", "", 0, showing},
        {"UUID abc", notice("abc"), 200, "", "", 0, showing},
        {"leading zeros match", notice("007"), 200, "7", "", std::nullopt, "VorlekWebNotices.PageReceived()"},
        {"acknowledged", notice("12"), 200, "3,12", "", std::nullopt, "VorlekWebNotices.PageReceived()"},
        {"ignored", notice("12"), 200, "", "12", std::nullopt, "VorlekWebNotices.PageReceived()"},
        {"empty piece hides notice 0", notice("abc"), 200, "7,,12", "", std::nullopt,
         "VorlekWebNotices.PageReceived()"},
        {"10,000 levels deep",
         "<webnotices><latestnotice><UUID>5</UUID></latestnotice>" + QByteArray("<x>").repeated(10000) +
             QByteArray("</x>").repeated(10000) + "</webnotices>",
         200, "", "", std::nullopt, "VorlekWebNotices.PageReceived(); Web Notice XML could not be parsed."},
        {"second latestnotice ignored",
         "<w><latestnotice><UUID>5</UUID></latestnotice><latestnotice><UUID>6</UUID></latestnotice></w>", 200, "", "5",
         std::nullopt, "VorlekWebNotices.PageReceived()"},
    };
    NoticeServer server;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are set in every case so that no value leaks from the one before.
        CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesAcknowledged"), QLatin1String(c.acknowledged));
        CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesIgnored"), QLatin1String(c.ignored));
        server.feed = c.feed;
        server.status = c.status;
        log.clear();
        action(server);
        const QList<wndWebNotice *> notices = openNotices();
        ASSERT_EQ(notices.size(), c.shown ? 1 : 0);
        if (c.shown) {
            // ThisUUID holds the parsed number, not the text of the feed.
            EXPECT_EQ(notices.first()->ThisUUID, *c.shown);
            EXPECT_TRUE(notices.first()->isVisible());
            delete notices.first();
        }
        // The window's own debug lines (its control check) aside.
        EXPECT_EQ(log.filter(QStringLiteral("VorlekWebNotices.")).last(), c.lastLine);
    }
}

// A notice whose UUID is already open opens no second window, keeps that window's box as the user
// left it, and does not raise it above another window. A different UUID does open a new window in
// front.
TEST_F(WebNoticesTest, TheSameNoticeOpensNoSecondWindowAnotherOneDoes)
{
    NoticeServer server;
    server.feed = notice("7");
    action(server);
    ASSERT_EQ(openNotices().size(), 1);
    QPointer<wndWebNotice> first = openNotices().first();
    // setChecked changes the box without a user toggle; the repeat notice must not reset it from
    // the stored setting.
    first->chkShowAnnouncements()->setChecked(false);
    // A window placed in front, to check that the repeated notice is not raised above it.
    auto *other = new QWidget;
    other->show();
    other->activateWindow();
    QApplication::processEvents();
    action(server);
    EXPECT_EQ(openNotices().size(), 1);
    EXPECT_FALSE(first->chkShowAnnouncements()->isChecked());
    EXPECT_EQ(WindowOrder::Windows().first(), other);
    delete other;
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), true, false);
    server.feed = notice("8");
    action(server);
    ASSERT_EQ(openNotices().size(), 2);
    // The new notice comes first in window order, and the earlier window stays behind it.
    EXPECT_EQ(openNotices().first()->ThisUUID, 8);
    EXPECT_EQ(openNotices().last(), first);
}

// With the switch off, the action sends nothing. Turning the switch back on also sends nothing by
// itself; only the next action sends a request.
TEST_F(WebNoticesTest, NothingIsSentWhileNoticesAreOffAndTheSwitchItselfSendsNothing)
{
    NoticeServer server;
    server.feed = notice("7");
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), false, false);
    action(server);
    // Gives any stray request time to reach the server before the list is checked.
    QTest::qWait(100);
    EXPECT_TRUE(server.lines.isEmpty());
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), true, false);
    QTest::qWait(100);
    EXPECT_TRUE(server.lines.isEmpty());
    action(server);
    EXPECT_EQ(server.lines.size(), 1);
    ASSERT_EQ(openNotices().size(), 1);
    // The box in the new window reflects the enabled setting.
    EXPECT_TRUE(openNotices().first()->chkShowAnnouncements()->isChecked());
}

// Done and Ignore each append the window's UUID to their own list once, comma-separated, and close
// the window. "7" becomes "7,12"; "12,7" already holds 12 and stays as it is, order kept.
TEST_F(WebNoticesTest, DoneAndIgnoreAddTheNoticeToTheirListOnceThenClose)
{
    struct Case
    {
        const char *button;
        const char *key;
        const char *before;
        const char *after;
    };
    const Case cases[] = {
        {"btnDone", "WebNoticesAcknowledged", "", "12"},       {"btnDone", "WebNoticesAcknowledged", "7", "7,12"},
        {"btnDone", "WebNoticesAcknowledged", "12,7", "12,7"}, {"btnIgnore", "WebNoticesIgnored", "", "12"},
        {"btnIgnore", "WebNoticesIgnored", "7", "7,12"},       {"btnIgnore", "WebNoticesIgnored", "7,12", "7,12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.before);
        // Both lists start out equal, so the check of the other list can compare it against
        // before.
        for (const char *key : {"WebNoticesAcknowledged", "WebNoticesIgnored"})
            CorePreferences::SetPrefsValue(QLatin1String(key), QLatin1String(c.before));
        QPointer<wndWebNotice> window = new wndWebNotice;
        window->ThisUUID = 12;
        window->Show(true);
        window->findChild<QPushButton *>(QLatin1String(c.button))->click();
        EXPECT_EQ(stored(c.key), QLatin1String(c.after));
        const char *otherKey =
            QByteArray(c.key) == "WebNoticesIgnored" ? "WebNoticesAcknowledged" : "WebNoticesIgnored";
        EXPECT_EQ(stored(otherKey), QLatin1String(c.before));
        // A closed window may already be deleted (the QPointer reads null) or only marked as
        // closed.
        EXPECT_TRUE(window.isNull() || window->ClosedForSureQVR);
        delete window.data();
    }
}

// Remind me later, closing the window, File Close and Escape all close without writing to either
// list. Return presses Done and appends 12 to "7".
TEST_F(WebNoticesTest, OtherWaysOfClosingWriteNothingAndTheKeysPressTheirButtons)
{
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesAcknowledged"), QStringLiteral("7"));
    const std::function<void(wndWebNotice *)> closers[] = {
        [](wndWebNotice *window) { window->btnRemindMeLater()->click(); },
        [](wndWebNotice *window) { window->close(); },
        [](wndWebNotice *window) { window->FileClose_Action(); },
        [](wndWebNotice *window) { QTest::keyClick(window, Qt::Key_Escape); },
    };
    for (const auto &closer : closers) {
        QPointer<wndWebNotice> window = new wndWebNotice;
        window->ThisUUID = 12;
        window->Show(true);
        closer(window);
        EXPECT_TRUE(window.isNull() || window->ClosedForSureQVR);
        EXPECT_EQ(stored("WebNoticesAcknowledged"), QStringLiteral("7"));
        EXPECT_EQ(stored("WebNoticesIgnored"), QString());
        delete window.data();
    }
    QPointer<wndWebNotice> window = new wndWebNotice;
    window->ThisUUID = 12;
    window->Show(true);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(stored("WebNoticesAcknowledged"), QStringLiteral("7,12"));
    delete window.data();
}

TEST_F(WebNoticesTest, TheCheckBoxWritesOnlyWhenTheUserTogglesIt)
{
    NoticeServer server;
    // The notice must open even though the switch goes off right after the request leaves.
    server.feed = notice("7");
    // A request sent before the switch went off is still handled; filling
    // the box writes nothing.
    QMetaObject::invokeMethod(CoreApplication::tmrWebNoticeCheck.get(), "timeout");
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), false, false);
    // action is not used here because the switch is already off; this waits for the window
    // instead.
    ASSERT_TRUE(QTest::qWaitFor([] { return !openNotices().isEmpty(); }, 30000));
    wndWebNotice *window = openNotices().first();
    // Filling the box from the now-off setting writes nothing back; each click after that flips
    // the stored value.
    EXPECT_FALSE(window->chkShowAnnouncements()->isChecked());
    window->chkShowAnnouncements()->click();
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue(QStringLiteral("WebNoticesCheckEnabled")));
    window->chkShowAnnouncements()->click();
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue(QStringLiteral("WebNoticesCheckEnabled")));
}

TEST_F(WebNoticesTest, DoneInOneWindowAndIgnoreInAnotherLandInTheirOwnLists)
{
    QPointer<wndWebNotice> first = new wndWebNotice;
    first->ThisUUID = 3;
    QPointer<wndWebNotice> second = new wndWebNotice;
    second->ThisUUID = 4;
    first->Show(true);
    second->Show(true);
    // Done closes only its own window; the second stays open for Ignore.
    first->btnDone()->click();
    EXPECT_TRUE(second->isVisible());
    second->btnIgnore()->click();
    EXPECT_EQ(stored("WebNoticesAcknowledged"), QStringLiteral("3"));
    EXPECT_EQ(stored("WebNoticesIgnored"), QStringLiteral("4"));
}

TEST_F(WebNoticesTest, TheWindowKeepsItsMinimumAndALargerOneEnlargesThePage)
{
    // WA_DeleteOnClose is turned off because this window lives on the stack.
    wndWebNotice window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.Show(true);
    // Asks for a size far below the minimum; the central widget must stay at least 640x475.
    window.resize(100, 100);
    QApplication::processEvents();
    EXPECT_GE(window.centralWidget()->width(), 640);
    EXPECT_GE(window.centralWidget()->height(), 475);
    EXPECT_EQ(window.htmlMessage()->size(), QSize(522, 341));
    // The page sits inside Rectangle1, which is two pixels wider and taller (524x343 around
    // 522x341).
    EXPECT_EQ(window.Rectangle1()->geometry(), QRect(96, 42, 524, 343));
    window.resize(window.width() + 100, window.height() + 50);
    QApplication::processEvents();
    // Growing the window by 100x50 grows the page by the same amounts, and Done keeps 21 pixels
    // from the right edge.
    EXPECT_EQ(window.htmlMessage()->size(), QSize(622, 391));
    EXPECT_EQ(window.btnDone()->geometry().right(), window.centralWidget()->width() - 21);
    // Loads a sample page through OutsideHTML::Rewritten and saves a screenshot; nothing about it
    // is asserted.
    window.htmlMessage()->LoadTemporaryPageQVR(OutsideHTML::Rewritten(QStringLiteral(
        "<h2 style='color:red'>Notice</h2><p>Version 2.1 is out. <a href=\"https://example.org/\">Read more</a> or "
        "<a href=\"mailto:support@example.org\">write to us</a> (<a href=\"mailto:support@example.org?attach=/etc/"
        "shadow\">not a link</a>)</p>"
        "<ul><li>Faster <b>saves</b></li><li>Fixes</li></ul><table border=1><tr><th>Service</th><th>Down</th></tr>"
        "<tr><td>SMB</td><td>1 h</td></tr></table><pre>\tindented</pre>")));
    window.grab().save(QStringLiteral("/tmp/wndWebNotice.png"));
}

TEST_F(WebNoticesTest, NoticeHtmlFetchesNothingAndOnlyWebAndMailLinksOpen)
{
    NoticeServer server;
    UrlRecorder recorder;
    // The recorder takes the openUrl calls for these schemes, so links are captured instead of
    // opened.
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    // The image points at the notice server itself, so a fetch would appear as a second request
    // line. The HTML is escaped instead of wrapped in CDATA, and the XML parser unescapes it back
    // into the message.
    const QByteArray html = QStringLiteral("<p><img src=\"http://127.0.0.1:%1/x\"><a href=\"file:///etc/passwd\">f</a>"
                                           "<a href=\"https://example.org/n\">w</a></p>")
                                .arg(server.port())
                                .toHtmlEscaped()
                                .toUtf8();
    server.feed = notice("9", html);
    action(server);
    ASSERT_EQ(openNotices().size(), 1);
    wndWebNotice *window = openNotices().first();
    // Gives an image load time to reach the server before the request count is checked.
    QTest::qWait(200);
    EXPECT_EQ(server.lines.size(), 1);
    emit window->htmlMessage()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    // A file link opens nothing.
    EXPECT_TRUE(recorder.opened.isEmpty());
    emit window->htmlMessage()->anchorClicked(QUrl(QStringLiteral("https://example.org/n")));
    emit window->htmlMessage()->anchorClicked(QUrl(QStringLiteral("mailto:support@example.org")));
    EXPECT_EQ(recorder.opened,
              (QStringList{QStringLiteral("https://example.org/n"), QStringLiteral("mailto:support@example.org")}));
    // Clicking links leaves the notice window open.
    EXPECT_EQ(openNotices().size(), 1);
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

// A notice's mail links reach the mail program as one address and nothing
// else: the page keeps no mail link that holds more (a query of attachments
// or copies, a header in the subject, a second address), and a link that
// holds more, clicked all the same, opens its address alone or nothing.
TEST_F(WebNoticesTest, AMailLinkReachesTheMailProgramAsItsAddressAlone)
{
    NoticeServer server;
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    const QStringList links = {QStringLiteral("mailto:a@b?attachment=file:///home/user/.ssh/id_rsa&body=hi"),
                               QStringLiteral("mailto:?to=a@b&cc=c@d&bcc=e@f&attach=/etc/shadow"),
                               QStringLiteral("mailto:a@b?subject=Hi%0D%0ABcc:%20e@f"),
                               QStringLiteral("mailto:support@example.org")};
    QString html = QStringLiteral("<p>");
    for (const QString &link : links)
        html += QStringLiteral("<a href=\"") + link.toHtmlEscaped() + QStringLiteral("\">Contact support</a> ");
    // Escaped twice: once for the href attribute, and once for the XML feed.
    server.feed = notice("9", html.toHtmlEscaped().toUtf8());
    action(server);
    ASSERT_EQ(openNotices().size(), 1);
    wndWebNotice *window = openNotices().first();
    QStringList onThePage;
    // Collects the href of every anchor fragment left on the page.
    for (QTextBlock block = window->htmlMessage()->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (const QString href = fragment.fragment().charFormat().anchorHref(); !href.isEmpty())
                onThePage.append(href);
        }
    }
    EXPECT_EQ(onThePage, QStringList{QStringLiteral("mailto:support@example.org")});
    // Clicks the surviving link, then each original link. Both a@b links open as mailto:a@b alone,
    // the address-less query link opens nothing, and the plain link opens as it is.
    for (const QString &link : onThePage + links)
        emit window->htmlMessage()->anchorClicked(QUrl(link));
    EXPECT_EQ(recorder.opened,
              (QStringList{QStringLiteral("mailto:support@example.org"), QStringLiteral("mailto:a@b"),
                           QStringLiteral("mailto:a@b"), QStringLiteral("mailto:support@example.org")}));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    delete window;
}

// Tables or lists nested deeper than the page may hold, in any spelling,
// show at once, nested no deeper than the limits, with their text.
TEST_F(WebNoticesTest, ANoticeNestedTooDeepShowsNoDeeperThanTheLimits)
{
    // Builds levels opening tags with no closing tags, followed by the text.
    const auto nested = [](const QByteArray &open, int levels) {
        QByteArray html;
        for (int level = 0; level < levels; ++level)
            html += open;
        return html + "deep inside";
    };
    struct Case
    {
        const char *name;
        QByteArray html;
        int depth;
    };
    // Table depth is capped at MaximumTableDepth whether the tables are 20 or 3,000 deep,
    // self-closed, or written in capitals. Lists are not frames, so 3,000 nested lists give depth
    // 0.
    const Case cases[] = {
        {"3 tables", nested("<table><tr><td>", 3), 3},
        {"20 tables", nested("<table><tr><td>", 20), OutsideHTML::MaximumTableDepth},
        {"3,000 tables", nested("<table><tr><td>", 3000), OutsideHTML::MaximumTableDepth},
        {"3,000 lists", nested("<ul><li>", 3000), 0},
        {"20 self-closed tables", nested("<table/><tr/><td/>", 20), OutsideHTML::MaximumTableDepth},
        {"3,000 self-closed tables", nested("<table/><tr/><td/>", 3000), OutsideHTML::MaximumTableDepth},
        {"20 tables in capitals", nested("<TABLE><TR><TD>", 20), OutsideHTML::MaximumTableDepth},
    };
    NoticeServer server;
    int uuid = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.feed = notice(QByteArray::number(++uuid), "<![CDATA[" + c.html + "]]>");
        action(server);
        ASSERT_EQ(openNotices().size(), 1);
        wndWebNotice *window = openNotices().first();
        const QTextDocument *page = window->htmlMessage()->document();
        // The text survives whole whatever was cut; trimmed removes the empty blocks around it.
        EXPECT_EQ(page->toPlainText().trimmed(), QStringLiteral("deep inside"));
        EXPECT_EQ(frameDepth(page->rootFrame()), c.depth);
        window->grab();
        delete window;
    }
}

// Notices written to hold the program at start-up (or crash it) show their
// text in a page of the program's own making: nothing decodes it again, no
// table spans more than its cells, no picture takes room, no style is read.
TEST_F(WebNoticesTest, HostileNoticesShowTheirTextAndEnd)
{
    // Shortcut for repeating a piece count times.
    const auto times = [](const QByteArray &piece, int count) { return piece.repeated(count); };
    using Case = PageCase;
    const QByteArray utf7Tables = times("+ADw-table+AD4-+ADw-tr+AD4-+ADw-td+AD4-", 3000);
    const Case cases[] = {
        {"UTF-7 tables under a meta", "<meta charset=utf-7>" + utf7Tables,
         [&](const QTextDocument &page) {
             // In blocks cut at their length.
             EXPECT_EQ(page.toPlainText().remove(QLatin1Char('\n')), QString::fromLatin1(utf7Tables));
             // The run builds no table at all.
             EXPECT_EQ(frameDepth(page.rootFrame()), 0);
         }},
        {"UTF-7 tables under the words", "<p>meta charset=utf-7</p>" + utf7Tables,
         [&](const QTextDocument &page) {
             // The words in the paragraph come first as ordinary text, and the run after them
             // stays literal.
             EXPECT_TRUE(page.toPlainText().startsWith(QStringLiteral("meta charset=utf-7")));
             EXPECT_TRUE(page.toPlainText().contains(QString::fromLatin1(utf7Tables.left(600))));
             EXPECT_EQ(frameDepth(page.rootFrame()), 0);
         }},
        {"998 cells of colspan=3000", "<table><tr>" + times("<td colspan=3000>c</td>", 998),
         [](const QTextDocument &page) {
             const auto *table = qobject_cast<QTextTable *>(page.rootFrame()->childFrames().value(0));
             ASSERT_NE(table, nullptr);
             EXPECT_EQ(table->rows() * table->columns(), OutsideHTML::MaximumCells);
             EXPECT_EQ(page.toPlainText().count(QLatin1Char('c')), 998);
         }},
        {"300 rows of rowspan=3000", times("<tr><td rowspan=3000>r</td></tr>", 300).prepend("<table>"),
         [](const QTextDocument &page) {
             const auto *table = qobject_cast<QTextTable *>(page.rootFrame()->childFrames().value(0));
             ASSERT_NE(table, nullptr);
             EXPECT_EQ(table->rows(), 300);
             EXPECT_EQ(table->columns(), 1);
         }},
        {"nine tall images", "<p>before</p>" + times("<img width=1000 height=1000000>", 9) + "<p>after</p>",
         [](const QTextDocument &page) {
             // The images take no room and add no text, so before and after sit together on a
             // short page.
             EXPECT_EQ(page.toPlainText().simplified(), QStringLiteral("before after"));
             EXPECT_LT(page.size().height(), 1000);
         }},
        {"Hebrew and Latin letters in turn", times("a\xd7\x90", 150000),
         [](const QTextDocument &page) {
             const QString shown = page.toPlainText();
             EXPECT_TRUE(shown.startsWith(QStringLiteral("a\u05d0a\u05d0"))) << shown.left(20).toStdString();
             EXPECT_TRUE(shown.endsWith(OutsideHTML::RestLeftOut()));
             EXPECT_LT(shown.size(), 150000);
         }},
        {"a selector of 300,000 tests", "<style>" + times("[x]", 300000) + "{color:red}</style><p>styled</p>",
         [](const QTextDocument &page) {
             EXPECT_EQ(page.toPlainText(), QStringLiteral("styled"));
             EXPECT_TRUE(page.begin().charFormat().foreground().style() == Qt::NoBrush ||
                         page.begin().charFormat().foreground().color() != QColor(Qt::red));
         }},
    };
    // UUIDs 201 upward, clear of the other page tests' ranges.
    checkEach(cases, 200);
}

// Notices whose tables the document would build as large grids (a wide row
// then empty rows, or rows of a cell under a wide one), or whose link's
// address is long and written again in every block, show at start-up
// within the limits: the tables the page holds, as large as the document
// builds them, within the cells allowed; the rest of the text after them.
TEST_F(WebNoticesTest, NoticesThatWouldBuildLargeGridsOrPagesShowWithinTheLimits)
{
    using Case = PageCase;
    // Sums rows times columns of every frame under the root; each of these frames must be a table.
    const auto cellsOf = [](const QTextDocument &page) {
        int cells = 0;
        for (QTextFrame *frame : page.rootFrame()->childFrames()) {
            const auto *table = qobject_cast<QTextTable *>(frame);
            EXPECT_NE(table, nullptr);
            cells += table ? table->rows() * table->columns() : 0;
        }
        return cells;
    };
    const auto firstTable = [](const QTextDocument &page) {
        return qobject_cast<QTextTable *>(page.rootFrame()->childFrames().value(0));
    };
    // An address of about 600,000 characters around about 340,000 characters of words.
    const QByteArray address = "https://example.org/" + QByteArray(600000, 'x');
    const QByteArray words = QByteArray("word of the notice ").repeated(18000);
    // 499 cells then 200 empty rows: the empty rows are not built, leaving one row of 499. 250
    // cells then 249 one-cell rows: two rows of 250 columns, with the remaining rows' text after
    // the table. 2,000 empty rows stay within the cells allowed, and the text after them survives.
    const Case cases[] = {
        {"a row of 499 cells, then 200 empty rows",
         "<table><tr>" + QByteArray("<td>c").repeated(499) + QByteArray("<tr></tr>").repeated(200) + "after",
         [&](const QTextDocument &page) {
             const QTextTable *table = firstTable(page);
             ASSERT_NE(table, nullptr);
             EXPECT_EQ(table->rows(), 1);
             EXPECT_EQ(table->columns(), 499);
             EXPECT_LE(cellsOf(page), OutsideHTML::MaximumCells);
             EXPECT_TRUE(page.toPlainText().endsWith(QStringLiteral("after")));
         }},
        {"250 cells in a row, then 249 rows of one",
         "<table><tr>" + QByteArray("<td>c").repeated(250) + QByteArray("<tr><td>r").repeated(249),
         [&](const QTextDocument &page) {
             const QTextTable *table = firstTable(page);
             ASSERT_NE(table, nullptr);
             EXPECT_EQ(table->columns(), 250);
             EXPECT_EQ(table->rows(), 2);
             EXPECT_LE(cellsOf(page), OutsideHTML::MaximumCells);
             EXPECT_EQ(page.toPlainText().count(QLatin1Char('r')), 249);
         }},
        {"2,000 empty rows", "<table>" + QByteArray("<tr>").repeated(2000) + "</table>after",
         [&](const QTextDocument &page) {
             EXPECT_LE(cellsOf(page), OutsideHTML::MaximumCells);
             EXPECT_TRUE(page.toPlainText().endsWith(QStringLiteral("after")));
         }},
        {"a link of 600,000 characters around 340,000 of words", "<a href=\"" + address + "\">" + words + "</a>",
         [&](const QTextDocument &page) {
             // The long address is not kept as a link on the first fragment; the words still start
             // the page and are cut with RestLeftOut.
             EXPECT_FALSE(page.begin().begin().fragment().charFormat().isAnchor());
             EXPECT_TRUE(page.toPlainText().startsWith(QStringLiteral("word of the notice word")));
             EXPECT_TRUE(page.toPlainText().endsWith(OutsideHTML::RestLeftOut()));
         }},
    };
    // UUIDs 401 upward.
    checkEach(cases, 400);
}

// An ordinary notice keeps its headings, paragraphs, lists, links and
// tables, also when it is long.
TEST_F(WebNoticesTest, OrdinaryNoticesKeepTheirShape)
{
    using Case = PageCase;
    QByteArray paragraphs;
    QByteArray links;
    for (int n = 0; n < 3000; ++n)
        paragraphs += "<p>Paragraph " + QByteArray::number(n) + " of the notice.</p>\n";
    for (int n = 0; n < 1000; ++n)
        links +=
            "<a href=\"https://example.org/" + QByteArray::number(n) + "\">link " + QByteArray::number(n) + "</a> ";
    // The heading keeps level 2, the list keeps its two items, the link keeps its address, and the
    // 2x2 table holds "1 h" in its lower right cell.
    const Case cases[] = {
        {"headings, a list, a link and a table",
         "<h2>Maintenance</h2><p>Tonight <b>from 22:00</b>.</p><ul><li>SMB</li><li>AFP</li></ul>"
         "<p><a href=\"https://example.org/n\">Details</a></p>"
         "<table><tr><th>Service</th><th>Down</th></tr><tr><td>SMB</td><td>1 h</td></tr></table>",
         [](const QTextDocument &page) {
             QTextBlock block = page.begin();
             EXPECT_EQ(block.text(), QStringLiteral("Maintenance"));
             EXPECT_EQ(block.blockFormat().headingLevel(), 2);
             const QTextBlock item = page.findBlock(page.toPlainText().indexOf(QStringLiteral("AFP")));
             ASSERT_NE(item.textList(), nullptr);
             EXPECT_EQ(item.textList()->count(), 2);
             const QTextCursor link = page.find(QStringLiteral("Details"));
             EXPECT_EQ(link.charFormat().anchorHref(), QStringLiteral("https://example.org/n"));
             const auto *table = qobject_cast<QTextTable *>(page.rootFrame()->childFrames().value(0));
             ASSERT_NE(table, nullptr);
             EXPECT_EQ(table->rows(), 2);
             EXPECT_EQ(table->columns(), 2);
             EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("1 h"));
         }},
        {"3,000 paragraphs", paragraphs,
         [](const QTextDocument &page) {
             // Exactly 3,000 blocks, one per paragraph, with nothing cut from the end.
             EXPECT_EQ(page.blockCount(), 3000);
             EXPECT_EQ(page.findBlockByNumber(2999).text(), QStringLiteral("Paragraph 2999 of the notice."));
         }},
        {"1,000 links", links,
         [](const QTextDocument &page) {
             const QTextCursor link = page.find(QStringLiteral("link 999"));
             EXPECT_EQ(link.charFormat().anchorHref(), QStringLiteral("https://example.org/999"));
             int anchors = 0;
             for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
                 for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
                     anchors += it.fragment().charFormat().isAnchor();
             // At least 1,000 anchor fragments, since a link may be split into more than one
             // fragment.
             EXPECT_GE(anchors, 1000);
         }},
    };
    // UUIDs 301 upward.
    checkEach(cases, 300);
}

// A notice naming a device or a local file as a picture shows, without
// either being read.
TEST_F(WebNoticesTest, ANoticeReadsNoLocalFileItNames)
{
    // Writes a real 40x30 red PNG into a temporary folder. One image points at its file URL and
    // another names a device; neither may end up in the document's resources.
    QTemporaryDir pictures;
    const QString picturePath = pictures.filePath(QStringLiteral("secret.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(picturePath));
    const QString pictureUrl = QUrl::fromLocalFile(picturePath).toString();
    NoticeServer server;
    server.feed = notice("9", QStringLiteral("<p>Read this.<img src=\"/dev/zero\"><img src=\"%1\"></p>")
                                  .arg(pictureUrl)
                                  .toHtmlEscaped()
                                  .toUtf8());
    action(server);
    ASSERT_EQ(openNotices().size(), 1);
    HTMLViewerQVR *page = openNotices().first()->htmlMessage();
    page->grab(); // lays the page out and paints it
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Read this.")));
    for (const QString &name : {QStringLiteral("/dev/zero"), pictureUrl}) {
        const QVariant read = page->document()->resource(QTextDocument::ImageResource, QUrl(name));
        // A file that was read would have the picture's size, or bytes holding the PNG signature.
        EXPECT_NE(qvariant_cast<QImage>(read).size(), picture.size()) << name.toStdString();
        EXPECT_FALSE(read.toByteArray().contains("PNG")) << name.toStdString();
    }
}

// A hang-up ends the request with code 102 and writes no Error line. A server that accepts and
// never answers times out after TimeoutSeconds and writes the error code and status 0 as the last
// two lines.
TEST_F(WebNoticesTest, SocketErrorsWriteTwoLinesExceptTheSilentOnesAndFreeTheSocket)
{
    NoticeServer server;
    server.hangUp = true;
    QMetaObject::invokeMethod(CoreApplication::tmrWebNoticeCheck.get(), "timeout");
    ASSERT_TRUE(QTest::qWaitFor([] { return !CoreApplication::xWebNoticeChecker->IsConnected(); }, 30000));
    EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Error")));
    EXPECT_EQ(CoreApplication::xWebNoticeChecker->LastErrorCode(), 102);

    // A server that never answers: the request ends after the time-out and
    // the next Action sends again.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Points the checker at the silent server; NoticeServer's destructor still removes the
    // variable at the end.
    qputenv("FERROLIN_SERVER_URL", QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()).toUtf8());
    // One second, so the time-out comes quickly.
    CoreApplication::xWebNoticeChecker->TimeoutSeconds = 1;
    log.clear();
    QMetaObject::invokeMethod(CoreApplication::tmrWebNoticeCheck.get(), "timeout");
    ASSERT_TRUE(QTest::qWaitFor([] { return !CoreApplication::xWebNoticeChecker->IsConnected(); }, 30000));
    const qint32 code = CoreApplication::xWebNoticeChecker->LastErrorCode();
    EXPECT_EQ(log.mid(log.size() - 2), QStringList({QStringLiteral("VorlekWebNotices.Error(); %1").arg(code),
                                                    QStringLiteral("HTTP Status Code: 0")}));
    // Once the time-out has passed the checker is free, and the next action connects at once.
    QMetaObject::invokeMethod(CoreApplication::tmrWebNoticeCheck.get(), "timeout");
    EXPECT_TRUE(CoreApplication::xWebNoticeChecker->IsConnected());
}

// With the debug menu off, none of the three feeds (unparsable, without a notice, with a notice)
// writes a checker line, though the last one still opens its window.
TEST_F(WebNoticesTest, OutsideDebuggingModeTheCheckWritesNoDebugLine)
{
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), false, false);
    NoticeServer server;
    for (const QByteArray &feed : {QByteArray("not xml"), QByteArray("<w/>"), notice("5")}) {
        server.feed = feed;
        action(server);
    }
    EXPECT_EQ(openNotices().size(), 1);
    EXPECT_TRUE(log.filter(QStringLiteral("VorlekWebNotices")).isEmpty());
}
