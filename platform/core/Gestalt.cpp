/*
 * Reads the version from SystemVersion.plist under the system root on every call and packs it into
 * the nibble form of the sysv selector.
 */
#include "platform/core/Gestalt.h"

#include "platform/core/PlistValue.h"
#include "platform/core/SystemRoot.h"

#include <QStringList>

#include <algorithm>

namespace Gestalt {

namespace {

QString systemVersionValue(const QString &key)
{
    const PlistValue info =
        PlistValue::readFile(SystemRoot::path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")));
    return info.value(key).string();
}

} // namespace

QString productVersion()
{
    return systemVersionValue(QStringLiteral("ProductVersion"));
}

QString productName()
{
    return systemVersionValue(QStringLiteral("ProductName"));
}

qint32 sysvFromVersion(const QString &dotted)
{
    const QStringList fields = dotted.split(QLatin1Char('.'));
    bool ok = false;
    const int major = fields.value(0).toInt(&ok);
    // The 0–99 range keeps the major number within two nibbles.
    if (!ok || major < 0 || major > 99)
        return -1;
    // A missing or non-numeric minor or bug-fix field reads as 0.
    const int minor = std::clamp(fields.value(1).toInt(), 0, 9);
    const int bugfix = std::clamp(fields.value(2).toInt(), 0, 9);
    // Each digit fills one hex nibble: "10.9.5" gives 1<<12 | 0<<8 | 9<<4 | 5 = 0x1095; "10.13.2"
    // clamps 13 to 9 and gives 0x1092.
    return ((major / 10) << 12) | ((major % 10) << 8) | (minor << 4) | bugfix;
}

bool systemVersion(qint32 *sysv)
{
    const qint32 value = sysvFromVersion(productVersion());
    if (value < 0)
        return false;
    *sysv = value;
    return true;
}

} // namespace Gestalt
