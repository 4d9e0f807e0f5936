#pragma once

#include <QtGlobal>

// What the saved window state reads of a window besides its frame: the
// window base class implements WindowToolbarAccess, its toolbar control
// CrossToolbarState.
class CrossToolbarState
{
public:
    virtual ~CrossToolbarState() = default;
    // The toolbar's size and display modes; 0 and 0 (and not visible) while
    // no toolbar has been built.
    virtual qint32 ViewSize() const = 0;
    virtual qint32 ViewMode() const = 0;
    virtual bool Visible() const = 0;
};

class WindowToolbarAccess
{
public:
    virtual ~WindowToolbarAccess() = default;
    // The window's toolbar control, or nullptr when it has none.
    virtual const CrossToolbarState *GetToolbarQVR() const = 0;
};
