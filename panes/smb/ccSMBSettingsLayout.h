#pragma once

#include "kit/layout/ControlTable.h"

#include <QSize>

#include <span>

// The SMB settings pane's layout: its 71 controls in creation order, every
// rectangle in the pane's coordinates (ControlTable::PaneCoordinates), on
// the pane itself or on one of the four pages of panMain.
namespace ccSMBSettingsLayout {

inline constexpr QSize DesignSize(700, 450);

std::span<const ControlRow> Controls();

} // namespace ccSMBSettingsLayout
