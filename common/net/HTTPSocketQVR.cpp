#include "common/net/HTTPSocketQVR.h"

#include "common/core/UniversalExtension.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

constexpr qint32 kLostConnection = 102;
constexpr qint32 kNameResolution = 103;
// Failures of the HTTP layer without a socket counterpart.
constexpr qint32 kHTTPLayerBase = 1000;

qint32 socketErrorCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return ECONNREFUSED;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return kLostConnection;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return kNameResolution;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return ETIMEDOUT;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return ENETDOWN;
    default:
        return kHTTPLayerBase + qint32(error);
    }
}

qint32 clampToInt32(qint64 value)
{
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

bool isValidPort(qint32 port)
{
    return port >= 1 && port <= 65535;
}

// Every request, and the opening of a connection, asks for HTTP/1.1 only:
// Qt's HTTP/1 reader takes the header section (at most 100 fields), and a
// connection that Connect opens is one that the requests can use.
QNetworkRequest http1Request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

} // namespace

// One request from start to end.
struct HTTPSocketQVR::Transfer
{
    QPointer<QNetworkReply> reply;
    QString url;
    FolderItem file;
    std::unique_ptr<QSaveFile> output;
    QByteArray body;
    qint64 received = 0;
    QStringDecoder decoder{QStringDecoder::Utf8};
    qint64 maximumBody = 0;
    bool synchronous = false;
    bool connectedRaised = false;
    bool headersRaised = false;
    bool ended = false;
    // Why the socket itself stopped the reply (a time-out, a body too
    // large): the code its Error reports; 0 while it has not.
    qint32 stopCode = 0;
    // The synchronous forms' results.
    QString page;
    bool written = false;
};

HTTPSocketQVR::HTTPSocketQVR(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_idleTimer(new QTimer(this)),
      m_deadlineTimer(new QTimer(this))
{
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { stop(ETIMEDOUT); });
    m_deadlineTimer->setSingleShot(true);
    connect(m_deadlineTimer, &QTimer::timeout, this, [this] { stop(ETIME); });
    m_manager->setProxy(QNetworkProxy::NoProxy);
    connect(m_manager, &QNetworkAccessManager::authenticationRequired, this, &HTTPSocketQVR::onAuthentication);
}

HTTPSocketQVR::~HTTPSocketQVR()
{
    if (!m_willBeDestroyed)
        CloseQVR();
}

void HTTPSocketQVR::Connect()
{
    SetProxyQVR();
    // What QNetworkAccessManager::connectToHost asks for, over HTTP/1.1.
    QUrl url;
    url.setScheme(QStringLiteral("preconnect-http"));
    url.setHost(Address);
    url.setPort(qBound(0, Port, 65535));
    QNetworkReply *reply = m_manager->get(http1Request(url));
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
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
    m_manager->setProxy(valid ? QNetworkProxy(QNetworkProxy::HttpProxy, address, quint16(port))
                              : QNetworkProxy(QNetworkProxy::NoProxy));
}

bool HTTPSocketQVR::IsConnected() const
{
    return m_transfer && !m_transfer->ended;
}

void HTTPSocketQVR::CloseQVR()
{
    m_willBeDestroyed = true;
    abandon();
    m_manager->clearConnectionCache();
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
    m_transfer->url = url;
    m_transfer->file = file;
    m_transfer->synchronous = synchronous;
    m_transfer->maximumBody = MaximumBodyBytes;

    QNetworkRequest request = http1Request(QUrl(url));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : std::as_const(m_requestHeaders))
        request.setRawHeader(name, value);
    const bool posting = verb == "POST";
    if (posting && !m_postContentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, m_postContentType);

    if (!file.isNull()) {
        m_transfer->output = std::make_unique<QSaveFile>(file.path());
        if (!m_transfer->output->open(QIODevice::WriteOnly)) {
            // An asynchronous request reports from the event loop, as always.
            m_transfer->ended = true;
            if (synchronous) {
                fail(EACCES);
                return;
            }
            QTimer::singleShot(0, this, [this, transfer = std::weak_ptr(m_transfer)] {
                if (transfer.lock() == m_transfer)
                    fail(EACCES);
            });
            return;
        }
    }

    QNetworkReply *reply = posting ? m_manager->post(request, m_postContent) : m_manager->get(request);
    m_transfer->reply = reply;
    connect(reply, &QNetworkReply::requestSent, this, &HTTPSocketQVR::onRequestSent);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HTTPSocketQVR::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HTTPSocketQVR::onReadyRead);
    connect(reply, &QNetworkReply::uploadProgress, this, &HTTPSocketQVR::onUploadProgress);
    connect(reply, &QNetworkReply::finished, this, &HTTPSocketQVR::onFinished);
    if (!synchronous && TimeoutSeconds > 0)
        m_idleTimer->start(std::chrono::seconds(TimeoutSeconds));
    if (!synchronous && DeadlineSeconds > 0)
        m_deadlineTimer->start(std::chrono::seconds(DeadlineSeconds));
}

bool HTTPSocketQVR::wait(qint32 timeoutSeconds)
{
    const std::shared_ptr<Transfer> transfer = m_transfer;
    if (!transfer->ended) {
        QEventLoop loop;
        connect(transfer->reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, [transfer] {
            transfer->stopCode = ETIMEDOUT;
            if (transfer->reply)
                transfer->reply->abort();
        });
        if (timeoutSeconds > 0)
            timer.start(std::chrono::seconds(timeoutSeconds));
        loop.exec();
    }
    // Another request may have replaced this one meanwhile.
    return m_transfer == transfer;
}

void HTTPSocketQVR::abandon()
{
    m_idleTimer->stop();
    m_deadlineTimer->stop();
    if (!m_transfer)
        return;
    if (QNetworkReply *reply = m_transfer->reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_transfer->output)
        m_transfer->output->cancelWriting();
    m_transfer->ended = true;
}

void HTTPSocketQVR::onAuthentication(QNetworkReply *reply, QAuthenticator *authenticator)
{
    if (!m_transfer || reply != m_transfer->reply || !passesEvents())
        return;
    QString userName;
    QString password;
    if (AuthenticationRequired(reply->rawHeaderPairs(), userName, password)) {
        authenticator->setUser(userName);
        authenticator->setPassword(password);
    }
}

void HTTPSocketQVR::onRequestSent()
{
    // Once per request, also when the connection had to be made again.
    if (m_transfer->connectedRaised)
        return;
    m_transfer->connectedRaised = true;
    if (passesEvents())
        Connected();
}

void HTTPSocketQVR::onMetaData()
{
    QNetworkReply *reply = m_transfer->reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_transfer->headersRaised || m_transfer->stopCode != 0 || !status.isValid())
        return;
    // A body announced too large is not waited for. Of a compressed body,
    // which it decodes, Qt keeps the announced length apart.
    const qint64 announced = std::max(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(),
                                      reply->attribute(QNetworkRequest::OriginalContentLengthAttribute).toLongLong());
    if (announced > m_transfer->maximumBody) {
        stop(EMSGSIZE);
        return;
    }
    m_transfer->headersRaised = true;
    if (m_idleTimer->isActive())
        m_idleTimer->start();
    if (passesEvents())
        HeadersReceived(reply->rawHeaderPairs(), status.toInt());
}

void HTTPSocketQVR::onReadyRead()
{
    QNetworkReply *reply = m_transfer->reply;
    if (!reply->isOpen() || m_transfer->stopCode != 0) // aborted
        return;
    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;
    m_transfer->received += data.size();
    if (m_transfer->received > m_transfer->maximumBody) {
        // Stopping may start the next request at once: nothing of this one is touched after it.
        stop(EMSGSIZE);
        return;
    }
    if (m_idleTimer->isActive())
        m_idleTimer->start();
    if (m_transfer->output)
        m_transfer->output->write(data);
    else
        m_transfer->body += data;
    if (passesEvents())
        ReceiveProgress(clampToInt32(m_transfer->received),
                        clampToInt32(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()),
                        m_transfer->decoder.decode(data));
}

void HTTPSocketQVR::onUploadProgress(qint64 sent, qint64 total)
{
    if (m_idleTimer->isActive())
        m_idleTimer->start();
    if (total <= 0 || !passesEvents())
        return;
    if (SendProgress(clampToInt32(sent), clampToInt32(total - sent)))
        abandon();
}

void HTTPSocketQVR::onFinished()
{
    // The last data and the headers, if not yet raised; their events may
    // have started another request or closed the socket.
    const std::shared_ptr<Transfer> current = m_transfer;
    onMetaData();
    onReadyRead();
    if (m_transfer != current || current->ended)
        return;
    Transfer &transfer = *current;
    QNetworkReply *reply = transfer.reply;
    transfer.ended = true;
    m_idleTimer->stop();
    m_deadlineTimer->stop();
    reply->deleteLater();

    // A status means the server answered: its page is delivered whatever the
    // status; errors of the HTTP layer after the answer (a 404, a 500) are
    // that page's, not the connection's.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool answered = status.isValid() && (reply->error() == QNetworkReply::NoError ||
                                               reply->error() >= QNetworkReply::ContentAccessDenied);
    if (!answered || transfer.stopCode != 0) {
        if (transfer.output)
            transfer.output->cancelWriting();
        fail(transfer.stopCode != 0 ? transfer.stopCode : socketErrorCode(reply->error()));
        return;
    }
    const qint32 httpStatus = status.toInt();
    const Headers headers = reply->rawHeaderPairs();
    if (transfer.output) {
        transfer.written = transfer.output->commit();
        if (!transfer.written) {
            fail(EIO);
            return;
        }
        if (!transfer.synchronous && passesEvents())
            DownloadComplete(transfer.url, httpStatus, headers, transfer.file);
        return;
    }
    transfer.page = UniversalExtension::EnsureUTF8EncodingQVR(transfer.body);
    if (!transfer.synchronous && passesEvents())
        PageReceived(transfer.url, httpStatus, headers, transfer.page);
}

void HTTPSocketQVR::stop(qint32 code)
{
    // The abort finishes the reply, which then reports the code.
    if (!m_transfer || m_transfer->ended || !m_transfer->reply)
        return;
    m_transfer->stopCode = code;
    m_transfer->reply->abort();
}

void HTTPSocketQVR::fail(qint32 code)
{
    m_lastErrorCode = code;
    if (passesEvents())
        Error(code);
}
