#include "common/net/HTTPSocketQVR.h"
#include "common/ErrorCodeHandler.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "tests/support/HttpRequests.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// A web server on 127.0.0.1 that plays the maker's server or a proxy. It
// reads each request whole and answers with a scripted reply; it may also
// close the connection without a word, or never answer.
class ScriptedServer : public QObject
{
public:
    enum class Mode { Answer, CloseAtOnce, NeverAnswer };

    explicit ScriptedServer(Mode mode = Mode::Answer, QByteArray reply = {}) : m_mode(mode), m_reply(std::move(reply))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }

    // Each request as received: request line, headers and body.
    QList<QByteArray> requests;
    int connections = 0;
    // Ends each connection after its answer (a reply without a length).
    bool closeAfterAnswer = false;
    // Answers by request number (from 0) when set; otherwise the fixed reply.
    std::function<QByteArray(int index, const QByteArray &request)> answer;

    static QByteArray reply(int status, const QByteArray &reason, const QByteArray &body,
                            const QByteArray &extraHeaders = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nContent-Type: text/plain\r\n" +
               extraHeaders + "\r\n" + body;
    }

private:
    void serve(QTcpSocket *socket)
    {
        ++connections;
        socket->setParent(this);
        if (m_mode == Mode::CloseAtOnce) {
            // Read what arrives first, so the client has sent its request.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->close();
            });
            return;
        }
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const std::optional<QByteArray> taken = takeHttpRequest(*buffer);
            if (!taken)
                return;
            const QByteArray request = *taken;
            requests.append(request);
            if (m_mode == Mode::NeverAnswer)
                return;
            socket->write(answer ? answer(int(requests.size()) - 1, request) : m_reply);
            if (closeAfterAnswer)
                socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    Mode m_mode;
    QByteArray m_reply;
};

// A server whose answer never ends: after the head, body bytes as fast as the
// client takes them, or one byte every 100 ms.
class EndlessServer : public QObject
{
public:
    enum class Pace { Flood, Trickle };

    EndlessServer(Pace pace, QByteArray head) : m_pace(pace), m_head(std::move(head))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

private:
    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (!takeHttpRequest(*buffer))
                return;
            socket->write(m_head);
            if (m_pace == Pace::Trickle) {
                auto *timer = new QTimer(socket);
                QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                timer->start(100);
                return;
            }
            const QByteArray chunk(64 * 1024, 'x');
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
                if (socket->bytesToWrite() < chunk.size())
                    socket->write(chunk);
            });
            socket->write(chunk);
        });
    }

    QTcpServer m_server;
    Pace m_pace;
    QByteArray m_head;
};

// A socket that writes down every event it hears.
class RecordingSocket : public HTTPSocketQVR
{
public:
    QStringList events;
    Headers lastHeaders;
    QString lastContent;
    bool answerAuthentication = false;
    bool implementsAuthentication = true;

    bool ended() const
    {
        return !events.isEmpty() &&
               (events.last().startsWith(QLatin1String("Page")) || events.last().startsWith(QLatin1String("Error")) ||
                events.last().startsWith(QLatin1String("Download")));
    }
    bool waitForEnd(int ms = 30000)
    {
        return QTest::qWaitFor([this] { return ended(); }, ms);
    }
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : lastHeaders)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }

protected:
    bool AuthenticationRequired(const Headers &headers, QString &userName, QString &password) override
    {
        if (!implementsAuthentication)
            return HTTPSocketQVR::AuthenticationRequired(headers, userName, password);
        events << QStringLiteral("Authentication");
        userName = QStringLiteral("maker");
        password = QStringLiteral("s3cret");
        return answerAuthentication;
    }
    void Connected() override { events << QStringLiteral("Connected"); }
    void DownloadComplete(const QString &url, qint32 status, const Headers &headers, const FolderItem &file) override
    {
        lastHeaders = headers;
        events << QStringLiteral("Download %1 %2 %3").arg(status).arg(url, file.name());
    }
    void Error(qint32 code) override { events << QStringLiteral("Error %1").arg(code); }
    void HeadersReceived(const Headers &headers, qint32 status) override
    {
        lastHeaders = headers;
        events << QStringLiteral("Headers %1").arg(status);
    }
    void PageReceived(const QString &url, qint32 status, const Headers &headers, const QString &content) override
    {
        lastHeaders = headers;
        lastContent = content;
        events << QStringLiteral("Page %1 %2").arg(status).arg(url);
    }
    void ReceiveProgress(qint32 received, qint32 total, const QString &newData) override
    {
        events << QStringLiteral("Progress %1/%2 %3").arg(received).arg(total).arg(newData);
    }
    bool SendProgress(qint32 sent, qint32 left) override
    {
        events << QStringLiteral("Sent %1 left %2").arg(sent).arg(left);
        return false;
    }
};

QString unknownSocketError(int code)
{
    return QStringLiteral("Unknown Socket Error\n\nCode: %1").arg(code);
}

TEST(HTTPSocketQVR, ANormalReplyArrivesAsAPage)
{
    ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "<v>1.2</v>"));
    RecordingSocket socket;
    EXPECT_FALSE(socket.IsConnected());
    const QString url = server.url(QStringLiteral("/versions.php?fullappname=Ferrolin%202"));
    socket.Get(url);
    EXPECT_TRUE(socket.IsConnected());
    ASSERT_TRUE(socket.waitForEnd());

    EXPECT_EQ(socket.events,
              QStringList({QStringLiteral("Connected"), QStringLiteral("Headers 200"),
                           QStringLiteral("Progress 10/10 <v>1.2</v>"), QStringLiteral("Page 200 ") + url}));
    EXPECT_EQ(socket.lastContent, QStringLiteral("<v>1.2</v>"));
    EXPECT_EQ(socket.header("Content-Type"), QByteArray("text/plain"));
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(socket.LastErrorCode(), 0);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].startsWith("GET /versions.php?fullappname=Ferrolin%202 HTTP/1.1\r\n"));
}

TEST(HTTPSocketQVR, ProgressCountsTheBytesAgainstTheAnnouncedLength)
{
    // No Content-Length: the total is 0 and the page ends with the connection.
    ScriptedServer server;
    server.answer = [](int, const QByteArray &) { return QByteArray("HTTP/1.0 200 OK\r\n\r\nabcdef"); };
    server.closeAfterAnswer = true;
    RecordingSocket socket;
    socket.Get(server.url(QStringLiteral("/p")));
    ASSERT_TRUE(socket.waitForEnd());
    const QStringList progress = socket.events.filter(QStringLiteral("Progress"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.last().startsWith(QLatin1String("Progress 6/0 "))) << progress.last().toStdString();
    EXPECT_EQ(socket.lastContent, QStringLiteral("abcdef"));
}

TEST(HTTPSocketQVR, SendProgressAnsweringTrueStopsTheRequest)
{
    class Stopping : public RecordingSocket
    {
    protected:
        bool SendProgress(qint32 sent, qint32 left) override
        {
            RecordingSocket::SendProgress(sent, left);
            return true;
        }
    };
    ScriptedServer server(ScriptedServer::Mode::NeverAnswer);
    Stopping socket;
    socket.SetPostContent(QByteArray(256 * 1024, 'x'), QStringLiteral("application/octet-stream"));
    socket.Post(server.url(QStringLiteral("/upload")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !socket.events.filter(QStringLiteral("Sent")).isEmpty(); }, 30000));
    EXPECT_FALSE(socket.IsConnected());
    QTest::qWait(200);
    EXPECT_EQ(socket.events.filter(QStringLiteral("Sent")).size(), 1);
    EXPECT_TRUE(socket.events.filter(QStringLiteral("Error")).isEmpty());
}

TEST(HTTPSocketQVR, ConnectOpensTheConnectionTheNextRequestUses)
{
    ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "ok"));
    RecordingSocket socket;
    socket.Address = QStringLiteral("127.0.0.1");
    socket.Port = server.port();
    socket.Connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections == 1; }, 30000));
    EXPECT_TRUE(server.requests.isEmpty());
    socket.Get(server.url(QStringLiteral("/after-connect")));
    ASSERT_TRUE(socket.waitForEnd());
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(server.requests.size(), 1);
}

TEST(HTTPSocketQVR, AnHTTPErrorStatusStillDeliversItsBody)
{
    struct Case
    {
        int status;
        QByteArray reason;
        QByteArray body;
    };
    const Case cases[] = {{404, "Not Found", "no such page"},
                          {500, "Internal Server Error", "broken"},
                          {302, "Found", "moved"}}; // redirects are not followed
    for (const Case &c : cases) {
        ScriptedServer server(ScriptedServer::Mode::Answer,
                              ScriptedServer::reply(c.status, c.reason, c.body, "Location: /elsewhere\r\n"));
        RecordingSocket socket;
        socket.Get(server.url(QStringLiteral("/webnotices.php")));
        ASSERT_TRUE(socket.waitForEnd()) << c.status;
        EXPECT_EQ(socket.events.last(), QStringLiteral("Page %1 %2").arg(c.status).arg(server.url("/webnotices.php")));
        EXPECT_EQ(socket.lastContent, QString::fromLatin1(c.body));
        EXPECT_EQ(socket.LastErrorCode(), 0);
        EXPECT_EQ(server.requests.size(), 1);
    }
}

TEST(HTTPSocketQVR, FailuresWithoutAReplyArriveAsErrorsWithTheirTexts)
{
    // A port nobody listens on: take one and give it back.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    ScriptedServer closing(ScriptedServer::Mode::CloseAtOnce);

    struct Case
    {
        const char *name;
        QString url;
        QStringList events;
        QString title; // the first line of the error text, as the update check shows it
    };
    const Case cases[] = {
        {"connection refused",
         QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort),
         {QStringLiteral("Error %1").arg(ECONNREFUSED)},
         QStringLiteral("ConnectionRefusedError (Code %1)").arg(ECONNREFUSED)},
        {"closed without answering",
         closing.url(QStringLiteral("/x")),
         {QStringLiteral("Connected"), QStringLiteral("Error 102")},
         QString()},
    };
    for (const Case &c : cases) {
        RecordingSocket socket;
        socket.Get(c.url);
        ASSERT_TRUE(socket.waitForEnd()) << c.name;
        EXPECT_EQ(socket.events, c.events) << c.name;
        EXPECT_EQ(QStringLiteral("Error %1").arg(socket.LastErrorCode()), socket.events.last()) << c.name;
        EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(socket.LastErrorCode()).section(QLatin1Char('\n'), 0, 0), c.title)
            << c.name;
        EXPECT_FALSE(socket.IsConnected()) << c.name;
    }
    EXPECT_LE(closing.connections, 3); // the client may try once more, no more
}

TEST(HTTPSocketQVR, ASlowServerTimesOut)
{
    ScriptedServer server(ScriptedServer::Mode::NeverAnswer);
    RecordingSocket socket;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(socket.Get(server.url(QStringLiteral("/slow")), 1), QString());
    EXPECT_GE(clock.elapsed(), 900);
    // Its own limit, not the socket's 60 s: only a hang takes this long.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(socket.events, QStringList({QStringLiteral("Connected"), QStringLiteral("Error %1").arg(ETIMEDOUT)}));
    EXPECT_TRUE(ErrorCodeHandler::GetSocketErrorMsg(socket.LastErrorCode())
                    .startsWith(QStringLiteral("TimeoutError (Code %1)\n\n").arg(ETIMEDOUT)));
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(server.requests.size(), 1);
}

TEST(HTTPSocketQVR, AnAsynchronousRequestGivesUpOnASilentServerAfterItsTimeOut)
{
    ScriptedServer server(ScriptedServer::Mode::NeverAnswer);
    RecordingSocket socket;
    EXPECT_EQ(socket.TimeoutSeconds, 60);
    socket.TimeoutSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    socket.Post(server.url(QStringLiteral("/silent")));
    ASSERT_TRUE(socket.waitForEnd());
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(socket.events.filter(QStringLiteral("Error")), QStringList({QStringLiteral("Error %1").arg(ETIMEDOUT)}));
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_FALSE(socket.IsConnected());
}

// A reply may not fill memory: a body past the limit, announced or
// received, ends the request through its error path, page or file.
TEST(HTTPSocketQVR, ABodyPastTheLimitEndsInAnError)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        EndlessServer::Pace pace;
        QByteArray head;
        bool intoFile;
    };
    const Case cases[] = {
        {"endless body without a length", EndlessServer::Pace::Flood, "HTTP/1.0 200 OK\r\n\r\n", false},
        {"endless body into a file", EndlessServer::Pace::Flood, "HTTP/1.0 200 OK\r\n\r\n", true},
        {"40 MB announced", EndlessServer::Pace::Flood, "HTTP/1.1 200 OK\r\nContent-Length: 41943040\r\n\r\n", false},
    };
    for (const Case &c : cases) {
        EndlessServer server(c.pace, c.head);
        RecordingSocket socket;
        const FolderItem file(dir.filePath(QStringLiteral("reply.txt")));
        if (c.intoFile)
            socket.Get(server.url(QStringLiteral("/endless")), file);
        else
            socket.Get(server.url(QStringLiteral("/endless")));
        ASSERT_TRUE(socket.waitForEnd(30000)) << c.name;
        EXPECT_EQ(socket.events.last(), QStringLiteral("Error %1").arg(EMSGSIZE)) << c.name;
        EXPECT_EQ(socket.LastErrorCode(), EMSGSIZE) << c.name;
        EXPECT_FALSE(socket.IsConnected()) << c.name;
        EXPECT_FALSE(file.exists()) << c.name;
    }
}

// The limit holds the whole reply as it arrives: status line, headers and body.
TEST(HTTPSocketQVR, TheLimitIsTheLargestReplyTaken)
{
    const QByteArray reply = ScriptedServer::reply(200, "OK", QByteArray(1000, 'v'));
    struct Case
    {
        const char *name;
        qint64 limit;
        QString ending;
    };
    const Case cases[] = {
        {"the body's size", 1000, QStringLiteral("Error %1").arg(EMSGSIZE)},
        {"one byte less than the reply", reply.size() - 1, QStringLiteral("Error %1").arg(EMSGSIZE)},
        {"the reply's size", reply.size(), QStringLiteral("Page 200")},
    };
    for (const Case &c : cases) {
        ScriptedServer server(ScriptedServer::Mode::Answer, reply);
        RecordingSocket socket;
        socket.MaximumReplyBytes = c.limit;
        socket.Get(server.url(QStringLiteral("/exact")));
        ASSERT_TRUE(socket.waitForEnd()) << c.name;
        EXPECT_EQ(socket.events.last().section(QLatin1Char(' '), 0, 1), c.ending) << c.name;
    }
}

// A reply whose header section never ends may not fill memory until the idle
// time-out either: its headers count toward the limit, directly or through a
// proxy.
TEST(HTTPSocketQVR, AHeaderSectionPastTheLimitEndsInAnError)
{
    using namespace CorePreferences;
    TempSystem system;
    Unload();
    Load();
    QByteArray manyHeaders = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 100000; ++i)
        manyHeaders += "X-Pad: 0123456789\r\n";
    const QByteArray longText(10 * 1024 * 1024, 'a');
    const QByteArray underTheLimit = ScriptedServer::reply(200, "OK", QByteArray(1024 * 1024 - 200, 'v'));
    const QString tooLarge = QStringLiteral("Error %1").arg(EMSGSIZE);
    struct Case
    {
        const char *name;
        QByteArray reply;
        bool fromAProxy;
        QString ending;
    };
    const Case cases[] = {
        {"100,000 headers", manyHeaders, false, tooLarge},
        {"a 10 MB header line", "HTTP/1.1 200 OK\r\nX-Long: " + longText, false, tooLarge},
        {"a 10 MB status line", "HTTP/1.1 200 " + longText, false, tooLarge},
        {"100,000 headers from a proxy", manyHeaders, true, tooLarge},
        {"a reply just under the limit", underTheLimit, false, QStringLiteral("Page 200")},
        {"a reply just under the limit from a proxy", underTheLimit, true, QStringLiteral("Page 200")},
    };
    for (const Case &c : cases) {
        ScriptedServer server(ScriptedServer::Mode::Answer, c.reply);
        SetPrefsValue(PreferenceKeys::ProxyEnabled, c.fromAProxy, false);
        SetPrefsValue(PreferenceKeys::ProxyAddress, QStringLiteral("127.0.0.1"));
        SetPrefsValue(PreferenceKeys::ProxyPort, QString::number(server.port()));
        RecordingSocket socket;
        socket.TimeoutSeconds = 120; // so only the limit can end the request within the wait
        socket.Get(c.fromAProxy ? QStringLiteral("http://updates.invalid/notice")
                                : server.url(QStringLiteral("/notice")));
        if (!socket.waitForEnd(60000)) {
            ADD_FAILURE() << c.name << ": no end";
            continue;
        }
        EXPECT_EQ(socket.events.last().section(QLatin1Char(' '), 0, 1), c.ending) << c.name;
        EXPECT_FALSE(socket.IsConnected()) << c.name;
        EXPECT_EQ(server.requests.size(), 1) << c.name;
    }
    Unload();
}

// A server that keeps the connection busy never reaches the idle time-out;
// the deadline ends it all the same.
TEST(HTTPSocketQVR, ATrickleEndsAtTheDeadline)
{
    EndlessServer server(EndlessServer::Pace::Trickle, "HTTP/1.0 200 OK\r\n\r\n");
    RecordingSocket socket;
    socket.DeadlineSeconds = 1;
    socket.Get(server.url(QStringLiteral("/trickle")));
    ASSERT_TRUE(socket.waitForEnd(30000));
    EXPECT_FALSE(socket.events.filter(QStringLiteral("Progress")).isEmpty()) << "the trickle arrived";
    EXPECT_EQ(socket.events.last(), QStringLiteral("Error %1").arg(ETIME));
    EXPECT_TRUE(socket.events.filter(QStringLiteral("Page")).isEmpty());
    EXPECT_FALSE(socket.IsConnected());
}

TEST(HTTPSocketQVR, SynchronousFormsReturnThePageOrTheFile)
{
    ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "payload"));
    RecordingSocket socket;
    EXPECT_EQ(socket.Get(server.url(QStringLiteral("/a")), 5), QStringLiteral("payload"));
    EXPECT_FALSE(socket.events.contains(QStringLiteral("Page 200 ") + server.url(QStringLiteral("/a"))));

    QTemporaryDir dir;
    const FolderItem file(dir.filePath(QStringLiteral("reply.txt")));
    EXPECT_TRUE(socket.Get(server.url(QStringLiteral("/b")), file, 5));
    QFile written(file.path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("payload"));

    // A file that cannot be written: the request fails, nothing is left behind.
    const FolderItem unwritable(dir.filePath(QStringLiteral("missing/reply.txt")));
    EXPECT_FALSE(socket.Get(server.url(QStringLiteral("/c")), unwritable, 5));
    EXPECT_EQ(socket.events.last(), QStringLiteral("Error %1").arg(EACCES));
    EXPECT_FALSE(unwritable.exists());
}

TEST(HTTPSocketQVR, ADownloadIntoAFileEndsInDownloadComplete)
{
    ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "notice"));
    RecordingSocket socket;
    QTemporaryDir dir;
    const FolderItem file(dir.filePath(QStringLiteral("notice.xml")));
    socket.Get(server.url(QStringLiteral("/n")), file);
    ASSERT_TRUE(socket.waitForEnd());
    EXPECT_EQ(socket.events.last(), QStringLiteral("Download 200 %1 notice.xml").arg(server.url("/n")));
    QFile written(file.path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("notice"));
}

TEST(HTTPSocketQVR, APostSendsTheFormData)
{
    ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "Success"));
    RecordingSocket socket;
    socket.SetFormData(
        {{QStringLiteral("name"), QStringLiteral("Jörg M")}, {QStringLiteral("mail"), QStringLiteral("a+b@c.d")}});
    socket.Post(server.url(QStringLiteral("/support/autocrashreporter.php?method=post")));
    ASSERT_TRUE(socket.waitForEnd());
    EXPECT_EQ(socket.lastContent, QStringLiteral("Success"));
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray &request = server.requests[0];
    EXPECT_TRUE(request.startsWith("POST /support/autocrashreporter.php?method=post HTTP/1.1\r\n"));
    EXPECT_TRUE(request.contains("Content-Type: application/x-www-form-urlencoded\r\n"));
    EXPECT_TRUE(request.endsWith("\r\n\r\nname=J%C3%B6rg%20M&mail=a%2Bb%40c.d"));
    const QStringList sent = socket.events.filter(QStringLiteral("Sent "));
    if (!sent.isEmpty()) {
        EXPECT_TRUE(sent.last().endsWith(QLatin1String(" left 0")));
    }
}

TEST(HTTPSocketQVR, AuthenticationIsAnsweredOnlyWhenTheSubclassDoes)
{
    const QByteArray challenge =
        ScriptedServer::reply(401, "Unauthorized", "who are you", "WWW-Authenticate: Basic realm=\"maker\"\r\n");
    for (const bool answer : {true, false}) {
        ScriptedServer server;
        server.answer = [&](int, const QByteArray &request) {
            return request.contains("Authorization: Basic bWFrZXI6czNjcmV0")
                       ? ScriptedServer::reply(200, "OK", "welcome")
                       : challenge;
        };
        RecordingSocket socket;
        socket.answerAuthentication = answer;
        socket.Get(server.url(QStringLiteral("/private")));
        ASSERT_TRUE(socket.waitForEnd()) << answer;
        EXPECT_TRUE(socket.events.contains(QStringLiteral("Authentication"))) << answer;
        EXPECT_EQ(socket.events.last().section(QLatin1Char(' '), 0, 1),
                  answer ? QStringLiteral("Page 200") : QStringLiteral("Page 401"));
    }
    // Without an implementation the request gets no credentials either.
    ScriptedServer server(ScriptedServer::Mode::Answer, challenge);
    RecordingSocket socket;
    socket.implementsAuthentication = false;
    socket.Get(server.url(QStringLiteral("/private")));
    ASSERT_TRUE(socket.waitForEnd());
    EXPECT_EQ(socket.events.last().section(QLatin1Char(' '), 0, 1), QStringLiteral("Page 401"));
    EXPECT_EQ(server.requests.size(), 1);
}

TEST(HTTPSocketQVR, AfterCloseNoEventReachesTheSubclass)
{
    ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "late"));
    {
        // Closed while the request runs: it is abandoned.
        RecordingSocket socket;
        socket.Get(server.url(QStringLiteral("/a")));
        socket.CloseQVR();
        EXPECT_FALSE(socket.IsConnected());
        QTest::qWait(300);
        EXPECT_TRUE(socket.events.isEmpty());
    }
    {
        // Closed before: the request still runs, silently.
        RecordingSocket socket;
        socket.CloseQVR();
        socket.Get(server.url(QStringLiteral("/b")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !socket.IsConnected(); }, 30000));
        EXPECT_TRUE(socket.events.isEmpty());
        EXPECT_TRUE(server.requests.last().startsWith("GET /b "));
    }
}

// The proxy preferences are read before every request of the same,
// long-lived socket; turning the proxy off or clearing it takes effect at
// once, and a port outside 1-65535 is not used.
TEST(HTTPSocketQVR, TheProxyPreferencesApplyBeforeEachRequest)
{
    using namespace CorePreferences;
    TempSystem system;
    Unload();
    Load();
    ScriptedServer origin(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "direct"));
    ScriptedServer proxy(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "proxied"));
    const QString url = origin.url(QStringLiteral("/versions.php?appversion=2.0"));
    const QString proxyPort = QString::number(proxy.port());

    struct Step
    {
        const char *name;
        std::function<void()> change;
        bool throughProxy;
    };
    const Step steps[] = {
        {"no proxy preferences", [] {}, false},
        {"proxy on",
         [&] {
             SetPrefsValue(PreferenceKeys::ProxyEnabled, true, false);
             SetPrefsValue(PreferenceKeys::ProxyAddress, QStringLiteral("127.0.0.1"));
             SetPrefsValue(PreferenceKeys::ProxyPort, proxyPort);
         },
         true},
        {"proxy off", [] { SetPrefsValue(PreferenceKeys::ProxyEnabled, false, false); }, false},
        {"proxy on again", [] { SetPrefsValue(PreferenceKeys::ProxyEnabled, true, false); }, true},
        {"address cleared", [] { SetPrefsValue(PreferenceKeys::ProxyAddress, QString()); }, false},
        {"address back", [] { SetPrefsValue(PreferenceKeys::ProxyAddress, QStringLiteral("127.0.0.1")); }, true},
        {"port 0", [] { SetPrefsValue(PreferenceKeys::ProxyPort, QStringLiteral("0")); }, false},
        {"port 70000", [] { SetPrefsValue(PreferenceKeys::ProxyPort, QStringLiteral("70000")); }, false},
        {"port -1", [] { SetPrefsValue(PreferenceKeys::ProxyPort, QStringLiteral("-1")); }, false},
        {"port back", [&] { SetPrefsValue(PreferenceKeys::ProxyPort, proxyPort); }, true},
    };
    RecordingSocket socket;
    for (const Step &step : steps) {
        step.change();
        const qsizetype toOrigin = origin.requests.size();
        const qsizetype toProxy = proxy.requests.size();
        socket.events.clear();
        socket.Get(url);
        ASSERT_TRUE(socket.waitForEnd()) << step.name;
        EXPECT_EQ(socket.lastContent, step.throughProxy ? QStringLiteral("proxied") : QStringLiteral("direct"))
            << step.name;
        EXPECT_EQ(socket.HTTPProxyPort() != 0 && !socket.HTTPProxyAddress().isEmpty(), step.throughProxy) << step.name;
        // The request line shows the difference: a proxy is asked for the whole URL.
        const QByteArray requestLine = step.throughProxy ? proxy.requests.value(toProxy).split('\r').value(0)
                                                         : origin.requests.value(toOrigin).split('\r').value(0);
        EXPECT_EQ(requestLine, step.throughProxy ? "GET " + url.toLatin1() + " HTTP/1.1"
                                                 : QByteArray("GET /versions.php?appversion=2.0 HTTP/1.1"))
            << step.name;
        EXPECT_EQ(origin.requests.size() + proxy.requests.size(), toOrigin + toProxy + 1) << step.name;
    }
    // A new socket made while the proxy is on uses it for its first request.
    RecordingSocket fresh;
    fresh.Get(url);
    ASSERT_TRUE(fresh.waitForEnd());
    EXPECT_EQ(fresh.lastContent, QStringLiteral("proxied"));
    Unload();
}

TEST(ErrorCodeHandler, SocketErrorTexts)
{
    for (const int silent : {101, 102, 104})
        EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(silent), QString()) << silent;
    const QList<QPair<int, QString>> titles = {
        {100, QStringLiteral("OpenDriverError (Code 100)")},   {103, QStringLiteral("NameResolutionError (Code 103)")},
        {105, QStringLiteral("AddressInUseError (Code 105)")}, {106, QStringLiteral("InvalidStateError (Code 106)")},
        {107, QStringLiteral("InvalidPortError (Code 107)")},  {108, QStringLiteral("OutOfMemoryError (Code 108)")}};
    for (const auto &[code, title] : titles) {
        const QString text = ErrorCodeHandler::GetSocketErrorMsg(code);
        EXPECT_TRUE(text.startsWith(title + QStringLiteral("\n\n"))) << code;
        EXPECT_GT(text.size(), title.size() + 20) << code;
    }
    // The codes the socket ends its own requests with: each its own words.
    const QList<QPair<int, QString>> ownTitles = {
        {ECONNREFUSED, QStringLiteral("ConnectionRefusedError (Code %1)").arg(ECONNREFUSED)},
        {ETIMEDOUT, QStringLiteral("TimeoutError (Code %1)").arg(ETIMEDOUT)},
        {EMSGSIZE, QStringLiteral("ReplyTooLargeError (Code %1)").arg(EMSGSIZE)},
        {ETIME, QStringLiteral("DeadlineError (Code %1)").arg(ETIME)}};
    QSet<QString> explanations;
    for (const auto &[code, title] : ownTitles) {
        const QString text = ErrorCodeHandler::GetSocketErrorMsg(code);
        EXPECT_TRUE(text.startsWith(title + QStringLiteral("\n\n"))) << code;
        explanations.insert(text.section(QStringLiteral("\n\n"), 1));
    }
    EXPECT_EQ(explanations.size(), ownTitles.size());
    EXPECT_TRUE(ErrorCodeHandler::GetSocketErrorMsg(103).contains(QLatin1String("could be casued by")));
    EXPECT_TRUE(ErrorCodeHandler::GetSocketErrorMsg(108).endsWith(
        QLatin1String("requested.\n\nPlease quit other applications to free up system memory and then try again.")));
    EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(999), unknownSocketError(999));
    EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(-5), QStringLiteral("Unknown Socket Error\n\nCode: -5"));
}

} // namespace
