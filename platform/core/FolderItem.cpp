/*
 * Wraps a host path, made absolute and cleaned once in the constructor, and answers each query
 * with a fresh lstat, so a link is described itself rather than its target. Owner and group names
 * come from AccountNames. Ids, mode and names fall back to -1, 0 or an empty string when lstat
 * fails or the handle is null.
 */
#include "platform/core/FolderItem.h"

#include "platform/core/AccountNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

FolderItem::FolderItem(const QString &path)
    : m_path(path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath()))
{
}

QString FolderItem::name() const
{
    // fileName() of "/" is empty, so the root names itself.
    return m_path == QLatin1String("/") ? m_path : QFileInfo(m_path).fileName();
}

bool FolderItem::stat(struct stat *info) const
{
    return !isNull() && ::lstat(QFile::encodeName(m_path).constData(), info) == 0;
}

bool FolderItem::exists() const
{
    struct stat info;
    return stat(&info);
}

bool FolderItem::isDirectory() const
{
    struct stat info;
    return stat(&info) && S_ISDIR(info.st_mode);
}

bool FolderItem::isSymbolicLink() const
{
    struct stat info;
    return stat(&info) && S_ISLNK(info.st_mode);
}

FolderItem FolderItem::parent() const
{
    if (isNull() || m_path == QLatin1String("/"))
        return {};
    return FolderItem(QFileInfo(m_path).path());
}

FolderItem FolderItem::child(const QString &name) const
{
    // A name holding "/" would reach more than one level down, so it gives a null item, as an
    // empty name does.
    if (isNull() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    return FolderItem(m_path + QLatin1Char('/') + name);
}

uid_t FolderItem::ownerId() const
{
    struct stat info;
    // uid_t(-1) is the all-ones value that marks no id.
    return stat(&info) ? info.st_uid : uid_t(-1);
}

gid_t FolderItem::groupId() const
{
    struct stat info;
    return stat(&info) ? info.st_gid : gid_t(-1);
}

QString FolderItem::ownerName() const
{
    struct stat info;
    if (!stat(&info))
        return {};
    return AccountNames::userName(info.st_uid);
}

QString FolderItem::groupName() const
{
    struct stat info;
    if (!stat(&info))
        return {};
    return AccountNames::groupName(info.st_gid);
}

int FolderItem::mode() const
{
    struct stat info;
    return stat(&info) ? int(info.st_mode & 07777) : 0;
}
