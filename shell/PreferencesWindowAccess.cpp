#include "shell/PreferencesWindowAccess.h"

#include "kit/window/WindowOrder.h"
#include "kit/window/WindowQVR.h"

// Finds the open Preferences window among the program's windows.
PreferencesWindowAccess *PreferencesWindowAccess::FirstOpen()
{
    for (QWidget *window : WindowOrder::Windows()) {
        auto *open = qobject_cast<WindowQVR *>(window);
        // Windows already closed for sure are skipped, and the first window in WindowOrder's order
        // that implements the interface is returned.
        if (open && !open->ClosedForSureQVR) {
            if (auto *preferences = dynamic_cast<PreferencesWindowAccess *>(open))
                return preferences;
        }
    }
    return nullptr;
}
