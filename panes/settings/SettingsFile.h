#pragma once

#include "platform/core/PlistValue.h"

#include <QString>

// Reading the system's settings files; shared by the SMB and AFP panes.
namespace SettingsFile {

// The dictionary of the property list (XML or binary) at the Mac path, read
// with the user's own rights; nil when there is none. A missing file is no
// fault and says nothing; a file that cannot be read is reported by the file
// reader; a file that holds no property list with a dictionary at its root
// is reported once, naming it.
PlistValue ReadDictionary(const QString &macPath);

} // namespace SettingsFile
