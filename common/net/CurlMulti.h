#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

#include <curl/curl.h>

#include <functional>

class QSocketNotifier;
class QTimer;

// libcurl's multi interface on the event loop of the thread that owns it
// (the network thread): socket notifiers run it when a connection can be
// read or written, a single-shot timer when libcurl asks for time. Nothing
// here waits: libcurl does the reading and writing it can and returns.
//
// A call into libcurl may loop inside itself for as long as a peer keeps
// sending (a proxy's answer to CONNECT is read a byte at a time): the
// transfers' progress callbacks, which libcurl calls inside such loops, ask
// callFloods and end their transfer once it is true.
//
// After each turn the owner hears, outside libcurl's callbacks, first of
// every transfer that has ended (finished), then that the turn is over
// (acted), so it may report, add and remove transfers.
class CurlMulti : public QObject
{
public:
    using Finished = std::function<void(CURL *easy, CURLcode result)>;
    using Acted = std::function<void()>;

    CurlMulti(Finished finished, Acted acted, QObject *parent);
    // Removes the transfers still added and closes the connections libcurl keeps.
    ~CurlMulti() override;

    // A transfer to add, libcurl made ready first.
    static CURL *newEasy();
    void add(CURL *easy);
    // Ends a transfer at once: libcurl closes its connection unless it ended whole.
    void remove(CURL *easy);
    // For the transfers' progress callbacks, which libcurl calls at each pass
    // of its loops: true once the call into libcurl under way has passed
    // them more often than any ordinary reply makes it (a proxy's answer to
    // CONNECT of 64 KiB read a byte at a time): it loops on what a peer sends.
    bool callFloods();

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
    QSet<CURL *> m_added;
    Finished m_finished;
    Acted m_acted;
    // The call into libcurl under way, and its passes through the progress callbacks.
    bool m_inCall = false;
    int m_passes = 0;
};
