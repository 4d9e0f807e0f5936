#include "common/net/HTTPTransfer.h"

#include "common/net/CurlMulti.h"
#include "common/net/NetworkThread.h"
#include "common/net/SocketErrorCodes.h"

#include <QSaveFile>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

constexpr qint32 kLostConnection = 102;
constexpr qint32 kNameResolution = 103;
// Failures of the HTTP layer without a socket counterpart.
constexpr qint32 kHTTPLayerBase = 1000;
// The header sections of one reply together; libcurl's own bound (300 KB)
// stands behind it, and it takes no line longer than 100 KB.
constexpr qint64 kMaximumHeaderBytes = 256 * 1024;
// The room the system gives what a request sends: little, so that an upload
// leaves the program as fast as the server takes it, and the idle time sees
// it move until its end.
constexpr int kSendBufferBytes = 64 * 1024;
// What ends a transfer that its socket no longer wants; never reported.
constexpr qint32 kAbandoned = ECANCELED;

qint32 socketErrorCode(CURLcode result, long systemError, bool pastDeadline, bool requestSent)
{
    switch (result) {
    case CURLE_OK: // a header section cut short by the end of the connection
        return kLostConnection;
    case CURLE_COULDNT_CONNECT:
        return systemError == ECONNREFUSED ? ECONNREFUSED : kHTTPLayerBase + result;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return kNameResolution;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return kLostConnection;
    case CURLE_RECV_ERROR: // without a system error: what arrived is no HTTP (a chunk, a trailer past its bounds)
        if (systemError == 0)
            return EPROTO;
        [[fallthrough]];
    case CURLE_SEND_ERROR:
        return systemError == ECONNRESET || systemError == EPIPE ? kLostConnection : kHTTPLayerBase + result;
    case CURLE_OUT_OF_MEMORY: // a header line longer than libcurl takes
        return EMSGSIZE;
    case CURLE_OPERATION_TIMEDOUT:
        return pastDeadline ? ETIME : ETIMEDOUT;
    case CURLE_UNSUPPORTED_PROTOCOL: // before a request: a scheme refused; after: an HTTP/0.9 reply
        return requestSent ? EPROTO : kHTTPLayerBase + result;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: // a body its content coding cannot decode
        return EPROTO;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
        return SocketErrorCodes::SecureConnectionFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return SocketErrorCodes::UntrustedCertificate;
    default:
        return kHTTPLayerBase + result;
    }
}

// The body's length that the Content-Length fields give, -1 without one;
// none when one is not a number or they disagree (a list of one length
// repeated is that length).
std::optional<qint64> announcedLength(const HTTPHeaders &headers)
{
    qint64 announced = -1;
    for (const auto &[name, value] : headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &item : value.split(',')) {
            bool isNumber = false;
            const qint64 length = item.trimmed().toLongLong(&isNumber);
            if (!isNumber || length < 0 || (announced >= 0 && length != announced))
                return std::nullopt;
            announced = length;
        }
    }
    return announced;
}

} // namespace

HTTPTransfer::HTTPTransfer(quint64 attempt, HTTPRequest request, const std::atomic<quint64> &wanted)
    : m_attempt(attempt), m_request(std::move(request)), m_wanted(wanted), m_easy(CurlMulti::newEasy())
{
    configure();
    // The request's time runs from here, also while it waits for the connection Connect opens.
    m_clock.start();
}

HTTPTransfer::~HTTPTransfer()
{
    curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_headerList);
    if (m_preconnected >= 0)
        ::close(m_preconnected);
    dropOutput();
}

void HTTPTransfer::usePreconnected(int socket)
{
    m_preconnected = socket;
    // Not a connection that libcurl keeps from the socket's last request.
    curl_easy_setopt(m_easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETFUNCTION, &HTTPTransfer::onOpenSocket);
    curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETDATA, this);
}

void HTTPTransfer::start(CurlMulti &multi)
{
    m_multi = &multi;
    if (!m_request.outputPath.isEmpty() && !openOutput()) {
        end(EACCES);
        return;
    }
    boundByTimeLeft();
    multi.add(m_easy);
}

qint64 HTTPTransfer::waitLeft() const
{
    qint64 left = -1;
    for (const qint64 seconds : {m_request.deadlineSeconds, m_request.idleSeconds}) {
        if (seconds <= 0)
            continue;
        const qint64 until = msLeft(seconds);
        left = left < 0 ? until : std::min(left, until);
    }
    return left;
}

bool HTTPTransfer::endIfTimeUp()
{
    const qint32 code = timeUp();
    if (code != 0)
        end(code);
    return code != 0;
}

void HTTPTransfer::finished(CURLcode result)
{
    m_response.done = true;
    m_response.result = result;
}

void HTTPTransfer::askAgain(quint64 attempt, const QByteArray &userName, const QByteArray &password)
{
    m_multi->remove(m_easy);
    curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_headerList);
    m_easy = CurlMulti::newEasy();
    m_headerList = nullptr;
    m_attempt = attempt;
    m_response = Response();
    m_stopCode = 0;
    m_reportedHeaders = false;
    m_reportedSent = m_reportedSendTotal = 0;
    m_userName = userName;
    m_password = password;
    m_sendsCredentials = true;
    configure();
    m_clock.start();
    dropOutput();
    start(*m_multi);
}

void HTTPTransfer::abandon(CurlMulti &multi)
{
    // Removed before it ended whole, the transfer's connection is closed at once.
    multi.remove(m_easy);
    dropOutput();
}

std::optional<HTTPReport> HTTPTransfer::takeReport()
{
    const Response &response = m_response;
    const bool news = m_connected != m_reportedConnected || response.headersComplete != m_reportedHeaders ||
                      !response.fresh.isEmpty() || response.sent != m_reportedSent ||
                      response.sendTotal != m_reportedSendTotal || response.done;
    if (!news)
        return std::nullopt;
    m_reportedConnected = m_connected;
    m_reportedHeaders = response.headersComplete;
    m_reportedSent = response.sent;
    m_reportedSendTotal = response.sendTotal;
    HTTPReport report;
    report.attempt = m_attempt;
    report.connected = m_connected;
    report.headersComplete = response.headersComplete;
    report.status = response.status;
    report.headers = response.headers;
    report.announced = response.announced;
    report.received = response.received;
    report.fresh = std::exchange(m_response.fresh, QByteArray());
    report.sent = response.sent;
    report.sendTotal = response.sendTotal;
    report.stopped = m_stopCode != 0;
    report.proxyStatus = proxyStatus();
    if (!response.done)
        return report;
    report.done = true;
    report.failure = failureCode();
    if (report.failure == 0 && m_output && !m_output->commit())
        report.failure = EIO;
    dropOutput();
    if (report.failure == 0)
        report.body = std::exchange(m_response.body, QByteArray());
    return report;
}

size_t HTTPTransfer::onHeader(char *data, size_t size, size_t count, void *self)
{
    return static_cast<HTTPTransfer *>(self)->takeHeaderLine(QByteArray(data, qsizetype(size * count)));
}

size_t HTTPTransfer::onBody(char *data, size_t size, size_t count, void *self)
{
    return static_cast<HTTPTransfer *>(self)->takeBody(QByteArray(data, qsizetype(size * count)));
}

int HTTPTransfer::onProgress(void *self, curl_off_t, curl_off_t, curl_off_t sendTotal, curl_off_t sent)
{
    HTTPTransfer &transfer = *static_cast<HTTPTransfer *>(self);
    transfer.m_response.sendTotal = sendTotal;
    transfer.m_response.sent = sent;
    const qint32 code = transfer.timeUp();
    if (code == 0)
        return 0;
    transfer.refuse(code);
    return 1;
}

int HTTPTransfer::onRequestReady(void *self, char *, char *, int, int)
{
    static_cast<HTTPTransfer *>(self)->m_connected = true;
    return CURL_PREREQFUNC_OK;
}

curl_socket_t HTTPTransfer::onOpenSocket(void *self, curlsocktype purpose, curl_sockaddr *address)
{
    HTTPTransfer &transfer = *static_cast<HTTPTransfer *>(self);
    if (purpose == CURLSOCKTYPE_IPCXN && transfer.m_preconnected >= 0) {
        transfer.m_handedOver = std::exchange(transfer.m_preconnected, -1);
        return transfer.m_handedOver;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int HTTPTransfer::onSocketOptions(void *self, curl_socket_t socket, curlsocktype purpose)
{
    HTTPTransfer &transfer = *static_cast<HTTPTransfer *>(self);
    if (purpose == CURLSOCKTYPE_IPCXN)
        ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
    if (socket != transfer.m_handedOver)
        return CURL_SOCKOPT_OK;
    transfer.m_handedOver = -1;
    return CURL_SOCKOPT_ALREADY_CONNECTED;
}

void HTTPTransfer::setCommonOptions(CURL *easy, const QByteArray &url, const QByteArray &proxy)
{
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(easy, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Ending a transfer never waits for a name still being looked up.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
}

void HTTPTransfer::configure()
{
    CURL *easy = m_easy;
    setCommonOptions(easy, m_request.url, m_request.proxy);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // A proxy's answer to CONNECT is not the server's.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (m_request.verb == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_request.postContent.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_request.postContent.constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // The body goes out at once, without waiting for a 100 Continue.
    m_headerList = curl_slist_append(m_headerList, "Expect:");
    for (const QByteArray &line : std::as_const(m_request.headerLines))
        m_headerList = curl_slist_append(m_headerList, line.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headerList);
    if (!m_request.trustedCertificates.isEmpty()) {
        curl_blob authorities{m_request.trustedCertificates.data(), size_t(m_request.trustedCertificates.size()),
                              CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authorities);
    }

    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HTTPTransfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HTTPTransfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HTTPTransfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HTTPTransfer::onRequestReady);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &HTTPTransfer::onSocketOptions);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);

    if (m_sendsCredentials) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_userName.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.constData());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    if (m_request.idleSeconds > 0) {
        // Idle: less than a byte a second moving either way, for that long.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(m_request.idleSeconds));
    }
}

// libcurl counts the time to connect and the deadline from the moment the
// transfer is added; the request's run from its start, a wait for the
// connection Connect opened included. What is left of each bounds libcurl's,
// at least a millisecond (0 would be none).
void HTTPTransfer::boundByTimeLeft()
{
    if (m_request.idleSeconds > 0)
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, long(std::max<qint64>(msLeft(m_request.idleSeconds), 1)));
    if (m_request.deadlineSeconds > 0)
        curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(msLeft(m_request.deadlineSeconds), 1)));
}

qint64 HTTPTransfer::msLeft(qint64 seconds) const
{
    return std::max<qint64>(seconds * 1000 - m_clock.elapsed(), 0);
}

size_t HTTPTransfer::takeHeaderLine(const QByteArray &data)
{
    m_response.headerBytes += data.size();
    if (m_response.headerBytes > kMaximumHeaderBytes)
        return refuse(EMSGSIZE);
    const QByteArray line = data.trimmed();
    if (line.startsWith("HTTP/")) {
        m_response.reading.clear();
        m_response.readingStatus = line.split(' ').value(1).toInt();
    } else if (!line.isEmpty()) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            m_response.reading.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    } else if (const qint32 code = endHeaderSection()) {
        return refuse(code);
    }
    return size_t(data.size());
}

// Why the section ends the request, 0 when it does not: a body announced
// too large, or lengths that make it no HTTP reply.
qint32 HTTPTransfer::endHeaderSection()
{
    if (m_response.readingStatus < 200) // 100 Continue and its kind
        return 0;
    m_response.status = m_response.readingStatus;
    m_response.headers = m_response.reading;
    const std::optional<qint64> announced = announcedLength(m_response.headers);
    if (!announced)
        return EPROTO;
    m_response.announced = *announced;
    // Of a compressed body, libcurl decodes it: this is the compressed length.
    if (m_response.announced > m_request.maximumBody)
        return EMSGSIZE;
    // A 401 to a request with credentials may be one that libcurl
    // answers itself by asking again: it counts once its body comes or
    // the request ends.
    m_response.headersComplete = m_response.status != 401 || !m_sendsCredentials;
    return 0;
}

size_t HTTPTransfer::takeBody(const QByteArray &data)
{
    m_response.headersComplete = true;
    m_response.received += data.size();
    if (m_response.received > m_request.maximumBody)
        return refuse(EMSGSIZE);
    if (m_output)
        m_output->write(data);
    else
        m_response.body += data;
    m_response.fresh += data;
    return size_t(data.size());
}

// Why the transfer ends now, 0 while it goes on: its socket no longer wants
// it or the program quits, the deadline, no connection within the idle time,
// or a call into libcurl that loops on what a peer sends. libcurl checks the
// deadline and the idle time itself, but not inside the loops in which it
// reads a proxy's answer, where it calls this all the same.
qint32 HTTPTransfer::timeUp()
{
    if (m_wanted.load(std::memory_order_relaxed) != m_attempt || NetworkThread::Stopping())
        return kAbandoned;
    if (pastDeadline())
        return ETIME;
    if (!m_connected && m_request.idleSeconds > 0 && m_clock.elapsed() >= m_request.idleSeconds * 1000)
        return ETIMEDOUT;
    if (m_multi && m_multi->callFloods())
        return EBUSY;
    return 0;
}

bool HTTPTransfer::pastDeadline() const
{
    return m_request.deadlineSeconds > 0 && m_clock.elapsed() >= m_request.deadlineSeconds * 1000;
}

// Ends the transfer from a callback: libcurl then finishes it with an error.
size_t HTTPTransfer::refuse(qint32 code)
{
    m_stopCode = code;
    return 0;
}

// Ends a transfer that libcurl does not run.
void HTTPTransfer::end(qint32 code)
{
    m_stopCode = code;
    finished(CURLE_OK);
}

bool HTTPTransfer::openOutput()
{
    m_output = std::make_unique<QSaveFile>(m_request.outputPath);
    if (m_output->open(QIODevice::WriteOnly))
        return true;
    m_output.reset();
    return false;
}

// A file not committed is not written: what arrived of it goes.
void HTTPTransfer::dropOutput()
{
    if (!m_output)
        return;
    m_output->cancelWriting();
    m_output.reset();
}

qint32 HTTPTransfer::proxyStatus() const
{
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &status);
    return qint32(status);
}

// The socket error code of a transfer that has ended, 0 when it gave a page:
// a status means the server answered, whatever the status.
qint32 HTTPTransfer::failureCode() const
{
    // Whatever happened after, the proxy would not open the way to the server.
    if (proxyStatus() >= 300)
        return EPERM;
    if (m_stopCode != 0)
        return m_stopCode;
    if (m_response.result == CURLE_OK && m_response.status != 0)
        return 0;
    long systemError = 0;
    curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &systemError);
    return socketErrorCode(m_response.result, systemError, pastDeadline(), m_connected);
}
