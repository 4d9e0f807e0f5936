#include "shell/PreferencesWindowAccess.h"

#include "kit/WindowQVR.h"

#include <QApplication>

PreferencesWindowAccess *PreferencesWindowAccess::FirstOpen()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *open = qobject_cast<WindowQVR *>(window);
        if (open && !open->ClosedForSureQVR) {
            if (auto *preferences = dynamic_cast<PreferencesWindowAccess *>(open))
                return preferences;
        }
    }
    return nullptr;
}
