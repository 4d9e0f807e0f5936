#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

// The stand-in for Launch Services: applications are found by their bundle
// identifier and started as plain processes.
namespace LaunchServices {

// The application bundle whose information property list names the
// identifier as its CFBundleIdentifier (letter case ignored): the running
// bundle first, then <system root>/Applications/*.app in name order. The
// creator code and the application name are not used here. A null item
// when none matches.
FolderItem FindApplicationForInfo(const QString &creator, const QString &bundleId, const QString &name);

// Starts the bundle's executable, without a shell and without waiting:
// only Contents/MacOS/<CFBundleExecutable>, where the name holds no "/" and
// is not "." or "..", and the file is an executable regular file inside that
// folder (no link leads out of it). False, with the reason in error and
// nothing started, otherwise.
bool Launch(const FolderItem &bundle, QString *error = nullptr);

// The identifier in the bundle's information property list (Contents/Info.plist,
// or Info.plist in the staged bundle's flat layout); empty when none.
QString BundleIdentifier(const FolderItem &bundle);

} // namespace LaunchServices
