#pragma once

#include <functional>

class QObject;

// The signals with which the system asks a program to end: SIGTERM (a
// logout, a shutdown), SIGHUP (its terminal went away) and SIGINT (Ctrl+C).
// The first of them runs quit from the event loop; from then on SIGTERM and
// SIGINT are the system's again, so a second one ends the process at once
// (Ctrl+C twice), and SIGHUP is ignored: a logout sends it milliseconds
// after SIGTERM, and it must not cut the quit short. A signal the program
// was started with ignored (nohup) stays ignored.
namespace QuitSignals {

// Once, on the main thread; quit runs with context.
void Install(QObject *context, std::function<void()> quit);

} // namespace QuitSignals
