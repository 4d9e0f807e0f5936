#pragma once

#include "platform/core/FolderItem.h"
#include "platform/core/PlistValue.h"

#include <QDomDocument>
#include <QString>

// One settings file replaced whole by a privileged batch: the new dictionary
// is written as an XML property list into a temporary file, and the batch
// removes the old settings, moves that file into place and gives it mode 644,
// owner root and group wheel. The commands carry only fixed paths and the
// temporary file's. The temporary file is deleted when the object goes,
// unless the batch moved it into place.
class SettingsReplacement
{
public:
    // macSettingsPath: the settings file's Mac path without ".plist".
    SettingsReplacement(const QString &macSettingsPath, const PlistValue &dictionary);
    ~SettingsReplacement();
    SettingsReplacement(const SettingsReplacement &) = delete;
    SettingsReplacement &operator=(const SettingsReplacement &) = delete;

    // Writes the dictionary into a fresh temporary file. False when the save
    // must end here, the reason shown: without a temporary folder under
    // failureHeader, a failed write by the file writer's own message.
    bool WriteTemporaryFile(const QString &failureHeader);

    // The settings domain's removal when the file exists now; when the
    // dictionary holds keys, the move, the mode and the owner, each stopping
    // the batch when it fails.
    void AppendCommands(QDomDocument &document) const;

private:
    QString m_hostSettingsPath; // without ".plist"
    PlistValue m_dictionary;
    FolderItem m_temporary;
};
