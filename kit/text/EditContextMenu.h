#pragma once

#include <QString>

#include <functional>

class QMenu;

// The context menu of the text field and the text area: Qt's standard menu
// of the entry (its items known by their captions) without Redo, each command run by its name ("Undo", "Cut",
// "Copy", "Paste", "Delete", "Select All") kept as the item's tag, and a
// "Speech" submenu with "Start Speaking" and "Stop Speaking".
namespace EditContextMenu {

struct States
{
    bool undo = false;
    bool startSpeaking = false;
    bool stopSpeaking = false;
};

// Takes over Qt's standard menu: its items run handler with their tag.
void Adopt(QMenu &menu, const States &states, const std::function<void(const QString &)> &handler);

// The text that Start Speaking speaks: the selection, else the whole text.
QString SpokenText(const QString &selected, const QString &whole);

} // namespace EditContextMenu
