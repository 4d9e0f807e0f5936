/*
 * Opening a pane only logs the pane's name when debugging is enabled, and false is always
 * returned.
 */
#include "common/SystemPreferencesPanes.h"

#include "common/GlobalMethodsDebugging.h"
#include "common/core/DebugLog.h"

namespace SystemPreferencesPanes {

bool OpenPane(const QString &name)
{
    if (GlobalMethods::DebuggingEnabledQVR())
        DebugLog::write(QStringLiteral("System Preferences pane not available on this system: ") + name);
    return false;
}

} // namespace SystemPreferencesPanes
