#pragma once

#include "kit/canvas/CanvasQVR.h"

// The application's icon, 64 x 64 points, sharp at either scale: the
// picAppIcon pair of the bundle's pictures, else the bundle folder's own icon
// at 64 and 128 pixels, else nothing. Paint is raised after the icon, drawn
// or not; Open is the control's own (it takes its size there).
class ApplicationIconCanvas : public CanvasQVR
{
    Q_OBJECT
public:
    using CanvasQVR::CanvasQVR;

    static constexpr qint32 Side = 64;

protected:
    void Event_Paint(QPainter &g) override;
    void Event_Open() override;
};
