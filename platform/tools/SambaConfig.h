#pragma once

#include <QString>

// The smb.conf-syntax files that the SMB synchronisation tools write under
// <root>/var/db/samba. Outside text is written only when it cannot change
// what the file says (SambaSettings::Usable).
namespace SambaConfig {

QString folder();

// "\t<parameter> = <value>\n"
QString line(const QString &parameter, const QString &value);

// Writes the file into folder() (created when missing), atomically; the
// folder is opened from the system root without following a link.
bool write(const QString &fileName, const QString &text, QString *error);

} // namespace SambaConfig
