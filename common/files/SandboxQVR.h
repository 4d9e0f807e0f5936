#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

// Persistent reference texts of files: the file's URL path, the marker
// "_bookmark:", a kind ("01" the system's security-scoped bookmark data,
// "02" the file's location record) and the payload in Base64. A text
// without the marker is a bare URL path.
//
// This system has no security-scoped bookmark service: references are made
// of kind 02 only, and a reference of kind 01 (made on a Mac) is found by
// its URL path. There is no security scope to open or close either.
namespace SandboxQVR {

// The last failure message of the module; "" until one occurs.
// CreateBookmarkDataQVR clears it, RestoreFileFromBookmarkData only sets it.
QString LastError();

// Whether this system offers security-scoped bookmarks: never here.
bool UseSecutiryScopedBookmarks();

// The reference text of an item (not null), its location record relative
// to the base folder when one is given.
QString CreateBookmarkDataQVR(const FolderItem &file, const FolderItem &base);

// The item that a reference text names: by its location record (relative
// to the base folder when given), else by its URL path; null when neither
// gives one. The item found by path need not exist.
FolderItem RestoreFileFromBookmarkData(const QString &text, const FolderItem &base);

} // namespace SandboxQVR
