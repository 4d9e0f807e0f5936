// Any text as the helper tool's one argument, through its document reader.
#include "helper_tool/CommandBatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString argument = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    CommandBatch::Batch batch;
    if (CommandBatch::read(argument, &batch) == CommandBatch::Reading::Read)
        CommandBatch::firstWithNul(batch);
    return 0;
}
