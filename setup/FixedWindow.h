#pragma once

#include <QSize>

class WindowQVR;

namespace FixedWindow {

// Gives the window its content size, not resizable (limits 64 x 64 to
// 32000 x 32000 kept), without minimise and zoom buttons, with or without
// the close button.
void Apply(WindowQVR *window, QSize content, bool closeBox);

} // namespace FixedWindow
