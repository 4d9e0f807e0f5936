#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

// Swaps a folder for a symbolic link to another folder and back, over and
// over, until stopped: the race the privileged tools must not lose.
class FolderSwapper
{
public:
    FolderSwapper(const QString &folder, const QString &elsewhere)
        : m_folder(QFile::encodeName(folder)), m_kept(QFile::encodeName(folder + ".kept")),
          m_elsewhere(QFile::encodeName(elsewhere)), m_thread([this] { run(); })
    {
    }
    ~FolderSwapper()
    {
        m_stop = true;
        m_thread.join();
        ::unlink(m_folder.constData());
        ::rename(m_kept.constData(), m_folder.constData());
    }

    // How many times the folder was a link so far.
    int swaps() const { return m_swaps; }

private:
    void run()
    {
        while (!m_stop) {
            if (::rename(m_folder.constData(), m_kept.constData()) != 0)
                continue;
            if (::symlink(m_elsewhere.constData(), m_folder.constData()) == 0)
                ++m_swaps;
            std::this_thread::yield();
            ::unlink(m_folder.constData());
            ::rename(m_kept.constData(), m_folder.constData());
        }
    }

    QByteArray m_folder, m_kept, m_elsewhere;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swaps{0};
    std::thread m_thread;
};
