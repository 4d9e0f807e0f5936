#pragma once

#include "kit/MenuHandlerTarget.h"

#include <QString>

#include <functional>

class QEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

// What the text field and the text area share: the focus flag, the press
// rules with their double-click test in ticks, the KeyDown and MouseDown
// hooks, and the Edit shortcuts they take from the menu bar.
class TextEntryBase : public MenuHandlerTarget
{
public:
    bool HasFocus = false;
    // The tick count of the last press; -1 right after a double click.
    double LastMouseDownTicks = 0;

    // True takes the key or the press.
    std::function<bool(const QString &key)> KeyDown;
    std::function<bool(int x, int y)> MouseDown;

    // A focus loss for a popup or another window leaves the control its
    // focus, as far as its events go (it gains it once, and loses it once).
    static bool KeepsFocus(const QFocusEvent *event);

protected:
    virtual bool Event_KeyDown(const QString &key) { return KeyDown && KeyDown(key); }
    virtual bool Event_MouseDown(int x, int y) { return MouseDown && MouseDown(x, y); }
    virtual void Event_DoubleClick(int x, int y) = 0;

    // A left press: the control's Press; True when it took the press. Qt
    // reports the second press of a quick double click as a double-click
    // event only, never as a press: the controls hand that event here too.
    bool HandlePress(QMouseEvent *event);
    // True from a press the control took until its release.
    bool m_pressTaken = false;
    // Stamps the press, raises MouseDown, and raises DoubleClick for a press
    // 60 ticks or less after the previous one; True when MouseDown took it.
    virtual bool Press(const QMouseEvent &event);

    // Ctrl+Z and Ctrl+A run the EditUndo and EditSelectAll handlers, redo
    // keys do nothing; True (the key taken) for those keys.
    bool TakeShortcut(QKeyEvent *event);
    // Accepts the shortcut override of those keys, so that the menu bar
    // leaves them to the control.
    static bool TakeShortcutOverride(QEvent *event);
};
