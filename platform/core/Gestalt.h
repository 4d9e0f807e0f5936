#pragma once

#include <QString>

// The running system's version, as the Mac reports it: ProductVersion of
// /System/Library/CoreServices/SystemVersion.plist under the system root.
namespace Gestalt {

// "10.9.5"; empty when the file or key is missing.
QString productVersion();
// "Mac OS X"; empty when the file or key is missing.
QString productName();

// The "sysv" selector: 10.9.5 is hexadecimal 1095, 11.0 is 1100 (minor and
// bug-fix numbers above 9 read as 9, as on the Mac). False when the version
// cannot be read.
bool systemVersion(qint32 *sysv);

// The sysv form of a dotted version text; -1 when it has no major number.
qint32 sysvFromVersion(const QString &dotted);

} // namespace Gestalt
