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

    // Takes the lock on a folder already open (held until the descriptor is
    // closed), waiting until it is granted; false with errno set.
    static bool lock(int folder, int operation);

private:
    int m_fd;
};
