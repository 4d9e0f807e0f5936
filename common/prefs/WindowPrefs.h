#pragma once

#include <QString>

class QWidget;

// The saved state of a window: frame (as texts; "" when none was saved),
// toolbar and the page its page panel showed.
struct WindowPrefs
{
    QString Top;
    QString Left;
    QString Width;
    QString Height;
    bool ToolbarVisible = true;
    qint32 ToolbarViewMode = 1;
    qint32 LastPanel = 0;
    qint32 ToolbarViewSize = 1;
};

namespace CoreApplication {

// Stores the window's state under the key (WindowMain, WindowPreferences):
// its frame unless minimised, its toolbar when it has one (the window
// implements WindowToolbarAccess), lastPanel unless 0. The dictionary
// replaces the one stored before. A null window stores nothing.
void SetPrefsValue(const QWidget *window, const QString &key, qint32 lastPanel);

// The state stored under the key, every field filled: what is missing or
// unusable gives its default. Before the store is loaded: all defaults.
WindowPrefs GetPrefsWindowValue(const QString &key);

} // namespace CoreApplication
