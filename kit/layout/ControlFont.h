#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The two named fonts of the control layouts: "System", the application's
// font, and "SmallSystem", the same family at the small control size (11
// points to the regular 13). A text size of 0 is the font's default size.
// The name and size given are kept on the widget, so that checks of the
// layout can read them back.
namespace ControlFont {

inline const QString System = QStringLiteral("System");
inline const QString SmallSystem = QStringLiteral("SmallSystem");

// With bold the font is bold.
void Apply(QWidget *widget, const QString &name, int size = 0, bool bold = false);

// The font of a name and size for drawing in the widget, without keeping
// them on it.
QFont Font(const QWidget *widget, const QString &name, int size = 0);

// The font of a name and size: "System" (or an empty name) is the base font,
// "SmallSystem" the base font at the small size, any other name that family
// at the base font's size; a size above 0 replaces the size.
QFont Resolve(const QString &name, double size, const QFont &base);

// The font name given to the widget, "System" when none was.
QString Name(const QWidget *widget);
// The text size given to the widget, 0 (default) when none was.
int Size(const QWidget *widget);

} // namespace ControlFont
