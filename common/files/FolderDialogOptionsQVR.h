#pragma once

#include "platform/core/FolderItem.h"

#include <QString>
#include <QStringList>

// The options of an open dialog, with their defaults.
struct FolderDialogOptionsQVR
{
    bool AllowMultipleSelection = false;
    bool AllowFolderSelection = true;
    bool AllowFileSelection = true;
    bool AllowOpeningPackages = false;
    bool ShowInvisibleFiles = false;
    FolderItem StartDirectory;
    QString Title = QStringLiteral("Open");
    QString Prompt;
    QStringList FilterExtensions; // one extension list per file type, as for the save dialog
};
