/*
 * Turns the static menu table into live menu bars and routes their commands and enabling.
 * DesignedMenus copies the compiled-in rows into the editable table held by the single menuMain.
 * BuildBar and AppendMenu make QActions from that table through MakeAction, and the start-up
 * setters change both the table and every live bar, which they reach through guarded pointers.
 * Choosing an action goes through Dispatch, which tries the focused control, then the window's
 * slot, then the registered handler. Enabling passes run for a bar when one of its menus is about
 * to show, and, merged into one timer shot, whenever the focus or the active window changes.
 */
#include "shell/menuMain.h"

#include "kit/ExtensionMenu.h"
#include "kit/MenuHandlerTarget.h"
#include "kit/text/EditMenuCommands.h"
#include "kit/window/WindowQVR.h"
#include "shell/CoreApplicationMenus.h"
#include "shell/CoreApplicationWindowMenu.h"
#include "shell/VorlekAppMenuItemQVR.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

namespace {

using Kind = menuMain::Kind;

// One compiled-in row of the table; parent names a Submenu item in the same menu, and is empty for
// none.
struct Row
{
    const char *name;
    const char *caption;
    const char *shortcut;
    bool autoEnable;
    Kind kind;
    const char *parent;
};

// A menu's name and caption with its rows in display order.
struct MenuRows
{
    const char *name;
    const char *caption;
    std::initializer_list<Row> rows;
};

// The order here is the bar's order, and within a menu the items' order. A submenu row must come
// before the rows that name it as parent, because AddMenu looks the parent up among the actions
// already built.
const MenuRows Table[] = {
    {"FileMenu",
     "&File",
     {
         {"FileNewShare", "New Share...", "Cmd+N", false, Kind::Plain, ""},
         {"UntitledSeparator0", "-", "", true, Kind::Separator, ""},
         {"FileClose", "&Close", "Cmd+W", false, Kind::Plain, ""},
         {"FileDivider1", "-", "", false, Kind::Separator, ""},
         {"FileQuit", "&Quit", "Cmd+Q", true, Kind::Quit, ""},
     }},
    {"EditMenu",
     "&Edit",
     {
         {"EditUndo", "&Undo", "Cmd+Z", true, Kind::Plain, ""},
         {"UntitledMenu1", "-", "", true, Kind::Separator, ""},
         {"EditCut", "Cu&t", "Cmd+X", true, Kind::Plain, ""},
         {"EditCopy", "&Copy", "Cmd+C", true, Kind::Plain, ""},
         {"EditPaste", "&Paste", "Cmd+V", true, Kind::Plain, ""},
         {"EditClear", "&Delete", "", true, Kind::Plain, ""},
         {"EditSelectAll", "Select &All", "Cmd+A", true, Kind::Plain, ""},
         {"UntitledSeparator2", "-", "", true, Kind::Separator, ""},
         {"EditSpeech", "Speech", "", false, Kind::Submenu, ""},
         {"SpeechStartSpeaking", "Start Speaking", "", false, Kind::Plain, "EditSpeech"},
         {"SpeechStopSpeaking", "Stop Speaking", "", false, Kind::Plain, "EditSpeech"},
         {"UntitledSeparator", "-", "", true, Kind::Separator, ""},
         {"EditPreferences", "Preferences...", "Cmd+,", false, Kind::Preferences, ""},
     }},
    {"ViewMenu",
     "&View",
     {
         {"ViewSharePoints", "Share Points", "Cmd+1", false, Kind::Plain, ""},
         {"ViewUsers", "Users", "Cmd+2", false, Kind::Plain, ""},
         {"ViewGroups", "Groups", "Cmd+3", false, Kind::Plain, ""},
         {"ViewAppleFileSharingSetup", "Macintosh Sharing Setup", "Cmd+4", false, Kind::Plain, ""},
         {"ViewWindowsFileSharingSetup", "Windows Sharing Setup", "Cmd+5", false, Kind::Plain, ""},
         {"UntitledSeparator1", "-", "", true, Kind::Separator, ""},
         {"ViewHideShowToolbar", "Show Toolbar", "Cmd+|", false, Kind::Plain, ""},
         {"ViewCustomizeToolbar", "Customize Toolbar...", "", false, Kind::Plain, ""},
     }},
    {"WindowMenu",
     "&Window",
     {
         {"WindowMinimize", "Mi&nimize", "Cmd+M", false, Kind::Plain, ""},
         {"WindowZoom", "Zoom", "", false, Kind::Plain, ""},
         {"WindowDivider3", "-", "", true, Kind::Separator, ""},
         {"WindowMainWindow", "Main Window", "", false, Kind::Plain, ""},
         {"WindowDivider1", "-", "", false, Kind::Separator, ""},
         {"WindowBringAlltoFront", "Bring All to Front", "", false, Kind::Plain, ""},
         {"WindowDivider2", "-", "", false, Kind::Separator, ""},
         {"WindowArray", "", "", false, Kind::WindowArray, ""},
     }},
    {"HelpMenu",
     "&Help",
     {
         {"HelpHelp", "Ferrolin Help", "Cmd+?", false, Kind::Plain, ""},
         {"UntitledSeparator3", "-", "", true, Kind::Separator, ""},
         {"HelpReportaBug", "Report a Bug...", "", false, Kind::Plain, ""},
         {"HelpReleaseNotes", "Release Notes", "", false, Kind::Plain, ""},
         {"OfficialHelpDivider", "-", "", false, Kind::Separator, ""},
         {"HelpAbout", "About Ferrolin", "", false, Kind::ApplicationMenu, ""},
         {"HelpDivider2", "-", "", false, Kind::Separator, ""},
         {"HelpCheckforUpdates", "Check for Updates", "", false, Kind::ApplicationMenu, ""},
         {"OfficialEndHelpDivider", "-", "", false, Kind::Separator, ""},
     }},
};

// The property that holds a Window-list entry's position; the template gets 0.
const char *const IndexProperty = "Index";

// Example: "Cmd+N" becomes "Ctrl+N" in portable text, which Qt shows on macOS as the Command key.
QKeySequence shortcutOf(const QString &written)
{
    QString portable = written;
    portable.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
    return QKeySequence::fromString(portable, QKeySequence::PortableText);
}

// Gives Qt the item's platform role, so these items can move into the application menu on macOS.
// Only HelpAbout is matched by name, because the ApplicationMenu kind also covers Check for
// Updates.
QAction::MenuRole roleOf(const menuMain::Item &item)
{
    if (item.kind == Kind::Quit)
        return QAction::QuitRole;
    if (item.kind == Kind::Preferences)
        return QAction::PreferencesRole;
    if (item.name == QLatin1String("HelpAbout"))
        return QAction::AboutRole;
    return QAction::NoRole;
}

// Depth-first: each submenu's actions follow right after the action that opens it, which gives the
// menu order that AllItems returns.
void collect(const QList<QAction *> &actions, QList<QAction *> &into)
{
    for (QAction *action : actions) {
        into.append(action);
        if (action->menu())
            collect(action->menu()->actions(), into);
    }
}

// Walks up the QObject parents: an action's parent is its QMenu, whose parent chain reaches the
// bar; an action outside any bar gives nullptr.
QMenuBar *barOf(const QAction *item)
{
    for (QObject *up = item->parent(); up; up = up->parent()) {
        if (auto *bar = qobject_cast<QMenuBar *>(up))
            return bar;
    }
    return nullptr;
}

// The focused control or the nearest of its parents in its window that
// serves menu items.
MenuHandlerTarget *focusTargetOf(QWidget *focus)
{
    // The walk checks the window itself and then stops, so a control never passes a command to a
    // widget in another window.
    for (QWidget *widget = focus; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (auto *target = dynamic_cast<MenuHandlerTarget *>(widget))
            return target;
    }
    return nullptr;
}

// Calls "bool <name>_Action()" of the object when it has one.
bool invokeHandler(QObject *target, const QString &name)
{
    // Example: the item "FileClose" looks for "FileClose_Action()"; if the meta-object has no such
    // method, the answer is false and nothing is called.
    const QByteArray method = (name + QLatin1String("_Action")).toLatin1();
    if (target->metaObject()->indexOfMethod(method + "()") < 0)
        return false;
    bool handled = false;
    // A direct connection runs the call at once, so its answer is known before Dispatch moves on;
    // if the call fails, handled stays false.
    QMetaObject::invokeMethod(target, method.constData(), Qt::DirectConnection, Q_RETURN_ARG(bool, handled));
    return handled;
}

// A submenu is enabled while one of its items is.
void enableSubmenus(QMenuBar *bar)
{
    for (QAction *action : menuMain::AllItems(bar)) {
        // Top-level menus are skipped; only submenus inside them, such as Speech, follow their
        // items.
        if (!action->menu() || bar->actions().contains(action))
            continue;
        bool any = false;
        for (const QAction *inner : action->menu()->actions())
            any = any || (!inner->isSeparator() && inner->isVisible() && inner->isEnabled());
        action->setEnabled(any);
    }
}

} // namespace

QList<menuMain::Menu> menuMain::DesignedMenus()
{
    QList<Menu> menus;
    for (const MenuRows &rows : Table) {
        // Every designed menu starts with automatic enabling on.
        Menu menu{QString::fromLatin1(rows.name), QString::fromLatin1(rows.caption), true, {}};
        for (const Row &row : rows.rows) {
            Item item;
            item.name = QString::fromLatin1(row.name);
            item.caption = QString::fromLatin1(row.caption);
            item.shortcut = QString::fromLatin1(row.shortcut);
            item.autoEnable = row.autoEnable;
            item.kind = row.kind;
            item.parent = QString::fromLatin1(row.parent);
            menu.items.append(item);
        }
        menus.append(menu);
    }
    return menus;
}

// Quit is the only handler registered here; the Window and Help handlers come from
// CoreApplication.
menuMain::menuMain() : m_menus(DesignedMenus())
{
    SetHandler(QStringLiteral("FileQuit"), [](QAction *) {
        QCoreApplication::quit();
        return true;
    });
    CoreApplication::RegisterWindowMenuHandlers(*this);
    CoreApplication::RegisterHelpHandlers(*this);
    // Without an application object nothing is connected, so focus changes schedule no passes.
    if (auto *application = qApp) {
        QObject::connect(application, &QApplication::focusChanged, application, [this] { ScheduleEnabling(); });
        QObject::connect(application, &QGuiApplication::focusWindowChanged, application,
                         [this] { ScheduleEnabling(); });
    }
}

menuMain &menuMain::Instance()
{
    // Created on first call and never deleted, so the lambdas that capture this in connections
    // stay valid for the life of the program.
    static menuMain *instance = new menuMain;
    return *instance;
}

// ---- the table

const menuMain::Item *menuMain::FindTableItem(const QString &name) const
{
    // Searches in menu order; if a name repeats, the first item with it wins.
    for (const Menu &menu : m_menus) {
        for (const Item &item : menu.items) {
            if (item.name == name)
                return &item;
        }
    }
    return nullptr;
}

menuMain::Item *menuMain::FindTableItemMutable(const QString &name)
{
    // The const_cast only hands back an item of m_menus, which this non-const method may change.
    return const_cast<Item *>(FindTableItem(name));
}

bool menuMain::SetIcon(const QString &name, const PictureQVR &icon)
{
    Item *item = FindTableItemMutable(name);
    if (!item)
        return false;
    // Storing the icon in the table makes bars built later show it; bars already built are updated
    // below.
    item->icon = icon;
    for (QMenuBar *bar : Bars()) {
        if (QAction *action = FindItem(bar, name))
            ExtensionMenu::SetIconQVR(action, &icon);
    }
    return true;
}

bool menuMain::SetVisible(const QString &name, bool visible)
{
    Item *item = FindTableItemMutable(name);
    if (!item)
        return false;
    item->visible = visible;
    for (QMenuBar *bar : Bars()) {
        if (QAction *action = FindItem(bar, name))
            action->setVisible(visible);
    }
    return true;
}

bool menuMain::Remove(const QString &name)
{
    for (Menu &menu : m_menus) {
        // Only the first menu that holds the name is changed; every item of that name in it goes,
        // and in each bar the first matching action is deleted.
        const auto removed = menu.items.removeIf([&](const Item &item) { return item.name == name; });
        if (removed == 0)
            continue;
        for (QMenuBar *bar : Bars()) {
            if (QAction *action = FindItem(bar, name))
                delete action;
        }
        return true;
    }
    return false;
}

void menuMain::AppendMenu(const Menu &menu)
{
    m_menus.append(menu);
    for (QMenuBar *bar : Bars()) {
        AddMenu(bar, menu);
        // The window binds its commands again after the new menu's items exist.
        if (auto *window = qobject_cast<WindowQVR *>(bar->window()))
            window->BindMenuCommands();
    }
}

void menuMain::ResetTable()
{
    // Only the table is reset; bars already built keep their items.
    m_menus = DesignedMenus();
}

// ---- building

QMenuBar *menuMain::BuildBar(WindowQVR *window)
{
    auto *bar = new QMenuBar(window);
    // std::as_const keeps the shared list from detaching while it is iterated.
    for (const Menu &menu : std::as_const(m_menus))
        AddMenu(bar, menu);
    window->setMenuBar(bar);
    window->BindMenuCommands();
    // Entries whose bar has been destroyed are dropped before the new bar is added, so the list
    // does not grow as windows close.
    m_bars.removeAll(nullptr);
    m_bars.append(bar);
    // The bar's first enabling waits for the event loop.
    ScheduleEnabling();
    return bar;
}

QList<QMenuBar *> menuMain::Bars() const
{
    QList<QMenuBar *> alive;
    for (const QPointer<QMenuBar> &bar : m_bars) {
        if (bar)
            alive.append(bar);
    }
    return alive;
}

QMenu *menuMain::AddMenu(QMenuBar *bar, const Menu &menu)
{
    QMenu *added = bar->addMenu(menu.caption);
    added->setObjectName(menu.name);
    // Both the QMenu and its menu action carry the name, so FindItem also finds the menu itself by
    // name.
    added->menuAction()->setObjectName(menu.name);
    added->menuAction()->setProperty("AutoEnable", menu.autoEnable);
    // The bar is the connection's context, so the connection ends when the bar is destroyed.
    QObject::connect(added, &QMenu::aboutToShow, bar, [this, bar] { EnableMenuItems(bar); });
    for (const Item &item : menu.items) {
        QMenu *holder = added;
        if (!item.parent.isEmpty()) {
            QAction *submenu = FindItem(bar, item.parent);
            // If the parent is not built yet, or is not a submenu, the item goes into the top menu
            // instead.
            holder = submenu && submenu->menu() ? submenu->menu() : added;
        }
        MakeAction(item, holder, bar);
    }
    return added;
}

QAction *menuMain::MakeAction(const Item &item, QMenu *menu, QMenuBar *bar)
{
    QAction *action = nullptr;
    // A custom maker takes precedence over the kind, and its action still gets the name, flags,
    // role and dispatch set below.
    if (item.make) {
        action = item.make(menu);
    } else if (item.kind == Kind::Submenu) {
        // The submenu is owned by the menu that holds it, and opening it runs the bar's pass as
        // well.
        auto *submenu = new QMenu(item.caption, menu);
        submenu->setObjectName(item.name);
        QObject::connect(submenu, &QMenu::aboutToShow, bar, [this, bar] { EnableMenuItems(bar); });
        action = submenu->menuAction();
    } else {
        // A separator carries no text: styles would draw it as a section title.
        action = new QAction(item.kind == Kind::Separator ? QString() : item.caption, menu);
        action->setSeparator(item.kind == Kind::Separator);
    }
    action->setObjectName(item.name);
    action->setProperty("AutoEnable", item.autoEnable);
    // The template carries Index 0, as each list entry carries its own index.
    if (item.kind == Kind::WindowArray)
        action->setProperty(IndexProperty, 0);
    if (!item.shortcut.isEmpty())
        action->setShortcut(shortcutOf(item.shortcut));
    action->setMenuRole(roleOf(item));
    if (!item.icon.isNull())
        ExtensionMenu::SetIconQVR(action, &item.icon);
    action->setVisible(item.visible);
    // The Edit and Speech items go to the focused control through the
    // window's own binding (EditMenuCommands).
    if (!action->isSeparator() && !action->menu() && !EditMenuCommands::ItemNames().contains(item.name))
        QObject::connect(action, &QAction::triggered, bar, [this, action] { Dispatch(action); });
    menu->addAction(action);
    return action;
}

// ---- commands

void menuMain::SetHandler(const QString &name, Handler handler)
{
    // An empty std::function removes the entry, so later lookups find nothing for that name.
    if (handler)
        m_handlers.insert(name, std::move(handler));
    else
        m_handlers.remove(name);
}

void menuMain::SetApplicationEnabler(Enabler enabler)
{
    m_applicationEnabler = std::move(enabler);
}

bool menuMain::Dispatch(QAction *item)
{
    const QString name = item->objectName();
    QMenuBar *bar = barOf(item);
    QWidget *window = bar ? bar->window() : nullptr;
    QWidget *focus = window ? window->focusWidget() : nullptr;
    // The focused control's answer ends the search only when it handled the name.
    if (MenuHandlerTarget *target = focusTargetOf(focus); target && target->RunMenuHandler(name))
        return true;
    if (window && invokeHandler(window, name))
        return true;
    // value() gives an empty handler for an unknown name, and that case answers false.
    const Handler handler = m_handlers.value(name);
    return handler && handler(item);
}

// ---- enabling

void menuMain::EnableMenuItems(QMenuBar *bar)
{
    QWidget *window = bar->window();
    // Each item first takes the state its AutoEnable property decides, so items without automatic
    // enabling start the pass disabled.
    for (QAction *action : AllItems(bar))
        action->setEnabled(ExtensionMenu::AutoEnable(action));
    // The window's pass ends with the Edit and Speech items set by the
    // focused text control (EditMenuCommands).
    if (auto *base = qobject_cast<WindowQVR *>(window))
        base->RunEnableMenuItems();
    if (m_applicationEnabler)
        m_applicationEnabler(bar);
    // The Window list and the global items run after the application enabler, so their settings
    // override it.
    CoreApplication::CreateWindowMenuEnable(bar);
    CoreApplication::EnableGlobalMenuItems(bar);
    // The maker-menu items enable themselves after all the other steps, so none of those steps
    // leaves them disabled.
    for (QAction *action : AllItems(bar)) {
        if (auto *maker = qobject_cast<VorlekAppMenuItemQVR *>(action))
            maker->Event_EnableMenu();
    }
    // Submenus are settled last, so they see their items' final states.
    enableSubmenus(bar);
}

void menuMain::ScheduleEnabling()
{
    // Further requests made before the timer fires are merged into the one pending pass.
    if (m_passScheduled)
        return;
    m_passScheduled = true;
    QTimer::singleShot(0, qApp, [this] {
        // The flag is cleared before the pass runs, so a request made during the pass schedules
        // another.
        m_passScheduled = false;
        // Bars() skips bars destroyed since the request.
        for (QMenuBar *bar : Bars())
            EnableMenuItems(bar);
    });
}

// ---- lookup

QAction *menuMain::FindItem(const QMenuBar *bar, const QString &name)
{
    // A null bar answers nullptr instead of being dereferenced.
    if (!bar)
        return nullptr;
    for (QAction *action : AllItems(bar)) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

QList<QAction *> menuMain::AllItems(const QMenuBar *bar)
{
    QList<QAction *> all;
    if (bar)
        collect(bar->actions(), all);
    return all;
}
