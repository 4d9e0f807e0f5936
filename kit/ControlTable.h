#pragma once

#include "kit/AnchorLayout.h"

#include <QWidget>

#include <span>

// One control of a window's or pane's layout, as its design tables give it.
// A layout is a constexpr array of rows built by one call:
//
//   constexpr ControlRow Controls[] = {
//       {"lstShares", ControlTable::make<SidebarListbox>, {0, 0, 246, 485}, AnchorLayout::LockAll},
//       {"btnSave", ControlTable::make<QPushButton>, {374, 445, 80, 20},
//        AnchorLayout::LockRight | AnchorLayout::LockBottom, "Save"},
//   };
//   ControlTable::build(this, {700, 485}, Controls);
//   auto *save = ControlTable::control<QPushButton>(this, "btnSave");
struct ControlRow
{
    struct Rect
    {
        int left, top, width, height;
    };

    const char *name;
    QWidget *(*make)(QWidget *parent);
    Rect rect;
    AnchorLayout::Locks locks = AnchorLayout::LockTopLeft;
    const char *caption = nullptr; // the text, title or label the kind shows
    const char *font = nullptr;    // "System" or "SmallSystem"; none: the application's font
    int textSize = 0;              // points; 0 the font's default size
    // An earlier row that holds this control (a group box, a page); the
    // rectangle is then in that control's coordinates and its own
    // rectangle is its design size. None: the container.
    const char *parent = nullptr;
};

namespace ControlTable {

template <class T> QWidget *make(QWidget *parent)
{
    return new T(parent);
}

// Makes every row's control in order, names it, gives it its caption and
// font, and anchors it in its parent (an AnchorLayout of designSize on the
// container, of the parent row's size on a parent control).
void build(QWidget *container, QSize designSize, std::span<const ControlRow> rows);

// The control of that name made by build, nullptr when there is none or it
// is not a T.
template <class T> T *control(const QWidget *container, const char *name)
{
    return container->findChild<T *>(QLatin1String(name));
}

} // namespace ControlTable
