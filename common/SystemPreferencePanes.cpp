/*
 * Opening a pane only logs the pane's name when debugging is enabled, and the result is always 0.
 */
#include "common/SystemPreferencePanes.h"

#include "common/core/DebugLog.h"
#include "common/prefs/GlobalMethodsDebugging.h"

namespace SystemPreferencePanes {

qint32 Open(const QString &name)
{
    if (GlobalMethods::DebuggingEnabledQVR())
        DebugLog::write(QStringLiteral("No system preference pane \"%1\" to open on this system.").arg(name));
    return 0;
}

} // namespace SystemPreferencePanes
