/*
 * Converts between items and the text forms of their location, and records a location so it can be
 * found again later. The path, URL and shell forms each pair a writer with a reader, and each
 * reader passes through FromAbsolutePath, so it accepts only absolute paths. SaveInfo writes a
 * property-list dictionary under the four keys below. FromSaveInfo reads the same keys back and
 * tries three things in order: the relative path, the absolute path, then renamedIn, which matches
 * the device and node numbers obtained by identity.
 */
#include "common/files/FolderItemLocators.h"

#include "platform/core/PlistValue.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QUrl>

#include <sys/stat.h>

namespace {

// Keys shared by SaveInfo and FromSaveInfo; renaming one makes records that were already written
// unreadable.
const QString AbsoluteKey = QStringLiteral("Absolute");
const QString RelativeKey = QStringLiteral("Relative");
const QString DeviceKey = QStringLiteral("Device");
const QString NodeKey = QStringLiteral("Node");

// The file's identity on its volume; false when it cannot be read.
bool identity(const QString &path, qint64 *device, qint64 *node)
{
    struct stat info;
    // lstat rather than stat: a symbolic link is identified as itself, not by its target.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *device = qint64(info.st_dev);
    *node = qint64(info.st_ino);
    return true;
}

// The entry of the folder that is the same file, under whatever name it
// has now: a file renamed in its folder is found again.
FolderItem renamedIn(const QString &folder, qint64 device, qint64 node)
{
    // Hidden and system entries are listed too, so a renamed dot-file is still found; the first
    // entry with the same device and node wins.
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = QDir(folder).filePath(name);
        qint64 entryDevice = 0;
        qint64 entryNode = 0;
        if (identity(path, &entryDevice, &entryNode) && entryDevice == device && entryNode == node)
            return FolderItem(path);
    }
    return {};
}

bool isPlainShellCharacter(QChar c)
{
    // Only ASCII letters and digits count as plain, so a non-ASCII letter also gets a backslash.
    return (c.isLetterOrNumber() && c.unicode() < 128) || QStringLiteral("/._-+,:@%").contains(c);
}

FolderItem existing(const QString &path)
{
    const FolderItem item(path);
    return item.exists() ? item : FolderItem();
}

} // namespace

namespace FolderItemLocators {

QString AbsolutePath(const FolderItem &item)
{
    return item.path();
}

FolderItem FromAbsolutePath(const QString &path)
{
    // "~/x" and "x" give a null item; no expansion is done here.
    return path.startsWith(QLatin1Char('/')) ? FolderItem(path) : FolderItem();
}

QString URLPath(const FolderItem &item)
{
    return item.isNull() ? QString() : QUrl::fromLocalFile(item.path()).toString(QUrl::FullyEncoded);
}

FolderItem FromURLPath(const QString &url)
{
    // StrictMode rejects a malformed URL instead of repairing it, and a non-file URL also gives
    // null.
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.isLocalFile() ? FromAbsolutePath(parsed.toLocalFile()) : FolderItem();
}

QString ShellPath(const FolderItem &item)
{
    QString escaped;
    for (const QChar c : item.path()) {
        if (!isPlainShellCharacter(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

FolderItem FromShellPath(const QString &path)
{
    QString plain;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] == QLatin1Char('\\') && i + 1 < path.size())
            ++i;
        plain += path[i];
    }
    return FromAbsolutePath(plain);
}

QByteArray SaveInfo(const FolderItem &item, const FolderItem &base)
{
    PlistValue info = PlistValue::dictionary();
    info.insert(AbsoluteKey, PlistValue::fromString(item.path()));
    if (!base.isNull())
        info.insert(RelativeKey, PlistValue::fromString(QDir(base.path()).relativeFilePath(item.path())));
    qint64 device = 0;
    qint64 node = 0;
    // Device and node are stored only when lstat succeeds, so a record of a missing file cannot
    // later be resolved through renamedIn.
    if (identity(item.path(), &device, &node)) {
        info.insert(DeviceKey, PlistValue::fromInteger(device));
        info.insert(NodeKey, PlistValue::fromInteger(node));
    }
    return info.toXml();
}

FolderItem FromSaveInfo(const QByteArray &info, const FolderItem &base)
{
    const PlistValue record = PlistValue::parse(info);
    // Unparseable data or a non-dictionary value gives null.
    if (record.kind() != PlistValue::Kind::Dictionary)
        return {};
    const QString relative = record.value(RelativeKey).string();
    // The relative path wins, so a base folder moved together with the item still resolves.
    if (!base.isNull() && !relative.isEmpty()) {
        if (const FolderItem item = existing(QDir(base.path()).filePath(relative)); !item.isNull())
            return item;
    }
    const QString absolute = record.value(AbsoluteKey).string();
    if (!absolute.startsWith(QLatin1Char('/')))
        return {};
    if (const FolderItem item = existing(absolute); !item.isNull())
        return item;
    if (!record.contains(NodeKey))
        return {};
    // The search covers only the parent folder of the recorded absolute path, so a file moved to
    // another folder is not found.
    return renamedIn(FolderItem(absolute).parent().path(), record.value(DeviceKey).integer(),
                     record.value(NodeKey).integer());
}

QString DisplayName(const FolderItem &item)
{
    return item.name();
}

QString Kind(const FolderItem &item)
{
    if (item.isDirectory())
        return QStringLiteral("Folder");
    return QMimeDatabase().mimeTypeForFile(item.path()).comment();
}

} // namespace FolderItemLocators
