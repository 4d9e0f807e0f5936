#pragma once

#include "common/net/HTTPSocketQVR.h"

// The web-notice poll's socket: one notice request at a time. A reply that
// carries a notice the user has not closed with Done or Ignore, and that no
// open notice window shows, opens a notice window. Everything else it meets
// is written to the debug log, in debugging mode only.
class VorlekWebNotices : public HTTPSocketQVR
{
    Q_OBJECT
public:
    using HTTPSocketQVR::HTTPSocketQVR;

protected:
    void Connected() override;
    void DownloadComplete(const QString &url, qint32 httpStatus, const Headers &headers,
                          const FolderItem &file) override;
    void Error(qint32 code) override;
    void HeadersReceived(const Headers &headers, qint32 httpStatus) override;
    void PageReceived(const QString &url, qint32 httpStatus, const Headers &headers, const QString &content) override;

private:
    // The status of the last reply's headers, for the error lines.
    qint32 m_httpStatus = 0;
};
