#include "platform/tools/ToolSupport.h"

#include "platform/core/ControlCharacters.h"

#include <QStringDecoder>

#include <cstdio>

namespace ToolSupport {

bool arguments(int argc, char **argv, QStringList *out, QString *error)
{
    out->clear();
    for (int i = 1; i < argc; ++i) {
        // A U+FEFF first in an argument is part of it, not a byte-order mark.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        const QString text = decoder.decode(QByteArray(argv[i]));
        if (decoder.hasError()) {
            *error = QStringLiteral("argument %1 is not valid UTF-8 text").arg(i);
            return false;
        }
        out->append(text);
    }
    return true;
}

int fail(const char *tool, const QString &message, int status)
{
    const QByteArray line = QByteArray(tool) + ": " + ControlCharacters::escaped(message).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    return status;
}

bool print(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) &&
           std::fflush(stdout) == 0;
}

int main(const char *tool, int argc, char **argv, const std::function<int(const QStringList &)> &run)
{
    QStringList arguments;
    QString error;
    if (!ToolSupport::arguments(argc, argv, &arguments, &error))
        return fail(tool, error, 64);
    try {
        return run(arguments);
    } catch (const Failure &failure) {
        return fail(tool, failure.message, failure.status);
    }
}

} // namespace ToolSupport
