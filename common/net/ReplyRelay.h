#pragma once

#include "common/net/RelayConnection.h"

#include <QNetworkProxy>
#include <QObject>

class QTcpServer;

// A relay on 127.0.0.1 between a network access manager and the network
// that counts the bytes of each reply as they arrive, before the manager
// buffers any of them: status line, headers, body and framing (over https
// the encrypted bytes). The manager reaches it through the proxy that Route
// gives. Without a user proxy the relay is a SOCKS5 proxy that only takes
// its own user name and random password, so no other program can use it;
// with one it passes every byte unchanged to and from that proxy.
class ReplyRelay : public QObject
{
    Q_OBJECT

public:
    explicit ReplyRelay(QObject *parent = nullptr);

    // The proxy for the manager's next requests; proxyAddress "" for none
    // between the relay and the hosts. The relay starts listening at the
    // first call.
    QNetworkProxy Route(const QString &proxyAddress, quint16 proxyPort);
    // A request starts that may receive limit bytes in all, over any of the
    // relay's connections; past it the connection that passes it is cut and
    // limitPassed follows.
    void StartCounting(qint64 limit);

signals:
    void limitPassed();
    // A connection upstream failed, or closed a second time without an
    // answer, with the socket error code the request ends with (103,
    // ECONNREFUSED, ETIMEDOUT, ENETDOWN, or 102); raised before the manager
    // hears of it.
    void failed(qint32 code);

private:
    void onNewConnection();

    QTcpServer *m_server;
    RelayConnection::Route m_route;
    RelayTally m_tally;
};
