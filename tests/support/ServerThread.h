#pragma once

#include "common/net/HandOff.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

// A home for a server on a thread of its own, as a server far away would
// run: its pace is not the test's event loop's, and an event loop held up
// does not hold it up.
class ServerThread
{
public:
    ServerThread()
    {
        m_home->moveToThread(&m_thread);
        m_thread.start();
    }
    ~ServerThread()
    {
        run([this] { delete m_home; });
        m_thread.quit();
        m_thread.wait();
    }

    QObject *home() const { return m_home; }
    // Runs work on the thread and waits for it.
    void run(const std::function<void()> &work) const
    {
        HandOff::Posted(m_home);
        QMetaObject::invokeMethod(
            m_home,
            [this, &work] {
                HandOff::Taken(m_home);
                work();
                HandOff::Posted(&work);
            },
            Qt::BlockingQueuedConnection);
        HandOff::Taken(&work);
    }
    // A server listening on 127.0.0.1, made on the thread.
    QTcpServer *listen(const std::function<void(QTcpSocket *)> &serve)
    {
        QTcpServer *server = nullptr;
        run([&] {
            server = new QTcpServer(m_home);
            EXPECT_TRUE(server->listen(QHostAddress::LocalHost));
            QObject::connect(server, &QTcpServer::newConnection, m_home, [server, serve] {
                while (QTcpSocket *socket = server->nextPendingConnection())
                    serve(socket);
            });
        });
        return server;
    }

private:
    QThread m_thread;
    QObject *m_home = new QObject;
};
