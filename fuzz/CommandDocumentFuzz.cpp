// Any text as the helper tool's one argument, through its document reader.
#include "helper_tool/CommandBatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString argument = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<CommandBatch::Command> commands;
    if (CommandBatch::read(argument, &commands))
        CommandBatch::firstWithNul(commands);
    return 0;
}
