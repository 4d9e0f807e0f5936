#include "common/net/CurlMulti.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// A call into libcurl that comes back to the progress callbacks more often
// than this is in a loop on what a peer sends: an ordinary call passes them
// a few times, a proxy's answer to CONNECT once a byte.
constexpr int kLoopPasses = 65536;

// Once per process, before the first handle; thread-safe as a static.
void initialiseCurlOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialised);
}

// A notifier that libcurl no longer wants: it may be the one whose signal
// runs now, and its descriptor may be closed at once and given out again.
void retire(QSocketNotifier *notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->deleteLater();
}

} // namespace

CurlMulti::CurlMulti(Finished finished, Acted acted, QObject *parent)
    : QObject(parent), m_timer(new QTimer(this)), m_finished(std::move(finished)), m_acted(std::move(acted))
{
    initialiseCurlOnce();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlMulti::~CurlMulti()
{
    for (CURL *easy : std::as_const(m_added))
        curl_multi_remove_handle(m_multi, easy);
    curl_multi_cleanup(m_multi);
}

CURL *CurlMulti::newEasy()
{
    initialiseCurlOnce();
    return curl_easy_init();
}

void CurlMulti::add(CURL *easy)
{
    curl_multi_add_handle(m_multi, easy);
    m_added.insert(easy);
}

void CurlMulti::remove(CURL *easy)
{
    if (m_added.remove(easy))
        curl_multi_remove_handle(m_multi, easy);
}

bool CurlMulti::callFloods()
{
    return m_inCall && ++m_passes > kLoopPasses;
}

int CurlMulti::onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
{
    static_cast<CurlMulti *>(self)->watch(socket, what);
    return 0;
}

int CurlMulti::onTimer(CURLM *, long milliseconds, void *self)
{
    QTimer *timer = static_cast<CurlMulti *>(self)->m_timer;
    if (milliseconds < 0)
        timer->stop();
    else
        timer->start(int(std::min<long>(milliseconds, std::numeric_limits<int>::max())));
    return 0;
}

void CurlMulti::watch(curl_socket_t socket, int what)
{
    Watch &watch = m_watches[socket];
    const bool reading = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool writing = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    watch.read = notifier(socket, reading, watch.read, QSocketNotifier::Read);
    watch.write = notifier(socket, writing, watch.write, QSocketNotifier::Write);
    if (what == CURL_POLL_REMOVE)
        m_watches.remove(socket);
}

QSocketNotifier *CurlMulti::notifier(curl_socket_t socket, bool wanted, QSocketNotifier *current, int type)
{
    if (!wanted) {
        retire(current);
        return nullptr;
    }
    if (current)
        return current;
    auto *notifier = new QSocketNotifier(socket, QSocketNotifier::Type(type), this);
    const int events = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
    connect(notifier, &QSocketNotifier::activated, this, [this, socket, events] { act(socket, events); });
    return notifier;
}

void CurlMulti::act(curl_socket_t socket, int events)
{
    m_inCall = true;
    m_passes = 0;
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    m_inCall = false;
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            m_finished(message->easy_handle, message->data.result);
    }
    m_acted();
}
