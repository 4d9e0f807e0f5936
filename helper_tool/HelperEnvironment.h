#pragma once

#include <QString>

#include <chrono>

// Where the helper tool finds the simulated system. Started through pkexec,
// it takes the system root from /etc/ferrolin/system-root (a root-owned file
// that no one else may write), never from its caller, and hands it to the
// tools it runs; otherwise it runs with its caller's rights and environment
// (FERROLIN_SYSTEM_ROOT). Its bundle is three folders up from its own
// executable (Resources/Tools/fl_task/fl_task).
namespace HelperEnvironment {

inline constexpr char kSystemRootFile[] = "/etc/ferrolin/system-root";

// How long a batch waits for the system root's lock that another batch
// holds before it is refused: 30 s; started without polkit, the variable
// FERROLIN_HELPER_LOCK_WAIT_MS (milliseconds) may set another bound (tests
// make it short). The caller of a polkit run cannot change it.
std::chrono::milliseconds lockWait();

// False with a message when the polkit set-up is incomplete or unsafe.
bool prepare(QString *error);

// The system root named in the configuration must be safe from everyone but
// root: it and every folder above it, up to `trusted` ("/" unless a test
// says otherwise), must be a real folder (no symbolic link), belong to root
// and be writable neither by its group nor by others; otherwise someone
// could swap it, or a folder in it, under the helper. False with a message
// naming the first folder that fails.
bool checkSystemRoot(const QString &folder, QString *error, const QString &trusted = QStringLiteral("/"));

} // namespace HelperEnvironment
