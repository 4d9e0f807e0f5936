/*
 * Exercises TlsTestServer and TunnelProxy with libcurl's blocking easy interface: each request
 * runs to completion on the calling thread while the servers answer on their own. The cases cover
 * CONNECT answers of exact sizes, several requests over one tunnel, an upload, and refusing plain
 * proxy requests. They also cover DHE and session-ticket handshakes, answers by request number,
 * and servers stopping with clients still connected.
 */
#include "tests/common/net/TlsTestServer.h"
#include "tests/common/net/LargeDHGroup.h"
#include "tests/common/net/TunnelProxy.h"

#include <QTcpSocket>
#include <QTest>

#include <curl/curl.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

// The local servers of the socket tests, tried with libcurl's blocking
// interface: each serves what a client asks for.

namespace {

const QByteArray page = "<html>the page</html>";
// Content-Length matches the page exactly, so curl ends the body there and can reuse the
// connection.
const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page;

struct Fetched
{
    CURLcode code = CURLE_OK;
    long status = 0;
    QByteArray body;
};

// A blocking libcurl client that trusts certificatePem, straight to the
// server or through a tunnel on the proxy at proxyPort.
class Client
{
public:
    explicit Client(const QByteArray &certificatePem, quint16 proxyPort = 0)
    {
        // CURL_BLOB_COPY makes curl keep its own copy of the PEM, so the local blob may go out of
        // scope; this certificate is then the only authority curl trusts.
        curl_blob certificate{const_cast<char *>(certificatePem.constData()), size_t(certificatePem.size()),
                              CURL_BLOB_COPY};
        curl_easy_setopt(m_curl.get(), CURLOPT_CAINFO_BLOB, &certificate);
        // No proxy of the environment; a bound on a hang, not on speed.
        const QByteArray proxy = proxyPort ? "http://127.0.0.1:" + QByteArray::number(proxyPort) : QByteArray("");
        curl_easy_setopt(m_curl.get(), CURLOPT_PROXY, proxy.constData());
        // Has effect only when a proxy is set: requests then go through a CONNECT tunnel.
        curl_easy_setopt(m_curl.get(), CURLOPT_HTTPPROXYTUNNEL, 1L);
        curl_easy_setopt(m_curl.get(), CURLOPT_TIMEOUT, 240L);
        // Keeps curl from using signals for its timeout, as needed when it runs on a thread other
        // than the main one, as in the last test.
        curl_easy_setopt(m_curl.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl.get(), CURLOPT_WRITEFUNCTION, &Client::take);
    }

    Fetched get(const QString &url) { return perform(url, nullptr); }
    Fetched post(const QString &url, const QByteArray &body) { return perform(url, &body); }

private:
    // curl passes 1 as the item size, so the third argument is the byte count; returning any other
    // count would make curl abort the transfer.
    static size_t take(char *data, size_t, size_t size, void *body)
    {
        static_cast<QByteArray *>(body)->append(data, qsizetype(size));
        return size;
    }

    Fetched perform(const QString &url, const QByteArray *body)
    {
        Fetched fetched;
        const QByteArray address = url.toUtf8();
        curl_easy_setopt(m_curl.get(), CURLOPT_URL, address.constData());
        // Set again on each call because the handle is reused and must write into this call's
        // result.
        curl_easy_setopt(m_curl.get(), CURLOPT_WRITEDATA, &fetched.body);
        if (body) {
            // curl reads POSTFIELDS in place, so body must live until curl_easy_perform returns,
            // as the caller's reference does.
            curl_easy_setopt(m_curl.get(), CURLOPT_POSTFIELDS, body->constData());
            curl_easy_setopt(m_curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
        } else {
            // Sets GET explicitly, since a reused handle that posted before would otherwise post
            // again.
            curl_easy_setopt(m_curl.get(), CURLOPT_HTTPGET, 1L);
        }
        fetched.code = curl_easy_perform(m_curl.get());
        // status stays 0 when no response arrived.
        curl_easy_getinfo(m_curl.get(), CURLINFO_RESPONSE_CODE, &fetched.status);
        return fetched;
    }

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> m_curl{curl_easy_init(), curl_easy_cleanup};
};

void expectPage(const Fetched &fetched)
{
    EXPECT_EQ(fetched.code, CURLE_OK) << curl_easy_strerror(fetched.code);
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, page);
}

} // namespace

TEST(TunnelProxy, AnswersConnectWithExactlyTheLengthAskedFor)
{
    // The 37-byte status line and the final "\r\n" make 39 bytes, the answer with no fields; 49
    // and up add fields, while 40 through 48, 38 and 0 must throw.
    for (const qsizetype size : {39, 49, 50, 100, 128, 316, 2021, 10000}) {
        SCOPED_TRACE(size);
        const QByteArray answer = TunnelProxy::connectAnswer(size);
        EXPECT_EQ(answer.size(), size);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 Connection established\r\n"));
        EXPECT_TRUE(answer.endsWith("\r\n\r\n"));
        // The lines between the status line and the empty line (the last two items).
        const QList<QByteArray> lines = answer.split('\n');
        for (const QByteArray &field : lines.mid(1, lines.size() - 3))
            EXPECT_TRUE(field.endsWith('\r') && field.indexOf(": ") > 0) << field.constData();
    }
    for (const qsizetype size : {0, 38, 40, 48})
        EXPECT_THROW(TunnelProxy::connectAnswer(size), std::invalid_argument) << size;
}

TEST(TunnelProxy, CarriesRequestsOnOneConnectionWhateverTheLengthOfItsAnswer)
{
    // A fresh server and proxy for each size, so their counters start at zero.
    for (const qsizetype size : {39, 128, 316, 2021}) {
        SCOPED_TRACE(size);
        TlsTestServer server(reply);
        TunnelProxy proxy(size);
        Client client(server.certificatePem(), proxy.port());
        expectPage(client.get(server.url(QStringLiteral("/first"))));
        expectPage(client.get(server.url(QStringLiteral("/second"))));
        EXPECT_EQ(server.lastRequestLine(), "GET /second HTTP/1.1");
        EXPECT_EQ(server.requests.load(), 2);
        // One connection on each side and one CONNECT: curl kept the tunnel for the second
        // request, so the proxy's answer ended exactly where curl expected.
        EXPECT_EQ(server.connections(), 1);
        EXPECT_EQ(proxy.connects.load(), 1);
        EXPECT_EQ(proxy.connections(), 1);
    }
}

TEST(TunnelProxy, CarriesAnUpload)
{
    TlsTestServer server(reply);
    TunnelProxy proxy(128);
    // 1.2 million bytes, far more than the server's 16384-byte read buffer, so the body arrives
    // over many reads.
    const QByteArray body(1200 * 1000, 'u');
    expectPage(Client(server.certificatePem(), proxy.port()).post(server.url(QStringLiteral("/upload")), body));
    EXPECT_EQ(server.bodyBytes.load(), body.size());
    EXPECT_EQ(server.lastRequestLine(), "POST /upload HTTP/1.1");
}

TEST(TunnelProxy, RefusesWhatIsNotATunnel)
{
    TunnelProxy proxy;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, proxy.port());
    socket.write("GET http://127.0.0.1:1/ HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n");
    // The proxy closes after answering; the 501 is then read from what arrived, and no CONNECT was
    // counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 60000));
    EXPECT_TRUE(socket.readAll().startsWith("HTTP/1.1 501 "));
    EXPECT_EQ(proxy.connects.load(), 0);
}

TEST(TlsTestServer, NegotiatesFiniteFieldDiffieHellmanWithItsGroup)
{
    // The group also gives the server an RSA certificate and TLS 1.2 only; the client's handshake
    // takes seconds.
    TlsTestServer server(reply, {.dhGroupPem = LargeDHGroup::pem()});
    expectPage(Client(server.certificatePem()).get(server.url(QStringLiteral("/dh"))));
    EXPECT_TRUE(server.lastCipher().startsWith("DHE-RSA-")) << server.lastCipher().constData();
}

TEST(TlsTestServer, AnswersAfterItsSessionTickets)
{
    // The page arrives only after 2000 tickets, so curl has to read past every one.
    TlsTestServer server(reply, {.sessionTickets = 2000});
    expectPage(Client(server.certificatePem()).get(server.url(QStringLiteral("/tickets"))));
    EXPECT_EQ(server.ticketsIssued.load(), 2000);
    // OpenSSL names TLS 1.3 suites with a "TLS_" prefix, such as TLS_AES_128_GCM_SHA256.
    EXPECT_TRUE(server.lastCipher().startsWith("TLS_")) << server.lastCipher().constData();
}

TEST(TlsTestServer, AnswersByRequestNumber)
{
    TlsTestServer server([](int index, const QByteArray &request) {
        // The body is the index, a space and the method: the GET gives "0 GET", the POST then "1
        // POST".
        const QByteArray body = QByteArray::number(index) + ' ' + request.left(request.indexOf(' '));
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    });
    Client client(server.certificatePem());
    EXPECT_EQ(client.get(server.url(QStringLiteral("/"))).body, "0 GET");
    EXPECT_EQ(client.post(server.url(QStringLiteral("/")), "abc").body, "1 POST");
    // Only the POST's "abc" counts; the GET has no body.
    EXPECT_EQ(server.bodyBytes.load(), 3);
}

// The servers end with clients still connected: a tunnel open, and a
// connection before its handshake.
TEST(TlsTestServer, StopsWithClientsConnected)
{
    // Held by pointer so they can be destroyed mid-test, the proxy before the server.
    auto server = std::make_unique<TlsTestServer>(reply);
    auto proxy = std::make_unique<TunnelProxy>(128);
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, server->port());
    QTcpSocket tunnel;
    tunnel.connectToHost(QHostAddress::LocalHost, proxy->port());
    tunnel.write("CONNECT 127.0.0.1:" + QByteArray::number(server->port()) + " HTTP/1.1\r\n\r\n");
    // Two server connections: the silent socket's and the proxy's tunnel, neither with a handshake
    // begun; 128 bytes is the proxy's full CONNECT answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tunnel.bytesAvailable() >= 128 && server->connections() == 2; }, 60000));
    // Each destructor stops its listener and joins its threads, which closes the sockets the
    // client sees.
    proxy.reset();
    server.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tunnel.state() == QAbstractSocket::UnconnectedState; }, 60000));
}

// A client that takes the session tickets as fast as they come never lets
// the server wait; it stops all the same, long before it has sent them all
// (its destructor would otherwise take minutes).
TEST(TlsTestServer, StopsWhileSendingSessionTickets)
{
    // Far more tickets than could be sent before the test ends, so only stopping ends the
    // handshake, through issueTicket returning 0.
    auto server = std::make_unique<TlsTestServer>(reply, TlsServerSettings{.sessionTickets = 10000000});
    Fetched fetched;
    // URL and certificate are captured by value, since the server is destroyed while the client
    // still runs.
    std::thread client([&, url = server->url(QStringLiteral("/")), certificate = server->certificatePem()] {
        fetched = Client(certificate).get(url);
    });
    // Tickets flowing means the stop comes mid-handshake.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->ticketsIssued > 0; }, 60000));
    server.reset();
    client.join();
    // Ended by the server, not by the client's bound on a hang.
    EXPECT_NE(fetched.code, CURLE_OK);
    EXPECT_NE(fetched.code, CURLE_OPERATION_TIMEDOUT) << curl_easy_strerror(fetched.code);
}
