#pragma once

#include "kit/WindowQVR.h"

// The member picker: the sheet that picks users or groups to add to a
// membership list. Until its controls are built it is an empty window; the
// main window closes it when the main window closes.
class wndAddUserOrGroup : public WindowQVR
{
    Q_OBJECT
public:
    explicit wndAddUserOrGroup(QWidget *parent = nullptr);
};
