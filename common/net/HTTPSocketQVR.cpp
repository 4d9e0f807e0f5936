#include "common/net/HTTPSocketQVR.h"

#include "common/core/UniversalExtension.h"
#include "common/net/CurlMulti.h"
#include "common/net/SocketErrorCodes.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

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

qint32 clampToInt32(qint64 value)
{
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

bool isValidPort(qint32 port)
{
    return port >= 1 && port <= 65535;
}

// The proxy as libcurl takes it; "" for none, which also keeps libcurl from
// the environment's proxy variables.
QByteArray proxyUrl(const QString &address, qint32 port)
{
    if (address.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address);
    url.setPort(port);
    return url.toEncoded();
}

// Where a request's connection goes: to the proxy, or to the server.
QByteArray destination(const QUrl &url, const QString &proxyAddress, qint32 proxyPort)
{
    if (!proxyAddress.isEmpty())
        return proxyAddress.toUtf8() + ' ' + QByteArray::number(proxyPort);
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    return url.host().toUtf8() + ' ' + QByteArray::number(url.port(defaultPort));
}

// What every transfer of the socket asks of libcurl, the pre-connection included.
void setCommonOptions(CURL *easy, const QByteArray &url, const QByteArray &proxy)
{
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(easy, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Ending a transfer never waits for a name still being looked up.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
}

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
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return systemError == ECONNRESET || systemError == EPIPE ? kLostConnection : kHTTPLayerBase + result;
    case CURLE_OUT_OF_MEMORY: // a header line longer than libcurl takes
        return EMSGSIZE;
    case CURLE_OPERATION_TIMEDOUT:
        return pastDeadline ? ETIME : ETIMEDOUT;
    case CURLE_UNSUPPORTED_PROTOCOL: // before a request: a scheme refused; after: an HTTP/0.9 reply
        return requestSent ? EPROTO : kHTTPLayerBase + result;
    case CURLE_WEIRD_SERVER_REPLY:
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

// A progress callback that ends a transfer whose call into libcurl is over its budget.
int endCallOverBudget(void *multi, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<CurlMulti *>(multi)->callOverBudget() ? 1 : 0;
}

// The body's length that the Content-Length fields give, -1 without one;
// none when one is not a number or they disagree (a list of one length
// repeated is that length).
std::optional<qint64> announcedLength(const HTTPSocketQVR::Headers &headers)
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

// What has arrived of one answer. An answer that libcurl asks again for
// (with credentials) starts afresh.
struct Response
{
    QByteArray body;
    // Decoded bytes not yet passed on in ReceiveProgress.
    QByteArray fresh;
    qint64 received = 0;
    qint64 headerBytes = 0;
    // The header section being read, and the last one read whole.
    HTTPSocketQVR::Headers reading;
    qint32 readingStatus = 0;
    HTTPSocketQVR::Headers headers;
    qint32 status = 0;
    qint64 announced = -1;
    bool headersComplete = false;
    bool headersRaised = false;
    curl_off_t sent = 0;
    curl_off_t sendTotal = 0;
    curl_off_t sentRaised = 0;
    bool done = false;
    CURLcode result = CURLE_OK;
    QStringDecoder decoder{QStringDecoder::Utf8};
};

} // namespace

// A connection opened by Connect for the next request to the same place.
struct HTTPSocketQVR::Preconnection
{
    CURL *easy = nullptr; // while it is being opened
    int socket = -1;
    QByteArray destination;
};

// One request from start to end. libcurl's callbacks only note what
// happens here; the socket raises the events afterwards (deliver).
struct HTTPSocketQVR::Transfer
{
    ~Transfer()
    {
        curl_easy_cleanup(easy);
        curl_slist_free_all(requestHeaders);
        if (preconnected >= 0)
            ::close(preconnected);
    }

    static size_t onHeader(char *data, size_t size, size_t count, void *self)
    {
        return static_cast<Transfer *>(self)->takeHeaderLine(QByteArray(data, qsizetype(size * count)));
    }
    static size_t onBody(char *data, size_t size, size_t count, void *self)
    {
        return static_cast<Transfer *>(self)->takeBody(QByteArray(data, qsizetype(size * count)));
    }
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t sendTotal, curl_off_t sent)
    {
        Transfer &transfer = *static_cast<Transfer *>(self);
        transfer.response.sendTotal = sendTotal;
        transfer.response.sent = sent;
        const qint32 code = transfer.timeUp();
        if (code == 0)
            return 0;
        transfer.refuse(code);
        return 1;
    }
    static int onRequestReady(void *self, char *, char *, int, int)
    {
        static_cast<Transfer *>(self)->connected = true;
        return CURL_PREREQFUNC_OK;
    }
    static curl_socket_t onOpenSocket(void *self, curlsocktype purpose, curl_sockaddr *address)
    {
        Transfer &transfer = *static_cast<Transfer *>(self);
        if (purpose == CURLSOCKTYPE_IPCXN && transfer.preconnected >= 0) {
            transfer.handedOver = std::exchange(transfer.preconnected, -1);
            return transfer.handedOver;
        }
        return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    }
    static int onSocketOptions(void *self, curl_socket_t socket, curlsocktype purpose)
    {
        Transfer &transfer = *static_cast<Transfer *>(self);
        if (purpose == CURLSOCKTYPE_IPCXN)
            ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
        if (socket != transfer.handedOver)
            return CURL_SOCKOPT_OK;
        transfer.handedOver = -1;
        return CURL_SOCKOPT_ALREADY_CONNECTED;
    }

    size_t takeHeaderLine(const QByteArray &data)
    {
        response.headerBytes += data.size();
        if (response.headerBytes > kMaximumHeaderBytes)
            return refuse(EMSGSIZE);
        const QByteArray line = data.trimmed();
        if (line.startsWith("HTTP/")) {
            response.reading.clear();
            response.readingStatus = line.split(' ').value(1).toInt();
        } else if (!line.isEmpty()) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                response.reading.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        } else if (const qint32 code = endHeaderSection()) {
            return refuse(code);
        }
        return size_t(data.size());
    }

    // Why the section ends the request, 0 when it does not: a body announced
    // too large, or lengths that make it no HTTP reply.
    qint32 endHeaderSection()
    {
        if (response.readingStatus < 200) // 100 Continue and its kind
            return 0;
        response.status = response.readingStatus;
        response.headers = response.reading;
        const std::optional<qint64> announced = announcedLength(response.headers);
        if (!announced)
            return EPROTO;
        response.announced = *announced;
        // Of a compressed body, libcurl decodes it: this is the compressed length.
        if (response.announced > maximumBody)
            return EMSGSIZE;
        // A 401 to a request with credentials may be one that libcurl
        // answers itself by asking again: it counts once its body comes or
        // the request ends.
        response.headersComplete = response.status != 401 || !sendsCredentials;
        return 0;
    }

    size_t takeBody(const QByteArray &data)
    {
        response.headersComplete = true;
        response.received += data.size();
        if (response.received > maximumBody)
            return refuse(EMSGSIZE);
        if (output)
            output->write(data);
        else
            response.body += data;
        response.fresh += data;
        return size_t(data.size());
    }

    // Why the transfer ends now, 0 while it goes on: the deadline, no
    // connection within the idle time, or a call into libcurl over its
    // budget. libcurl checks the first two itself, but not inside the loops
    // in which it reads a proxy's answer, where it calls this all the same.
    qint32 timeUp()
    {
        if (pastDeadline())
            return ETIME;
        if (!connected && idleSeconds > 0 && clock.elapsed() >= idleSeconds * 1000)
            return ETIMEDOUT;
        if (multi && multi->callOverBudget())
            return EBUSY;
        return 0;
    }

    bool pastDeadline() const { return deadlineSeconds > 0 && clock.elapsed() >= deadlineSeconds * 1000; }

    // Ends the transfer from a callback: libcurl then finishes it with an error.
    size_t refuse(qint32 code)
    {
        stopCode = code;
        return 0;
    }

    bool openOutput()
    {
        if (file.isNull())
            return true;
        output = std::make_unique<QSaveFile>(file.path());
        return output->open(QIODevice::WriteOnly);
    }

    CURL *easy = CurlMulti::newEasy();
    curl_slist *requestHeaders = nullptr;
    QByteArray verb;
    QString url;
    QByteArray postContent;
    FolderItem file;
    std::unique_ptr<QSaveFile> output;
    Response response;
    qint64 maximumBody = 0;
    CurlMulti *multi = nullptr;
    QElapsedTimer clock;
    qint64 deadlineSeconds = 0;
    qint64 idleSeconds = 0;
    QByteArray userName;
    QByteArray password;
    bool sendsCredentials = false;
    bool credentialsAsked = false;
    int preconnected = -1;
    int handedOver = -1;
    bool connected = false;
    bool connectedRaised = false;
    bool synchronous = false;
    bool ended = false;
    // Why the socket itself ended the transfer (a body too large, a
    // synchronous form's time-out): the code its Error reports; 0 while it has not.
    qint32 stopCode = 0;
    QEventLoop *waiter = nullptr;
    // The synchronous forms' results.
    QString page;
    bool written = false;
};

HTTPSocketQVR::HTTPSocketQVR(QObject *parent) : QObject(parent)
{
    // Sockets may outlive the event loop, and the application object: a
    // request under way ends with the loop, so nothing of it runs after.
    if (const QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &HTTPSocketQVR::endRequests);
}

HTTPSocketQVR::~HTTPSocketQVR()
{
    if (!m_willBeDestroyed)
        CloseQVR();
    // A request made after CloseQVR ends with the socket.
    endRequests();
}

CurlMulti &HTTPSocketQVR::curl()
{
    // Made at the first request, so that a socket costs nothing until then.
    if (!m_curl)
        m_curl =
            new CurlMulti([this](CURL *easy, CURLcode result) { onFinished(easy, result); }, [this] { deliver(); });
    return *m_curl;
}

void HTTPSocketQVR::Connect()
{
    SetProxyQVR();
    dropPreconnection();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(Address);
    url.setPort(qBound(0, Port, 65535));
    m_preconnection = std::make_unique<Preconnection>();
    m_preconnection->destination = destination(url, m_proxyAddress, m_proxyPort);
    m_preconnection->easy = CurlMulti::newEasy();
    setCommonOptions(m_preconnection->easy, url.toEncoded(), proxyUrl(m_proxyAddress, m_proxyPort));
    curl_easy_setopt(m_preconnection->easy, CURLOPT_CONNECT_ONLY, 1L);
    // A proxy's endless answer holds no call into libcurl here either.
    curl_easy_setopt(m_preconnection->easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_preconnection->easy, CURLOPT_XFERINFOFUNCTION, &endCallOverBudget);
    curl_easy_setopt(m_preconnection->easy, CURLOPT_XFERINFODATA, &curl());
    curl().add(m_preconnection->easy);
}

void HTTPSocketQVR::Get(const QString &url)
{
    start("GET", url, FolderItem(), false);
}

void HTTPSocketQVR::Get(const QString &url, const FolderItem &file)
{
    start("GET", url, file, false);
}

void HTTPSocketQVR::Post(const QString &url)
{
    start("POST", url, FolderItem(), false);
}

void HTTPSocketQVR::Post(const QString &url, const FolderItem &file)
{
    start("POST", url, file, false);
}

QString HTTPSocketQVR::Get(const QString &url, qint32 timeoutSeconds)
{
    start("GET", url, FolderItem(), true);
    return wait(timeoutSeconds) ? m_transfer->page : QString();
}

bool HTTPSocketQVR::Get(const QString &url, const FolderItem &file, qint32 timeoutSeconds)
{
    start("GET", url, file, true);
    return wait(timeoutSeconds) && m_transfer->written;
}

QString HTTPSocketQVR::Post(const QString &url, qint32 timeoutSeconds)
{
    start("POST", url, FolderItem(), true);
    return wait(timeoutSeconds) ? m_transfer->page : QString();
}

bool HTTPSocketQVR::Post(const QString &url, const FolderItem &file, qint32 timeoutSeconds)
{
    start("POST", url, file, true);
    return wait(timeoutSeconds) && m_transfer->written;
}

void HTTPSocketQVR::SetRequestHeader(const QString &name, const QString &value)
{
    m_requestHeaders.append({name.toUtf8(), value.toUtf8()});
}

void HTTPSocketQVR::ClearRequestHeaders()
{
    m_requestHeaders.clear();
}

void HTTPSocketQVR::SetFormData(const QList<QPair<QString, QString>> &fields)
{
    QByteArrayList pairs;
    for (const auto &[name, value] : fields)
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    SetPostContent(pairs.join('&'), QStringLiteral("application/x-www-form-urlencoded"));
}

void HTTPSocketQVR::SetPostContent(const QByteArray &content, const QString &contentType)
{
    m_postContent = content;
    m_postContentType = contentType.toUtf8();
}

void HTTPSocketQVR::SetHTTPProxy(const QString &address, qint32 port)
{
    const bool valid = !address.isEmpty() && isValidPort(port);
    m_proxyAddress = valid ? address : QString();
    m_proxyPort = valid ? port : 0;
}

bool HTTPSocketQVR::IsConnected() const
{
    return m_transfer && !m_transfer->ended;
}

void HTTPSocketQVR::CloseQVR()
{
    m_willBeDestroyed = true;
    endRequests();
}

void HTTPSocketQVR::endRequests()
{
    abandon();
    closeConnections();
}

void HTTPSocketQVR::SetProxyQVR()
{
    // Read at every request: a change in the Preferences window reaches the next one.
    if (!CorePreferences::GetPrefsBoolValue(PreferenceKeys::ProxyEnabled)) {
        SetHTTPProxy(QString(), 0);
        return;
    }
    SetHTTPProxy(CorePreferences::GetPrefsStrValue(PreferenceKeys::ProxyAddress),
                 UniversalExtension::ToInt32(CorePreferences::GetPrefsNumberValue(PreferenceKeys::ProxyPort)));
}

void HTTPSocketQVR::start(const QByteArray &verb, const QString &url, const FolderItem &file, bool synchronous)
{
    SetProxyQVR();
    abandon();
    m_transfer = std::make_shared<Transfer>();
    Transfer &transfer = *m_transfer;
    transfer.verb = verb;
    transfer.url = url;
    transfer.file = file;
    transfer.synchronous = synchronous;
    transfer.maximumBody = MaximumBodyBytes;
    transfer.deadlineSeconds = synchronous ? 0 : DeadlineSeconds;
    transfer.idleSeconds = synchronous ? 0 : TimeoutSeconds;
    if (verb == "POST")
        transfer.postContent = m_postContent;
    configure(transfer);
    if (transfer.openOutput()) {
        run(transfer);
        return;
    }
    // An asynchronous request reports from the event loop, as always.
    transfer.ended = true;
    if (synchronous) {
        fail(EACCES);
        return;
    }
    QTimer::singleShot(0, this, [this, weak = std::weak_ptr(m_transfer)] {
        if (weak.lock() == m_transfer)
            fail(EACCES);
    });
}

void HTTPSocketQVR::configure(Transfer &transfer)
{
    CURL *easy = transfer.easy;
    setCommonOptions(easy, QUrl(transfer.url).toEncoded(), proxyUrl(m_proxyAddress, m_proxyPort));
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // A proxy's answer to CONNECT is not the server's.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (transfer.verb == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.postContent.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.postContent.constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // The body goes out at once, without waiting for a 100 Continue.
    transfer.requestHeaders = curl_slist_append(transfer.requestHeaders, "Expect:");
    if (transfer.verb == "POST" && !m_postContentType.isEmpty())
        transfer.requestHeaders =
            curl_slist_append(transfer.requestHeaders, ("Content-Type: " + m_postContentType).constData());
    for (const auto &[name, value] : std::as_const(m_requestHeaders))
        transfer.requestHeaders = curl_slist_append(transfer.requestHeaders, (name + ": " + value).constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.requestHeaders);

    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::onRequestReady);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &Transfer::onSocketOptions);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, &transfer);

    if (transfer.sendsCredentials) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, transfer.userName.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, transfer.password.constData());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    if (transfer.idleSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(transfer.idleSeconds));
        // Idle: less than a byte a second moving either way, for that long.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(transfer.idleSeconds));
    }
    if (transfer.deadlineSeconds > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, long(transfer.deadlineSeconds));
}

void HTTPSocketQVR::run(Transfer &transfer)
{
    const bool preconnected =
        m_preconnection && m_preconnection->socket >= 0 &&
        m_preconnection->destination == destination(QUrl(transfer.url), m_proxyAddress, m_proxyPort);
    if (preconnected) {
        transfer.preconnected = std::exchange(m_preconnection->socket, -1);
        curl_easy_setopt(transfer.easy, CURLOPT_OPENSOCKETFUNCTION, &Transfer::onOpenSocket);
        curl_easy_setopt(transfer.easy, CURLOPT_OPENSOCKETDATA, &transfer);
    }
    dropPreconnection();
    transfer.clock.start();
    transfer.multi = &curl();
    transfer.multi->add(transfer.easy);
}

bool HTTPSocketQVR::wait(qint32 timeoutSeconds)
{
    const std::shared_ptr<Transfer> transfer = m_transfer;
    if (!transfer->ended) {
        QEventLoop loop;
        transfer->waiter = &loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, [this, transfer] {
            if (transfer == m_transfer)
                stop(ETIMEDOUT);
        });
        if (timeoutSeconds > 0)
            timer.start(std::chrono::seconds(timeoutSeconds));
        const QPointer<HTTPSocketQVR> alive(this);
        loop.exec();
        transfer->waiter = nullptr;
        // What ran meanwhile may have deleted the socket.
        if (!alive)
            return false;
    }
    // Another request may have replaced this one meanwhile.
    return m_transfer == transfer;
}

void HTTPSocketQVR::abandon()
{
    if (!m_transfer || m_transfer->ended)
        return;
    if (m_transfer->output)
        m_transfer->output->cancelWriting();
    end(*m_transfer);
}

void HTTPSocketQVR::end(Transfer &transfer)
{
    // Removed before it ended whole, the transfer's connection is closed at once.
    if (m_curl)
        m_curl->remove(transfer.easy);
    transfer.ended = true;
    if (transfer.waiter)
        transfer.waiter->quit();
}

void HTTPSocketQVR::dropPreconnection()
{
    if (!m_preconnection)
        return;
    if (m_preconnection->easy) {
        curl().remove(m_preconnection->easy);
        curl_easy_cleanup(m_preconnection->easy);
    }
    if (m_preconnection->socket >= 0)
        ::close(m_preconnection->socket);
    m_preconnection.reset();
}

void HTTPSocketQVR::closeConnections()
{
    dropPreconnection();
    if (!m_curl)
        return;
    // Later: this may run within one of its turns.
    m_curl->forgetOwner();
    m_curl->deleteLater();
    m_curl = nullptr;
}

void HTTPSocketQVR::onFinished(void *easy, int result)
{
    if (m_preconnection && easy == m_preconnection->easy) {
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (result == CURLE_OK && curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
            socket != CURL_SOCKET_BAD)
            m_preconnection->socket = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
        curl().remove(easy);
        curl_easy_cleanup(easy);
        m_preconnection->easy = nullptr;
        return;
    }
    if (m_transfer && easy == m_transfer->easy) {
        m_transfer->response.done = true;
        m_transfer->response.result = CURLcode(result);
    }
}

// Raises the events of what libcurl did in its last turn, in their order;
// each event may start another request, close the socket or delete it.
void HTTPSocketQVR::deliver()
{
    const std::shared_ptr<Transfer> transfer = m_transfer;
    const QPointer<HTTPSocketQVR> self(this);
    const auto current = [&] { return self && m_transfer == transfer && !transfer->ended; };
    if (!transfer || !current())
        return;
    if (transfer->connected && !transfer->connectedRaised) {
        transfer->connectedRaised = true;
        if (passesEvents())
            Connected();
        if (!current())
            return;
    }
    if (!raiseHeaders(*transfer) || !current())
        return;
    if (!raiseProgress(*transfer) || !current())
        return;
    if (transfer->response.done)
        finish(*transfer);
}

bool HTTPSocketQVR::raiseHeaders(Transfer &transfer)
{
    Response &response = transfer.response;
    if (!response.headersComplete || response.headersRaised || transfer.stopCode != 0)
        return true;
    if (response.status == 401 && !transfer.credentialsAsked && passesEvents()) {
        transfer.credentialsAsked = true;
        QString userName;
        QString password;
        // A request that sends credentials is made afresh, its events not raised again.
        if (AuthenticationRequired(response.headers, userName, password)) {
            askAgain(transfer, userName, password);
            return false;
        }
    }
    response.headersRaised = true;
    if (passesEvents())
        HeadersReceived(response.headers, response.status);
    return true;
}

void HTTPSocketQVR::askAgain(Transfer &transfer, const QString &userName, const QString &password)
{
    curl().remove(transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_slist_free_all(transfer.requestHeaders);
    transfer.easy = CurlMulti::newEasy();
    transfer.requestHeaders = nullptr;
    transfer.response = Response();
    transfer.userName = userName.toUtf8();
    transfer.password = password.toUtf8();
    transfer.sendsCredentials = true;
    configure(transfer);
    if (transfer.output) {
        transfer.output->cancelWriting();
        if (!transfer.openOutput()) {
            end(transfer);
            fail(EACCES);
            return;
        }
    }
    run(transfer);
}

bool HTTPSocketQVR::raiseProgress(Transfer &transfer)
{
    Response &response = transfer.response;
    if (response.sendTotal > 0 && response.sent != response.sentRaised) {
        response.sentRaised = response.sent;
        if (passesEvents() &&
            SendProgress(clampToInt32(response.sent), clampToInt32(response.sendTotal - response.sent))) {
            abandon();
            return false;
        }
    }
    if (response.fresh.isEmpty() || transfer.stopCode != 0)
        return true;
    const QByteArray data = std::exchange(response.fresh, QByteArray());
    if (passesEvents())
        ReceiveProgress(clampToInt32(response.received), clampToInt32(std::max<qint64>(response.announced, 0)),
                        response.decoder.decode(data));
    return true;
}

void HTTPSocketQVR::finish(Transfer &transfer)
{
    end(transfer);
    const Response &response = transfer.response;
    // A status means the server answered: its page is delivered whatever the status.
    if (transfer.stopCode != 0 || response.result != CURLE_OK || response.status == 0) {
        if (transfer.output)
            transfer.output->cancelWriting();
        fail(failureCode(transfer));
        return;
    }
    if (transfer.output) {
        transfer.written = transfer.output->commit();
        if (!transfer.written) {
            fail(EIO);
            return;
        }
        if (!transfer.synchronous && passesEvents())
            DownloadComplete(transfer.url, response.status, response.headers, transfer.file);
        return;
    }
    transfer.page = UniversalExtension::EnsureUTF8EncodingQVR(response.body);
    if (!transfer.synchronous && passesEvents())
        PageReceived(transfer.url, response.status, response.headers, transfer.page);
}

qint32 HTTPSocketQVR::failureCode(const Transfer &transfer)
{
    long proxyStatus = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    // Whatever happened after, the proxy would not open the way to the server.
    if (proxyStatus >= 300)
        return EPERM;
    if (transfer.stopCode != 0)
        return transfer.stopCode;
    long systemError = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_OS_ERRNO, &systemError);
    return socketErrorCode(transfer.response.result, systemError, transfer.pastDeadline(), transfer.connected);
}

void HTTPSocketQVR::stop(qint32 code)
{
    if (!m_transfer || m_transfer->ended)
        return;
    m_transfer->stopCode = code;
    finish(*m_transfer);
}

void HTTPSocketQVR::fail(qint32 code)
{
    m_lastErrorCode = code;
    if (passesEvents())
        Error(code);
}
