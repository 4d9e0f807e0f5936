#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

// A control that serves items of its window's menu bar while it has the
// keyboard focus: handlers registered under the items' names, and its own
// enabling of those items (EditMenuCommands runs both).
class MenuHandlerTarget
{
public:
    virtual ~MenuHandlerTarget() = default;

    // A handler answers True when it handled the command; a second handler
    // of the same name replaces the first.
    void AddMenuHandler(const QString &name, std::function<bool()> handler);
    bool HasMenuHandler(const QString &name) const { return m_handlers.contains(name); }
    // False when the control has no handler of that name.
    bool RunMenuHandler(const QString &name);

    // The control's enabling of the items of window's menu bar, run last in
    // the window's enabling pass while the control has the focus.
    virtual void RunEnableMenuItems(QWidget *window) = 0;

private:
    QHash<QString, std::function<bool()>> m_handlers;
};
