#pragma once

#include <QtGlobal>

namespace UniversalExtension {

// A window frame request: each value applies only when its flag is set.
struct WindowDimensionsQVR
{
    qint32 Top = 0;
    bool SetTop = false;
    qint32 Left = 0;
    bool SetLeft = false;
    qint32 Width = 0;
    bool SetWidth = false;
    qint32 Height = 0;
    bool SetHeight = false;
};

} // namespace UniversalExtension
