/*
 * Keeps two overridable highlight colours in function-local statics; each getter answers with its
 * colour once set, or otherwise with the application palette's.
 */
#include "kit/sidebar/HighlightColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The inactive selection grey used when the desktop has no colour of its own.
const QColor InactiveGrey(212, 212, 212);

QColor &dark()
{
    // A default-constructed QColor is invalid and means unset; setting an invalid colour goes back
    // to the palette.
    static QColor color;
    return color;
}

QColor &inactive()
{
    static QColor color;
    return color;
}

} // namespace

namespace CoreApplication {

QColor DarkHighlightColor()
{
    if (!dark().isValid())
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return dark();
}

QColor InactiveHighlightColor()
{
    if (inactive().isValid())
        return inactive();
    const QPalette palette = QGuiApplication::palette();
    const QColor color = palette.color(QPalette::Inactive, QPalette::Highlight);
    // When the inactive highlight equals the active one, the grey is returned, so an unfocused
    // selection still looks different.
    return color == palette.color(QPalette::Active, QPalette::Highlight) ? InactiveGrey : color;
}

void SetDarkHighlightColor(const QColor &color)
{
    dark() = color;
}

void SetInactiveHighlightColor(const QColor &color)
{
    inactive() = color;
}

} // namespace CoreApplication
