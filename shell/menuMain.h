#pragma once

#include "common/pictures/PictureQVR.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class WindowQVR;

// The program's menu bar as one table: the File, Edit, View, Window and Help
// menus with their items, plus the changes start-up makes to it (icons,
// hidden or removed items, an appended menu). Every window that carries a
// menu bar builds its own from the table; a change to the table reaches the
// bars already built and every bar built later.
//
// An item is a QAction whose object name is the item's name; its property
// "AutoEnable" holds the automatic-enabling flag (ExtensionMenu). Shortcuts
// written "Cmd+" in the table are Ctrl+ here. Choosing an item goes to the
// focused control, then to the window, then to the application-level
// handler of that name: the first that handles it ends the command.
//   - The focused control (or the nearest parent in its window) that is a
//     MenuHandlerTarget with a handler of that name. The Edit and Speech
//     items are the kit's: the window binds them to the focused control and
//     the standard editing of a focused text entry (EditMenuCommands).
//   - The window: an invokable "bool <name>_Action()" answering true. (The
//     window base class binds its standard commands, File > Close and the
//     like, itself.)
//   - The application: the handler registered under the name.
//
// One enabling pass per bar (before a menu opens, and, coalesced, when the
// focus or the active window changes, or on request): items without
// automatic enabling are disabled, the others enabled; then the window's
// own enabling runs (ending with the Edit and Speech items set by the
// focused text control), then the application's (its enabler, the Window
// menu's list, the Help items); a submenu is enabled while one of its items
// is.
class menuMain
{
public:
    enum class Kind {
        Plain,
        Separator,
        Submenu,         // holds the items that name it as their parent
        Quit,            // the application's Quit command
        Preferences,     // the application's Preferences command
        ApplicationMenu, // an item of the application menu, kept in its menu here
        WindowArray,     // the template of the Window menu's window list
    };

    struct Item
    {
        QString name;
        QString caption;
        QString shortcut; // "Cmd+X" notation; empty for none
        bool autoEnable = false;
        Kind kind = Kind::Plain;
        QString parent; // the submenu item that holds it; empty for the menu itself
        PictureQVR icon;
        bool visible = true;
        // Makes the item's action instead of a plain one (the maker's menu).
        std::function<QAction *(QObject *parent)> make;
    };

    struct Menu
    {
        QString name;
        QString caption;
        bool autoEnable = true;
        QList<Item> items;
    };

    // Item handlers answer true when they handled the command.
    using Handler = std::function<bool(QAction *item)>;
    using Enabler = std::function<void(QMenuBar *bar)>;

    // The shared table, made with the five menus on first use.
    static menuMain &Instance();

    const QList<Menu> &Menus() const { return m_menus; }
    // The table's item of that name; nullptr when there is none.
    const Item *FindTableItem(const QString &name) const;

    // Start-up changes, on the table and on every bar built. Each answers
    // false when no item has the name.
    bool SetIcon(const QString &name, const PictureQVR &icon);
    bool SetVisible(const QString &name, bool visible);
    bool Remove(const QString &name);
    // Appends a menu after the last one.
    void AppendMenu(const Menu &menu);
    // The five menus as designed, without start-up changes, for bars built
    // from now on (tests).
    void ResetTable();

    // Builds a new menu bar from the table into the window and binds its
    // menu commands. Answers the bar (owned by the window).
    QMenuBar *BuildBar(WindowQVR *window);
    // The bars built and still alive.
    QList<QMenuBar *> Bars() const;

    // Registers the application-level handler of an item name; it serves
    // every bar, also those built before. An empty handler removes it.
    void SetHandler(const QString &name, Handler handler);
    // The application's own enabling, run in every pass after the window's
    // and before the Window menu's list and the Help items.
    void SetApplicationEnabler(Enabler enabler);

    // One enabling pass of the bar.
    void EnableMenuItems(QMenuBar *bar);
    // A pass of every bar, once, at the next turn of the event loop.
    void ScheduleEnabling();

    // Runs the command of the item as choosing it does; true when handled.
    bool Dispatch(QAction *item);

    // The item of that name in the bar, searched through every menu and
    // submenu; nullptr when there is none.
    static QAction *FindItem(const QMenuBar *bar, const QString &name);
    // Every item of the bar, menus and submenus included, in menu order.
    static QList<QAction *> AllItems(const QMenuBar *bar);

private:
    menuMain();
    static QList<Menu> DesignedMenus();

    QAction *MakeAction(const Item &item, QMenu *menu, QMenuBar *bar);
    QMenu *AddMenu(QMenuBar *bar, const Menu &menu);
    Item *FindTableItemMutable(const QString &name);

    QList<Menu> m_menus;
    QList<QPointer<QMenuBar>> m_bars;
    QMap<QString, Handler> m_handlers;
    Enabler m_applicationEnabler;
    bool m_passScheduled = false;
};
