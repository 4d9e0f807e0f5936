#include "helper_tool/CommandLog.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace CommandLog {

namespace {

// Directory attributes whose values are secrets, by their standard and
// native names.
constexpr const char *kSecretAttributes[] = {
    "Password", "passwd", "AuthenticationHint", "hint", "ShadowHashData", "HeimdalSRPKey", "KerberosKeys",
};

constexpr const char *kAttributePrefixes[] = {"dsAttrTypeStandard:", "dsAttrTypeNative:"};

bool isSecretAttribute(QStringView argument)
{
    for (const char *prefix : kAttributePrefixes) {
        if (argument.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            argument = argument.mid(qsizetype(std::char_traits<char>::length(prefix)));
            break;
        }
    }
    return std::any_of(std::begin(kSecretAttributes), std::end(kSecretAttributes), [&](const char *name) {
        return argument.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
}

} // namespace

QString describe(const QString &toolPath, const QStringList &arguments)
{
    QStringList shown;
    bool secret = false;
    for (const QString &argument : arguments) {
        shown.append(secret ? QStringLiteral("********") : argument);
        secret = secret || isSecretAttribute(argument);
    }
    return toolPath + QLatin1Char(' ') + shown.join(QLatin1Char(' '));
}

void write(const QString &line)
{
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

} // namespace CommandLog
