/*
 * Turns a chosen maker-menu item into an action: its own program raises its windows, and any other
 * application is started through Launch Services, with a failure's message written to the debug
 * log.
 */
#include "shell/VorlekAppMenuItemQVR.h"

#include "common/core/DebugLog.h"
#include "platform/core/Bundle.h"
#include "platform/core/LaunchServices.h"
#include "shell/CoreApplicationWindowMenu.h"

VorlekAppMenuItemQVR::VorlekAppMenuItemQVR(const QString &text, const FolderItem &application, const QString &bundleUID,
                                           QObject *parent)
    : QAction(text, parent), BundleUID(bundleUID), Tag(application)
{
    connect(this, &QAction::triggered, this, &VorlekAppMenuItemQVR::Event_Action);
}

void VorlekAppMenuItemQVR::Event_EnableMenu()
{
    setEnabled(true);
}

void VorlekAppMenuItemQVR::Event_Action()
{
    // The running bundle's own item is never relaunched.
    if (Tag == FolderItem(Bundle::root())) {
        CoreApplication::BringAllWindowsToFront();
        return;
    }
    QString error;
    if (!LaunchServices::Launch(Tag, &error))
        DebugLog::write(error);
}
