#pragma once

#include <QString>

// An flock on a folder for the lifetime of the object: writers of the files
// in the folder hold it exclusively (LOCK_EX), readers that need a stable
// view of several files share it (LOCK_SH). Waits until it is granted.
class FolderLock
{
public:
    FolderLock(const QString &folder, int operation);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};
