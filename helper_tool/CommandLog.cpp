#include "helper_tool/CommandLog.h"

#include "platform/core/ControlCharacters.h"
#include "platform/core/SecretAttributes.h"

#include <cstdio>

namespace CommandLog {

QString describe(const QString &toolPath, const QStringList &arguments)
{
    QStringList shown;
    bool secret = false;
    for (const QString &argument : arguments) {
        shown.append(secret ? QStringLiteral("********") : argument);
        secret = secret || SecretAttributes::isSecret(argument);
    }
    return toolPath + QLatin1Char(' ') + shown.join(QLatin1Char(' '));
}

void write(const QString &line)
{
    // Whatever a value holds (a document's tool path or argument, a tool's
    // output), the line stays one line.
    const QByteArray text = ControlCharacters::escaped(line).toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

} // namespace CommandLog
