/*
 * Runs the helper through pkexec. available() checks that pkexec is executable, and commandLine()
 * admits only the bundle's fl_task, putting pkexec in front of it. mapToolStatus() turns pkexec's
 * own exit codes into Canceled or Denied.
 */
#include "platform/core/PolkitAuthorization.h"

#include "platform/core/Bundle.h"

#include <QFileInfo>

namespace {

constexpr char kPkexec[] = "/usr/bin/pkexec";
constexpr qint32 kPkexecDismissed = 126;
constexpr qint32 kPkexecNotAuthorized = 127;

} // namespace

bool PolkitAuthorization::available() const
{
    return QFileInfo(QLatin1String(kPkexec)).isExecutable();
}

std::optional<QStringList> PolkitAuthorization::commandLine(const QString &tool, const QStringList &arguments) const
{
    const QString helper =
        QFileInfo(Bundle::path(QStringLiteral("Resources/Tools/fl_task/fl_task"))).canonicalFilePath();
    // Both paths are resolved through links, so a link to the helper passes. An empty result,
    // meaning the helper cannot be resolved, refuses every tool.
    if (helper.isEmpty() || QFileInfo(tool).canonicalFilePath() != helper)
        return std::nullopt;
    return QStringList{QLatin1String(kPkexec), helper} + arguments;
}

qint32 PolkitAuthorization::mapToolStatus(qint32 status, bool wroteOutput) const
{
    // Only when nothing was written: once the helper has produced output, a 126 or 127 counts as
    // the helper's own status.
    if (!wroteOutput && status == kPkexecDismissed)
        return Canceled;
    if (!wroteOutput && status == kPkexecNotAuthorized)
        return Denied;
    return status;
}
