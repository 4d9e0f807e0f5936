#include "kit/window/ControlOrder.h"

#include "common/prefs/GlobalMethodsDebugging.h"
#include "kit/window/ContainerQVR.h"
#include "kit/window/WindowQVR.h"

namespace {

void collect(const QWidget *parent, QList<QWidget *> &controls)
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        controls.append(widget);
        if (!qobject_cast<ContainerQVR *>(widget))
            collect(widget, controls);
    }
}

} // namespace

namespace ControlOrder {

QList<QWidget *> Controls(const QWidget *root)
{
    QList<QWidget *> controls;
    collect(root, controls);
    return controls;
}

void OpenControls(const QWidget *root)
{
    const QList<QWidget *> controls = Controls(root);
    for (QWidget *control : controls) {
        if (auto *pane = qobject_cast<ContainerQVR *>(control))
            pane->OpenPane();
    }
    // The height check only reports in debugging mode; the switch is read
    // once for all controls, not from the preferences file per control.
    const bool checkHeights = GlobalMethods::DebuggingEnabledQVR();
    for (QWidget *control : controls) {
        WindowQVR::AdjustControlHeightForWin32QVR(control);
        if (checkHeights)
            WindowQVR::DebugCheckControlHeightsMacQVR(control);
    }
}

} // namespace ControlOrder
