/*
 * Runs each client accepted by the listener through serve. serve reads the request head and turns
 * away anything but a three-part CONNECT with 501. For a CONNECT it opens a non-blocking
 * connection to the numeric target, answering 502 on failure or m_answer on success. It then hands
 * the bytes that followed the head to the server and relays both ways. Every socket helper waits
 * on m_listener when a call would block and returns false on any other failure.
 */
#include "tests/common/net/TunnelProxy.h"

#include <QList>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace {

const QByteArray notImplemented = "HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
const QByteArray badGateway = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// A request head longer than this is refused.
constexpr qsizetype longestHead = 64 * 1024;

bool wouldBlock()
{
    // EINTR is handled like a full buffer, so a call interrupted by a signal waits and retries
    // instead of dropping the connection.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

TunnelProxy::TunnelProxy(qsizetype answerSize)
    : m_answer(connectAnswer(answerSize)), m_listener([this](int client) { serve(client); })
{
}

QByteArray TunnelProxy::connectAnswer(qsizetype size)
{
    const QByteArray status = "HTTP/1.1 200 Connection established\r\n";
    const QByteArray fields[] = {"Date: Tue, 15 Dec 2026 08:00:00 GMT\r\n", "Via: 1.1 127.0.0.1 (TunnelProxy)\r\n",
                                 "Proxy-Agent: TunnelProxy/1.0\r\n", "Connection: keep-alive\r\n"};
    // "X-Pad: x\r\n"
    constexpr qsizetype shortestPadding = 10;
    qsizetype rest = size - status.size() - 2;
    // A rest of 1 to 9 (sizes 40 to 48) cannot be filled. A negative rest (size below 39) also
    // throws here.
    if (rest != 0 && rest < shortestPadding)
        throw std::invalid_argument("an answer to CONNECT of 39 bytes or of 49 and more");
    QByteArray answer = status;
    for (const QByteArray &field : fields)
        if (rest == field.size() || rest >= field.size() + shortestPadding) {
            answer += field;
            rest -= field.size();
        }
    while (rest > 0) {
        qsizetype line = std::min<qsizetype>(rest, 80);
        // Lines are capped at 80 bytes, but a remainder under 10 could not form a line. So rest 85
        // becomes lines of 75 and 10.
        if (rest - line > 0 && rest - line < shortestPadding)
            line = rest - shortestPadding;
        // The name, colon, space and CRLF take 9 bytes, so each line has at least one x.
        answer += "X-Pad: " + QByteArray(line - 9, 'x') + "\r\n";
        rest -= line;
    }
    return answer + "\r\n";
}

void TunnelProxy::serve(int client)
{
    QByteArray received;
    qsizetype headEnd = -1;
    // A head still open past 64 KiB, a closed client or a stop ends the connection without any
    // answer.
    while ((headEnd = received.indexOf("\r\n\r\n")) < 0)
        if (received.size() > longestHead || !receive(client, received))
            return;
    // Single spaces must separate exactly three parts; an extra space yields an empty part and
    // gets 501.
    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "CONNECT") {
        sendAll(client, notImplemented);
        return;
    }
    // This is counted before the target is tried, so a CONNECT answered 502 still counts. It is
    // atomic because connections run on separate threads.
    ++connects;
    tunnel(client, requestLine[1], received.mid(headEnd + 4));
}

// Opens the tunnel to target and passes early (what the client sent after
// its request) on first.
void TunnelProxy::tunnel(int client, const QByteArray &target, const QByteArray &early)
{
    const int server = connectTo(target);
    if (server < 0) {
        sendAll(client, badGateway);
        return;
    }
    if (sendAll(client, m_answer) && sendAll(server, early))
        forward(client, server);
    close(server);
}

void TunnelProxy::forward(int client, int server) const
{
    pollfd sockets[] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (m_listener.waitFor(sockets, 2))
        for (int i = 0; i < 2; ++i) {
            if (!sockets[i].revents)
                continue;
            char buffer[64 * 1024];
            const ssize_t read = recv(sockets[i].fd, buffer, sizeof buffer, 0);
            if (read == 0 || (read < 0 && !wouldBlock()))
                return;
            if (read > 0 && !sendAll(sockets[1 - i].fd, QByteArray::fromRawData(buffer, read)))
                return;
        }
}

// A connected non-blocking socket to target ("127.0.0.1:443", "[::1]:443"),
// or -1.
int TunnelProxy::connectTo(const QByteArray &target) const
{
    const qsizetype colon = target.lastIndexOf(':');
    QByteArray host = target.left(colon);
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (colon < 0 || getaddrinfo(host.constData(), target.mid(colon + 1).constData(), &hints, &found) != 0)
        return -1;
    int server = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int error = server < 0 ? errno : 0;
    if (server >= 0 && connect(server, found->ai_addr, found->ai_addrlen) != 0) {
        error = errno;
        socklen_t length = sizeof error;
        // A non-blocking connect normally reports EINPROGRESS; once the socket is writable,
        // SO_ERROR holds the real result. If the wait fails, error stays EINPROGRESS and the
        // socket is closed below.
        if (error == EINPROGRESS && m_listener.waitFor(server, POLLOUT))
            getsockopt(server, SOL_SOCKET, SO_ERROR, &error, &length);
    }
    freeaddrinfo(found);
    if (error != 0 && server >= 0) {
        close(server);
        server = -1;
    }
    return server;
}

// Appends what has arrived on socket, waiting for it; false once it closes or
// fails, or the proxy stops.
bool TunnelProxy::receive(int socket, QByteArray &into) const
{
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t read = recv(socket, buffer, sizeof buffer, 0);
        if (read > 0) {
            into.append(buffer, read);
            return true;
        }
        if (read == 0 || !wouldBlock() || !m_listener.waitFor(socket, POLLIN))
            return false;
    }
}

bool TunnelProxy::sendAll(int socket, const QByteArray &bytes) const
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE;
        // partial writes advance sent and loop.
        const ssize_t written = send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (written > 0)
            sent += written;
        else if (!wouldBlock() || !m_listener.waitFor(socket, POLLOUT))
            return false;
    }
    return true;
}
