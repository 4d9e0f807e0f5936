#pragma once

#include <QString>
#include <sys/types.h>

// A handle on a file or folder by its host path; the item need not exist
// (a file about to be written). Owner, group and mode are read with lstat
// each time they are asked for, so a handle never holds stale values.
class FolderItem
{
public:
    FolderItem() = default;
    explicit FolderItem(const QString &path);

    bool isNull() const { return m_path.isEmpty(); }
    QString path() const { return m_path; } // absolute, cleaned
    QString name() const;
    bool exists() const; // also true for a dangling symbolic link
    bool isDirectory() const;
    bool isSymbolicLink() const;
    FolderItem parent() const;
    FolderItem child(const QString &name) const;

    // POSIX owner and group: ids, and names as AccountNames gives them (the
    // simulated Mac's directory, the host, the decimal id; "" only when the
    // item cannot be read). mode() includes the set-id and sticky bits (07777).
    uid_t ownerId() const;
    gid_t groupId() const;
    QString ownerName() const;
    QString groupName() const;
    int mode() const;

    bool operator==(const FolderItem &other) const { return m_path == other.m_path; }

private:
    bool stat(struct stat *info) const;
    QString m_path;
};
