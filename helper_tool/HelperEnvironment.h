#pragma once

#include <QString>

// Where the helper tool finds the simulated system. Started through pkexec,
// it takes the system root from /etc/ferrolin/system-root (a root-owned file
// that no one else may write), never from its caller, and hands it to the
// tools it runs; otherwise it runs with its caller's rights and environment
// (FERROLIN_SYSTEM_ROOT). Its bundle is three folders up from its own
// executable (Resources/Tools/fl_task/fl_task).
namespace HelperEnvironment {

inline constexpr char kSystemRootFile[] = "/etc/ferrolin/system-root";

// False with a message when the polkit set-up is incomplete or unsafe.
bool prepare(QString *error);

} // namespace HelperEnvironment
