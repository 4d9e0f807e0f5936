#pragma once

class ContainerQVR;

// How the update check reaches the Software Update pane of an open
// Preferences window (cast to the pane's own class). The Preferences window
// implements it.
class PreferencesWindowAccess
{
public:
    virtual ~PreferencesWindowAccess() = default;

    virtual ContainerQVR *ccSoftwareUpdate1() const = 0;
    virtual ContainerQVR *ccDebugSettings1() const = 0;

    // The open Preferences window, nullptr when none is open (there is at
    // most one).
    static PreferencesWindowAccess *FirstOpen();
};
