/*
 * Relays one accepted client connection to its destination. With no proxy in the route it acts as
 * a SOCKS5 server with username and password: it reads the greeting, the credentials and a connect
 * request from m_pending, answers each, connects upstream and then pipes bytes both ways. With a
 * proxy it connects to the proxy at once and pipes everything unread. Failures are reported
 * through failed, a passed byte limit through limitPassed, and the relay deletes itself once both
 * sockets are closed.
 */
#include "common/net/RelayConnection.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QtEndian>

#include <cerrno>
#include <initializer_list>

namespace {

constexpr char kVersion = 0x05;
constexpr char kPasswordMethod = 0x02;
constexpr char kNoAcceptableMethod = char(0xFF);
constexpr char kPasswordVersion = 0x01;
constexpr char kConnectCommand = 0x01;
constexpr char kIPv4 = 0x01;
constexpr char kDomainName = 0x03;
constexpr char kIPv6 = 0x04;

// The SOCKS5 reply codes the relay answers with.
enum Reply : char {
    Succeeded = 0x00,
    GeneralFailure = 0x01,
    NetworkUnreachable = 0x03,
    HostUnreachable = 0x04,
    ConnectionRefused = 0x05,
    TTLExpired = 0x06,
    CommandNotSupported = 0x07,
    AddressTypeNotSupported = 0x08,
};

// Codes reported through failed, next to the errno values that failureOf gives.
constexpr qint32 kLostConnection = 102;
constexpr qint32 kNameResolution = 103;

QByteArray bytes(std::initializer_list<char> list)
{
    return QByteArray(list.begin(), qsizetype(list.size()));
}

// A request's answer; the bound address is never used by the client.
QByteArray requestAnswer(Reply reply)
{
    // Ten bytes: version, reply, a zero reserved byte, the IPv4 type, four zero address bytes and
    // a zero port.
    return bytes({kVersion, char(reply), 0x00, kIPv4, 0, 0, 0, 0, 0, 0});
}

struct Failure
{
    qint32 code;
    Reply reply;
};

// Gives both the code the request reports and the reply the client hears; for example
// ConnectionRefusedError gives ECONNREFUSED and ConnectionRefused, and any error not listed gives
// kLostConnection with GeneralFailure.
Failure failureOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return {kNameResolution, HostUnreachable};
    case QAbstractSocket::ConnectionRefusedError:
        return {ECONNREFUSED, ConnectionRefused};
    case QAbstractSocket::SocketTimeoutError:
        return {ETIMEDOUT, TTLExpired};
    case QAbstractSocket::NetworkError:
        return {ENETDOWN, NetworkUnreachable};
    default:
        return {kLostConnection, GeneralFailure};
    }
}

// Reads two bytes at at, high byte first; the caller must have checked that they are present.
quint16 portAt(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

} // namespace

// The client becomes a child of the relay, so it is deleted with it.
RelayConnection::RelayConnection(QTcpSocket *client, const Route &route, RelayTally &tally, QObject *parent)
    : QObject(parent), m_client(client), m_route(route), m_tally(tally),
      m_stage(route.proxyAddress.isEmpty() ? Stage::Greeting : Stage::Connecting)
{
    m_client->setParent(this);
    connect(m_client, &QTcpSocket::readyRead, this, &RelayConnection::onClientData);
    connect(m_client, &QTcpSocket::disconnected, this, &RelayConnection::onClosed);
}

void RelayConnection::Start()
{
    // Without a proxy, onClientData handles whatever the client sent before readyRead was
    // connected.
    if (m_stage == Stage::Connecting)
        connectUpstream(m_route.proxyAddress, m_route.proxyPort);
    else
        onClientData();
}

void RelayConnection::onClientData()
{
    if (m_stage == Stage::Piping) {
        const QByteArray data = m_client->readAll();
        // m_asked notes that the client sent something, for onUpstreamClosed.
        m_asked = m_asked || !data.isEmpty();
        m_upstream->write(data);
        return;
    }
    // Data left unread here is picked up by the onClientData call in onUpstreamConnected.
    if (m_stage == Stage::Connecting || m_stage == Stage::Refused)
        return; // what the client sends meanwhile waits in its socket
    m_pending += m_client->readAll();
    // Several messages can arrive in one read, such as a greeting followed by credentials; the
    // loop runs until a step lacks a whole message or ends the handshake.
    while (takeMessage()) {
    }
}

bool RelayConnection::takeMessage()
{
    // Each step takes its message once it is whole.
    switch (m_stage) {
    case Stage::Greeting:
        return takeGreeting();
    case Stage::Authentication:
        return takeAuthentication();
    case Stage::Request:
        return takeRequest();
    default:
        return false;
    }
}

bool RelayConnection::takeGreeting()
{
    // A greeting is version, method count n and n method bytes, so a count of 2 needs 4 bytes.
    if (m_pending.size() < 2 || m_pending.size() < 2 + quint8(m_pending[1]))
        return false;
    const QByteArray methods = m_pending.mid(2, quint8(m_pending[1]));
    const bool valid = m_pending[0] == kVersion;
    m_pending.remove(0, 2 + methods.size());
    // Only a client that knows the password may use the relay.
    if (!valid || !methods.contains(kPasswordMethod)) {
        refuse(bytes({kVersion, kNoAcceptableMethod}));
        return false;
    }
    m_client->write(bytes({kVersion, kPasswordMethod}));
    m_stage = Stage::Authentication;
    return true;
}

bool RelayConnection::takeAuthentication()
{
    // Credentials are version, user length u, user, password length p and password, 3 + u + p
    // bytes; the checks go in order so that index 2 + u is read only once it is present. User "ab"
    // with password "xyz" needs 8 bytes.
    if (m_pending.size() < 2)
        return false;
    const qsizetype userLength = quint8(m_pending[1]);
    if (m_pending.size() < 3 + userLength)
        return false;
    const qsizetype passwordLength = quint8(m_pending[2 + userLength]);
    if (m_pending.size() < 3 + userLength + passwordLength)
        return false;
    const bool valid = m_pending[0] == kPasswordVersion && m_pending.mid(2, userLength) == m_route.userName &&
                       m_pending.mid(3 + userLength, passwordLength) == m_route.password;
    m_pending.remove(0, 3 + userLength + passwordLength);
    if (!valid) {
        refuse(bytes({kPasswordVersion, 0x01}));
        return false;
    }
    m_client->write(bytes({kPasswordVersion, 0x00}));
    m_stage = Stage::Request;
    return true;
}

bool RelayConnection::takeRequest()
{
    // Five bytes are enough to know the address type and, for a name, its length byte.
    if (m_pending.size() < 5)
        return false;
    const char type = m_pending[3];
    // A name takes its length byte plus the name: an 11-character name gives 12, so the whole
    // request needs 4 + 12 + 2 = 18 bytes.
    const qsizetype addressLength = type == kIPv4         ? 4
                                    : type == kIPv6       ? 16
                                    : type == kDomainName ? 1 + quint8(m_pending[4])
                                                          : 0;
    // An unknown type is refused before waiting for more, since its length cannot be known.
    if (addressLength == 0) {
        refuse(requestAnswer(AddressTypeNotSupported));
        return false;
    }
    if (m_pending.size() < 4 + addressLength + 2)
        return false;
    if (m_pending[0] != kVersion || m_pending[1] != kConnectCommand) {
        refuse(requestAnswer(CommandNotSupported));
        return false;
    }
    const QByteArray address = m_pending.mid(4, addressLength);
    const quint16 port = portAt(m_pending, 4 + addressLength);
    m_pending.clear();
    QString host;
    if (type == kDomainName)
        host = QString::fromLatin1(address.mid(1));
    else if (type == kIPv4)
        host = QHostAddress(qFromBigEndian<quint32>(address.constData())).toString();
    else
        host = QHostAddress(reinterpret_cast<const quint8 *>(address.constData())).toString();
    m_stage = Stage::Connecting;
    connectUpstream(host, port);
    // False stops the loop: nothing more is parsed once the connection is under way.
    return false;
}

void RelayConnection::connectUpstream(const QString &host, quint16 port)
{
    m_upstream = new QTcpSocket(this);
    // The upstream connection goes straight to its host, not through Qt's application proxy.
    m_upstream->setProxy(QNetworkProxy::NoProxy);
    connect(m_upstream, &QTcpSocket::connected, this, &RelayConnection::onUpstreamConnected);
    connect(m_upstream, &QTcpSocket::errorOccurred, this, &RelayConnection::onUpstreamError);
    connect(m_upstream, &QTcpSocket::readyRead, this, &RelayConnection::onUpstreamData);
    connect(m_upstream, &QTcpSocket::disconnected, this, &RelayConnection::onUpstreamClosed);
    m_upstream->connectToHost(host, port);
}

void RelayConnection::onUpstreamConnected()
{
    // The relay answers the client only when it ran the handshake itself.
    if (m_route.proxyAddress.isEmpty())
        m_client->write(requestAnswer(Succeeded));
    m_stage = Stage::Piping;
    onClientData();
}

void RelayConnection::onUpstreamError(QAbstractSocket::SocketError error)
{
    // After connecting, the upstream's close arrives through onUpstreamClosed instead.
    if (m_stage != Stage::Connecting)
        return; // a closed connection ends through onClosed
    const Failure failure = failureOf(error);
    // With a proxy the client gets no reply, only the close.
    fail(failure.code, m_route.proxyAddress.isEmpty() ? requestAnswer(failure.reply) : QByteArray());
}

void RelayConnection::onUpstreamClosed()
{
    // The tally is shared by the relays: a close after the client asked and before any answer came
    // counts, and only from the second such close does the request fail.
    if (m_asked && !m_answered && ++m_tally.unanswered > 1) {
        fail(kLostConnection, QByteArray());
        return;
    }
    onClosed();
}

void RelayConnection::fail(qint32 code, const QByteArray &answer)
{
    m_stage = Stage::Refused;
    // The request ends with the code before its client hears of the failure;
    // ending it may delete the relay.
    const QPointer<RelayConnection> alive(this);
    // The failure is reported before the client is refused; the QPointer tells whether the handler
    // deleted the relay.
    emit failed(code);
    if (!alive)
        return;
    refuse(answer);
    onClosed();
}

void RelayConnection::onUpstreamData()
{
    const QByteArray data = m_upstream->readAll();
    m_answered = m_answered || !data.isEmpty();
    // When take returns false both sockets are aborted and the relay is deleted later.
    if (!m_tally.take(data.size())) {
        m_client->abort();
        m_upstream->abort();
        deleteLater();
        // Ending the request may delete the relay: nothing is touched after this.
        emit limitPassed();
        return;
    }
    m_client->write(data);
}

void RelayConnection::onClosed()
{
    // Either side closing closes the other once its data is written.
    for (QTcpSocket *socket : {m_client, m_upstream}) {
        if (!socket)
            continue;
        // A connected socket is closed gracefully so that its pending writes are sent, a socket
        // still connecting is aborted, and one already closing or closed is left alone. The relay
        // is deleted only once both are closed; otherwise the other socket's disconnected calls
        // this again.
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->disconnectFromHost();
        else if (socket->state() != QAbstractSocket::ClosingState &&
                 socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
    }
    const auto closed = [](const QTcpSocket *socket) {
        return !socket || socket->state() == QAbstractSocket::UnconnectedState;
    };
    if (closed(m_client) && closed(m_upstream))
        deleteLater();
}

void RelayConnection::refuse(const QByteArray &answer)
{
    // An empty answer, as fail can pass, just closes the connection.
    m_stage = Stage::Refused;
    m_client->write(answer);
    m_client->disconnectFromHost();
}
