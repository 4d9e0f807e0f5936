#pragma once

#include "kit/window/WindowQVR.h"

#include <QAction>
#include <QPointer>

// One entry of the Window menu's list: the window's title as its caption
// (plain: an "&" shows as itself), checked for the frontmost window, and
// the window it stands for, kept as a guarded pointer.
class WindowArray : public QAction
{
    Q_OBJECT
public:
    WindowArray(WindowQVR *window, qint32 index, QObject *parent);

    WindowQVR *window() const { return m_window; }

private:
    QPointer<WindowQVR> m_window;
};
