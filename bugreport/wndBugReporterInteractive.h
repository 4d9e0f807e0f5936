#pragma once

#include "bugreport/BugReporterWindow.h"

// The window of Help > Report a Bug...: an ordinary document window with a
// close box, listed in the Window menu while it is open.
class wndBugReporterInteractive : public BugReporterWindow
{
    Q_OBJECT
public:
    wndBugReporterInteractive() : BugReporterWindow(Kind::Interactive) {}
};
