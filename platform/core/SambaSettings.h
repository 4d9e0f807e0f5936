#pragma once

#include <QString>
#include <QStringList>

// What smb.conf can hold of the SMB server's settings: one table of rules,
// used by the synchronisation tool, which writes smb.conf's [global] section
// from the settings and must leave out a value that breaks a rule, and by
// the SMB pane, which refuses such a value before it saves it. smb.conf has
// no quoting: a value is the rest of its line, trimmed, and "%" starts a
// substitution.
namespace SambaSettings {

// False with the reason when the text cannot stand as a value of any line:
// empty, a control character (a line break would start a new parameter),
// "%", a backslash at the end (it continues the value on the next line,
// which then loses its own parameter), or blanks at either end (the parser
// would drop them).
bool Usable(const QString &value, QString *problem);

// "" when smb.conf can hold the value as the setting of the key (one element
// for WINSServerAddressList); otherwise why not, a clause such as
// "it holds \"%\"". A key the synchronisation does not write takes anything.
QString Problem(const QString &key, const QString &value);

// The "parameter = value" lines a value of ServerRole or MasterBrowser
// becomes (letter case ignored); none for a value that has no lines.
QStringList ChoiceLines(const QString &key, const QString &value);

} // namespace SambaSettings
