#pragma once

#include "kit/layout/ControlTable.h"

#include <QSize>

#include <span>

// The AFP settings pane's layout: its 198 controls in creation order, every
// rectangle in the pane's coordinates (ControlTable::PaneCoordinates), on
// the pane itself, on one of the five pages of panMain or on one of the
// four tabs of tabClient (the Client page).
namespace ccAFPSettingsLayout {

inline constexpr QSize DesignSize(700, 450);

std::span<const ControlRow> Controls();

} // namespace ccAFPSettingsLayout
