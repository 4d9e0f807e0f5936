#pragma once

#include "tests/support/HttpRequests.h"
#include "tests/support/ServerThread.h"

#include <QByteArray>
#include <QTcpSocket>

#include <atomic>
#include <memory>

// A server or proxy on a thread of its own that answers a request with a
// head and then a chunk again and again, as fast as the client takes it,
// until it has handed limit bytes to the system; then it closes the
// connection and is exhausted. A test's event loop held up does not hold it up.
class FloodingServer
{
public:
    FloodingServer(QByteArray head, QByteArray chunk, qint64 limit)
        : m_head(std::move(head)), m_chunk(std::move(chunk)), m_limit(limit)
    {
        m_port = m_thread.listen([this](QTcpSocket *socket) { serve(socket); })->serverPort();
    }

    quint16 port() const { return m_port; }

    // It has begun its answer; it has sent all it will.
    std::atomic<bool> answering = false;
    std::atomic<bool> exhausted = false;

private:
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        auto queued = std::make_shared<qint64>(0);
        const auto send = [this, socket, queued] {
            if (*queued >= m_limit) {
                exhausted = true;
                socket->disconnectFromHost();
                return;
            }
            if (socket->bytesToWrite() < m_chunk.size())
                *queued += socket->write(m_chunk);
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, send] {
            *buffer += socket->readAll();
            if (!takeHttpRequest(*buffer))
                return;
            socket->write(m_head);
            answering = true;
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, send);
            send();
        });
    }

    QByteArray m_head;
    QByteArray m_chunk;
    qint64 m_limit;
    quint16 m_port = 0;
    ServerThread m_thread;
};
