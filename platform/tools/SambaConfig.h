#pragma once

#include <QString>

// The smb.conf-syntax files that the SMB synchronisation tools write under
// <root>/var/db/samba. smb.conf has no quoting: a value is the rest of its
// line, trimmed, and "%" starts a substitution, so outside text is written
// only when it cannot change what the file says.
namespace SambaConfig {

QString folder();

// False with the reason when the text cannot stand as a value: empty, a
// control character (a line break would start a new parameter), "%", a
// backslash at the end (it continues the value on the next line, which then
// loses its own parameter), or blanks at either end (the parser would drop
// them).
bool usable(const QString &value, QString *problem);

// "\t<parameter> = <value>\n"
QString line(const QString &parameter, const QString &value);

// Writes the file into folder() (created when missing), atomically; the
// folder is opened from the system root without following a link.
bool write(const QString &fileName, const QString &text, QString *error);

} // namespace SambaConfig
