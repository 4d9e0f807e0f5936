#include "platform/core/SystemInformation.h"

#include "platform/core/SystemRoot.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace SystemInformation {

QString LoginName()
{
    if (const passwd *account = ::getpwuid(::getuid()))
        return QString::fromUtf8(account->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? QString::number(::getuid()) : fromEnvironment;
}

QString FullName()
{
    const passwd *account = ::getpwuid(::getuid());
    return account ? QString::fromUtf8(account->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed() : QString();
}

QString UserName()
{
    const QString fullName = FullName();
    return fullName.isEmpty() ? LoginName() : fullName;
}

QString PrimaryGroupName()
{
    const group *primary = ::getgrgid(::getgid());
    return primary ? QString::fromUtf8(primary->gr_name) : LoginName();
}

QString HomeFolder()
{
    return SystemRoot::path(QStringLiteral("/Users/") + LoginName());
}

} // namespace SystemInformation
