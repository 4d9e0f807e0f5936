#include "platform/core/SystemInformation.h"

#include "platform/core/SystemRoot.h"

#include <pwd.h>
#include <unistd.h>

namespace SystemInformation {

QString LoginName()
{
    const passwd *account = ::getpwuid(::getuid());
    return account ? QString::fromUtf8(account->pw_name) : qEnvironmentVariable("USER");
}

QString UserName()
{
    const passwd *account = ::getpwuid(::getuid());
    const QString fullName =
        account ? QString::fromUtf8(account->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed() : QString();
    return fullName.isEmpty() ? LoginName() : fullName;
}

QString HomeFolder()
{
    return SystemRoot::path(QStringLiteral("/Users/") + LoginName());
}

} // namespace SystemInformation
