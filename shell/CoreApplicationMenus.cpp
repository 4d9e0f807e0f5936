/*
 * Enables the Help menu's items, registers the Release Notes command and opens the bundle's
 * release notes file. ShowReleaseNotes reports a missing file in a modal message. Otherwise it
 * passes the file's URL to the opener that SetReleaseNotesOpener installed, or to the desktop's
 * handler when none is installed.
 */
#include "shell/CoreApplicationMenus.h"

#include "common/files/FolderItemSupport.h"
#include "shell/CoreApplicationMsgBox.h"
#include "shell/menuMain.h"

#include <QAction>
#include <QDesktopServices>

namespace {

// A function-local static, so the opener exists on first use; it starts empty.
CoreApplication::FileOpener &opener()
{
    static CoreApplication::FileOpener installed;
    return installed;
}

const QString MissingReleaseNotes =
    QStringLiteral("Failed to locate the release notes for this product.\n\nPlease redownload and install this "
                   "application. If the problem persists, please contact Vorlek Software.");

} // namespace

namespace CoreApplication {

void EnableGlobalMenuItems(QMenuBar *bar)
{
    // Items that FindItem does not find in the bar are skipped.
    for (const char *name : {"HelpCheckforUpdates", "HelpAbout", "HelpHelp", "HelpReleaseNotes", "HelpReportaBug"}) {
        if (QAction *item = menuMain::FindItem(bar, QLatin1String(name)))
            item->setEnabled(true);
    }
}

void ShowReleaseNotes()
{
    const FolderItem notes = FolderItemExtension::GetLocalSupportFileQVR(
        false, {QStringLiteral("HTML"), QStringLiteral("releasenotes.html")});
    if (notes.isNull() || !notes.exists()) {
        MsgBoxQVR(MissingReleaseNotes, false, true, false, nullptr);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(notes.path());
    // An empty std::function tests false, so clearing the opener falls back to the desktop's
    // handler; the opener's bool result is ignored.
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
}

void SetReleaseNotesOpener(FileOpener installed)
{
    opener() = std::move(installed);
}

void RegisterHelpHandlers(menuMain &menus)
{
    menus.SetHandler(QStringLiteral("HelpReleaseNotes"), [](QAction *) {
        ShowReleaseNotes();
        return true;
    });
}

} // namespace CoreApplication
