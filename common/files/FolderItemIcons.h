#pragma once

#include "platform/core/FolderItem.h"

#include <QImage>
#include <QString>
#include <QStringList>

// File icons, byte counts as short texts, and the save dialog.
namespace FolderItemExtension {

// A byte count as a short text with a unit ("1.5 MB", "512 bytes"); -1 is
// "--". Mode 0 picks a decimal unit by size; 1 to 9 fix the unit: bytes, KB,
// KiB, MB, MiB, GB, GiB, TB, TiB; any other mode gives "". With decimal False
// the one decimal is cut off; with it True only a zero decimal is dropped.
// Keeps no state: safe on any thread.
QString FormatFileSize(double bytes, qint32 mode, bool decimal);

// The icon of an existing file or folder as a square picture of size x size
// pixels with transparency; a null picture when the item does not exist or has
// no icon. Method -1 is the default (3, the desktop's icon for the item); 4 is
// a thumbnail of an image file, falling back to the desktop's icon. The flag
// only passes on to that fallback.
QImage IconQVR(const FolderItem &item, qint32 size, bool flag, qint32 method);

// Runs an application-modal save dialog and answers the chosen file, or a null
// item when the user cancels. fileTypes holds one extension list per type,
// extensions separated by ";" (".txt; log"). The default name is cut to 255
// characters, keeping its extension. The message and packagesAsFolders have
// no counterpart in this platform's dialog and are ignored.
FolderItem GetSaveMasterDialogqVR(const QString &title, const QString &message, const QString &defaultName,
                                  const FolderItem &startFolder, bool showHidden, bool packagesAsFolders,
                                  const QStringList &fileTypes);

// The short form: hidden files not shown, packages not treated as folders.
FolderItem GetSaveFileQVR(const QString &title, const QString &message, const QString &defaultName,
                          const FolderItem &startFolder, const QStringList &fileTypes = {});

// The extensions a save dialog allows for the given file types, in order:
// each list split at ";", trimmed, one leading "." dropped.
QStringList AllowedExtensions(const QStringList &fileTypes);

// A proposed file name cut to the 255-character limit of a file name,
// keeping its extension (the text from the last ".").
QString LimitedFileName(const QString &name);

} // namespace FolderItemExtension
