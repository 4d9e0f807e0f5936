/*
 * Builds QMenu actions that carry their name, tag and the AutoEnable and Index properties, which
 * AutoEnable later reads back. Each function that takes a menu passes it through checked before
 * using it.
 */
#include "kit/ExtensionMenu.h"

#include "common/pictures/PictureQVR.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include <stdexcept>

namespace {

const char *const AutoEnableProperty = "AutoEnable";
const char *const IndexProperty = "Index";

// Returns the menu unchanged so it can be used inline; a null menu throws std::invalid_argument
// instead.
QMenu *checked(QMenu *menu)
{
    if (!menu)
        throw std::invalid_argument("ExtensionMenu: the menu is nil");
    return menu;
}

} // namespace

namespace ExtensionMenu {

QAction *AppendQVR(QMenu *menu, const QString &text, const QVariant &tag, bool enabled, const PictureQVR *icon,
                   bool isChecked, const QString &name, bool autoEnable, qint32 index)
{
    checked(menu);
    auto *item = new QAction(menu);
    if (icon)
        SetIconQVR(item, icon);
    item->setText(text);
    item->setData(tag);
    item->setEnabled(enabled);
    // Whether the item can be checked follows isChecked, so an unchecked item is a plain entry
    // rather than an unchecked toggle.
    item->setCheckable(isChecked);
    item->setChecked(isChecked);
    item->setObjectName(name);
    item->setProperty(AutoEnableProperty, autoEnable);
    // An index of -1 leaves the property absent, so reading it gives an invalid QVariant.
    if (index != -1)
        item->setProperty(IndexProperty, index);
    menu->addAction(item);
    return item;
}

QAction *AddSeparatorQVR(QMenu *menu)
{
    checked(menu);
    QAction *item = menu->addSeparator();
    // Setting AutoEnable false makes AutoEnable report false for the separator.
    item->setEnabled(false);
    item->setProperty(AutoEnableProperty, false);
    return item;
}

void SetIconQVR(QAction *item, const PictureQVR *icon)
{
    if (!icon || icon->Pic.isNull()) {
        item->setIcon(QIcon());
        return;
    }
    item->setIcon(QIcon(QPixmap::fromImage(icon->Pic)));
}

bool AutoEnable(const QAction *item)
{
    return item->property(AutoEnableProperty).toBool();
}

} // namespace ExtensionMenu
