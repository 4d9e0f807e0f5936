#pragma once

#include "common/net/HTTPReport.h"

#include <QElapsedTimer>

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <optional>

class CurlMulti;
class QSaveFile;

// One request on the network thread, from start to end: its libcurl
// transfer and what has arrived of the answer. libcurl's callbacks only note
// what happens; after each turn the socket's side takes a report of it.
class HTTPTransfer
{
public:
    // wanted holds the attempt its socket still wants; any other value ends
    // the transfer at its callbacks' next pass.
    HTTPTransfer(quint64 attempt, HTTPRequest request, const std::atomic<quint64> &wanted);
    ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer &) = delete;
    HTTPTransfer &operator=(const HTTPTransfer &) = delete;

    quint64 attempt() const { return m_attempt; }
    CURL *easy() const { return m_easy; }
    const QByteArray &destination() const { return m_request.destination; }

    // The connection to use, opened before (Connect); the transfer closes it.
    void usePreconnected(int socket);
    // Adds the transfer to multi; one whose file cannot be written ends at once.
    void start(CurlMulti &multi);
    // For a transfer not started yet (it waits for Connect's connection):
    // the milliseconds until its deadline or idle time is up, -1 when neither
    // bounds it; and ending it once one is, true when it did.
    qint64 waitLeft() const;
    bool endIfTimeUp();
    void finished(CURLcode result);
    // Makes the request afresh as attempt, sending the credentials.
    void askAgain(quint64 attempt, const QByteArray &userName, const QByteArray &password);
    // Ends the transfer before its end: a file being written is dropped.
    void abandon(CurlMulti &multi);

    // What every transfer of a socket asks of libcurl, its pre-connection's included.
    static void setCommonOptions(CURL *easy, const QByteArray &url, const QByteArray &proxy);

    // What is new since the last report, none when nothing is.
    std::optional<HTTPReport> takeReport();

private:
    // What has arrived of one answer. An answer asked again (with credentials) starts afresh.
    struct Response
    {
        QByteArray body;
        // Decoded bytes not reported yet.
        QByteArray fresh;
        qint64 received = 0;
        qint64 headerBytes = 0;
        // The header section being read, and the last one read whole.
        HTTPHeaders reading;
        qint32 readingStatus = 0;
        HTTPHeaders headers;
        qint32 status = 0;
        qint64 announced = -1;
        bool headersComplete = false;
        curl_off_t sent = 0;
        curl_off_t sendTotal = 0;
        bool done = false;
        CURLcode result = CURLE_OK;
    };

    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static size_t onBody(char *data, size_t size, size_t count, void *self);
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t sendTotal, curl_off_t sent);
    static int onRequestReady(void *self, char *, char *, int, int);
    static curl_socket_t onOpenSocket(void *self, curlsocktype purpose, curl_sockaddr *address);
    static int onSocketOptions(void *self, curl_socket_t socket, curlsocktype purpose);

    void configure();
    void boundByTimeLeft();
    // Milliseconds from now until seconds after the request's start, 0 once past.
    qint64 msLeft(qint64 seconds) const;
    size_t takeHeaderLine(const QByteArray &data);
    qint32 endHeaderSection();
    size_t takeBody(const QByteArray &data);
    qint32 timeUp();
    bool pastDeadline() const;
    size_t refuse(qint32 code);
    void end(qint32 code);
    bool openOutput();
    void dropOutput();
    qint32 proxyStatus() const;
    qint32 failureCode() const;

    quint64 m_attempt;
    HTTPRequest m_request;
    const std::atomic<quint64> &m_wanted;
    CURL *m_easy = nullptr;
    std::unique_ptr<QSaveFile> m_output;
    curl_slist *m_headerList = nullptr;
    Response m_response;
    CurlMulti *m_multi = nullptr;
    QElapsedTimer m_clock;
    QByteArray m_userName;
    QByteArray m_password;
    bool m_sendsCredentials = false;
    int m_preconnected = -1;
    int m_handedOver = -1;
    bool m_connected = false;
    // Why the transfer's own limits ended it: the code its socket reports; 0 while they have not.
    qint32 m_stopCode = 0;
    // What the last report said.
    bool m_reportedConnected = false;
    bool m_reportedHeaders = false;
    qint64 m_reportedSent = 0;
    qint64 m_reportedSendTotal = 0;
};
