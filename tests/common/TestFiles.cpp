/*
 * Implements the file test helpers: whole-file read and write checked through gtest, widening a
 * folder's permissions, and two scope guards. The guards change process-wide state, the file size
 * limit and the effective user, and undo it in their destructors.
 */
#include "tests/common/TestFiles.h"

#include <QFile>

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace TestFiles {

QByteArray read(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void openToEveryone(const QString &folder)
{
    // Gives mode 0755: the owner keeps write access, and group and others may list and enter the
    // folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG, instead of the signal ending
    // the process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard limit stays, so the old soft limit can be put back.
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

AsUnprivilegedUser::AsUnprivilegedUser()
{
    // Without root there is nothing to switch, and permissions already apply.
    if (geteuid() != 0)
        return;
    constexpr uid_t Nobody = 65534;
    // The group is changed first, because once the effective user is no longer root, setegid would
    // be refused.
    EXPECT_EQ(setegid(Nobody), 0);
    EXPECT_EQ(seteuid(Nobody), 0);
    m_switched = true;
}

AsUnprivilegedUser::~AsUnprivilegedUser()
{
    if (!m_switched)
        return;
    // The user is restored first, because while acting as nobody the process could not set its
    // group back.
    EXPECT_EQ(seteuid(0), 0);
    EXPECT_EQ(setegid(0), 0);
}

} // namespace TestFiles
