#pragma once

#include <QString>

#include <chrono>
#include <optional>

// An flock on a folder for the lifetime of the object: writers of the files
// in the folder hold it exclusively (LOCK_EX), readers that need a stable
// view of several files share it (LOCK_SH). Waits until it is granted,
// or, given a bound, at most that long.
class FolderLock
{
public:
    FolderLock(const QString &folder, int operation, std::optional<std::chrono::milliseconds> bound = std::nullopt);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool held() const { return m_fd >= 0; }
    // Not held because someone else held the lock for the whole bound.
    bool timedOut() const { return m_timedOut; }

    // Takes the lock on a folder already open (held until the descriptor is
    // closed), waiting until it is granted; false with errno set.
    static bool lock(int folder, int operation);

private:
    int m_fd;
    bool m_timedOut = false;
};
