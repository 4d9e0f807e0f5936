#pragma once

#include <QByteArray>
#include <QString>

#include <sys/resource.h>
#include <sys/types.h>

// Small file helpers and failure simulations for the file tests.
namespace TestFiles {

QByteArray read(const QString &path);
void write(const QString &path, const QByteArray &bytes);

// Makes the folder reachable by every user (temporary folders are 0700), so
// that tests running as root can act as an unprivileged user inside it.
void openToEveryone(const QString &folder);

// While it lives, files cannot grow beyond `bytes` (writes fail as on a full
// disk, EFBIG).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

private:
    rlimit m_old;
    void (*m_oldHandler)(int);
};

// While it lives, the process acts as the unprivileged user "nobody" when it
// runs as root, so that file permissions apply to it.
class AsUnprivilegedUser
{
public:
    AsUnprivilegedUser();
    ~AsUnprivilegedUser();

private:
    bool m_switched = false;
};

} // namespace TestFiles
