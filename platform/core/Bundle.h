#pragma once

#include <QString>

// The staged application bundle: the folder that holds the Ferrolin
// executable, Resources/, Frameworks/ and Platform/.
namespace Bundle {

// The bundle folder: the one set with setRoot(), else the folder of the
// running executable.
QString root();
void setRoot(const QString &folder);

// Host path of a path relative to the bundle folder.
QString path(const QString &relative);

} // namespace Bundle
