#pragma once

#include "tests/common/net/LoopbackListener.h"

#include <QByteArray>

#include <atomic>

// An HTTP proxy on 127.0.0.1 on threads of its own (one per connection) that
// opens tunnels: it answers `CONNECT host:port HTTP/1.1` (host a numeric
// address; it looks no name up) with a 200 answer of a given length, then
// passes bytes both ways between the client and host:port until either side
// closes. A server it cannot reach gets 502 Bad Gateway. It forwards nothing
// else: any other request (an absolute-form GET) gets 501 Not Implemented and
// the connection closes. The destructor ends every connection and joins its
// threads.
class TunnelProxy
{
public:
    // answerSize: the length of the answer to CONNECT (see connectAnswer).
    explicit TunnelProxy(qsizetype answerSize = 39);

    quint16 port() const { return m_listener.port(); }
    int connections() const { return m_listener.connections(); }
    // CONNECT requests received.
    std::atomic<int> connects = 0;

    // A 200 answer to CONNECT of exactly size bytes: the status line, then
    // Date, Via, Proxy-Agent and Connection fields as they fit and padding
    // fields for the rest, then the empty line. 39 bytes is the status line
    // and the empty line alone; otherwise size is at least 49.
    static QByteArray connectAnswer(qsizetype size);

private:
    void serve(int client);
    void tunnel(int client, const QByteArray &target, const QByteArray &early);
    void forward(int client, int server) const;
    int connectTo(const QByteArray &target) const;
    bool receive(int socket, QByteArray &into) const;
    bool sendAll(int socket, const QByteArray &bytes) const;

    QByteArray m_answer;
    // Last, so that it stops (ending every connection) before the rest goes.
    LoopbackListener m_listener;
};
