#pragma once

#include <QHash>
#include <QObject>

#include <curl/curl.h>

#include <functional>

class QSocketNotifier;
class QTimer;

// libcurl's multi interface on the event loop of the thread that owns it:
// socket notifiers run it when a connection can be read or written, a
// single-shot timer when libcurl asks for time. Nothing here waits: libcurl
// does the reading and writing it can and returns.
//
// After each turn the owner hears, outside libcurl's callbacks, first of
// every transfer that has ended (finished), then that the turn is over
// (acted), so it may raise its events, add and remove transfers, or delete
// this object with deleteLater.
class CurlMulti : public QObject
{
public:
    using Finished = std::function<void(CURL *easy, CURLcode result)>;
    using Acted = std::function<void()>;

    CurlMulti(Finished finished, Acted acted);
    // Closes the connections libcurl keeps; every transfer must have been removed.
    ~CurlMulti() override;

    // A transfer to add, libcurl made ready first.
    static CURL *newEasy();
    void add(CURL *easy);
    // Ends a transfer at once: libcurl closes its connection unless it ended whole.
    void remove(CURL *easy);
    // No more calls to the owner, who then deletes this object.
    void forgetOwner();

private:
    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *self, void *socketData);
    static int onTimer(CURLM *multi, long milliseconds, void *self);
    void watch(curl_socket_t socket, int what);
    QSocketNotifier *notifier(curl_socket_t socket, bool wanted, QSocketNotifier *current, int type);
    void act(curl_socket_t socket, int events);

    CURLM *m_multi;
    QTimer *m_timer;
    QHash<curl_socket_t, Watch> m_watches;
    Finished m_finished;
    Acted m_acted;
};
