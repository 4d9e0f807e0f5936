#include "common/net/HTTPSocketQVR.h"

#include "common/core/UniversalExtension.h"
#include "common/net/HTTPSession.h"
#include "common/net/NetworkThread.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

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

// The certificates that tests trust instead of the system's.
QByteArray &testCertificates()
{
    static QByteArray certificates;
    return certificates;
}

} // namespace

// One request as its socket sees it: what its events have raised so far.
// The network thread's reports say what happened (deliver).
struct HTTPSocketQVR::Request
{
    // The attempt the reports must carry: a request asked again with
    // credentials is a new attempt, and the old one's reports are dropped.
    quint64 attempt = 0;
    QString url;
    FolderItem file;
    bool synchronous = false;
    bool ended = false;
    bool connectedRaised = false;
    bool headersRaised = false;
    bool credentialsAsked = false;
    qint64 sentRaised = 0;
    qint32 proxyStatus = 0;
    QStringDecoder decoder{QStringDecoder::Utf8};
    QEventLoop *waiter = nullptr;
    // The synchronous forms' results.
    QString page;
    bool written = false;
};

HTTPSocketQVR::HTTPSocketQVR(QObject *parent) : QObject(parent)
{
    // Sockets may outlive the event loop, and the application object: a
    // request under way ends with the loop, so nothing of it runs after.
    // The network thread has stopped by then (hooked to the quit as the
    // application object was made), so nothing a socket asks for from then
    // on starts it again.
    if (const QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &HTTPSocketQVR::endRequests);
}

HTTPSocketQVR::~HTTPSocketQVR()
{
    if (!m_willBeDestroyed)
        CloseQVR();
    // A request made after CloseQVR ends with the socket.
    endRequests();
    releaseSession();
}

void HTTPSocketQVR::SetTestCertificates(const QByteArray &pem)
{
    testCertificates() = pem;
}

void HTTPSocketQVR::Connect()
{
    SetProxyQVR();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(Address);
    url.setPort(qBound(0, Port, 65535));
    post([url = url.toEncoded(), proxy = proxyUrl(m_proxyAddress, m_proxyPort),
          to = destination(url, m_proxyAddress, m_proxyPort),
          seconds = TimeoutSeconds](HTTPSession &session) { session.preconnect(url, proxy, to, seconds); });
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
    return wait(timeoutSeconds) ? m_request->page : QString();
}

bool HTTPSocketQVR::Get(const QString &url, const FolderItem &file, qint32 timeoutSeconds)
{
    start("GET", url, file, true);
    return wait(timeoutSeconds) && m_request->written;
}

QString HTTPSocketQVR::Post(const QString &url, qint32 timeoutSeconds)
{
    start("POST", url, FolderItem(), true);
    return wait(timeoutSeconds) ? m_request->page : QString();
}

bool HTTPSocketQVR::Post(const QString &url, const FolderItem &file, qint32 timeoutSeconds)
{
    start("POST", url, file, true);
    return wait(timeoutSeconds) && m_request->written;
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
    return m_request && !m_request->ended;
}

void HTTPSocketQVR::CloseQVR()
{
    m_willBeDestroyed = true;
    endRequests();
}

void HTTPSocketQVR::endRequests()
{
    abandon();
    if (m_session)
        post([](HTTPSession &session) { session.closeConnections(); });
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

HTTPSession &HTTPSocketQVR::session()
{
    // Made at the first request, so that a socket costs nothing until then.
    if (!m_session)
        m_session = std::make_shared<HTTPSession>(this, [this](const HTTPReport &report) { deliver(report); });
    return *m_session;
}

bool HTTPSocketQVR::post(std::function<void(HTTPSession &)> work)
{
    session();
    return NetworkThread::Post([session = m_session, work = std::move(work)] { work(*session); });
}

void HTTPSocketQVR::releaseSession()
{
    if (!m_session)
        return;
    m_session->forgetReceiver();
    std::shared_ptr<HTTPSession> session = std::move(m_session);
    // Its connections closed on the network thread (closeConnections, posted
    // before), or went with the thread's end at the quit; it goes wherever it
    // is dropped last, once the thread is done with it. One still in use by a
    // thread that did not end at the quit is left to it.
    if (!NetworkThread::Post([session] {}) && !NetworkThread::Ended())
        new std::shared_ptr<HTTPSession>(std::move(session));
}

void HTTPSocketQVR::start(const QByteArray &verb, const QString &url, const FolderItem &file, bool synchronous)
{
    SetProxyQVR();
    abandon();
    m_request = std::make_shared<Request>();
    m_request->url = url;
    m_request->file = file;
    m_request->synchronous = synchronous;
    m_request->attempt = ++m_attempts;

    const QUrl address(url);
    HTTPRequest request;
    request.verb = verb;
    request.url = address.toEncoded();
    request.proxy = proxyUrl(m_proxyAddress, m_proxyPort);
    request.destination = destination(address, m_proxyAddress, m_proxyPort);
    if (verb == "POST") {
        request.postContent = m_postContent;
        if (!m_postContentType.isEmpty())
            request.headerLines.append("Content-Type: " + m_postContentType);
    }
    for (const auto &[name, value] : std::as_const(m_requestHeaders))
        request.headerLines.append(name + ": " + value);
    request.maximumBody = MaximumBodyBytes;
    request.deadlineSeconds = synchronous ? 0 : DeadlineSeconds;
    request.idleSeconds = synchronous ? 0 : TimeoutSeconds;
    request.trustedCertificates = testCertificates();
    if (!file.isNull())
        request.outputPath = file.path();

    session().wanted = m_request->attempt;
    if (!post([attempt = m_request->attempt, request](HTTPSession &session) { session.start(attempt, request); }))
        markEnded(*m_request); // the program quits
}

bool HTTPSocketQVR::wait(qint32 timeoutSeconds)
{
    const std::shared_ptr<Request> request = m_request;
    if (!request->ended) {
        QEventLoop loop;
        request->waiter = &loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, [this, request] {
            if (request == m_request)
                stop(ETIMEDOUT);
        });
        if (timeoutSeconds > 0)
            timer.start(std::chrono::seconds(timeoutSeconds));
        const QPointer<HTTPSocketQVR> alive(this);
        loop.exec();
        request->waiter = nullptr;
        // What ran meanwhile may have deleted the socket.
        if (!alive)
            return false;
    }
    // Another request may have replaced this one meanwhile.
    return m_request == request;
}

// Ends the request under way without events; its transfer ends on the network thread at once.
void HTTPSocketQVR::abandon()
{
    if (!m_request || m_request->ended)
        return;
    markEnded(*m_request);
    m_session->wanted = 0;
    post([attempt = m_request->attempt](HTTPSession &session) { session.end(attempt); });
}

void HTTPSocketQVR::markEnded(Request &request)
{
    request.ended = true;
    if (request.waiter)
        request.waiter->quit();
}

// Raises the events of what the request's last turn on the network thread
// brought, in their order; each event may start another request, close the
// socket or delete it.
void HTTPSocketQVR::deliver(const HTTPReport &report)
{
    const std::shared_ptr<Request> request = m_request;
    const QPointer<HTTPSocketQVR> self(this);
    const auto current = [&] {
        return self && m_request == request && !request->ended && request->attempt == report.attempt;
    };
    if (!request || !current())
        return;
    request->proxyStatus = report.proxyStatus;
    if (report.connected && !request->connectedRaised) {
        request->connectedRaised = true;
        if (passesEvents())
            Connected();
        if (!current())
            return;
    }
    if (!raiseHeaders(*request, report) || !current())
        return;
    if (!raiseProgress(*request, report) || !current())
        return;
    if (report.done)
        finish(*request, report);
}

bool HTTPSocketQVR::raiseHeaders(Request &request, const HTTPReport &report)
{
    if (!report.headersComplete || request.headersRaised || report.stopped)
        return true;
    if (report.status == 401 && !request.credentialsAsked && passesEvents()) {
        request.credentialsAsked = true;
        QString userName;
        QString password;
        // A request that sends credentials is made afresh, its events not raised again.
        if (AuthenticationRequired(report.headers, userName, password)) {
            askAgain(request, userName, password);
            return false;
        }
    }
    request.headersRaised = true;
    if (passesEvents())
        HeadersReceived(report.headers, report.status);
    return true;
}

void HTTPSocketQVR::askAgain(Request &request, const QString &userName, const QString &password)
{
    const quint64 attempt = std::exchange(request.attempt, ++m_attempts);
    request.headersRaised = false;
    request.sentRaised = 0;
    request.decoder.resetState();
    m_session->wanted = request.attempt;
    if (!post([attempt, again = request.attempt, userName = userName.toUtf8(), password = password.toUtf8()](
                  HTTPSession &session) { session.askAgain(attempt, again, userName, password); }))
        markEnded(request); // the program quits
}

bool HTTPSocketQVR::raiseProgress(Request &request, const HTTPReport &report)
{
    if (report.sendTotal > 0 && report.sent != request.sentRaised) {
        request.sentRaised = report.sent;
        if (passesEvents() && SendProgress(clampToInt32(report.sent), clampToInt32(report.sendTotal - report.sent))) {
            abandon();
            return false;
        }
    }
    if (report.fresh.isEmpty() || report.stopped)
        return true;
    const QString text = request.decoder.decode(report.fresh);
    if (passesEvents())
        ReceiveProgress(clampToInt32(report.received), clampToInt32(std::max<qint64>(report.announced, 0)), text);
    return true;
}

void HTTPSocketQVR::finish(Request &request, const HTTPReport &report)
{
    markEnded(request);
    if (report.failure != 0) {
        fail(report.failure);
        return;
    }
    if (!request.file.isNull()) {
        request.written = true;
        if (!request.synchronous && passesEvents())
            DownloadComplete(request.url, report.status, report.headers, request.file);
        return;
    }
    request.page = UniversalExtension::EnsureUTF8EncodingQVR(report.body);
    if (!request.synchronous && passesEvents())
        PageReceived(request.url, report.status, report.headers, request.page);
}

// Ends the request under way as failed; a proxy that refused the tunnel is the reason whatever happened after.
void HTTPSocketQVR::stop(qint32 code)
{
    if (!m_request || m_request->ended)
        return;
    const qint32 proxyStatus = m_request->proxyStatus;
    abandon();
    fail(proxyStatus >= 300 ? EPERM : code);
}

void HTTPSocketQVR::fail(qint32 code)
{
    m_lastErrorCode = code;
    if (passesEvents())
        Error(code);
}
