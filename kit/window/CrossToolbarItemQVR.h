#pragma once

#include "common/pictures/PictureQVR.h"

#include <QString>
#include <QVariant>

// The description of one toolbar item. A space is described with an empty
// identifier, caption and tag, no icon, its style, enabled and not pushed.
struct CrossToolbarItemQVR
{
    enum Style : qint32 {
        PushButton = 0,
        Separator = 1, // a fixed space from system 10.7 on, a separator line before
        ToggleButton = 2,
        MenuButton = 3,
        FixedSpace = 5,
        FlexibleSpace = 6,
        // any other value: a push button
    };

    // An empty push button, for the containers that need one.
    CrossToolbarItemQVR() = default;
    CrossToolbarItemQVR(const QString &identifier, const QString &caption, const QVariant &tag, const PictureQVR &icon,
                        qint32 style, bool enabled, bool pushed)
        : Identifier(identifier), Tag(tag), Caption(caption), Enabled(enabled), Style(style), Icon(icon), Pushed(pushed)
    {
    }

    QString Identifier; // unique within one toolbar, compared without regard to case
    QVariant Tag;       // the caller's own value, carried to the handlers
    QString Caption;
    bool Enabled = true; // the item's state when it is made
    qint32 Style = PushButton;
    PictureQVR Icon;     // empty: no image
    bool Pushed = false; // the caller's record only; SetButtonPushed shows an item pushed
};
