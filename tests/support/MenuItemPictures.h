#pragma once

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QStyle>

// How a style draws a menu's checkable item "Share Points" three ways, in
// one menu (not shown): checked with a picture, checked without one, and
// unchecked with the picture (a red square). Compare them with == and !=.
struct MenuItemPictures
{
    QImage checkedWithPicture;
    QImage checkedWithout;
    QImage uncheckedWithPicture;

    explicit MenuItemPictures(QStyle *style)
    {
        QMenu menu;
        menu.setStyle(style);
        QPixmap red(16, 16);
        red.fill(Qt::red);
        const auto add = [&](bool checked, bool withPicture) {
            QAction *item = menu.addAction(QStringLiteral("Share Points"));
            item->setCheckable(true);
            item->setChecked(checked);
            if (withPicture)
                item->setIcon(QIcon(red));
            return item;
        };
        QAction *items[] = {add(true, true), add(true, false), add(false, true)};
        menu.adjustSize();
        const QImage whole = menu.grab().toImage();
        const qreal scale = whole.devicePixelRatio();
        QImage *pictures[] = {&checkedWithPicture, &checkedWithout, &uncheckedWithPicture};
        for (int i = 0; i < 3; ++i) {
            // Inside the row: the menu's frame touches the first and last.
            const QRect row = menu.actionGeometry(items[i]).adjusted(2, 2, -2, -2);
            *pictures[i] = whole.copy(QRect(row.topLeft() * scale, row.size() * scale));
        }
    }
};
