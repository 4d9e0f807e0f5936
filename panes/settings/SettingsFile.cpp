/*
 * Reads a system settings property list for the settings panes. The Mac path is mapped to a host
 * path, the file's bytes are read and parsed, and the result is accepted only when its root is a
 * dictionary. Every failure returns an empty value.
 */
#include "panes/settings/SettingsFile.h"

#include "common/core/UserMessages.h"
#include "common/files/FolderItemTextFiles.h"
#include "platform/core/SystemRoot.h"

namespace SettingsFile {

PlistValue ReadDictionary(const QString &macPath)
{
    const FolderItem file(SystemRoot::path(macPath));
    // A missing file returns nothing and shows no message.
    if (file.isNull() || !file.exists())
        return {};
    EncodedText content;
    if (!FolderItemExtension::ReadContentsSmartQVR(file, content, std::nullopt, true, false, false))
        return {};
    QString error;
    const PlistValue settings = PlistValue::parse(content.bytes, &error);
    // Only a dictionary root is accepted; a parse failure or any other root falls through to the
    // message.
    if (settings.kind() == PlistValue::Kind::Dictionary)
        return settings;
    QString description = QStringLiteral("\"%1\" is not a property list with a dictionary at its root.").arg(macPath);
    // The parser's own error text is appended when it gave one.
    if (!error.isEmpty())
        description += QStringLiteral("\n\n") + error;
    UserMessages::ShowMessage(QStringLiteral("The settings file could not be read."), description);
    return {};
}

} // namespace SettingsFile
