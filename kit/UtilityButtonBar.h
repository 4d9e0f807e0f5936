#pragma once

#include "kit/CanvasQVR.h"

// The drawn button bar along the edges of lists. Windows repaint it
// without erasing its background when their active state changes.
class UtilityButtonBar : public CanvasQVR
{
    Q_OBJECT
public:
    using CanvasQVR::CanvasQVR;
};
