#pragma once

#include <QString>
#include <QVariant>

class PictureQVR;
class QAction;
class QMenu;

// Small menu utilities. An item is a QAction: its object name is the item's
// name, its data the tag, and the properties "AutoEnable" and "Index" hold
// the automatic-enabling flag and the index within a control set.
namespace ExtensionMenu {

// Appends an item so configured; a null icon leaves it without icon, an
// index of -1 leaves the index unset. A null menu throws
// std::invalid_argument.
QAction *AppendQVR(QMenu *menu, const QString &text, const QVariant &tag, bool enabled, const PictureQVR *icon,
                   bool checked, const QString &name, bool autoEnable, qint32 index);

// Appends a disabled separator without automatic enabling.
QAction *AddSeparatorQVR(QMenu *menu);

// The item's icon becomes the picture's 1x representation; null or an empty
// picture removes it.
void SetIconQVR(QAction *item, const PictureQVR *icon);

bool AutoEnable(const QAction *item);

} // namespace ExtensionMenu
