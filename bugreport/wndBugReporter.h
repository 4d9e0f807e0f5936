#pragma once

#include "bugreport/BugReporterWindow.h"

// The crash window: application-modal, without a close box, so that only
// the form's buttons close it; File > Close and Escape do nothing.
class wndBugReporter : public BugReporterWindow
{
    Q_OBJECT
public:
    wndBugReporter() : BugReporterWindow(Kind::Crash) {}
};
