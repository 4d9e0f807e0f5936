#pragma once

#include "platform/core/FolderItem.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

// A reference to a file or folder that survives the program's end. It keeps
// several independent ways of finding the item again (a bookmark text, the
// location record, three path forms and the last name), writes them as a
// small XML text and is rebuilt from that text. Asked for the item, it tries
// each way in turn and, when one succeeds, refreshes all of them from the
// item found, so the reference heals itself after a move or rename.
class SmartFolderItemQVR
{
public:
    using Pointer = std::shared_ptr<SmartFolderItemQVR>;

    // From the XML form of GetXML, or from any other text, which is then
    // tried as each kind of locator. Null for an empty text.
    static Pointer Create(const QString &text);
    // Filled from an existing item; null for a null or missing one.
    static Pointer Create(const FolderItem &item);

    QByteArray LocateRelativeData; // the location record
    QString LocateAbsolutePath;
    QString LocateURLPath;
    QString LocateShellPath;
    QString BackupFileName;        // the item's name when last seen
    QString LocateMacBookmarkData; // the reference text of SandboxQVR

    // The XML form, after refreshing the stored ways from the item when it
    // is found.
    QString GetXML();
    // The item found: the last one while it exists, else the first that a
    // stored way finds; possibly one that does not exist, or null.
    FolderItem GetFile();
    // Refills every way from the item when it exists.
    void UpdateFromFile(const FolderItem &item);
    // The found item's display name, else BackupFileName, else "unknown".
    QString GetFileDisplayName();
    // The item's icon of size x size pixels, else the fallback.
    QImage GetFileIcon(qint32 size, const QImage &fallback);
    // A new reference with the same values, sharing the last item.
    Pointer DuplicateMe() const;
    bool GetFileExists();
    // The found item's kind, else "unknown".
    QString GetFileKind();

private:
    FolderItem m_lastFile;
};
