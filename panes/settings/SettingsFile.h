#pragma once

#include "platform/core/PlistValue.h"

#include <QString>

#include <initializer_list>
#include <utility>

// Reading the system's settings files and checking what a settings pane is
// about to write into them; shared by the SMB and AFP panes.
namespace SettingsFile {

// The dictionary of the property list (XML or binary) at the Mac path, read
// with the user's own rights; nil when there is none. A missing file is no
// fault and says nothing; a file that cannot be read is reported by the file
// reader; a file that holds no property list with a dictionary at its root
// is reported once, naming it.
PlistValue ReadDictionary(const QString &macPath);

// "" when the text may be written; otherwise a line naming the field and
// the value: the text holds a control character.
QString CheckText(const QString &field, const QString &text);

// The first refusal of CheckText among the fields (name, text), or "".
QString CheckTexts(std::initializer_list<std::pair<QString, QString>> fields);

// The value as a message shows it: control characters written as escapes
// ("\n", "\t", "\x07") so that none of them reaches the message itself.
QString Visible(const QString &text);

} // namespace SettingsFile
