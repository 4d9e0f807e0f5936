#pragma once

#include <QByteArray>

#include <optional>

// For the test web servers: the first whole HTTP request (head and body, by
// its Content-Length) taken from the bytes received so far; none while it
// has not all arrived.
inline std::optional<QByteArray> takeHttpRequest(QByteArray &received)
{
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    qsizetype length = 0;
    for (const QByteArray &line : received.left(headEnd).split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    if (received.size() < headEnd + 4 + length)
        return std::nullopt;
    const QByteArray request = received.left(headEnd + 4 + length);
    received.remove(0, request.size());
    return request;
}
