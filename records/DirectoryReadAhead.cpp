/*
 * Starts one thread per node path that no read-ahead holds pending, each running
 * DirectoryLoader::readNode into a shared Read. Each Read sits both in its owner's m_reads and in
 * the process-wide s_pending list, which s_pendingMutex guards. take() pulls a Read out of
 * s_pending and wraps it in a function that waits for the run and moves out its result. The
 * destructor drops only its owner's untaken Reads.
 */
#include "records/DirectoryReadAhead.h"

#include "records/DirectoryLoader.h"

#include <QMutex>
#include <QThread>

#include <algorithm>

struct DirectoryReadAhead::Read
{
    QString nodePath;
    std::unique_ptr<QThread> thread;
    qint32 status = -1;
    QByteArray output;

    // Waiting here keeps the thread from writing into a freed Read, so whichever owner drops it
    // last blocks until the run ends.
    ~Read() { thread->wait(); }

    // Waits for the run and hands its result over.
    qint32 result(QByteArray *out)
    {
        thread->wait();
        *out = std::move(output);
        return status;
    }
};

namespace {

QMutex s_pendingMutex;
// The runs started and not yet taken, of every read-ahead alive.
QList<std::shared_ptr<DirectoryReadAhead::Read>> s_pending;

} // namespace

DirectoryReadAhead::DirectoryReadAhead(const QStringList &nodePaths, bool debugging)
{
    const QMutexLocker lock(&s_pendingMutex);
    for (const QString &path : nodePaths) {
        if (std::ranges::any_of(s_pending,
                                [&path](const std::shared_ptr<Read> &read) { return read->nodePath == path; }))
            continue;
        auto read = std::make_shared<Read>();
        read->nodePath = path;
        // A raw pointer, because a shared_ptr captured in the thread's function would keep alive
        // the Read that owns that thread.
        Read *target = read.get();
        read->thread.reset(QThread::create([target, debugging] {
            target->status = DirectoryLoader::readNode(target->nodePath, &target->output, debugging);
        }));
        read->thread->start();
        m_reads.append(read);
        s_pending.append(read);
    }
}

DirectoryReadAhead::~DirectoryReadAhead()
{
    const QMutexLocker lock(&s_pendingMutex);
    s_pending.removeIf([this](const std::shared_ptr<Read> &read) { return m_reads.contains(read); });
}

DirectoryReadAhead::Run DirectoryReadAhead::take(const QString &nodePath)
{
    const QMutexLocker lock(&s_pendingMutex);
    const auto found = std::ranges::find_if(
        s_pending, [&nodePath](const std::shared_ptr<Read> &read) { return read->nodePath == nodePath; });
    if (found == s_pending.end())
        return {};
    std::shared_ptr<Read> read = *found;
    s_pending.erase(found);
    return [read](QByteArray *output) { return read->result(output); };
}
