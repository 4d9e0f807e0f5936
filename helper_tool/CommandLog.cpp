#include "helper_tool/CommandLog.h"

#include <QRegularExpression>

#include <cstdio>

namespace CommandLog {

QString describe(const QString &toolPath, const QStringList &arguments)
{
    static const QRegularExpression secretName(QStringLiteral("password|passwd|hash|shadow|hint"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList shown;
    bool secret = false;
    for (const QString &argument : arguments) {
        shown.append(secret ? QStringLiteral("********") : argument);
        // A path is a record or a file, not an attribute name.
        secret = secret || (!argument.contains(QLatin1Char('/')) && argument.contains(secretName));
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
