#include "common/net/HTTPSession.h"

#include "common/net/CurlMulti.h"
#include "common/net/HTTPTransfer.h"
#include "common/net/HandOff.h"
#include "common/net/NetworkThread.h"

#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace {

// Ends the pre-connection's transfer when the program quits, or when a call
// into libcurl loops on what a proxy sends.
int endPreconnection(void *multi, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return NetworkThread::Stopping() || static_cast<CurlMulti *>(multi)->callFloods() ? 1 : 0;
}

} // namespace

HTTPSession::HTTPSession(QObject *receiver, Deliver deliver) : m_receiver(receiver), m_deliver(std::move(deliver)) {}

// Anywhere once the network thread is done with it: its connections were
// closed there before, or went with the thread's end (its CurlMulti).
HTTPSession::~HTTPSession()
{
    closeConnections();
}

void HTTPSession::forgetReceiver()
{
    QMutexLocker locker(&m_lock);
    m_receiver = nullptr;
}

void HTTPSession::start(quint64 attempt, HTTPRequest request)
{
    dropTransfer();
    if (wanted.load() != attempt) // given up before it started
        return;
    m_transfer = std::make_unique<HTTPTransfer>(attempt, std::move(request), wanted);
    // While Connect's connection to the same place is being opened, the
    // request waits for libcurl to report it open or failed (onFinished).
    if (m_preconnection && m_preconnection->easy && m_preconnection->destination == m_transfer->destination()) {
        m_preconnection->awaited = true;
        watchWait();
        return;
    }
    startTransfer();
    report();
}

void HTTPSession::watchWait()
{
    const qint64 left = m_transfer->waitLeft();
    if (left < 0) {
        if (m_waitTimer)
            m_waitTimer->stop();
        return;
    }
    if (!m_waitTimer) {
        // Goes with the CurlMulti, on the network thread.
        m_waitTimer = new QTimer(&curl());
        m_waitTimer->setSingleShot(true);
        m_waitTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_waitTimer, &QTimer::timeout, m_waitTimer, [this] { onWaitTimer(); });
    }
    // A longer wait is watched again when this one ends.
    m_waitTimer->start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
}

// A request that no longer waits (it started, or another replaced it) is
// left alone; one whose time is not up yet is watched again.
void HTTPSession::onWaitTimer()
{
    if (!m_transfer || !m_preconnection || !m_preconnection->awaited)
        return;
    if (!m_transfer->endIfTimeUp()) {
        watchWait();
        return;
    }
    m_preconnection->awaited = false;
    report();
}

// Starts the request on the connection Connect opened to its place, if it
// is open; one to another place goes.
void HTTPSession::startTransfer()
{
    if (m_preconnection && m_preconnection->socket >= 0 && m_preconnection->destination == m_transfer->destination())
        m_transfer->usePreconnected(std::exchange(m_preconnection->socket, -1));
    dropPreconnection();
    m_transfer->start(curl());
}

void HTTPSession::end(quint64 attempt)
{
    if (m_transfer && m_transfer->attempt() == attempt)
        dropTransfer();
}

void HTTPSession::askAgain(quint64 attempt, quint64 newAttempt, const QByteArray &userName, const QByteArray &password)
{
    if (!m_transfer || m_transfer->attempt() != attempt)
        return;
    m_transfer->askAgain(newAttempt, userName, password);
    report();
}

void HTTPSession::preconnect(const QByteArray &url, const QByteArray &proxy, const QByteArray &destination,
                             qint32 connectSeconds)
{
    // A request that waits for the connection Connect opened before goes on without it.
    if (m_preconnection && m_preconnection->awaited) {
        startTransfer();
        report();
    }
    dropPreconnection();
    m_preconnection = Preconnection{.destination = destination};
    CURL *easy = m_preconnection->easy = CurlMulti::newEasy();
    HTTPTransfer::setCommonOptions(easy, url, proxy);
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    if (connectSeconds > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(connectSeconds));
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &endPreconnection);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &curl());
    curl().add(easy);
}

void HTTPSession::closeConnections()
{
    dropTransfer();
    dropPreconnection();
    delete m_curl;
}

CurlMulti &HTTPSession::curl()
{
    // Made at the first request, and gone with the network thread's end.
    if (!m_curl)
        m_curl = new CurlMulti([this](CURL *easy, CURLcode result) { onFinished(easy, result); }, [this] { report(); },
                               NetworkThread::Home());
    return *m_curl;
}

void HTTPSession::onFinished(CURL *easy, CURLcode result)
{
    if (m_preconnection && easy == m_preconnection->easy) {
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (result == CURLE_OK && curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
            socket != CURL_SOCKET_BAD)
            m_preconnection->socket = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
        curl().remove(easy);
        curl_easy_cleanup(easy);
        m_preconnection->easy = nullptr;
        if (m_preconnection->awaited)
            startTransfer();
        return;
    }
    if (m_transfer && easy == m_transfer->easy())
        m_transfer->finished(result);
}

// Sends what the request's last turn brought. A transfer that has ended
// leaves libcurl, which keeps its connection for the next request when the
// answer came whole.
void HTTPSession::report()
{
    if (!m_transfer)
        return;
    const std::optional<HTTPReport> report = m_transfer->takeReport();
    if (!report)
        return;
    if (report->done)
        curl().remove(m_transfer->easy());
    send(*report);
}

void HTTPSession::send(const HTTPReport &report)
{
    QMutexLocker locker(&m_lock);
    if (!m_receiver)
        return;
    HandOff::Posted(m_receiver);
    QMetaObject::invokeMethod(
        m_receiver,
        [receiver = m_receiver, deliver = m_deliver, report] {
            HandOff::Taken(receiver);
            deliver(report);
        },
        Qt::QueuedConnection);
}

void HTTPSession::dropTransfer()
{
    if (m_transfer && m_curl)
        m_transfer->abandon(*m_curl);
    m_transfer.reset();
    if (m_preconnection)
        m_preconnection->awaited = false;
}

void HTTPSession::dropPreconnection()
{
    if (!m_preconnection)
        return;
    if (m_preconnection->easy) {
        if (m_curl)
            m_curl->remove(m_preconnection->easy);
        curl_easy_cleanup(m_preconnection->easy);
    }
    if (m_preconnection->socket >= 0)
        ::close(m_preconnection->socket);
    m_preconnection.reset();
}
