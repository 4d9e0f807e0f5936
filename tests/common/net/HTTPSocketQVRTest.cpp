#include "common/net/HTTPSocketQVR.h"
#include "common/ErrorCodeHandler.h"
#include "common/net/NetworkThread.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "tests/common/net/LargeDHGroup.h"
#include "tests/common/net/SelfSignedCertificate.h"
#include "tests/common/net/TlsTestServer.h"
#include "tests/common/net/TunnelProxy.h"
#include "tests/support/FloodingServer.h"
#include "tests/support/HttpRequests.h"
#include "tests/support/ServerThread.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

// The URL of path on a test server: its address and port.
QString serverUrl(const QTcpServer &server, const QString &path)
{
    const QHostAddress address = server.serverAddress();
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                             : address.toString();
    return QStringLiteral("http://%1:%2%3").arg(host).arg(server.serverPort()).arg(path);
}

// A web server on 127.0.0.1 (or another local address) that plays the
// maker's server or a proxy. It reads each request whole and answers with a
// scripted reply; it may also close the connection without a word, or never
// answer.
class ScriptedServer : public QObject
{
public:
    enum class Mode { Answer, CloseAtOnce, NeverAnswer };

    explicit ScriptedServer(Mode mode = Mode::Answer, QByteArray reply = {},
                            const QHostAddress &address = QHostAddress::LocalHost)
        : m_mode(mode), m_reply(std::move(reply))
    {
        EXPECT_TRUE(m_server.listen(address));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path) const { return serverUrl(m_server, path); }

    // Each request as received: request line, headers and body.
    QList<QByteArray> requests;
    int connections = 0;
    // The requests each connection carried, in the order they came, and the connections closed since.
    QList<int> carried;
    int closed = 0;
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
        const qsizetype index = carried.size();
        carried.append(0);
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { ++closed; });
        if (m_mode == Mode::CloseAtOnce) {
            // Read what arrives first, so the client has sent its request.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->close();
            });
            return;
        }
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, index] {
            *buffer += socket->readAll();
            const std::optional<QByteArray> taken = takeHttpRequest(*buffer);
            if (!taken)
                return;
            const QByteArray request = *taken;
            requests.append(request);
            ++carried[index];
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

// A server whose answer never ends: after the head, the chunk again and
// again as fast as the client takes it (an empty one: nothing more), or an
// x every 100 ms.
class EndlessServer : public QObject
{
public:
    enum class Pace { Flood, Trickle };

    EndlessServer(Pace pace, QByteArray head, QByteArray chunk = QByteArray(64 * 1024, 'x'))
        : m_pace(pace), m_head(std::move(head)), m_chunk(std::move(chunk))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString url(const QString &path) const { return serverUrl(m_server, path); }
    quint16 port() const { return m_server.serverPort(); }

    // The bytes of the answers handed to the system so far.
    qint64 sent = 0;

private:
    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) { sent += bytes; });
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
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
                if (socket->bytesToWrite() < m_chunk.size())
                    socket->write(m_chunk);
            });
            socket->write(m_chunk);
        });
    }

    QTcpServer m_server;
    Pace m_pace;
    QByteArray m_head;
    QByteArray m_chunk;
};

// A server that takes a posted body at its own pace (128 KB every 20 ms
// unless told otherwise), answering once the request has all arrived; or nothing until it is told
// to read the rest, which it then takes as it comes, noting when the client
// closes the connection. It runs on a thread of its own.
class PacedReader
{
public:
    enum class Pace { Steady, Stalled };

    explicit PacedReader(Pace pace, qint64 step = 128 * 1024, int intervalMs = 20)
        : m_pace(pace), m_step(step), m_intervalMs(intervalMs)
    {
        m_url = serverUrl(*m_thread.listen([this](QTcpSocket *socket) { serve(socket); }), QString());
    }

    QString url(const QString &path) const { return m_url + path; }

    // The bytes of the request read so far.
    std::atomic<qint64> received = 0;
    std::atomic<bool> closedByClient = false;

    // From now on, also on a connection the server has yet to take.
    void readTheRest()
    {
        m_thread.run([this] {
            m_readingTheRest = true;
            if (m_socket)
                readAll();
        });
    }

private:
    void serve(QTcpSocket *socket)
    {
        m_socket = socket;
        // Little room in the system and in the socket, so that the client's
        // sending follows the reading.
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, int(m_step));
        socket->setReadBufferSize(m_step);
        QObject::connect(socket, &QTcpSocket::disconnected, m_thread.home(), [this] { closedByClient = true; });
        if (m_readingTheRest)
            readAll();
        if (m_pace == Pace::Steady) {
            auto *timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, m_thread.home(), [this] { take(m_step); });
            timer->start(m_intervalMs);
        }
    }

    void readAll()
    {
        m_socket->setReadBufferSize(0);
        QObject::connect(m_socket, &QTcpSocket::readyRead, m_thread.home(), [this] { take(-1); });
        take(-1);
    }

    void take(qint64 most)
    {
        const QByteArray data = most < 0 ? m_socket->readAll() : m_socket->read(most);
        received += data.size();
        m_request += data;
        if (m_pace == Pace::Steady && takeHttpRequest(m_request))
            m_socket->write(ScriptedServer::reply(200, "OK", "done"));
    }

    QString m_url;
    QPointer<QTcpSocket> m_socket;
    bool m_readingTheRest = false;
    QByteArray m_request;
    Pace m_pace;
    qint64 m_step;
    int m_intervalMs;
    // Last: the thread ends before what it uses goes.
    ServerThread m_thread;
};

// The longest the event loop went without a turn while this watched it, to
// within its tick of 10 ms: a finer one would cost the thread a turn a
// millisecond, a time that grows with what the machine does besides.
class TurnWatch
{
public:
    TurnWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longestMs = std::max(m_longestMs, now - m_lastMs);
            m_lastMs = now;
        });
        m_clock.start();
        m_timer.start(10);
    }

    qint64 longestMs() const { return m_longestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastMs = 0;
    qint64 m_longestMs = 0;
};

// A TLS server on 127.0.0.1 with a certificate of its own making.
class SelfSignedTlsServer
{
public:
    SelfSignedTlsServer()
    {
        const SelfSignedCertificate made;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(made.certificate);
        configuration.setPrivateKey(made.key);
        m_server.setSslConfiguration(configuration);
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

private:
    QSslServer m_server;
};

// Requests go through the HTTP proxy on 127.0.0.1 at port.
void useProxy(quint16 port)
{
    using namespace CorePreferences;
    SetPrefsValue(PreferenceKeys::ProxyEnabled, true, false);
    SetPrefsValue(PreferenceKeys::ProxyAddress, QStringLiteral("127.0.0.1"));
    SetPrefsValue(PreferenceKeys::ProxyPort, QString::number(port));
}

// The TCP sockets this process listens on.
int listeningSockets()
{
    QSet<QByteArray> inodes;
    for (const QString &table : {QStringLiteral("/proc/net/tcp"), QStringLiteral("/proc/net/tcp6")}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the titles
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() > 9 && fields[3] == "0A") // listening
                inodes.insert(fields[9]);
        }
    }
    int count = 0;
    for (const QFileInfo &fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget().section(QLatin1Char('/'), -1);
        if (target.startsWith(QLatin1String("socket:[")) && inodes.contains(target.mid(8).chopped(1).toLatin1()))
            ++count;
    }
    return count;
}

// The process's resident memory in KiB: now, or at its peak since the last
// resetPeakMemory.
qint64 memoryKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).simplified().split(' ').value(0).toLongLong();
    return -1;
}

bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A socket that writes down every event it hears.
class RecordingSocket : public HTTPSocketQVR
{
public:
    QStringList events;
    Headers lastHeaders;
    QString lastContent;
    bool answerAuthentication = false;
    bool implementsAuthentication = true;
    // What SendProgress answers: true stops the request.
    bool stopSending = false;
    // Runs once, right after the first event that starts with actOn is
    // written down; it may delete the socket.
    QString actOn;
    std::function<void(RecordingSocket *)> act;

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
    // The same in an event loop that sleeps while nothing happens: qWaitFor's
    // keeps turning while a timer is due, so a loaded machine, slow to turn
    // it, makes it spin.
    bool waitForEndAsleep(int ms)
    {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (ended())
                loop.quit();
        });
        check.start(100);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return ended();
    }
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : lastHeaders)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }

protected:
    void note(const QString &event)
    {
        events << event;
        if (act && event.startsWith(actOn))
            std::exchange(act, nullptr)(this);
    }

    bool AuthenticationRequired(const Headers &headers, QString &userName, QString &password) override
    {
        if (!implementsAuthentication)
            return HTTPSocketQVR::AuthenticationRequired(headers, userName, password);
        note(QStringLiteral("Authentication"));
        userName = QStringLiteral("maker");
        password = QStringLiteral("s3cret");
        return answerAuthentication;
    }
    void Connected() override { note(QStringLiteral("Connected")); }
    void DownloadComplete(const QString &url, qint32 status, const Headers &headers, const FolderItem &file) override
    {
        lastHeaders = headers;
        note(QStringLiteral("Download %1 %2 %3").arg(status).arg(url, file.name()));
    }
    void Error(qint32 code) override { note(QStringLiteral("Error %1").arg(code)); }
    void HeadersReceived(const Headers &headers, qint32 status) override
    {
        lastHeaders = headers;
        note(QStringLiteral("Headers %1").arg(status));
    }
    void PageReceived(const QString &url, qint32 status, const Headers &headers, const QString &content) override
    {
        lastHeaders = headers;
        lastContent = content;
        note(QStringLiteral("Page %1 %2").arg(status).arg(url));
    }
    void ReceiveProgress(qint32 received, qint32 total, const QString &newData) override
    {
        note(QStringLiteral("Progress %1/%2 %3").arg(received).arg(total).arg(newData));
    }
    bool SendProgress(qint32 sent, qint32 left) override
    {
        const bool stop = stopSending; // the socket may be gone after note
        note(QStringLiteral("Sent %1 left %2").arg(sent).arg(left));
        return stop;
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

TEST(HTTPSocketQVR, AnIPv6LiteralURLReachesItsServer)
{
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHostIPv6))
            GTEST_SKIP() << "no ::1 on this machine";
    }
    ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "six"),
                          QHostAddress::LocalHostIPv6);
    const QString url = server.url(QStringLiteral("/versions.php"));
    ASSERT_TRUE(url.startsWith(QLatin1String("http://[::1]:")));
    RecordingSocket socket;
    socket.Get(url);
    ASSERT_TRUE(socket.waitForEnd());
    EXPECT_EQ(socket.events.last(), QStringLiteral("Page 200 ") + url);
    EXPECT_EQ(socket.lastContent, QStringLiteral("six"));
    EXPECT_EQ(server.requests.size(), 1);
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
    ScriptedServer server(ScriptedServer::Mode::NeverAnswer);
    RecordingSocket socket;
    socket.stopSending = true;
    socket.SetPostContent(QByteArray(256 * 1024, 'x'), QStringLiteral("application/octet-stream"));
    socket.Post(server.url(QStringLiteral("/upload")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !socket.events.filter(QStringLiteral("Sent")).isEmpty(); }, 30000));
    EXPECT_FALSE(socket.IsConnected());
    QTest::qWait(200);
    EXPECT_EQ(socket.events.filter(QStringLiteral("Sent")).size(), 1);
    EXPECT_TRUE(socket.events.filter(QStringLiteral("Error")).isEmpty());
}

// Sending the body is progress: an upload that takes longer than the idle
// time-out, to a server that reads it slowly but steadily, completes.
TEST(HTTPSocketQVR, AnUploadToASlowReaderCompletes)
{
    PacedReader server(PacedReader::Pace::Steady);
    RecordingSocket socket;
    socket.TimeoutSeconds = 2;
    const QByteArray body(24 * 1024 * 1024, 'u');
    socket.SetPostContent(body, QStringLiteral("application/octet-stream"));
    const QString url = server.url(QStringLiteral("/support/autocrashreporter.php"));
    socket.Post(url);
    ASSERT_TRUE(socket.waitForEnd(240000));
    EXPECT_EQ(socket.events.last(), QStringLiteral("Page 200 ") + url);
    EXPECT_EQ(socket.lastContent, QStringLiteral("done"));
    EXPECT_TRUE(socket.events.filter(QStringLiteral("Error")).isEmpty());
    EXPECT_GT(server.received, body.size());
}

// A report of 1.2 MB to a server that takes 16 KB a second, with the
// socket's own times: it is not idle while it goes out.
TEST(HTTPSocketQVR, AnUploadToAServerReadingSixteenKBASecondCompletes)
{
    PacedReader server(PacedReader::Pace::Steady, 16 * 1024, 1000);
    RecordingSocket socket;
    const QByteArray body(1200 * 1024, 'r');
    socket.SetPostContent(body, QStringLiteral("application/x-www-form-urlencoded"));
    const QString url = server.url(QStringLiteral("/support/autocrashreporter.php"));
    socket.Post(url);
    ASSERT_TRUE(socket.waitForEnd(280000));
    EXPECT_EQ(socket.events.last(), QStringLiteral("Page 200 ") + url);
    EXPECT_EQ(socket.lastContent, QStringLiteral("done"));
    EXPECT_GT(server.received, body.size());
}

// A request that ends, however it ends, stops sending: the server that
// stopped reading finds, once it reads again, the connection closed before
// the whole body came.
TEST(HTTPSocketQVR, ARequestThatEndsStopsSending)
{
    ScriptedServer other(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "next"));
    const QByteArray body(16 * 1024 * 1024, 'u');
    struct Case
    {
        const char *name;
        qint32 timeoutSeconds;
        bool stopSending;
        std::function<void(RecordingSocket &)> end;
    };
    const Case cases[] = {
        {"the idle time-out", 1, false, [](RecordingSocket &) {}},
        {"SendProgress answering true", 60, true, [](RecordingSocket &) {}},
        {"a new request", 60, false, [&](RecordingSocket &socket) { socket.Get(other.url(QStringLiteral("/next"))); }},
        {"CloseQVR", 60, false, [](RecordingSocket &socket) { socket.CloseQVR(); }},
    };
    for (const Case &c : cases) {
        PacedReader server(PacedReader::Pace::Stalled);
        RecordingSocket socket;
        socket.TimeoutSeconds = c.timeoutSeconds;
        socket.stopSending = c.stopSending;
        socket.SetPostContent(body, QStringLiteral("application/octet-stream"));
        socket.Post(server.url(QStringLiteral("/upload")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !socket.events.filter(QStringLiteral("Sent")).isEmpty(); }, 30000))
            << c.name;
        c.end(socket);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !socket.IsConnected(); }, 30000)) << c.name;
        server.readTheRest();
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient.load(); }, 30000)) << c.name;
        EXPECT_LT(server.received, body.size()) << c.name;
    }
}

// Connect to port on 127.0.0.1.
void connectTo(HTTPSocketQVR &socket, quint16 port)
{
    socket.Address = QStringLiteral("127.0.0.1");
    socket.Port = port;
    socket.Connect();
}

TEST(HTTPSocketQVR, ConnectOpensTheConnectionTheNextRequestUses)
{
    ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "ok"));
    RecordingSocket socket;
    connectTo(socket, server.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections == 1; }, 30000));
    EXPECT_TRUE(server.requests.isEmpty());
    socket.Get(server.url(QStringLiteral("/after-connect")));
    ASSERT_TRUE(socket.waitForEnd());
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(server.requests.size(), 1);
}

// A request made right after Connect goes over the connection Connect
// opens, however far libcurl has got with it, also when libcurl keeps the
// connection of the socket's last request: no connection is opened and
// closed without a request.
TEST(HTTPSocketQVR, ARequestRightAfterConnectUsesItsConnection)
{
    struct Case
    {
        const char *name;
        int sockets;
        int rounds;
    };
    for (const Case &c : {Case{"one socket", 1, 20}, Case{"fifty sockets at once", 50, 3}}) {
        ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "ok"));
        const QString url = server.url(QStringLiteral("/right-after-connect"));
        std::vector<std::unique_ptr<RecordingSocket>> sockets;
        for (int index = 0; index < c.sockets; ++index)
            sockets.push_back(std::make_unique<RecordingSocket>());
        for (int round = 0; round < c.rounds; ++round) {
            for (const auto &socket : sockets) {
                socket->events.clear();
                connectTo(*socket, server.port());
                socket->Get(url);
            }
            for (const auto &socket : sockets) {
                ASSERT_TRUE(socket->waitForEnd()) << c.name;
                EXPECT_EQ(socket->events.last(), QStringLiteral("Page 200 ") + url) << c.name;
            }
        }
        sockets.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.closed == server.connections; }, 30000)) << c.name;
        EXPECT_EQ(server.requests.size(), c.sockets * c.rounds) << c.name;
        EXPECT_EQ(server.carried.count(0), 0) << c.name << ": of " << server.connections << " connections";
    }
}

// A Connect made while a request waits for the connection the last one
// is opening lets the request go on, on a connection of its own.
TEST(HTTPSocketQVR, AConnectWhileARequestWaitsLetsItGoOn)
{
    ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "ok"));
    RecordingSocket socket;
    connectTo(socket, server.port());
    socket.Get(server.url(QStringLiteral("/between")));
    socket.Connect();
    ASSERT_TRUE(socket.waitForEnd());
    EXPECT_EQ(socket.events.last(), QStringLiteral("Page 200 ") + server.url(QStringLiteral("/between")));
}

// A request waits for the connection Connect is opening no longer than that
// takes, nor than its own time-out and deadline allow, counted from its
// start: to a server whose queue is full, which drops every connection's
// first packet and so never lets one open, it ends at its own time-out or
// deadline, whichever comes first, well before Connect's own time-out (or,
// without one, the system's) would have let it go on. When Connect gives up
// first, the request goes on over a connection of its own within what is
// left of its bounds: it ends no sooner than they allow, and sooner than
// they would if counted afresh after the wait.
TEST(HTTPSocketQVR, ARequestWaitingForConnectsConnectionEndsAtItsOwnBounds)
{
    struct Case
    {
        const char *name;
        qint32 connectTimeoutSeconds; // 0: libcurl's own bound and the system's, minutes
        qint32 timeoutSeconds;
        qint32 deadlineSeconds;
        int error;
    };
    const Case cases[] = {
        {"the time-out Connect also has", 1, 1, 300, ETIMEDOUT},
        {"the deadline before the time-out", 120, 120, 3, ETIME},
        {"a time-out shorter than Connect's", 120, 3, 300, ETIMEDOUT},
        {"Connect without a time-out", 0, 3, 300, ETIMEDOUT},
        {"Connect's time-out before the request's", 3, 8, 300, ETIMEDOUT},
        {"Connect's time-out before the deadline", 3, 120, 8, ETIME},
    };
    for (const Case &c : cases) {
        QTcpServer full;
        full.setListenBacklogSize(0);
        ASSERT_TRUE(full.listen(QHostAddress::LocalHost));
        full.pauseAccepting();
        QTcpSocket queued; // the one connection its queue holds
        queued.connectToHost(QHostAddress::LocalHost, full.serverPort());
        ASSERT_TRUE(queued.waitForConnected(30000)) << c.name;
        RecordingSocket socket;
        QElapsedTimer sinceConnect; // started before the request's own clock: never reads less
        sinceConnect.start();
        socket.TimeoutSeconds = c.connectTimeoutSeconds;
        connectTo(socket, full.serverPort());
        socket.TimeoutSeconds = c.timeoutSeconds;
        socket.DeadlineSeconds = c.deadlineSeconds;
        socket.Get(serverUrl(full, QStringLiteral("/never")));
        // A hang bound: half of Connect's longer time-out, and of the system's two minutes.
        ASSERT_TRUE(socket.waitForEnd(60000)) << c.name;
        const qint64 took = sinceConnect.elapsed();
        EXPECT_EQ(socket.events, QStringList({QStringLiteral("Error %1").arg(c.error)})) << c.name;
        const qint64 ownSeconds = std::min(c.timeoutSeconds, c.deadlineSeconds);
        EXPECT_GE(took, ownSeconds * 1000) << c.name;
        if (c.connectTimeoutSeconds > 0 && c.connectTimeoutSeconds < ownSeconds) {
            EXPECT_LT(took, (c.connectTimeoutSeconds + ownSeconds) * 1000) << c.name;
        }
    }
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
    // Replies that are no HTTP, each from a server that closes after it.
    const auto closingAfter = [](const QByteArray &reply) {
        auto server = std::make_unique<ScriptedServer>(ScriptedServer::Mode::Answer, reply);
        server->closeAfterAnswer = true;
        return server;
    };
    const auto noStatusLine = closingAfter("Welcome to the printer\r\n\r\n");
    const auto statusOne = closingAfter("HTTP/1.1 1 OK\r\nContent-Length: 2\r\n\r\nok");
    const auto statusThousand = closingAfter("HTTP/1.1 1000 OK\r\nContent-Length: 2\r\n\r\nok");
    const auto statusLineOnly = closingAfter("HTTP/1.1 200 OK\r\n");
    const auto lengthsDisagree =
        closingAfter("HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\nContent-Length: 10\r\n\r\n0123456789");
    SelfSignedTlsServer selfSigned;
    const auto noHttp = QStringList({QStringLiteral("Connected"), QStringLiteral("Error %1").arg(EPROTO)});
    const QString invalidReply = QStringLiteral("InvalidReplyError (Code %1)").arg(EPROTO);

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
         QStringLiteral("ConnectionClosedError (Code 102)")},
        {"a status line, then the end",
         statusLineOnly->url(QStringLiteral("/x")),
         {QStringLiteral("Connected"), QStringLiteral("Error 102")},
         QStringLiteral("ConnectionClosedError (Code 102)")},
        {"no status line", noStatusLine->url(QStringLiteral("/x")), noHttp, invalidReply},
        {"status 1", statusOne->url(QStringLiteral("/x")), noHttp, invalidReply},
        {"status 1000", statusThousand->url(QStringLiteral("/x")), noHttp, invalidReply},
        {"two lengths that disagree", lengthsDisagree->url(QStringLiteral("/x")), noHttp, invalidReply},
        {"https to a server that speaks no TLS",
         QString(closing.url(QStringLiteral("/x"))).replace(QStringLiteral("http:"), QStringLiteral("https:")),
         {QStringLiteral("Error 1035")},
         QStringLiteral("SecureConnectionError (Code 1035)")},
        {"a certificate the system does not trust",
         selfSigned.url(QStringLiteral("/x")),
         {QStringLiteral("Error 1060")},
         QStringLiteral("UntrustedCertificateError (Code 1060)")},
    };
    for (const Case &c : cases) {
        RecordingSocket socket;
        socket.Get(c.url);
        ASSERT_TRUE(socket.waitForEnd()) << c.name;
        EXPECT_EQ(socket.events, c.events) << c.name << " " << socket.events.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(QStringLiteral("Error %1").arg(socket.LastErrorCode()), socket.events.last()) << c.name;
        EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(socket.LastErrorCode()).section(QLatin1Char('\n'), 0, 0), c.title)
            << c.name;
        EXPECT_FALSE(socket.IsConnected()) << c.name;
    }
    EXPECT_LE(closing.connections, 4); // two requests; the client may try each once more, no more
}

// Content-Length fields that agree, also as a list, give the body's length.
TEST(HTTPSocketQVR, AgreeingLengthsGiveThePage)
{
    for (const QByteArray &lengths :
         {QByteArray("Content-Length: 10\r\nContent-Length: 10\r\n"), QByteArray("Content-Length: 10, 10\r\n")}) {
        ScriptedServer server(ScriptedServer::Mode::Answer, "HTTP/1.1 200 OK\r\n" + lengths + "\r\n0123456789");
        RecordingSocket socket;
        socket.Get(server.url(QStringLiteral("/x")));
        ASSERT_TRUE(socket.waitForEnd()) << lengths.constData();
        EXPECT_EQ(socket.lastContent, QStringLiteral("0123456789")) << lengths.constData();
    }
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
        QByteArray head;
        bool intoFile;
        bool announced; // the body is not waited for: the server sends none
    };
    const Case cases[] = {
        {"endless body without a length", "HTTP/1.0 200 OK\r\n\r\n", false, false},
        {"endless body into a file", "HTTP/1.0 200 OK\r\n\r\n", true, false},
        {"40 MB announced", "HTTP/1.1 200 OK\r\nContent-Length: 41943040\r\n\r\n", false, true},
        {"40 MB announced, compressed", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 41943040\r\n\r\n",
         false, true},
    };
    for (const Case &c : cases) {
        EndlessServer server(EndlessServer::Pace::Flood, c.head,
                             c.announced ? QByteArray() : QByteArray(64 * 1024, 'x'));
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

TEST(HTTPSocketQVR, TheLimitIsTheLargestBodyTaken)
{
    for (const qint64 limit : {999, 1000}) {
        ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", QByteArray(1000, 'v')));
        RecordingSocket socket;
        socket.MaximumBodyBytes = limit;
        socket.Get(server.url(QStringLiteral("/exact")));
        ASSERT_TRUE(socket.waitForEnd()) << limit;
        EXPECT_EQ(socket.events.last().section(QLatin1Char(' '), 0, 1),
                  limit < 1000 ? QStringLiteral("Error %1").arg(EMSGSIZE) : QStringLiteral("Page 200"))
            << limit;
    }
}

// A header section that never ends, one endless line or fields without
// end, straight from the server or from the proxy, ends the request with an
// error long before any time-out, holding little of it; the same socket's
// next request works.
TEST(HTTPSocketQVR, AHeaderSectionThatNeverEndsEndsInAnError)
{
    using namespace CorePreferences;
    TempSystem system;
    Unload();
    Load();
    const QByteArray line(64 * 1024, 'x');
    QByteArray fields;
    while (fields.size() < line.size())
        fields += "X-Pad: 0123456789\r\n";
    struct Case
    {
        const char *name;
        QByteArray head;
        QByteArray chunk;
        bool fromAProxy;
        QString url; // through the proxy
    };
    const QString plain = QStringLiteral("http://updates.invalid/notice");
    const QString secure = QStringLiteral("https://updates.invalid/notice");
    const Case cases[] = {
        {"one endless header line", "HTTP/1.1 200 OK\r\nX-Long: ", line, false, {}},
        {"endless header fields", "HTTP/1.1 200 OK\r\n", fields, false, {}},
        {"an endless status line", "HTTP/1.1 200 ", line, false, {}},
        {"one endless header line from a proxy", "HTTP/1.1 200 OK\r\nX-Long: ", line, true, plain},
        {"endless header fields from a proxy", "HTTP/1.1 200 OK\r\n", fields, true, plain},
        {"endless header fields from a proxy asked for https", "HTTP/1.1 200 OK\r\n", fields, true, secure},
    };
    ScriptedServer origin(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "next"));
    for (const Case &c : cases) {
        EndlessServer server(EndlessServer::Pace::Flood, c.head, c.chunk);
        SetPrefsValue(PreferenceKeys::ProxyEnabled, c.fromAProxy, false);
        SetPrefsValue(PreferenceKeys::ProxyAddress, QStringLiteral("127.0.0.1"));
        SetPrefsValue(PreferenceKeys::ProxyPort, QString::number(server.port()));
        RecordingSocket socket; // the socket's own times
        const qint64 before = memoryKiB("VmRSS:");
        ASSERT_TRUE(resetPeakMemory());
        socket.Get(c.fromAProxy ? c.url : server.url(QStringLiteral("/notice")));
        if (!socket.waitForEnd(30000)) {
            ADD_FAILURE() << c.name << ": no end";
            socket.CloseQVR();
            continue;
        }
        EXPECT_TRUE(socket.events.last().startsWith(QLatin1String("Error "))) << c.name;
        if (c.url != secure) {
            EXPECT_EQ(socket.LastErrorCode(), EMSGSIZE) << c.name;
        }
        EXPECT_TRUE(socket.events.filter(QStringLiteral("Headers")).isEmpty()) << c.name;
        EXPECT_FALSE(socket.IsConnected()) << c.name;
        EXPECT_LT(memoryKiB("VmHWM:") - before, 32 * 1024) << c.name;

        SetPrefsValue(PreferenceKeys::ProxyEnabled, false, false);
        socket.events.clear();
        socket.Get(origin.url(QStringLiteral("/next")));
        ASSERT_TRUE(socket.waitForEnd()) << c.name;
        EXPECT_EQ(socket.events.last(), QStringLiteral("Page 200 ") + origin.url(QStringLiteral("/next"))) << c.name;
    }
    Unload();
}

// No header byte puts off the idle time-out: a section that trickles in meets it.
TEST(HTTPSocketQVR, AHeaderSectionTricklingInMeetsTheIdleTimeOut)
{
    EndlessServer server(EndlessServer::Pace::Trickle, "HTTP/1.1 200 OK\r\nX-Long: ");
    RecordingSocket socket;
    socket.TimeoutSeconds = 1;
    socket.DeadlineSeconds = 0; // only the idle time-out ends it
    socket.Get(server.url(QStringLiteral("/notice")));
    ASSERT_TRUE(socket.waitForEnd(60000));
    EXPECT_EQ(socket.events.last(), QStringLiteral("Error %1").arg(ETIMEDOUT));
    EXPECT_TRUE(socket.events.filter(QStringLiteral("Headers")).isEmpty());
    EXPECT_FALSE(socket.IsConnected());
}

// A compressed body counts as it is once decoded: a small one that would
// fill memory ends the request as too large.
TEST(HTTPSocketQVR, ACompressedBodyCountsDecoded)
{
    // The deflate coding is the zlib format, qCompress's after its length.
    const QByteArray bomb = qCompress(QByteArray(64 * 1024 * 1024, '\0'), 9).mid(4);
    ASSERT_LT(bomb.size(), 1024 * 1024);
    ScriptedServer server(ScriptedServer::Mode::Answer,
                          ScriptedServer::reply(200, "OK", bomb, "Content-Encoding: deflate\r\n"));
    RecordingSocket socket;
    socket.Get(server.url(QStringLiteral("/bomb")));
    ASSERT_TRUE(socket.waitForEnd());
    EXPECT_EQ(socket.events.last(), QStringLiteral("Error %1").arg(EMSGSIZE));
    EXPECT_TRUE(socket.events.filter(QStringLiteral("Page")).isEmpty());
    EXPECT_EQ(socket.LastErrorCode(), EMSGSIZE);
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

// A socket deleted while a synchronous request waits (by whatever runs in
// the event loop meanwhile) ends the wait with nothing, and touches nothing
// of itself after.
TEST(HTTPSocketQVR, ASocketDeletedDuringASynchronousRequestEndsTheWait)
{
    ScriptedServer server(ScriptedServer::Mode::NeverAnswer, QByteArray());
    auto *socket = new RecordingSocket;
    QTimer::singleShot(100, [socket] { delete socket; });
    EXPECT_EQ(socket->Get(server.url(QStringLiteral("/silent")), 30), QString());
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
        // Straight to the server or the proxy: the process listens on nothing
        // but the two test servers.
        EXPECT_EQ(listeningSockets(), 2) << step.name;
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

// A proxy asked for a tunnel to an https server may answer without end: a
// refusal whose body never ends, or header fields that never end. libcurl
// reads such an answer a byte at a time within one call; the request ends
// all the same with its error while the proxy still sends, and the event
// loop goes on turning meanwhile (the longest turn is printed).
TEST(HTTPSocketQVR, AProxyAnsweringATunnelWithoutEndHoldsNothing)
{
    using namespace CorePreferences;
    TempSystem system;
    Unload();
    Load();
    QByteArray fields;
    while (fields.size() < 64 * 1024)
        fields += "X-Pad: 0123456789\r\n";
    struct Case
    {
        const char *name;
        QByteArray head;
        QByteArray chunk;
        QString title;
    };
    const Case cases[] = {
        {"a refusal whose body never ends",
         "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
         "Content-Length: 1000000000000\r\n\r\n",
         QByteArray(64 * 1024, 'x'), QStringLiteral("ProxyRefusedError (Code %1)").arg(EPERM)},
        {"a short refusal", "HTTP/1.1 403 Forbidden\r\nContent-Length: 5\r\n\r\nno!\r\n", QByteArray(),
         QStringLiteral("ProxyRefusedError (Code %1)").arg(EPERM)},
        {"header fields that never end", "HTTP/1.1 200 Connection established\r\n", fields,
         QStringLiteral("ReplyFloodError (Code %1)").arg(EBUSY)},
    };
    // Far more than one call reads, a byte at a time, before it counts as a flood.
    constexpr qint64 limit = 32 * 1024 * 1024;
    for (const Case &c : cases) {
        FloodingServer proxy(c.head, c.chunk, c.chunk.isEmpty() ? 0 : limit);
        useProxy(proxy.port());
        RecordingSocket socket;
        TurnWatch turns;
        socket.Get(QStringLiteral("https://updates.invalid/versions.php"));
        ASSERT_TRUE(socket.waitForEnd(120000)) << c.name;
        std::cout << c.name << ": the longest event-loop turn took " << turns.longestMs() << " ms" << std::endl;
        EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(socket.LastErrorCode()).section(QLatin1Char('\n'), 0, 0), c.title)
            << c.name;
        EXPECT_EQ(socket.events, QStringList(QStringLiteral("Error %1").arg(socket.LastErrorCode()))) << c.name;
        if (!c.chunk.isEmpty()) {
            EXPECT_FALSE(proxy.exhausted) << c.name << ": the request ended only when the proxy stopped";
        }
    }
    Unload();
}

// While a proxy trickles its answer to a tunnel request, the deadline and
// the idle time (no connection) hold.
TEST(HTTPSocketQVR, TheDeadlineAndTheIdleTimeHoldWhileAProxyAnswersATunnelRequest)
{
    using namespace CorePreferences;
    TempSystem system;
    Unload();
    Load();
    struct Case
    {
        const char *name;
        qint32 timeoutSeconds;
        qint32 deadlineSeconds;
        qint32 code;
    };
    const Case cases[] = {{"the deadline", 0, 1, ETIME}, {"the idle time", 1, 0, ETIMEDOUT}};
    for (const Case &c : cases) {
        EndlessServer proxy(EndlessServer::Pace::Trickle, "HTTP/1.1 200 Connection established\r\nX-Long: ");
        useProxy(proxy.port());
        RecordingSocket socket;
        socket.TimeoutSeconds = c.timeoutSeconds;
        socket.DeadlineSeconds = c.deadlineSeconds;
        socket.Get(QStringLiteral("https://updates.invalid/versions.php"));
        ASSERT_TRUE(socket.waitForEnd(60000)) << c.name;
        EXPECT_EQ(socket.events, QStringList(QStringLiteral("Error %1").arg(c.code))) << c.name;
    }
    Unload();
}

// The end of the event loop ends a request under way, before the socket's
// owner and the application object go: nothing of it runs without a loop.
TEST(HTTPSocketQVRDeathTest, TheEndOfTheEventLoopEndsARequestUnderWay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto quitWhileARequestWaits = [] {
        ScriptedServer server(ScriptedServer::Mode::NeverAnswer);
        RecordingSocket socket;
        socket.Get(server.url(QStringLiteral("/silent")));
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!server.requests.isEmpty())
                QCoreApplication::exit(0);
        });
        poll.start(10);
        QCoreApplication::exec();
        std::_Exit(socket.IsConnected() ? 1 : 0);
    };
    EXPECT_EXIT(quitWhileARequestWaits(), testing::ExitedWithCode(0), "");
}

// A body that cannot be read as HTTP says so: a chunk size past any
// number, a trailer line without end, a content coding that fails to decode.
TEST(HTTPSocketQVR, ABodyThatIsNoHTTPEndsAsAnInvalidReply)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    struct Case
    {
        const char *name;
        QByteArray head;
        QByteArray chunk; // sent again and again after the head; none: the head alone
    };
    const Case cases[] = {
        {"a chunk size that overflows", chunked + "4\r\nabcd\r\nFFFFFFFFFFFFFFFFFFFFFFFF\r\n", {}},
        {"a trailer line without end", chunked + "4\r\nabcd\r\n0\r\nX-Trailer: ", QByteArray(64 * 1024, 't')},
        {"a gzip body that is not gzip",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 24\r\n\r\nthis is not gzip at all!",
         {}},
        {"a deflate body that is not deflate",
         "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: 24\r\n\r\nthis is not zlib at all!",
         {}},
    };
    for (const Case &c : cases) {
        FloodingServer server(c.head, c.chunk, c.chunk.isEmpty() ? 0 : 64 * 1024 * 1024);
        RecordingSocket socket;
        socket.Get(QStringLiteral("http://127.0.0.1:%1/broken").arg(server.port()));
        ASSERT_TRUE(socket.waitForEnd()) << c.name;
        EXPECT_EQ(socket.events.last(), QStringLiteral("Error %1").arg(EPROTO))
            << c.name << " " << socket.events.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(socket.LastErrorCode()).section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("InvalidReplyError (Code %1)").arg(EPROTO))
            << c.name;
        EXPECT_TRUE(socket.events.filter(QStringLiteral("Page")).isEmpty()) << c.name;
    }
}

// An owner may delete its socket, or start another request on it, inside
// any of its events: nothing of the request it left reaches it after, and
// the next request runs as usual.
TEST(HTTPSocketQVR, AnOwnerMayDeleteOrReuseItsSocketInsideEachEvent)
{
    QTemporaryDir dir;
    ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "page"));
    ScriptedServer next(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "next"));
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const QString page = server.url(QStringLiteral("/page"));
    struct Case
    {
        const char *event;
        std::function<void(RecordingSocket &)> start;
    };
    const Case cases[] = {
        {"Connected", [&](RecordingSocket &socket) { socket.Get(page); }},
        {"Headers", [&](RecordingSocket &socket) { socket.Get(page); }},
        {"Progress", [&](RecordingSocket &socket) { socket.Get(page); }},
        {"Page", [&](RecordingSocket &socket) { socket.Get(page); }},
        {"Sent",
         [&](RecordingSocket &socket) {
             socket.SetPostContent(QByteArray(256 * 1024, 'p'), QStringLiteral("application/octet-stream"));
             socket.Post(page);
         }},
        {"Error", [&](RecordingSocket &socket) { socket.Get(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)); }},
        {"Download",
         [&](RecordingSocket &socket) { socket.Get(page, FolderItem(dir.filePath(QStringLiteral("page.txt")))); }},
    };
    const QString nextPage = next.url(QStringLiteral("/next"));
    for (const Case &c : cases) {
        for (const bool remove : {true, false}) {
            const std::string name = std::string(c.event) + (remove ? ", deleted" : ", reused");
            auto *socket = new RecordingSocket;
            const QPointer<RecordingSocket> alive(socket);
            qsizetype acted = -1;
            socket->actOn = QLatin1String(c.event);
            socket->act = [&](RecordingSocket *self) {
                if (remove) {
                    delete self;
                    return;
                }
                acted = self->events.size();
                self->Get(nextPage);
            };
            c.start(*socket);
            if (remove) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 30000)) << name;
                // The socket's reports still under way are dropped with it.
                RecordingSocket after;
                after.Get(nextPage);
                ASSERT_TRUE(after.waitForEnd()) << name;
                continue;
            }
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return acted >= 0 && socket->events.size() > acted && socket->ended(); }, 30000))
                << name;
            const QStringList later = socket->events.mid(acted);
            EXPECT_EQ(later.last(), QStringLiteral("Page 200 ") + nextPage) << name;
            EXPECT_EQ(later.filter(QStringLiteral("Page")).size() + later.filter(QStringLiteral("Error")).size() +
                          later.filter(QStringLiteral("Download")).size(),
                      1)
                << name << ": " << later.join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(socket->lastContent, QStringLiteral("next")) << name;
            delete socket;
        }
    }
}

// The open descriptors and the threads of this process.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot).size());
}

int threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Requests of every kind, ended in every way, a thousand times: no
// descriptor and no thread is left behind.
TEST(HTTPSocketQVR, AThousandMixedRequestsLeaveNothingBehind)
{
    ScriptedServer pages(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "page"));
    ScriptedServer missing(ScriptedServer::Mode::Answer, ScriptedServer::reply(404, "Not Found", "none"));
    ScriptedServer closing(ScriptedServer::Mode::CloseAtOnce);
    ScriptedServer silent(ScriptedServer::Mode::NeverAnswer);
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const QStringList urls = {pages.url(QStringLiteral("/a")), missing.url(QStringLiteral("/b")),
                              closing.url(QStringLiteral("/c")),
                              QStringLiteral("http://127.0.0.1:%1/d").arg(closedPort)};
    {
        // The network thread runs from the first request on.
        RecordingSocket first;
        first.Get(urls[0]);
        ASSERT_TRUE(first.waitForEnd());
    }
    const int descriptors = openDescriptors();
    const int threadsBefore = threads();
    RecordingSocket kept;
    for (int index = 0; index < 1000; ++index) {
        switch (index % 5) {
        case 0: { // a socket of its own, deleted while its request waits
            const qsizetype seen = silent.requests.size();
            auto *socket = new RecordingSocket;
            socket->Get(silent.url(QStringLiteral("/e")));
            if (index % 10 == 0) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return silent.requests.size() > seen; }, 30000)) << index;
            }
            delete socket;
            break;
        }
        case 1: // a request the next one replaces
            kept.Get(silent.url(QStringLiteral("/f")));
            break;
        default: { // to the end, on the kept socket or on one of its own
            RecordingSocket own;
            RecordingSocket &socket = index % 2 ? kept : own;
            socket.events.clear();
            socket.Get(urls[index % urls.size()]);
            ASSERT_TRUE(socket.waitForEnd()) << index;
            break;
        }
        }
    }
    kept.CloseQVR();
    EXPECT_TRUE(QTest::qWaitFor([&] { return openDescriptors() <= descriptors; }, 30000))
        << openDescriptors() << " descriptors, " << descriptors << " before";
    EXPECT_EQ(threads(), threadsBefore);
    EXPECT_GE(silent.connections, 100);
}

// The processor time this thread has used, and the network thread.
qint64 threadProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

qint64 networkThreadProcessorMs()
{
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "Network")
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // After the name in parentheses: user and system time are fields 12 and 13.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
        return (fields.value(11).toLongLong() + fields.value(12).toLongLong()) * 1000 / sysconf(_SC_CLK_TCK);
    }
    return -1;
}

// The socket trusts a test server's certificate while it lives.
class TrustedCertificate
{
public:
    explicit TrustedCertificate(const QByteArray &pem) { HTTPSocketQVR::SetTestCertificates(pem); }
    ~TrustedCertificate() { HTTPSocketQVR::SetTestCertificates({}); }
};

// https through a proxy whose answer to CONNECT is as long as real proxies
// write it (a status line with Date, Via and Connection fields): every page
// arrives, the second request on the same socket too, and an upload goes out.
TEST(HTTPSocketQVR, HttpsThroughATunnellingProxyGivesThePage)
{
    using namespace CorePreferences;
    TempSystem system;
    Unload();
    Load();
    TlsTestServer server([](int index, const QByteArray &request) {
        const QByteArray body = "secure page " + QByteArray::number(index) + " of " +
                                QByteArray::number(request.size() - request.indexOf("\r\n\r\n") - 4);
        return ScriptedServer::reply(200, "OK", body);
    });
    const TrustedCertificate trusted(server.certificatePem());
    for (const qsizetype answer : {39, 128, 316, 2021}) {
        ASSERT_EQ(TunnelProxy::connectAnswer(answer).size(), answer);
        TunnelProxy proxy(answer);
        useProxy(proxy.port());
        RecordingSocket socket;
        TurnWatch turns;
        for (const int round : {1, 2}) {
            socket.events.clear();
            socket.Get(server.url(QStringLiteral("/versions.php")));
            ASSERT_TRUE(socket.waitForEnd(120000)) << answer << " bytes, request " << round;
            EXPECT_EQ(socket.events.last(), QStringLiteral("Page 200 ") + server.url(QStringLiteral("/versions.php")))
                << answer << " bytes, request " << round << ": " << socket.events.join(QLatin1Char(',')).toStdString();
            EXPECT_TRUE(socket.lastContent.startsWith(QLatin1String("secure page "))) << answer;
        }
        if (answer == 128) {
            const QByteArray report(1200 * 1024, 'r');
            socket.SetPostContent(report, QStringLiteral("application/x-www-form-urlencoded"));
            socket.events.clear();
            socket.Post(server.url(QStringLiteral("/support/autocrashreporter.php")));
            ASSERT_TRUE(socket.waitForEnd(120000));
            EXPECT_TRUE(socket.lastContent.endsWith(QStringLiteral(" of %1").arg(report.size())))
                << socket.lastContent.toStdString();
        }
        std::cout << answer << "-byte answer to CONNECT: the longest event-loop turn took " << turns.longestMs()
                  << " ms" << std::endl;
        EXPECT_EQ(proxy.connects, 1) << answer << ": the second request used the same tunnel";
    }
    Unload();
}

// A TLS peer that makes the handshake cost seconds of processor time (a
// 10,000-bit Diffie-Hellman group), or sends 200,000 session tickets before
// its answer, costs the network thread that time, never the socket's own
// thread: the page arrives, and the longest turn of its event loop is printed.
TEST(HTTPSocketQVR, AnExpensiveTLSPeerNeverHoldsTheSocketsThread)
{
    struct Case
    {
        const char *name;
        TlsServerSettings settings;
    };
    const Case cases[] = {
        {"a 10,000-bit Diffie-Hellman group", {LargeDHGroup::pem(), 0}},
        {"200,000 session tickets", {{}, 200000}},
    };
    for (const Case &c : cases) {
        TlsTestServer server(ScriptedServer::reply(200, "OK", "after all that"), c.settings);
        const TrustedCertificate trusted(server.certificatePem());
        RecordingSocket socket;
        socket.DeadlineSeconds = 0; // a loaded machine may take long; only a hang ends it
        const qint64 ownBefore = threadProcessorMs();
        const qint64 networkBefore = networkThreadProcessorMs();
        TurnWatch turns;
        socket.Get(server.url(QStringLiteral("/notice")));
        ASSERT_TRUE(socket.waitForEndAsleep(600000)) << c.name;
        const qint64 own = threadProcessorMs() - ownBefore;
        const qint64 network = networkThreadProcessorMs() - std::max<qint64>(networkBefore, 0);
        std::cout << c.name << ": the longest event-loop turn took " << turns.longestMs() << " ms; processor time "
                  << own << " ms on the socket's thread, " << network << " ms on the network thread" << std::endl;
        EXPECT_EQ(socket.events.last(), QStringLiteral("Page 200 ") + server.url(QStringLiteral("/notice")))
            << c.name << ": " << socket.events.join(QLatin1Char(',')).toStdString();
        // The work is the network thread's: the socket's thread did a small part of it.
        EXPECT_LT(own * 4, network) << c.name;
    }
}

// A quit while a request is in any state ends it, stops the network thread
// and ends the process cleanly, however long the peer would go on.
TEST(HTTPSocketQVRDeathTest, AQuitInEveryStateEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *name;
        std::function<void(RecordingSocket &, std::function<bool()> &reached)> start;
    };
    const Case cases[] = {
        {"waiting for an answer",
         [](RecordingSocket &socket, std::function<bool()> &reached) {
             auto *server = new ScriptedServer(ScriptedServer::Mode::NeverAnswer);
             socket.Get(server->url(QStringLiteral("/silent")));
             reached = [server] { return !server->requests.isEmpty(); };
         }},
        {"a body trickling in",
         [](RecordingSocket &socket, std::function<bool()> &reached) {
             auto *server = new EndlessServer(EndlessServer::Pace::Trickle, "HTTP/1.0 200 OK\r\n\r\n");
             socket.Get(server->url(QStringLiteral("/trickle")));
             reached = [&socket] { return !socket.events.filter(QStringLiteral("Progress")).isEmpty(); };
         }},
        {"a proxy flooding its refusal of a tunnel",
         [](RecordingSocket &socket, std::function<bool()> &reached) {
             auto *proxy = new FloodingServer(
                 "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 1000000000000\r\n\r\n",
                 QByteArray(64 * 1024, 'x'), qint64(1) << 40);
             useProxy(proxy->port());
             socket.Get(QStringLiteral("https://updates.invalid/versions.php"));
             reached = [proxy] { return proxy->answering.load(); };
         }},
        {"a handshake with a 10,000-bit Diffie-Hellman group",
         [](RecordingSocket &socket, std::function<bool()> &reached) {
             auto *server = new TlsTestServer(ScriptedServer::reply(200, "OK", "late"), {LargeDHGroup::pem(), 0});
             HTTPSocketQVR::SetTestCertificates(server->certificatePem());
             socket.Get(server->url(QStringLiteral("/x")));
             reached = [server] { return server->connections() > 0; };
         }},
        {"a peer sending session tickets without end",
         [](RecordingSocket &socket, std::function<bool()> &reached) {
             auto *server = new TlsTestServer(ScriptedServer::reply(200, "OK", "late"), {{}, 1000000});
             HTTPSocketQVR::SetTestCertificates(server->certificatePem());
             socket.Get(server->url(QStringLiteral("/x")));
             reached = [server] { return server->ticketsIssued > 1000; };
         }},
    };
    for (const Case &c : cases) {
        const auto quitInTheState = [&c] {
            TempSystem system;
            CorePreferences::Unload();
            CorePreferences::Load();
            RecordingSocket socket;
            std::function<bool()> reached;
            c.start(socket, reached);
            if (!QTest::qWaitFor(reached, 30000))
                std::_Exit(3);
            QElapsedTimer clock;
            QTimer::singleShot(0, [&clock] {
                clock.start();
                QCoreApplication::exit(0);
            });
            QCoreApplication::exec();
            const qint64 took = clock.elapsed();
            std::cerr << c.name << ": the quit took " << took << " ms" << std::endl;
            if (socket.IsConnected() || !socket.events.filter(QStringLiteral("Error")).isEmpty())
                std::_Exit(4);
            std::_Exit(NetworkThread::Ended() ? 0 : 5);
        };
        EXPECT_EXIT(quitInTheState(), testing::ExitedWithCode(0), "") << c.name;
    }
}

// Once the loop has ended the network thread stays stopped, whatever asks
// for it then: a socket that connected to the quit after the thread's start,
// a request started inside aboutToQuit, the sockets destroyed after the loop,
// a first socket made while aboutToQuit is being emitted.
// Nothing holds the thread then, so a program's main would return rather than
// end through _Exit.
TEST(HTTPSocketQVRDeathTest, AfterTheQuitNothingStartsTheNetworkThreadAgain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Sockets = std::vector<std::unique_ptr<RecordingSocket>>;
    struct Case
    {
        const char *name;
        // Makes the sockets and their requests before the loop ends.
        std::function<void(Sockets &, const QString &url)> before;
    };
    const auto answered = [](Sockets &sockets, const QString &url) {
        RecordingSocket &socket = *sockets.emplace_back(std::make_unique<RecordingSocket>());
        socket.Get(url);
        if (!socket.waitForEnd())
            std::_Exit(3);
    };
    const auto getAtQuit = [](RecordingSocket &socket, const QString &url) {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &socket, [&socket, url] { socket.Get(url); });
    };
    const Case cases[] = {
        {"a socket made after the first request",
         [answered](Sockets &sockets, const QString &url) {
             answered(sockets, url);
             answered(sockets, url);
         }},
        {"a request started inside aboutToQuit",
         [answered, getAtQuit](Sockets &sockets, const QString &url) {
             answered(sockets, url);
             getAtQuit(*sockets.front(), url);
         }},
        {"the first request, started inside aboutToQuit",
         [getAtQuit](Sockets &sockets, const QString &url) {
             getAtQuit(*sockets.emplace_back(std::make_unique<RecordingSocket>()), url);
         }},
        {"sockets destroyed after the loop", answered},
        {"the first socket, made inside aboutToQuit",
         [](Sockets &sockets, const QString &url) {
             QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                              [&sockets, url] { sockets.emplace_back(std::make_unique<RecordingSocket>())->Get(url); });
         }},
    };
    for (const Case &c : cases) {
        const auto quitAndDestroy = [&c] {
            TempSystem system;
            CorePreferences::Unload();
            CorePreferences::Load();
            ScriptedServer server(ScriptedServer::Mode::Answer, ScriptedServer::reply(200, "OK", "page"));
            Sockets sockets;
            c.before(sockets, server.url(QStringLiteral("/page")));
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
            if (!NetworkThread::Ended()) // running as the loop ended
                std::_Exit(5);
            sockets.clear();
            std::_Exit(NetworkThread::Ended() ? 0 : 6); // started by the sockets' end
        };
        EXPECT_EXIT(quitAndDestroy(), testing::ExitedWithCode(0), "") << c.name;
    }
}

TEST(ErrorCodeHandler, SocketErrorTexts)
{
    for (const int silent : {101, 104})
        EXPECT_EQ(ErrorCodeHandler::GetSocketErrorMsg(silent), QString()) << silent;
    const QList<QPair<int, QString>> titles = {{100, QStringLiteral("OpenDriverError (Code 100)")},
                                               {103, QStringLiteral("NameResolutionError (Code 103)")},
                                               {102, QStringLiteral("ConnectionClosedError (Code 102)")},
                                               {105, QStringLiteral("AddressInUseError (Code 105)")},
                                               {106, QStringLiteral("InvalidStateError (Code 106)")},
                                               {107, QStringLiteral("InvalidPortError (Code 107)")},
                                               {108, QStringLiteral("OutOfMemoryError (Code 108)")}};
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
        {ETIME, QStringLiteral("DeadlineError (Code %1)").arg(ETIME)},
        {EBUSY, QStringLiteral("ReplyFloodError (Code %1)").arg(EBUSY)},
        {EPROTO, QStringLiteral("InvalidReplyError (Code %1)").arg(EPROTO)},
        {EPERM, QStringLiteral("ProxyRefusedError (Code %1)").arg(EPERM)},
        {1035, QStringLiteral("SecureConnectionError (Code 1035)")},
        {1060, QStringLiteral("UntrustedCertificateError (Code 1060)")}};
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
