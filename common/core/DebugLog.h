#pragma once

#include <QString>

#include <functional>

// The process's debug log: one plain line per call, no level, time or prefix.
// Each line goes to standard error and, as the Mac's logging service would
// keep it, is appended to <system root>/private/var/log/system.log with the
// usual "Mon dd hh:mm:ss host Ferrolin[pid]: " prefix when that folder exists.
namespace DebugLog {

void write(const QString &line);

// Tests watch the log: the observer gets every line written while it is set.
using Observer = std::function<void(const QString &line)>;
void setObserver(Observer observer);

} // namespace DebugLog
