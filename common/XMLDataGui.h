#pragma once

#include "common/core/XMLData.h"

#include <QColor>

// The getters of XMLData that make widget-library values.
namespace XMLDataGui {

// The number at the start of the found text as a 0xRRGGBB colour (0 when the
// text holds no number); the default when nothing is found.
QColor GetColor(const XMLData &view, const QString &path, const QColor &defaultValue);

} // namespace XMLDataGui
