/*
 * Handles the events of one built-in update check and turns its reply into stored preferences,
 * pane contents and windows. PageReceived hands the version document to ParsePage, which compares
 * the posted version with RunningVersion and may open the update window through showUpdate or a
 * message box; PageReceived then stores the result and the reply time. Error stores only a
 * message. Both end in restorePanes, which reads the stored message back, so the preference must
 * be written before it is called. ReceiveProgress drives every open pane's bar while the reply
 * arrives.
 */
#include "updates/VorlekUpdates.h"

#include "common/ErrorCodeHandler.h"
#include "common/ExtensionDate.h"
#include "common/core/GlobalMethods.h"
#include "common/prefs/CorePreferences.h"
#include "common/prefs/PreferenceKeys.h"
#include "kit/text/HTMLViewerQVR.h"
#include "kit/text/OutsideHTML.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/GlobalLocalization.h"
#include "updates/WebFeed.h"
#include "updates/ccSoftwareUpdate.h"
#include "updates/wndUpdateAvailable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVersionNumber>

#include <cmath>

namespace {

const QString NotParsed = QStringLiteral("Software Update XML could not be parsed.");
const QString NotFound = QStringLiteral("Software not found in Software Update XML feed.");
const QString NoNewUpdates = QStringLiteral("No new software updates were available.");
const QString CopyIsNewer = QStringLiteral("This copy is newer than posted on our site!");
// ^0 is filled with the posted version by GlobalLocalization::LocalizeQVR; the other texts are
// returned as written.
const QString UpdateAvailable = QStringLiteral("An update to version ^0 is available.");

// A posted version must begin with its major number; anything else (none,
// an empty text, a word) tells nothing about the version.
bool isKnownVersion(const QString &version)
{
    // "2.1" passes, while "", "v2" or "beta" fail and make ParsePage report NotFound.
    return !version.isEmpty() && version.at(0).isDigit();
}

// Every open pane after a reply or a failure: the stored message, the bar
// hidden, Check Now enabled, the date label shown (with a new date when
// given).
void restorePanes(const QString &date)
{
    // The message is read back from preferences rather than passed in, so each caller must store
    // SoftwareUpdateLastMsg first.
    const QString message = CorePreferences::GetPrefsStrValue(PreferenceKeys::SoftwareUpdateLastMsg);
    for (ccSoftwareUpdate *pane : ccSoftwareUpdate::OpenPanes()) {
        pane->progUpdates()->hide();
        pane->btnUpdateCheck()->setEnabled(true);
        pane->lblLastThisCheck()->setText(message);
        // Error passes a null date, which keeps the date the label already shows.
        if (!date.isNull())
            pane->lblLastChecked()->setText(date);
        pane->lblLastChecked()->show();
    }
}

} // namespace

QString VorlekUpdates::RunningVersion()
{
    const QList<int> fields = QVersionNumber::fromString(QCoreApplication::applicationVersion()).segments();
    QStringList texts;
    for (qsizetype i = 0; i < 3; ++i)
        texts.append(QString::number(fields.value(i)));
    return texts.join(QLatin1Char('.'));
}

QString VorlekUpdates::ReleaseNotesPage(const QString &releaseNotes)
{
    return QStringLiteral("<html><head><title>Update Available</title>"
                          "<style type='text/css'>body {font-family:Verdana;font-size:11px;padding:0px;margin:10px;}"
                          "</style></head><body bgcolor='#FFFFFF'>") +
           OutsideHTML::Rewritten(releaseNotes) + QStringLiteral("</body></html>");
}

void VorlekUpdates::Connected()
{
    // Starts each connection's byte count from zero.
    iTotalBytesReceived = 0;
}

void VorlekUpdates::ReceiveProgress(qint32 bytesReceived, qint32 totalBytes, const QString &)
{
    iTotalBytesReceived = bytesReceived;
    for (ccSoftwareUpdate *pane : ccSoftwareUpdate::OpenPanes()) {
        QProgressBar *bar = pane->progUpdates();
        // A total of 0 means the length is unknown, so the bar is switched to busy mode with range
        // 0 to 0.
        if (totalBytes == 0) {
            // No length: a bar without a position.
            bar->setRange(0, 0);
            bar->setValue(0);
            continue;
        }
        // A bar already in busy mode keeps it, and no percentage is written into it.
        if (bar->maximum() == 0)
            continue;
        // Rounded to the nearest whole percent and then clamped. For example, 512 of 2048 bytes
        // gives 25, and a count past the total still shows 100.
        const double percent = std::round(double(iTotalBytesReceived) / double(totalBytes) * 100.0);
        bar->setValue(int(std::clamp(percent, 0.0, 100.0)));
    }
}

void VorlekUpdates::PageReceived(const QString &, qint32, const Headers &, const QString &content)
{
    // The moment is taken before ParsePage, which may open a window or a message box, so the
    // stored time is when the reply arrived.
    const QDateTime moment = QDateTime::currentDateTime();
    const QString result = ParsePage(content);
    // This must be stored before restorePanes, which reads it back.
    CorePreferences::SetPrefsValue(PreferenceKeys::SoftwareUpdateLastMsg, result);
    CorePreferences::SetPrefsValue(PreferenceKeys::SoftwareUpdateLastCheck, CorePreferences::TotalSeconds(moment),
                                   false);
    restorePanes(ExtensionDate::NiceDateQVR(moment, true, true));
}

void VorlekUpdates::Error(qint32)
{
    // A connection closed before any answer (102) fails like every other
    // error, so the panes never stay in "Checking...".
    const QString text = ErrorCodeHandler::GetSocketErrorMsg(LastErrorCode());
    CorePreferences::SetPrefsValue(PreferenceKeys::SoftwareUpdateLastMsg,
                                   QStringLiteral("Error: ") + text.section(QLatin1Char('\n'), 0, 0));
    restorePanes(QString());
}

QString VorlekUpdates::ParsePage(const QString &content)
{
    QString result;
    const XMLData root = WebFeed::Load(content);
    // The product node is looked up only when the document loaded; otherwise an empty node gives a
    // product that does not exist.
    const XMLData product(root.Exists() ? root.GetNode(QStringLiteral("ferrolin")) : QDomNode());
    const QString version = product.GetRawString(QStringLiteral("version"), QString());
    if (!root.Exists()) {
        result = NotParsed;
    } else if (!product.Exists() || !isKnownVersion(version)) {
        result = NotFound;
    } else {
        // A positive result means the posted version is newer. For example, "2.1" against a
        // running "2.0.0" leads to the update branch.
        const qint32 comparison = GlobalMethods::CompareVersions(version, RunningVersion());
        if (comparison == 0) {
            result = NoNewUpdates;
        } else if (comparison < 0) {
            result = CopyIsNewer;
        } else {
            // The window is skipped for the version the user chose to ignore, unless the user
            // asked for this check.
            if (version != CorePreferences::GetPrefsStrValue(PreferenceKeys::SoftwareUpdateIgnoreVersion) ||
                showAllNotices)
                showUpdate(version, product.GetRawString(QStringLiteral("macpath"), QString()),
                           product.GetRawString(QStringLiteral("releasenotes"), QString()));
            // This branch returns early, so an available update never produces the "check has been
            // run" message box. The result it returns is localized and includes the version.
            return GlobalLocalization::LocalizeQVR(UpdateAvailable, version);
        }
    }
    // Only a check the user asked for reports these outcomes in a message box.
    if (showAllNotices)
        CoreApplication::MsgBoxQVR(QStringLiteral("Software Update check has been run.\n\n") + result, false, true,
                                   false, nullptr);
    return result;
}

void VorlekUpdates::showUpdate(const QString &version, const QString &downloadURL, const QString &releaseNotes)
{
    auto *window = new wndUpdateAvailable;
    window->lblCurrentVersion()->setText(
        GlobalLocalization::LocalizeQVR(wndUpdateAvailable::kLocalDyn_WhatsNewInVersion(), version));
    window->downloadURL = downloadURL;
    window->foundVersion = version;
    // The flag is raised while the box is set from preferences, as ccSoftwareUpdate does with its
    // own box, and is then restored to its earlier value rather than cleared.
    const bool wasAssigning = window->assigning_values;
    window->assigning_values = true;
    // The box can only be found checked here when a user-asked check shows a version that was
    // ignored.
    if (CorePreferences::GetPrefsStrValue(PreferenceKeys::SoftwareUpdateIgnoreVersion) == version)
        window->chkDoNotRemind()->setChecked(true);
    window->assigning_values = wasAssigning;
    window->htmlReleaseNotes()->LoadTemporaryPageQVR(ReleaseNotesPage(releaseNotes));
    window->Show(true);
}
