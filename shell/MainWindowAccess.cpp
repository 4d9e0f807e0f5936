/*
 * Finds a widget's main window by casting the widget's top-level window.
 */
#include "shell/MainWindowAccess.h"

#include <QWidget>

MainWindowAccess *MainWindowAccess::Of(const QWidget *control)
{
    return control ? dynamic_cast<MainWindowAccess *>(control->window()) : nullptr;
}
