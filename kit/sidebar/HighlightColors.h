#pragma once

#include <QColor>

// The system's selection colours that the lists fill selected rows with:
// DarkHighlightColor for a list with the focus, InactiveHighlightColor for
// one without. By default the palette's active and inactive highlight (a
// light grey for the inactive one when the desktop gives both the same);
// start-up may set them.
namespace CoreApplication {

QColor DarkHighlightColor();
QColor InactiveHighlightColor();
void SetDarkHighlightColor(const QColor &color);
void SetInactiveHighlightColor(const QColor &color);

} // namespace CoreApplication
