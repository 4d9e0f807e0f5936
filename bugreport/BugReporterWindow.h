#pragma once

#include "kit/window/WindowQVR.h"

class ccBugReporter;

// What the two report windows share: the title "Report a Bug", a fixed
// 523 x 499 content area that the report form fills under the name
// "myBugReporter", no minimise or zoom button, and the program's menu bar
// (the window's commands enabled by its buttons, the text fields' Edit and
// Speech commands by the focused field). The form hears when its window has closed. A new
// window stands centred on the screen of the frontmost window.
class BugReporterWindow : public WindowQVR
{
    Q_OBJECT
public:
    enum class Kind { Crash, Interactive };

    explicit BugReporterWindow(Kind kind);

    ccBugReporter *myBugReporter() const;
};
