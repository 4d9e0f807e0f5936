/*
 * Reworks the standard context menu that Qt builds for a text entry. Adopt walks the menu's
 * actions once. It drops Redo, tags each known command item with its caption, and reroutes its
 * triggering to handler with that tag. It then appends a Speech submenu whose two items also
 * report to handler. SpokenText chooses the text that speaking uses.
 */
#include "kit/text/EditContextMenu.h"

#include "kit/ExtensionMenu.h"

#include <QAction>
#include <QMenu>

namespace {

// Qt's items by their captions, which are the commands' names.
constexpr const char *StandardCommands[] = {"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"};

// Keeps the caption before any tab (the shortcut text) and strips the '&' mnemonic markers, so
// "&Undo\tCtrl+Z" gives "Undo".
QString captionOf(const QAction *action)
{
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// Returns an empty string for any caption not in StandardCommands; Adopt then leaves that item,
// separators included, as Qt made it.
QString commandOf(const QAction *action)
{
    const QString caption = captionOf(action);
    for (const char *command : StandardCommands) {
        if (caption == QLatin1String(command))
            return caption;
    }
    return {};
}

} // namespace

namespace EditContextMenu {

void Adopt(QMenu &menu, const States &states, const std::function<void(const QString &)> &handler)
{
    for (QAction *action : menu.actions()) {
        if (captionOf(action) == QLatin1String("Redo")) {
            menu.removeAction(action);
            continue;
        }
        const QString command = commandOf(action);
        if (command.isEmpty())
            continue;
        action->setData(command);
        if (command == QLatin1String("Undo"))
            action->setEnabled(states.undo);
        // Qt's own command goes; so does the menu's report of the item.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        // The tag is read when the item fires, not when it is connected; the menu is the context,
        // so the connection ends with the menu.
        QObject::connect(action, &QAction::triggered, &menu, [handler, action] { handler(action->data().toString()); });
    }
    menu.addSeparator();
    QMenu *speech = menu.addMenu(QStringLiteral("Speech"));
    const QString start = QStringLiteral("Start Speaking");
    const QString stop = QStringLiteral("Stop Speaking");
    for (const auto &[command, enabled] :
         {std::pair{start, states.startSpeaking}, std::pair{stop, states.stopSpeaking}}) {
        QAction *item = ExtensionMenu::AppendQVR(speech, command, command, enabled, nullptr, false, {}, true, -1);
        QObject::connect(item, &QAction::triggered, &menu, [handler, item] { handler(item->data().toString()); });
    }
}

QString SpokenText(const QString &selected, const QString &whole)
{
    return selected.isEmpty() ? whole : selected;
}

} // namespace EditContextMenu
