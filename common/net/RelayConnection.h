#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <limits>

class QTcpSocket;

// What the relay counts of the running request over all its connections:
// the bytes received, and the connections closed upstream after the request
// was sent but before any answer.
struct RelayTally
{
    qint64 received = 0;
    qint64 limit = 0;
    int unanswered = 0;

    // Counts bytes; false once more have arrived than the limit allows.
    bool take(qint64 bytes)
    {
        received += bytes;
        return received <= limit;
    }
};

// One connection the relay accepted, with the connection it opens for it.
// Without an upstream proxy it is the server side of a SOCKS5 proxy
// (user-name and password method only, CONNECT only) that then pipes bytes
// to and from the requested host; with one it pipes every byte unchanged to
// and from that proxy. Bytes from upstream are counted against the budget:
// past it both sockets are aborted and limitPassed follows. An upstream
// connection that fails, or that is the request's second one to close
// without answering (the client tries once more, no more), raises failed
// with a socket error code before the client hears of it. It deletes itself
// once both sides are closed.
class RelayConnection : public QObject
{
    Q_OBJECT

public:
    struct Route
    {
        QString proxyAddress; // empty: SOCKS5 to the host the client names
        quint16 proxyPort = 0;
        QByteArray userName;
        QByteArray password;
    };

    RelayConnection(QTcpSocket *client, const Route &route, RelayTally &tally, QObject *parent);
    // Starts serving the client; its signals are connected by then.
    void Start();

signals:
    void limitPassed();
    void failed(qint32 code);

private:
    enum class Stage { Greeting, Authentication, Request, Connecting, Piping, Refused };

    void onClientData();
    bool takeMessage();
    bool takeGreeting();
    bool takeAuthentication();
    bool takeRequest();
    void connectUpstream(const QString &host, quint16 port);
    void onUpstreamConnected();
    void onUpstreamError(QAbstractSocket::SocketError error);
    void onUpstreamData();
    void onUpstreamClosed();
    void onClosed();
    void fail(qint32 code, const QByteArray &answer);
    void refuse(const QByteArray &answer);

    QTcpSocket *m_client;
    QTcpSocket *m_upstream = nullptr;
    Route m_route;
    RelayTally &m_tally;
    Stage m_stage;
    QByteArray m_pending;
    bool m_asked = false;
    bool m_answered = false;
};
