#pragma once

#include "common/net/HTTPReport.h"

#include <QMutex>
#include <QPointer>

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CurlMulti;
class HTTPTransfer;
class QTimer;

// The network thread's side of one socket: its libcurl connections, the
// connection that Connect opened, and its request. The socket posts its
// wishes to the network thread (NetworkThread::Post) and hears, after each
// turn there, what its request brought: a report that reaches deliver on the
// socket's own thread through receiver's event queue.
class HTTPSession
{
public:
    using Deliver = std::function<void(const HTTPReport &)>;

    // Made on the socket's thread.
    HTTPSession(QObject *receiver, Deliver deliver);
    ~HTTPSession();
    HTTPSession(const HTTPSession &) = delete;
    HTTPSession &operator=(const HTTPSession &) = delete;

    // The socket's thread: no report reaches it from now on.
    void forgetReceiver();
    // The attempt the socket waits for, set on its thread: a transfer of
    // another ends at its callbacks' next pass, without waiting for its turn here.
    std::atomic<quint64> wanted = 0;

    // The network thread.
    void start(quint64 attempt, HTTPRequest request);
    void end(quint64 attempt);
    void askAgain(quint64 attempt, quint64 newAttempt, const QByteArray &userName, const QByteArray &password);
    // Opens a connection for the next request to destination, given up after
    // connectSeconds without one (0: libcurl's own bound).
    void preconnect(const QByteArray &url, const QByteArray &proxy, const QByteArray &destination,
                    qint32 connectSeconds);
    void closeConnections();

private:
    // A connection opened for the next request to the same place.
    struct Preconnection
    {
        CURL *easy = nullptr; // while it is being opened
        int socket = -1;
        QByteArray destination;
        // The request waits for it: it starts once libcurl has opened the
        // connection or given it up, unless its own deadline or idle time
        // ends it first.
        bool awaited = false;
    };

    CurlMulti &curl();
    void startTransfer();
    // The request's own deadline and idle time hold while it waits.
    void watchWait();
    void onWaitTimer();
    void onFinished(CURL *easy, CURLcode result);
    void report();
    void send(const HTTPReport &report);
    void dropTransfer();
    void dropPreconnection();

    QPointer<CurlMulti> m_curl;
    std::unique_ptr<HTTPTransfer> m_transfer;
    std::optional<Preconnection> m_preconnection;
    // Ends the request that waits for the preconnection at its own bounds.
    QPointer<QTimer> m_waitTimer;
    QMutex m_lock;
    QObject *m_receiver;
    Deliver m_deliver;
};
