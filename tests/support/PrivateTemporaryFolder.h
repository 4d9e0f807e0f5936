#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

// While it lives, the temporary folder is a fresh one of its own, so that
// what a save leaves there is seen apart from the files of other programs.
class PrivateTemporaryFolder
{
public:
    PrivateTemporaryFolder() : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", m_dir.path().toUtf8()); }
    ~PrivateTemporaryFolder() { restore(m_old); }
    PrivateTemporaryFolder(const PrivateTemporaryFolder &) = delete;
    PrivateTemporaryFolder &operator=(const PrivateTemporaryFolder &) = delete;

    QString path() const { return m_dir.path(); }
    // The temporary files of saves still there.
    QStringList leftovers() const { return QDir(path()).entryList({QStringLiteral("QVRTemp-*")}, QDir::Files); }
    static void restore(const QByteArray &value)
    {
        if (value.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", value);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};
