#include "common/net/ReplyRelay.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A SOCKS5 client that says each message and takes the answer it expects.
class SocksClient
{
public:
    explicit SocksClient(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }

    // The answer of answerSize bytes, or what arrived before the relay closed.
    QByteArray say(const QByteArray &message, qsizetype answerSize)
    {
        m_socket.write(message);
        if (!QTest::qWaitFor([&] { return m_socket.bytesAvailable() >= answerSize || closed(); }, 30000))
            ADD_FAILURE() << "no answer";
        return m_socket.read(answerSize);
    }
    bool waitForClose()
    {
        return QTest::qWaitFor([&] { return closed(); }, 30000);
    }

private:
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }

    QTcpSocket m_socket;
};

QByteArray login(const QByteArray &user, const QByteArray &password)
{
    return "\x01" + QByteArray(1, char(user.size())) + user + QByteArray(1, char(password.size())) + password;
}

QByteArray connectRequest(quint16 port)
{
    return QByteArray("\x05\x01\x00\x01\x7f\x00\x00\x01", 8) + char(port >> 8) + char(port & 0xFF);
}

// The relay is no open proxy: only a client with its user name and password
// reaches a host through it.
TEST(ReplyRelay, OnlyItsOwnCredentialsOpenAConnection)
{
    QTcpServer target;
    ASSERT_TRUE(target.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&target, &QTcpServer::newConnection, [&] {
        while (target.nextPendingConnection())
            ++connections;
    });
    ReplyRelay relay;
    const QNetworkProxy proxy = relay.Route(QString(), 0);
    EXPECT_EQ(proxy.type(), QNetworkProxy::Socks5Proxy);
    EXPECT_GE(proxy.password().size(), 32);
    const QByteArray user = proxy.user().toLatin1();
    const QByteArray password = proxy.password().toLatin1();

    const QByteArray refusedLogin("\x01\x01", 2);
    struct Case
    {
        const char *name;
        QByteArray greeting;
        QByteArray greetingAnswer;
        QByteArray login;
        QByteArray loginAnswer; // empty: no login is asked for
    };
    const Case cases[] = {
        {"no authentication offered", QByteArray("\x05\x01\x00", 3), QByteArray("\x05\xFF", 2), {}, {}},
        {"a wrong password", QByteArray("\x05\x01\x02", 3), QByteArray("\x05\x02", 2), login(user, "guessed"),
         refusedLogin},
        {"a wrong user name", QByteArray("\x05\x01\x02", 3), QByteArray("\x05\x02", 2), login("root", password),
         refusedLogin},
        {"the password cut short", QByteArray("\x05\x01\x02", 3), QByteArray("\x05\x02", 2),
         login(user, password.left(1)), refusedLogin},
    };
    for (const Case &c : cases) {
        SocksClient client(proxy.port());
        EXPECT_EQ(client.say(c.greeting, 2), c.greetingAnswer) << c.name;
        if (!c.login.isEmpty()) {
            EXPECT_EQ(client.say(c.login, 2), c.loginAnswer) << c.name;
        }
        // Asking all the same reaches nobody.
        client.say(connectRequest(target.serverPort()), 10);
        EXPECT_TRUE(client.waitForClose()) << c.name;
    }

    // The relay's own credentials, with the other method offered too, do.
    SocksClient client(proxy.port());
    EXPECT_EQ(client.say(QByteArray("\x05\x02\x00\x02", 4), 2), QByteArray("\x05\x02", 2));
    EXPECT_EQ(client.say(login(user, password), 2), QByteArray("\x01\x00", 2));
    EXPECT_EQ(client.say(connectRequest(target.serverPort()), 10), QByteArray("\x05\x00\x00\x01\0\0\0\0\0\0", 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return connections > 0; }, 30000));
    EXPECT_EQ(connections, 1) << "only the admitted client reached the target";
}

} // namespace
