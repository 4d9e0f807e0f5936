#pragma once

#include <QString>

class QLabel;
class QObject;
class QWidget;

// Geometry and identity helpers on widgets.
namespace ExtensionRectControl {

// Device pixels per point of the window that holds the widget: 2 on a
// high-resolution screen, 1 otherwise; 1 for no widget, and 1 on systems
// before 10.7, which had no high-resolution backing.
float BackingScaleFactorQVR(const QWidget *window);

// The height in whole points that the label's text needs, wrapped at the
// label's present width, in the label's font; 0 for no label.
qint32 GetBestHeightQVR(const QLabel *label);

// True when the object's class, or one of its base classes, has the given
// name (with any namespace prefix); letter case is ignored.
bool ControlClassMatchesQVR(const QObject *control, const QString &className);

// The widget named by a dotted path: the class name of its window, then the
// names of the enclosing widgets from the outermost in (unnamed ones, such as
// a main window's central widget, are left out), then its own name. Empty for
// no widget.
QString PathToControlQVR(const QWidget *control);

} // namespace ExtensionRectControl
