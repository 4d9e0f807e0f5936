/*
 * Sets up a local listening server and hands each accepted socket to a RelayConnection that shares
 * the relay's route and tally. Route must be called before the manager uses the proxy, since it
 * starts listening and sets where new connections go. StartCounting resets the shared tally for
 * each request, so every connection counts against one budget.
 */
#include "common/net/ReplyRelay.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <array>

namespace {

// Twenty random bytes from the system generator, written as 40 hexadecimal characters so the
// password is printable in the SOCKS5 credentials.
QByteArray randomPassword()
{
    std::array<quint32, 5> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)).toHex();
}

} // namespace

ReplyRelay::ReplyRelay(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    // The server listens directly, whatever application-wide proxy is set.
    m_server->setProxy(QNetworkProxy::NoProxy);
    m_route.userName = QByteArrayLiteral("relay");
    m_route.password = randomPassword();
    connect(m_server, &QTcpServer::newConnection, this, &ReplyRelay::onNewConnection);
}

QNetworkProxy ReplyRelay::Route(const QString &proxyAddress, quint16 proxyPort)
{
    // Listening starts only once. A failed listen is logged, and the proxy returned still names
    // serverPort(), which is 0 then.
    if (!m_server->isListening() && !m_server->listen(QHostAddress::LocalHost))
        qWarning("The reply relay cannot listen: %s", qPrintable(m_server->errorString()));
    m_route.proxyAddress = proxyAddress;
    m_route.proxyPort = proxyPort;
    const QString relayHost = QStringLiteral("127.0.0.1");
    // With a user proxy, the manager speaks HTTP proxy to the relay, which pipes those bytes to
    // the user proxy. Without one, it speaks SOCKS5 with the relay's own credentials.
    if (!proxyAddress.isEmpty())
        return QNetworkProxy(QNetworkProxy::HttpProxy, relayHost, m_server->serverPort());
    return QNetworkProxy(QNetworkProxy::Socks5Proxy, relayHost, m_server->serverPort(),
                         QString::fromLatin1(m_route.userName), QString::fromLatin1(m_route.password));
}

void ReplyRelay::StartCounting(qint64 limit)
{
    // Clears the received and unanswered counts and sets the new limit. Open connections keep
    // counting into this same tally, since each holds a reference to it.
    m_tally = RelayTally{0, limit, 0};
}

void ReplyRelay::onNewConnection()
{
    // Drains every pending socket, since one newConnection signal can stand for several. Signals
    // are forwarded before Start, so none raised while starting is lost.
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        auto *connection = new RelayConnection(client, m_route, m_tally, this);
        connect(connection, &RelayConnection::limitPassed, this, &ReplyRelay::limitPassed);
        connect(connection, &RelayConnection::failed, this, &ReplyRelay::failed);
        connection->Start();
    }
}
