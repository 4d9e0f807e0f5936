#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Reads several directory nodes at once while it lives: one dscl run per
// node, each on a thread of its own. The next load of one of those nodes
// takes that run's status and output instead of running dscl after the
// others, so a pane that loads users, groups and share points waits for the
// slowest run rather than for all three in turn. A node another read-ahead
// already reads, not yet taken, is not read twice. Runs not taken are waited
// for and dropped when the object goes; nothing outlives it.
class DirectoryReadAhead
{
public:
    // debugging: the debugging switch, read by the caller on the main thread.
    DirectoryReadAhead(const QStringList &nodePaths, bool debugging);
    ~DirectoryReadAhead();
    DirectoryReadAhead(const DirectoryReadAhead &) = delete;
    DirectoryReadAhead &operator=(const DirectoryReadAhead &) = delete;

    // The run started for that node and not yet taken, handed over once:
    // called, it waits for the run's end and gives its status and output. An
    // empty function when no read-ahead holds the node.
    using Run = std::function<qint32(QByteArray *output)>;
    static Run take(const QString &nodePath);

    // One node's run.
    struct Read;

private:
    QList<std::shared_ptr<Read>> m_reads;
};
