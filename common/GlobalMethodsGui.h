#pragma once

#include <QtGlobal>

// The helpers of GlobalMethods that need the desktop (common/core/GlobalMethods.h
// holds the rest).
namespace GlobalMethods {

// The height of the band that the desktop keeps at the top of the primary
// screen (its panel, where the Mac keeps the menu bar); 0 without one. The
// application's own menu bar lies inside its main window here.
qint32 GetMenuBarHeight();

} // namespace GlobalMethods
