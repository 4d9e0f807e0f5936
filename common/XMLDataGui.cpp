/*
 * Reads a colour setting from an XMLData view, falling back to the given default only when the
 * path is missing.
 */
#include "common/XMLDataGui.h"

#include "common/core/UniversalExtension.h"

namespace XMLDataGui {

QColor GetColor(const XMLData &view, const QString &path, const QColor &defaultValue)
{
    bool found = false;
    const QString text = view.GetVariable(path, &found);
    if (!found)
        return defaultValue;
    // The mask keeps only the low 24 bits of the number, so 0x1FF0000 reads as 0xFF0000.
    const auto value = quint32(qint64(UniversalExtension::LeadingNumber(text)));
    return QColor::fromRgb(QRgb(value & 0xFFFFFF));
}

} // namespace XMLDataGui
