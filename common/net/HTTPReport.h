#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

using HTTPHeaders = QList<QPair<QByteArray, QByteArray>>;

// What a request asks for, fixed when it starts: a socket hands it to the
// network thread, which sends it.
struct HTTPRequest
{
    QByteArray verb;
    QByteArray url;
    // The proxy as libcurl takes it, "" for none; where the connection goes.
    QByteArray proxy;
    QByteArray destination;
    // "Name: value" lines, the post's content type among them.
    QList<QByteArray> headerLines;
    QByteArray postContent;
    qint64 maximumBody = 0;
    qint64 deadlineSeconds = 0;
    qint64 idleSeconds = 0;
    // Certificates trusted instead of the system's (tests only); "" for the system's.
    QByteArray trustedCertificates;
    // The file the answer goes into; "" for a page.
    QString outputPath;
};

// What one turn of the network thread brought a request, for its socket to
// raise the events from: the state so far, and the answer's bytes that are new.
struct HTTPReport
{
    // The request's attempt (a request asked again with credentials is a new one).
    quint64 attempt = 0;
    bool connected = false;
    // The header section read whole, and what it says.
    bool headersComplete = false;
    qint32 status = 0;
    HTTPHeaders headers;
    qint64 announced = -1;
    // The body's bytes so far, decoded, and those not reported before.
    qint64 received = 0;
    QByteArray fresh;
    qint64 sent = 0;
    qint64 sendTotal = 0;
    // The socket's own limits ended the transfer (a body too large and its kind).
    bool stopped = false;
    // The proxy's answer to CONNECT, 0 without one.
    qint32 proxyStatus = 0;
    // The request has ended: with failure's socket error code, or 0 and the
    // page's body (or the file written).
    bool done = false;
    qint32 failure = 0;
    QByteArray body;
};
