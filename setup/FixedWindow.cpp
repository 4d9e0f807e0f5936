/*
 * Fixes a window's shape in one call: first its size limits, then its content size, then no
 * resizing and only the chosen title-bar buttons.
 */
#include "setup/FixedWindow.h"

#include "kit/window/WindowQVR.h"

namespace FixedWindow {

void Apply(WindowQVR *window, QSize content, bool closeBox)
{
    window->setMinimumSize(64, 64);
    window->setMaximumSize(32000, 32000);
    window->Width(content.width());
    window->Height(content.height());
    window->ResizeableQVR(false);
    window->HasMinimizeBoxQVR(false);
    window->HasMaximizeBoxQVR(false);
    window->HasCloseBoxQVR(closeBox);
}

} // namespace FixedWindow
