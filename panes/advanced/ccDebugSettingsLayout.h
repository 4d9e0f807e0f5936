#pragma once

#include "kit/layout/ControlTable.h"

#include <QSize>

#include <span>

// The advanced settings pane's layout: its controls in creation order, the
// tab panel on the pane and every other control on one of its five pages,
// each rectangle in the pane's coordinates (ControlTable::PaneCoordinates).
// Texts come from the pane's named texts as each control is made.
namespace ccDebugSettingsLayout {

inline constexpr QSize DesignSize(481, 441);

std::span<const ControlRow> Controls();

} // namespace ccDebugSettingsLayout
