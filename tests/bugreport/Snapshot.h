#pragma once

#include <QDir>
#include <QWidget>

// Saves a picture of the window into FERROLIN_SNAPSHOT_DIR when that is set,
// for a person to look at; does nothing otherwise.
inline void saveSnapshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("FERROLIN_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name));
}
