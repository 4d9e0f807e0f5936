#include "platform/core/PlistText.h"

namespace PlistText {

QString fromUtf8(QByteArrayView bytes)
{
    // Qt drops one encoded U+FEFF at the start, and keeps every later one.
    static constexpr QByteArrayView encodedFeff("\xEF\xBB\xBF");
    qsizetype leading = 0;
    while (bytes.sliced(leading * encodedFeff.size()).startsWith(encodedFeff))
        ++leading;
    if (leading == 0)
        return QString::fromUtf8(bytes);
    return QString(leading, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(leading * encodedFeff.size()));
}

} // namespace PlistText
