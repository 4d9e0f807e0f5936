/*
 * Keeps a control's font name and size on the widget as dynamic properties, and turns a name and
 * size into a QFont built from the application's font for the widget's class.
 */
#include "kit/layout/ControlFont.h"

#include <QApplication>
#include <QWidget>

namespace {

const char *const NameProperty = "TextFont";
const char *const SizeProperty = "TextSize";

// Regular and small control fonts, in points.
constexpr double RegularPoints = 13.0;
constexpr double SmallPoints = 11.0;

} // namespace

namespace ControlFont {

QFont Font(const QWidget *widget, const QString &name, int size)
{
    return Resolve(name, size, QApplication::font(widget));
}

void Apply(QWidget *widget, const QString &name, int size, bool bold)
{
    // The defaults stand for no property: setting one is not free.
    if (name != System || widget->property(NameProperty).isValid())
        widget->setProperty(NameProperty, name);
    if (size != 0 || widget->property(SizeProperty).isValid())
        widget->setProperty(SizeProperty, size);
    QFont font = Font(widget, name, size);
    if (bold)
        font.setBold(true);
    if (font != widget->font())
        widget->setFont(font);
}

QFont Resolve(const QString &name, double size, const QFont &base)
{
    QFont font = base;
    // The name is matched without regard to case. SmallSystem scales a point-sized base, e.g. 13
    // to 11 points, and leaves a pixel-sized one as it is.
    if (name.compare(SmallSystem, Qt::CaseInsensitive) == 0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * SmallPoints / RegularPoints);
    else if (!name.isEmpty() && name.compare(System, Qt::CaseInsensitive) != 0)
        font.setFamily(name);
    // A size above 0 wins even over SmallSystem's scaling.
    if (size > 0)
        font.setPointSizeF(size);
    return font;
}

QString Name(const QWidget *widget)
{
    const QVariant name = widget->property(NameProperty);
    return name.isValid() ? name.toString() : System;
}

int Size(const QWidget *widget)
{
    // An unset property reads as 0.
    return widget->property(SizeProperty).toInt();
}

} // namespace ControlFont
