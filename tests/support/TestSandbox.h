#pragma once

#include <QTemporaryDir>

// The surroundings of every test executable: the offscreen platform (xcb in
// a run under Xvfb, XServerRun.h) and a throw-away system root, preferences
// folder and home in the sandbox, so nothing touches the host's real files. Prepare before the application
// object is made, UseStagedBundle after.
namespace TestSandbox {

void Prepare(const QTemporaryDir &sandbox);
void UseStagedBundle();

} // namespace TestSandbox
