#pragma once

#include "kit/WindowQVR.h"

class ccBugReporter;

// What the two report windows share: the title "Report a Bug", a fixed
// 523 x 499 content area that the report form fills under the name
// "myBugReporter", no minimise or zoom button, and a menu bar with the
// File, View and Window commands that a window binds (Close, Show Toolbar,
// Customize Toolbar..., Minimize, Zoom), enabled by the window's buttons
// before a menu opens. The form hears when its window has closed. A new
// window stands centred on the screen of the frontmost window.
class BugReporterWindow : public WindowQVR
{
    Q_OBJECT
public:
    enum class Kind { Crash, Interactive };

    explicit BugReporterWindow(Kind kind);

    ccBugReporter *myBugReporter() const;

    // Disables the five commands, then lets the window enable its own.
    void EnableCommands();

private:
    // Centred on the screen of the frontmost window (the main screen when
    // there is none), as it opens.
    void CenterOnFrontScreen();
    void disableCommands();
};
