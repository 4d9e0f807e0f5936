#pragma once

#include "tests/common/net/LoopbackListener.h"
#include "tests/common/net/OpenSslOwned.h"
#include "tests/common/net/SelfSignedCertificate.h"

#include <QByteArray>
#include <QString>

#include <openssl/ssl.h>

#include <atomic>
#include <functional>
#include <mutex>

// How a TlsTestServer speaks TLS. By default TLS 1.2 or 1.3 with a P-256
// certificate.
struct TlsServerSettings
{
    // A finite-field Diffie-Hellman group in PEM: then only TLS 1.2 and only
    // DHE-RSA cipher suites with this group, with an RSA certificate.
    QByteArray dhGroupPem = {};
    // Above 0: only TLS 1.3, and after each handshake this many
    // NewSessionTicket messages before anything else. Not with a DH group.
    int sessionTickets = 0;
};

// An HTTPS server on 127.0.0.1 written on OpenSSL, with a certificate of its
// own making, on threads of its own (one per connection), so that neither a
// held test thread nor a slow client holds it. It reads each HTTP/1.1 request
// whole (head and Content-Length body; it answers "Expect: 100-continue" with
// 100 Continue) and answers with the reply; it keeps the connection for more
// until the client closes it or the reply names "Connection: close". The
// destructor ends every connection, also in its handshake, and joins its
// threads.
class TlsTestServer
{
public:
    // The reply to request number index (from 0, counted over all
    // connections); called on the server's threads, maybe on several at once.
    using Answer = std::function<QByteArray(int index, const QByteArray &request)>;

    explicit TlsTestServer(QByteArray reply, const TlsServerSettings &settings = {});
    explicit TlsTestServer(Answer answer, const TlsServerSettings &settings = {});

    quint16 port() const { return m_listener.port(); }
    // https://127.0.0.1:PORT followed by path ("/update.xml").
    QString url(const QString &path) const;
    // The certificate for a client to trust.
    QByteArray certificatePem() const { return m_certificatePem; }
    int connections() const { return m_listener.connections(); }
    // The request line of the latest request ("GET /page HTTP/1.1").
    QByteArray lastRequestLine() const;
    // The cipher suite of the latest handshake ("DHE-RSA-AES256-GCM-SHA384").
    QByteArray lastCipher() const;

    // Handshakes completed; session tickets issued; requests read whole and
    // the bytes of their bodies.
    std::atomic<int> handshakes = 0;
    std::atomic<int> ticketsIssued = 0;
    std::atomic<int> requests = 0;
    std::atomic<qint64> bodyBytes = 0;

private:
    TlsTestServer(Answer answer, const TlsServerSettings &settings, const SelfSignedCertificate &made);
    static int issueTicket(SSL *ssl, void *server);
    void serve(int socket);
    bool settle(SSL *ssl, int socket, const std::function<int()> &call) const;
    bool send(SSL *ssl, int socket, const QByteArray &bytes) const;
    int noteRequest(const QByteArray &request);

    Answer m_answer;
    QByteArray m_certificatePem;
    OpenSslOwned<SSL_CTX, SSL_CTX_free> m_context;
    mutable std::mutex m_mutex;
    QByteArray m_lastRequestLine;
    QByteArray m_lastCipher;
    // Last, so that it stops (ending every connection) before the rest goes.
    LoopbackListener m_listener;
};
