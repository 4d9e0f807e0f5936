/*
 * Adds a menu of the installed applications whose identifiers start with the maker prefix, sorted
 * by display name. Each identifier from the preference list is taken once, ignoring case, and
 * resolved to an application. Each application found gets an item, and the running copy is
 * checkable and checked. When no application is found, no menu is added.
 */
#include "shell/StartupVorlekMenu.h"

#include "common/BundleInfo.h"
#include "common/files/FolderItemLocators.h"
#include "common/files/FolderItemSupport.h"
#include "common/pictures/ExtensionGraphics.h"
#include "common/pictures/PictureQVR.h"
#include "common/prefs/CFPreferences.h"
#include "platform/core/Bundle.h"
#include "platform/core/LaunchServices.h"
#include "shell/VorlekAppMenuItemQVR.h"
#include "shell/menuMain.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Matched case-insensitively as a prefix of each identifier.
const QString MakerPrefix = QStringLiteral("com.vorleksw");

// displayName orders the entries; item is what goes into the menu.
struct Found
{
    QString displayName;
    menuMain::Item item;
};

// The application's file name without extension; the running program's
// name from its bundle information, as the folder it runs from need not bear
// its name (an installed copy runs from lib/ferrolin).
QString applicationName(const FolderItem &application, bool running)
{
    const QString own = running
                            ? BundleInfo(application).valueForInfoDictionaryKey(QStringLiteral("CFBundleName")).string()
                            : QString();
    return own.isEmpty() ? FolderItemExtension::FileNameWithoutExtension(application.name()) : own;
}

menuMain::Item makerItem(const FolderItem &application, const QString &bundleUID)
{
    // Canonical paths resolve links and relative parts, so the running bundle matches even when it
    // is reached by another path.
    const bool running =
        QFileInfo(application.path()).canonicalFilePath() == QFileInfo(Bundle::root()).canonicalFilePath();
    // A name is shown as it is: an "&" is no access key.
    QString caption = applicationName(application, running);
    // Doubling marks a literal ampersand: "A & B" becomes "A && B" and shows a single "&".
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    menuMain::Item item;
    item.caption = caption;
    item.autoEnable = true;
    item.icon = ExtensionGraphics::IconRetinaQVR(application, 16, PictureQVR(), false, -1);
    // The captures are copied into the function, which creates the action with the given parent
    // whenever the menu is built.
    item.make = [caption, application, bundleUID, running](QObject *parent) -> QAction * {
        auto *action = new VorlekAppMenuItemQVR(caption, application, bundleUID, parent);
        // Only the running application shows a check mark.
        action->setCheckable(running);
        action->setChecked(running);
        return action;
    };
    return item;
}

} // namespace

namespace Startup {

void StandardInitialize_CreateVorlekMenu()
{
    QList<Found> found;
    QStringList seen;
    for (const QString &id : CFPreferences::copyApplicationList()) {
        // seen skips an identifier that appears again in the list, even in different case.
        if (!id.startsWith(MakerPrefix, Qt::CaseInsensitive) || seen.contains(id, Qt::CaseInsensitive))
            continue;
        const FolderItem application = LaunchServices::FindApplicationForInfo(QString(), id, QString());
        // Identifiers with no installed application are skipped and stay out of seen.
        if (application.isNull())
            continue;
        found.append({FolderItemLocators::DisplayName(application), makerItem(application, id)});
        seen.append(id);
    }
    // No matching application means no menu.
    if (found.isEmpty())
        return;
    // A stable sort keeps the preference list's order among equal display names.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.displayName.localeAwareCompare(b.displayName) < 0;
    });
    menuMain::Menu menu{QStringLiteral("VorlekMenu"), QStringLiteral("Vorlek"), true, {}};
    for (const Found &entry : std::as_const(found))
        menu.items.append(entry.item);
    menuMain::Instance().AppendMenu(menu);
}

} // namespace Startup
