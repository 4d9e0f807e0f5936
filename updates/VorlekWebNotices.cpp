/*
 * Handles the web-notice socket's events: most of them write a debug line when debugging is on,
 * and a received page may open one notice window. PageReceived loads the feed within WebFeed's
 * limits and takes its latestnotice node. It reads the node's UUID and drops the notice when
 * either preference list holds that number or an open window already shows it. HeadersReceived and
 * PageReceived keep the HTTP status so Error can log it. The two errors named here end silently.
 */
#include "updates/VorlekWebNotices.h"

#include "common/core/DebugLog.h"
#include "common/core/UniversalExtension.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/GlobalMethodsDebugging.h"
#include "kit/text/HTMLViewerQVR.h"
#include "kit/text/OutsideHTML.h"
#include "kit/window/WindowOrder.h"
#include "updates/WebFeed.h"
#include "updates/wndWebNotice.h"

#include <QCheckBox>

#include <QPointer>

namespace {

// Socket errors that stay silent: the server closed the connection without
// answering, and a host name that does not resolve.
constexpr qint32 ClosedByPeer = 102;
// These are compared with LastErrorCode(), not with the code Error receives.
constexpr qint32 HostNotFound = 103;

void debugLine(const QString &line)
{
    // In normal mode every debug line is dropped, so nothing here reaches the log.
    if (GlobalMethods::DebuggingEnabledQVR())
        DebugLog::write(line);
}

QList<qint32> storedList(const char *key)
{
    // Preferences hold the numbers as comma-separated text; for example, "3,7" gives [3, 7].
    return UniversalExtension::SplitIntegerArrayQVR(CorePreferences::GetPrefsStrValue(QLatin1String(key)),
                                                    QStringLiteral(","));
}

// An open notice window showing that notice; the walk runs from the back
// of the window list to its front.
bool isShown(qint32 identifier)
{
    const QList<QWidget *> windows = WindowOrder::Windows();
    // The first match ends the walk. Windows already marked closed for sure are skipped, so a
    // closing window does not block a new one.
    for (auto window = windows.crbegin(); window != windows.crend(); ++window) {
        const auto *notice = qobject_cast<wndWebNotice *>(*window);
        if (notice && !notice->ClosedForSureQVR && notice->ThisUUID == identifier)
            return true;
    }
    return false;
}

void openWindow(qint32 identifier, const QString &message)
{
    auto *window = new wndWebNotice;
    // The flag is raised while fields are filled and then cleared, not restored to an earlier
    // value.
    window->assigning_values = true;
    window->ThisUUID = identifier;
    window->htmlMessage()->LoadTemporaryPageQVR(OutsideHTML::Rewritten(message));
    window->chkShowAnnouncements()->setChecked(
        CorePreferences::GetPrefsBoolValue(QStringLiteral("WebNoticesCheckEnabled")));
    window->assigning_values = false;
    window->Show(true);
}

} // namespace

void VorlekWebNotices::Connected()
{
    debugLine(QStringLiteral("VorlekWebNotices.Connected()"));
}

void VorlekWebNotices::DownloadComplete(const QString &, qint32, const Headers &, const FolderItem &)
{
    debugLine(QStringLiteral("VorlekWebNotices.DownloadComplete()"));
}

void VorlekWebNotices::Error(qint32 code)
{
    // These errors return before any debug line is written.
    if (LastErrorCode() == ClosedByPeer || LastErrorCode() == HostNotFound)
        return;
    debugLine(QStringLiteral("VorlekWebNotices.Error(); ") + QString::number(code));
    // This is the status of the last headers or page received, or 0 when none has arrived yet.
    debugLine(QStringLiteral("HTTP Status Code: ") + QString::number(m_httpStatus));
}

void VorlekWebNotices::HeadersReceived(const Headers &, qint32 httpStatus)
{
    m_httpStatus = httpStatus;
    debugLine(QStringLiteral("VorlekWebNotices.HeadersReceived()"));
}

void VorlekWebNotices::PageReceived(const QString &, qint32 httpStatus, const Headers &, const QString &content)
{
    m_httpStatus = httpStatus;
    debugLine(QStringLiteral("VorlekWebNotices.PageReceived()"));
    const XMLData feed = WebFeed::Load(content);
    if (!feed.Exists()) {
        debugLine(QStringLiteral("VorlekWebNotices.PageReceived(); Web Notice XML could not be parsed."));
        return;
    }
    const XMLData notice(feed.GetNode(QStringLiteral("latestnotice")));
    if (!notice.Exists()) {
        debugLine(QStringLiteral(
            "VorlekWebNotices.PageReceived(); There was no notice for this product in the Web Notice XML feed."));
        return;
    }
    const QList<qint32> acknowledged = storedList("WebNoticesAcknowledged");
    const QList<qint32> ignored = storedList("WebNoticesIgnored");
    // Only the UUID's leading number counts, so "42abc" is matched as 42 against both lists.
    const qint32 identifier = UniversalExtension::ToInt32(
        UniversalExtension::LeadingNumber(notice.GetRawString(QStringLiteral("UUID"), QString())));
    if (acknowledged.contains(identifier) || ignored.contains(identifier))
        return;
    debugLine(QStringLiteral("VorlekWebNotices.PageReceived(); Showing Notice..."));
    // The poll repeats, so this check keeps a notice that is still open from getting a second
    // window.
    if (isShown(identifier))
        return;
    openWindow(identifier, notice.GetRawString(QStringLiteral("message"), QString()));
}
