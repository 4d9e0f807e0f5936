#pragma once

#include <QString>

#include <optional>

// The system report: labelled lines about the program, the computer, its
// memory and network interfaces, and in its detailed form the end of the
// system log and the system profiler's output.
namespace BugReporter {

// What the report takes from its caller rather than from the system.
struct ProfileContext
{
    // Runtime.ObjectCount: the program's widgets, counted on the main
    // thread (-1: count them now, which only the main thread may do).
    qint32 objectCount = -1;
    // The program's executable file; none: the running one. An empty path
    // stands for a program without one.
    std::optional<QString> executable;
};

// Lines joined by "\n", none after the last. With detailed the Detailed
// Information section follows the network interfaces. Safe on a worker
// thread: the system profiler then stops when the thread is asked to stop.
QString GetSystemProfile(bool detailed, const ProfileContext &context = {});

// How long the system profiler may run before it is stopped (what it wrote
// until then counts): 60 seconds unless set otherwise.
qint32 ProfilerTimeLimitMs();
void SetProfilerTimeLimitMs(qint32 milliseconds);

} // namespace BugReporter
