#pragma once

#include "platform/core/FolderItem.h"

#include <QByteArray>
#include <QString>

// The ways a file can be written down and found again: its path in three
// text forms, and its location record (save info). Each From... function
// gives a null item for a text that is not of its form; the item it gives
// need not exist.
namespace FolderItemLocators {

// The POSIX path ("/home/ann/My File.txt").
QString AbsolutePath(const FolderItem &item);
FolderItem FromAbsolutePath(const QString &path);

// The file URL ("file:///home/ann/My%20File.txt").
QString URLPath(const FolderItem &item);
FolderItem FromURLPath(const QString &url);

// The path as a shell word: every character but letters, digits and
// "/._-+,:@%" behind a backslash ("/home/ann/My\ File.txt").
QString ShellPath(const FolderItem &item);
FolderItem FromShellPath(const QString &path);

// The location record of an item: an XML property list with its absolute
// path, its identity on the volume (device and node) and, when a base
// folder is given, its path relative to that folder. Resolving it tries the
// relative path from the base first, then the absolute path, then the file
// of the same identity in the folder of the absolute path (so a file renamed
// in its folder is found again), and gives only an item that exists.
QByteArray SaveInfo(const FolderItem &item, const FolderItem &base);
FolderItem FromSaveInfo(const QByteArray &info, const FolderItem &base);

// The name shown for the item, and a description of its kind from the MIME
// database ("Folder", "plain text document").
QString DisplayName(const FolderItem &item);
QString Kind(const FolderItem &item);

} // namespace FolderItemLocators
