/*
 * Runs an HTTPS server on a LoopbackListener, with each accepted socket getting its own SSL from
 * one shared SSL_CTX. After the handshake each connection reads TLS data into a buffer and answers
 * every whole request with Answer. This goes on until the client closes, a reply names Connection:
 * close, or the listener stops. Each OpenSSL step goes through settle, which retries the
 * non-blocking call and waits only through the listener, so stopping ends a connection wherever it
 * is. Counters are atomics; the last request line and cipher are guarded by m_mutex, since several
 * connection threads write them.
 */
#include "tests/common/net/TlsTestServer.h"
#include "tests/support/HttpRequests.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <stdexcept>

namespace {

// BIO_new_mem_buf reads the bytes in place, so the BIO must not outlive them; callers use it
// within one expression alongside the temporary QByteArray.
OpenSslOwned<BIO, BIO_free_all> memory(const QByteArray &bytes)
{
    return OpenSslOwned<BIO, BIO_free_all>(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

void require(bool done, const char *what)
{
    if (!done)
        throw std::runtime_error(what);
}

void useCertificate(SSL_CTX *context, const SelfSignedCertificate &made)
{
    // The Qt objects pass through PEM into OpenSSL ones; SSL_CTX_use_certificate and
    // SSL_CTX_use_PrivateKey take their own references, so the context keeps them after these are
    // freed.
    OpenSslOwned<X509, X509_free> certificate(
        PEM_read_bio_X509(memory(made.certificate.toPem()).get(), nullptr, nullptr, nullptr));
    OpenSslOwned<EVP_PKEY, EVP_PKEY_free> key(
        PEM_read_bio_PrivateKey(memory(made.key.toPem()).get(), nullptr, nullptr, nullptr));
    require(certificate && SSL_CTX_use_certificate(context, certificate.get()) == 1, "certificate");
    require(key && SSL_CTX_use_PrivateKey(context, key.get()) == 1, "private key");
}

// TLS 1.2 with DHE-RSA only, over group.
void useDhGroup(SSL_CTX *context, const QByteArray &groupPem)
{
    // On success the set0 call takes ownership of group, so it is not freed here.
    EVP_PKEY *group = PEM_read_bio_Parameters(memory(groupPem).get(), nullptr);
    require(group && SSL_CTX_set0_tmp_dh_pkey(context, group) == 1, "DH group");
    // Pinned to TLS 1.2 because the cipher list governs only TLS 1.2 and below; a TLS 1.3
    // handshake would bypass DHE-RSA.
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION);
    require(SSL_CTX_set_cipher_list(context, "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384:"
                                             "DHE-RSA-CHACHA20-POLY1305") == 1,
            "DHE cipher suites");
}

OpenSslOwned<SSL_CTX, SSL_CTX_free> makeContext(const TlsServerSettings &settings, const SelfSignedCertificate &made)
{
    // The group needs TLS 1.2 and the tickets need TLS 1.3, so both at once cannot be honoured.
    require(settings.dhGroupPem.isEmpty() || settings.sessionTickets == 0, "a DH group (TLS 1.2) or tickets (TLS 1.3)");
    OpenSslOwned<SSL_CTX, SSL_CTX_free> owned(SSL_CTX_new(TLS_server_method()));
    SSL_CTX *context = owned.get();
    require(context != nullptr, "TLS context");
    useCertificate(context, made);
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    if (!settings.dhGroupPem.isEmpty()) {
        useDhGroup(context, settings.dhGroupPem);
    } else if (settings.sessionTickets > 0) {
        // NewSessionTicket counts set here apply to TLS 1.3, hence the minimum.
        SSL_CTX_set_min_proto_version(context, TLS1_3_VERSION);
        SSL_CTX_set_num_tickets(context, size_t(settings.sessionTickets));
    } else {
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
        SSL_CTX_set_max_proto_version(context, TLS1_3_VERSION);
    }
    return owned;
}

// field must be lowercase and follow a CRLF within the head, so neither the first line nor the
// body matches; for example, "HTTP/1.1 200 OK\r\nConnection: Close\r\n\r\n" lowered contains
// "\r\nconnection: close".
bool namesInHead(const QByteArray &message, const QByteArray &field)
{
    const qsizetype headEnd = message.indexOf("\r\n\r\n");
    return headEnd >= 0 && message.left(headEnd).toLower().contains("\r\n" + field);
}

} // namespace

// The reply is captured by value and returned for every request, whatever its index.
TlsTestServer::TlsTestServer(QByteArray reply, const TlsServerSettings &settings)
    : TlsTestServer(Answer([reply](int, const QByteArray &) { return reply; }), settings)
{
}

// A DH group gets an RSA key, since its only cipher suites are DHE-RSA.
TlsTestServer::TlsTestServer(Answer answer, const TlsServerSettings &settings)
    : TlsTestServer(std::move(answer), settings,
                    SelfSignedCertificate(settings.dhGroupPem.isEmpty() ? SelfSignedCertificate::Key::P256
                                                                        : SelfSignedCertificate::Key::Rsa2048))
{
}

TlsTestServer::TlsTestServer(Answer answer, const TlsServerSettings &settings, const SelfSignedCertificate &made)
    : m_answer(std::move(answer)), m_certificatePem(made.certificate.toPem()), m_context(makeContext(settings, made)),
      m_listener([this](int socket) { serve(socket); })
{
    // issueTicket becomes the generate callback with this as its argument: returning 1 sends the
    // ticket, 0 fails the handshake.
    SSL_CTX_set_session_ticket_cb(m_context.get(), issueTicket, nullptr, this);
}

QString TlsTestServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path);
}

QByteArray TlsTestServer::lastRequestLine() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastRequestLine;
}

QByteArray TlsTestServer::lastCipher() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastCipher;
}

// Counts a session ticket about to be sent; once the server stops, it fails
// the handshake instead, since a client that reads them as fast as they come
// never lets the server wait.
int TlsTestServer::issueTicket(SSL *, void *server)
{
    auto *self = static_cast<TlsTestServer *>(server);
    if (self->m_listener.stopping())
        return 0;
    ++self->ticketsIssued;
    return 1;
}

void TlsTestServer::serve(int socket)
{
    // The SSL is freed when serve returns, before the listener closes the socket.
    OpenSslOwned<SSL, SSL_free> owned(SSL_new(m_context.get()));
    SSL *ssl = owned.get();
    if (!ssl || SSL_set_fd(ssl, socket) != 1 || !settle(ssl, socket, [ssl] { return SSL_accept(ssl); }))
        return;
    ++handshakes;
    {
        const std::lock_guard lock(m_mutex);
        m_lastCipher = SSL_get_cipher_name(ssl);
    }
    // Decrypted bytes accumulate here across reads, since a request may span several reads.
    QByteArray received;
    bool continued = false;
    for (;;) {
        // A whole request is answered before anything more is read; continued is reset so the next
        // request can get its own 100 Continue.
        if (const std::optional<QByteArray> request = takeHttpRequest(received)) {
            const QByteArray reply = m_answer(noteRequest(*request), *request);
            if (!send(ssl, socket, reply))
                return;
            // One SSL_shutdown call sends close_notify; it is not settled or waited on.
            if (namesInHead(reply, "connection: close")) {
                SSL_shutdown(ssl);
                return;
            }
            continued = false;
            continue;
        }
        // continued keeps 100 Continue from being sent again on each further read of the same
        // request's body.
        if (!continued && namesInHead(received, "expect: 100-continue")) {
            continued = true;
            if (!send(ssl, socket, "HTTP/1.1 100 Continue\r\n\r\n"))
                return;
        }
        char buffer[16384];
        size_t read = 0;
        // A client that closes makes SSL_read_ex fail with an error other than WANT_READ or
        // WANT_WRITE, so settle returns false and serving ends.
        if (!settle(ssl, socket, [&] { return SSL_read_ex(ssl, buffer, sizeof buffer, &read); }))
            return;
        received.append(buffer, qsizetype(read));
    }
}

// Repeats call (an OpenSSL call on the non-blocking socket) until it is done;
// false when it fails or the server stops, also while the client keeps up.
bool TlsTestServer::settle(SSL *ssl, int socket, const std::function<int()> &call) const
{
    // A peer that keeps the socket always ready never sends settle into waitFor, so stopping() is
    // checked on every round as well.
    while (!m_listener.stopping()) {
        // The thread's error queue is cleared so that SSL_get_error reflects this call alone.
        ERR_clear_error();
        const int result = call();
        if (result > 0)
            return true;
        switch (SSL_get_error(ssl, result)) {
        case SSL_ERROR_WANT_READ:
            if (!m_listener.waitFor(socket, POLLIN))
                return false;
            break;
        case SSL_ERROR_WANT_WRITE:
            if (!m_listener.waitFor(socket, POLLOUT))
                return false;
            break;
        default:
            return false;
        }
    }
    return false;
}

bool TlsTestServer::send(SSL *ssl, int socket, const QByteArray &bytes) const
{
    size_t written = 0;
    // Without partial-write mode, SSL_write_ex reports success only once every byte is written, so
    // one settle covers the whole reply; an empty reply sends nothing.
    return bytes.isEmpty() ||
           settle(ssl, socket, [&] { return SSL_write_ex(ssl, bytes.constData(), size_t(bytes.size()), &written); });
}

int TlsTestServer::noteRequest(const QByteArray &request)
{
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    // The body is the request size less the head and its blank line: with "\r\n\r\n" at 16 and 23
    // bytes in all, 23 - 16 - 4 = 3.
    bodyBytes += request.size() - headEnd - 4;
    {
        const std::lock_guard lock(m_mutex);
        m_lastRequestLine = request.left(request.indexOf("\r\n"));
    }
    // Post-increment on an atomic: the first request gets index 0, and no two requests get the
    // same one.
    return requests++;
}
