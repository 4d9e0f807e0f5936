#pragma once

#include "common/net/HTTPReport.h"
#include "platform/core/FolderItem.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class HTTPSession;

// The HTTP client every network request of the program goes through, one
// request at a time, on libcurl. libcurl runs on the network thread
// (NetworkThread), so that nothing a server, a proxy or a TLS peer does holds
// the socket's own thread; the socket lives on its owner's thread and raises
// its events there, from the reports of what each turn on the network thread
// brought (HTTPSession). Before each request it applies the user's proxy
// preferences (SetProxyQVR). Its outcome arrives as events: the protected virtual
// functions below, which a subclass overrides; an event that no subclass
// implements is dropped (the two that answer then answer false). After
// CloseQVR no event reaches the subclass any more.
//
// A reply that carries an HTTP status is a page, whatever the status: a 404
// with its body arrives in PageReceived. Failures without a reply arrive in
// Error with a socket error code (see ErrorCodeHandler): 102 the server
// closed the connection without answering (or within its header section),
// 103 the host name was not found, and the system's own error numbers for a
// refused connection (ECONNREFUSED), a time-out (ETIMEDOUT), a reply that is
// not HTTP (EPROTO: no status line, an odd status code, Content-Length
// fields that disagree) and a proxy that refused the tunnel to an https
// server (EPERM); SocketErrorCodes names a failed secure connection and an
// untrusted certificate; other failures of the HTTP layer are 1000 plus
// libcurl's error number. A call into libcurl that loops on what a peer
// sends ends the request with Error(EBUSY) once it passes more often than
// any ordinary reply makes it (see CurlMulti). Redirects are not followed: a
// 301 or 302 is a page like any other. A reply whose body grows past
// MaximumBodyBytes, or whose header section passes 256 KiB or holds a line
// longer than libcurl takes (100 KB), ends with Error(EMSGSIZE); one that is
// still running after DeadlineSeconds with Error(ETIME). Requests speak
// HTTP/1.1 only, straight to the server or to the HTTP proxy, and accept
// gzip and deflate; https is checked against the system's certificates.
class HTTPSocketQVR : public QObject
{
    Q_OBJECT

public:
    using Headers = HTTPHeaders;

    explicit HTTPSocketQVR(QObject *parent = nullptr);
    // Closes the socket unless CloseQVR already did.
    ~HTTPSocketQVR() override;

    // For tests only: the certificates (PEM) that requests started from now
    // on trust instead of the system's; "" gives the system's back. The
    // program never calls it: no setting or environment reaches it.
    static void SetTestCertificates(const QByteArray &pem);

    // Address and Port name the host that Connect opens a connection to.
    QString Address;
    qint32 Port = 80;
    // Opens the connection that a following request to Address uses. A
    // request started while it is being opened waits for it, within the
    // request's own TimeoutSeconds and DeadlineSeconds, and goes on a
    // connection of its own if it fails; it is given up after TimeoutSeconds
    // (read now) without a connection.
    void Connect();

    // Asynchronous requests: the reply arrives in PageReceived, or in
    // DownloadComplete when it is written into a file. A new request drops
    // one that is still running, without events.
    void Get(const QString &url);
    void Get(const QString &url, const FolderItem &file);
    void Post(const QString &url);
    void Post(const QString &url, const FolderItem &file);
    // Seconds an asynchronous request waits for a connection, and then for
    // bytes of the request or of the answer's body to move, before it ends
    // with Error(ETIMEDOUT); 0 waits for ever. Read when a request starts;
    // its time runs from then, a wait for Connect's connection included.
    qint32 TimeoutSeconds = 60;
    // Seconds an asynchronous request may take in all, however steadily its
    // answer trickles in, before it ends with Error(ETIME); 0 waits for
    // ever. Read when a request starts.
    qint32 DeadlineSeconds = 300;
    // The largest body a reply may have, page or file: its announced length
    // (of a compressed body, the compressed length) and what arrives of it,
    // counted once decoded; a larger one ends the request with
    // Error(EMSGSIZE). The header section does not count. Read when a request
    // starts.
    qint64 MaximumBodyBytes = 1024 * 1024;
    // Synchronous requests: they wait, with the event loop running, at most
    // timeoutSeconds (0: no limit). They raise the events of an
    // asynchronous request but PageReceived and DownloadComplete; the page
    // is the result instead ("" when none arrived), or whether the reply was
    // written into the file. A socket deleted while it waits returns "" or
    // false, and touches nothing of itself.
    QString Get(const QString &url, qint32 timeoutSeconds);
    bool Get(const QString &url, const FolderItem &file, qint32 timeoutSeconds);
    QString Post(const QString &url, qint32 timeoutSeconds);
    bool Post(const QString &url, const FolderItem &file, qint32 timeoutSeconds);

    // What the requests send.
    void SetRequestHeader(const QString &name, const QString &value);
    void ClearRequestHeaders();
    // The body of the next posts: form fields, URL-encoded in the given order
    // as application/x-www-form-urlencoded, or any content of a given type.
    void SetFormData(const QList<QPair<QString, QString>> &fields);
    void SetPostContent(const QByteArray &content, const QString &contentType);

    // The HTTP proxy that requests go through. An empty address or a port
    // outside 1-65535 sets none (address "", port 0).
    QString HTTPProxyAddress() const { return m_proxyAddress; }
    qint32 HTTPProxyPort() const { return m_proxyPort; }
    void SetHTTPProxy(const QString &address, qint32 port);

    // True while a request runs.
    bool IsConnected() const;
    // The code of the last Error event; 0 before any.
    qint32 LastErrorCode() const { return m_lastErrorCode; }

    // Abandons a running request without events, closes the connections,
    // and passes no event on from now on; requests still run.
    void CloseQVR();

    // Applies the proxy preferences: with ProxyEnabled, a non-empty
    // ProxyAddress and a ProxyPort within 1-65535, requests go through that
    // proxy; otherwise through none, so turning the proxy off or clearing it
    // takes effect on the next request of every socket.
    virtual void SetProxyQVR();

protected:
    // The events. AuthenticationRequired answers true with the user name
    // and password to send; SendProgress answers true to stop sending (the
    // request then ends without further events).
    virtual bool AuthenticationRequired(const Headers & /*headers*/, QString & /*userName*/, QString & /*password*/)
    {
        return false;
    }
    virtual void Connected() {}
    virtual void DownloadComplete(const QString & /*url*/, qint32 /*httpStatus*/, const Headers & /*headers*/,
                                  const FolderItem & /*file*/)
    {
    }
    virtual void Error(qint32 /*code*/) {}
    virtual void HeadersReceived(const Headers & /*headers*/, qint32 /*httpStatus*/) {}
    virtual void PageReceived(const QString & /*url*/, qint32 /*httpStatus*/, const Headers & /*headers*/,
                              const QString & /*content*/)
    {
    }
    virtual void ReceiveProgress(qint32 /*bytesReceived*/, qint32 /*totalBytes*/, const QString & /*newData*/) {}
    virtual bool SendProgress(qint32 /*bytesSent*/, qint32 /*bytesLeft*/) { return false; }

private:
    struct Request;

    HTTPSession &session();
    // Runs work on the socket's session on the network thread; false when the program quits.
    bool post(std::function<void(HTTPSession &)> work);
    void releaseSession();
    // Applies the proxy preferences, then starts the request.
    void start(const QByteArray &verb, const QString &url, const FolderItem &file, bool synchronous);
    void askAgain(Request &request, const QString &userName, const QString &password);
    bool wait(qint32 timeoutSeconds);
    void abandon();
    // Abandons a running request and closes the connections, without events.
    void endRequests();
    void markEnded(Request &request);
    void deliver(const HTTPReport &report);
    bool raiseHeaders(Request &request, const HTTPReport &report);
    bool raiseProgress(Request &request, const HTTPReport &report);
    void finish(Request &request, const HTTPReport &report);
    void fail(qint32 code);
    void stop(qint32 code);
    bool passesEvents() const { return !m_willBeDestroyed; }

    std::shared_ptr<HTTPSession> m_session;
    std::shared_ptr<Request> m_request;
    quint64 m_attempts = 0;
    Headers m_requestHeaders;
    QByteArray m_postContent;
    QByteArray m_postContentType;
    QString m_proxyAddress;
    qint32 m_proxyPort = 0;
    qint32 m_lastErrorCode = 0;
    bool m_willBeDestroyed = false;
};
