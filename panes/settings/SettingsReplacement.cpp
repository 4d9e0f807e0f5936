/*
 * Turns one settings-file replacement into privileged batch commands. The constructor maps the Mac
 * path to the host path. WriteTemporaryFile has to succeed before AppendCommands, because the move
 * command names m_temporary. The destructor removes the temporary file only if it is still there,
 * so once the batch has moved it into place, nothing is removed.
 */
#include "panes/settings/SettingsReplacement.h"

#include "commands/GlobalAuthorization.h"
#include "common/core/UserMessages.h"
#include "common/files/FolderItemSupport.h"
#include "common/files/FolderItemTempFiles.h"
#include "common/files/FolderItemTextFiles.h"
#include "platform/core/SystemRoot.h"

#include <QFile>

namespace {

QString plistPath(const QString &settingsPath)
{
    // The host path is kept without the extension, because "defaults delete" is given the domain
    // path and the other commands the file.
    return settingsPath + QStringLiteral(".plist");
}

} // namespace

SettingsReplacement::SettingsReplacement(const QString &macSettingsPath, const PlistValue &dictionary)
    : m_hostSettingsPath(SystemRoot::path(macSettingsPath)), m_dictionary(dictionary)
{
}

SettingsReplacement::~SettingsReplacement()
{
    // After the batch's mv the temporary path no longer exists, so the installed file is left
    // alone.
    if (!m_temporary.isNull() && m_temporary.exists())
        QFile::remove(m_temporary.path());
}

bool SettingsReplacement::WriteTemporaryFile(const QString &failureHeader)
{
    // Each call replaces m_temporary with a fresh item.
    m_temporary = FolderItemExtension::GetTempFolderItemQVR(false, QString());
    if (m_temporary.isNull()) {
        UserMessages::ShowMessage(failureHeader, QStringLiteral("The temporary folder could not be found."));
        return false;
    }
    QString error;
    const QByteArray xml = m_dictionary.toXml(&error);
    // Empty XML means the conversion failed, and its error is shown under the given header.
    if (xml.isEmpty()) {
        UserMessages::ShowMessage(failureHeader, error);
        return false;
    }
    return FolderItemExtension::SaveInfoToFileQVR(m_temporary, EncodedText{xml, QStringConverter::Utf8}, true);
}

void SettingsReplacement::AppendCommands(QDomDocument &document) const
{
    using GlobalAuthorization::AppendQVRAuthHelperCmdQVR;
    const QString settingsFile = plistPath(m_hostSettingsPath);
    // Existence is checked when the commands are built, not when the batch runs.
    if (FolderItem(settingsFile).exists())
        AppendQVRAuthHelperCmdQVR(document, false, QStringLiteral("/usr/bin/defaults"),
                                  {QStringLiteral("delete"), m_hostSettingsPath});
    // With an empty dictionary the batch only deletes the old settings and writes no new file.
    if (m_dictionary.count() == 0)
        return;
    // -f overwrites any file already at the settings path.
    AppendQVRAuthHelperCmdQVR(
        document, true, QStringLiteral("/bin/mv"),
        {QStringLiteral("-f"), FolderItemExtension::UnixPathQVR(m_temporary, false), settingsFile});
    // 644 gives the owner read and write and everyone else read only.
    AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/bin/chmod"), {QStringLiteral("644"), settingsFile});
    AppendQVRAuthHelperCmdQVR(document, true, QStringLiteral("/usr/sbin/chown"),
                              {QStringLiteral("root:wheel"), settingsFile});
}
