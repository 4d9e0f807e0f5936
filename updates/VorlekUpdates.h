#pragma once

#include "common/net/HTTPSocketQVR.h"

// The built-in update check's socket: one version request at a time
// (CoreApplication::ShowCheckForUpdates sends it). The reply is parsed, its
// outcome stored in SoftwareUpdateLastMsg with the moment of the reply in
// SoftwareUpdateLastCheck, and shown in every open Software Update pane; a
// newer posted version opens an update-available window, and a check the
// user asked for reports the other outcomes in a message. A failed request
// stores "Error: " and the first line of its error text and keeps the
// moment of the last check.
class VorlekUpdates : public HTTPSocketQVR
{
    Q_OBJECT
public:
    using HTTPSocketQVR::HTTPSocketQVR;

    // Set before each request: the user asked for this check, so the reply
    // reports every outcome.
    bool showAllNotices = false;

    // Reads the version document and acts on it (message or window); the
    // result message.
    virtual QString ParsePage(const QString &content);

    // The running version as three dotted numbers ("2.0.0").
    static QString RunningVersion();
    // The release notes (HTML from outside) as the page the update-available
    // window shows: written anew by OutsideHTML, in the window's own page.
    static QString ReleaseNotesPage(const QString &releaseNotes);

protected:
    void Connected() override;
    void ReceiveProgress(qint32 bytesReceived, qint32 totalBytes, const QString &newData) override;
    void PageReceived(const QString &url, qint32 httpStatus, const Headers &headers, const QString &content) override;
    void Error(qint32 code) override;

private:
    void showUpdate(const QString &version, const QString &downloadURL, const QString &releaseNotes);

    qint32 iTotalBytesReceived = 0;
};
