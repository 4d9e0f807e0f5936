/*
 * Hands every control to the wrapped Qt style. A checked, checkable menu item with an icon is
 * first copied without its icon, so the style draws the check mark instead.
 */
#include "kit/CheckedMenuItemStyle.h"

#include <QStyleOptionMenuItem>

void CheckedMenuItemStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                       const QWidget *widget) const
{
    // Only menu items are cast to QStyleOptionMenuItem; other elements get null here and go
    // straight through.
    const auto *item = element == CE_MenuItem ? qstyleoption_cast<const QStyleOptionMenuItem *>(option) : nullptr;
    if (item && item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked && !item->icon.isNull()) {
        QStyleOptionMenuItem withoutPicture(*item);
        withoutPicture.icon = QIcon();
        QProxyStyle::drawControl(element, &withoutPicture, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
