#pragma once

#include "common/net/HTTPSocketQVR.h"

#include <functional>

// The report form's socket: passes the reply's text and the socket errors on
// to the form; nothing else of the socket's events.
class ReportSocket : public HTTPSocketQVR
{
    Q_OBJECT
public:
    using HTTPSocketQVR::HTTPSocketQVR;

    std::function<void(const QString &content)> onPage;
    std::function<void(qint32 code)> onError;

protected:
    void PageReceived(const QString &url, qint32 httpStatus, const Headers &headers, const QString &content) override;
    void Error(qint32 code) override;
};
