/*
 * Picks an authorization back-end and runs the helper tool as a child process whose standard
 * output the caller reads through a pipe. create() uses a factory set by setFactory() if there is
 * one; otherwise it decides once per process between the direct and polkit back-ends. execute()
 * gets the real command from the subclass hook commandLine() and starts it with standard input
 * from the null device and standard error forwarded. It keeps the QProcess, which eofStream() and
 * readStream() block on. toolStatus() waits for the end and passes the status through
 * mapToolStatus().
 */
#include "platform/core/Authorization.h"

#include "platform/core/DirectAuthorization.h"
#include "platform/core/FolderItem.h"
#include "platform/core/PolkitAuthorization.h"
#include "platform/core/SystemRoot.h"

#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace {

Authorization::Factory &explicitFactory()
{
    // Empty until setFactory() stores one; create() tests it on every call, so a test can swap it
    // between objects.
    static Authorization::Factory factory;
    return factory;
}

// Direct when this process already has every right it needs on the system
// root: it runs as root, or the root is its own (or not made yet).
bool needsNoElevation()
{
    if (::geteuid() == 0)
        return true;
    const FolderItem root(SystemRoot::root());
    return !root.exists() || root.ownerId() == ::geteuid();
}

} // namespace

std::unique_ptr<Authorization> Authorization::create()
{
    if (explicitFactory())
        return explicitFactory()();
    // Computed on the first create() without a factory and kept for the rest of the process, so a
    // later change of the root's owner does not switch the back-end.
    static const bool direct = needsNoElevation();
    if (direct)
        return std::make_unique<DirectAuthorization>();
    return std::make_unique<PolkitAuthorization>();
}

void Authorization::setFactory(Factory factory)
{
    explicitFactory() = std::move(factory);
}

Authorization::Authorization() = default;

Authorization::~Authorization()
{
    // A tool still running is waited for without a time limit before its QProcess goes away.
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->waitForFinished(-1);
}

void Authorization::setResult(bool authorized, qint32 error)
{
    m_authorized = authorized;
    m_lastError = error;
}

std::optional<QStringList> Authorization::commandLine(const QString &tool, const QStringList &arguments) const
{
    return QStringList{tool} + arguments;
}

qint32 Authorization::mapToolStatus(qint32 status, bool) const
{
    return status;
}

void Authorization::execute(const QString &tool, const QStringList &arguments)
{
    // The previous process is dropped first, so eofStream() and toolStatus() report on this call
    // alone, even when the start below fails.
    m_process.reset();
    m_wroteOutput = false;
    m_endedBySignal = false;
    if (!m_authorized) {
        m_lastError = InvalidRef;
        return;
    }
    const std::optional<QStringList> command = commandLine(tool, arguments);
    if (!command) {
        m_lastError = refusedStartStatus();
        return;
    }
    auto process = std::make_unique<QProcess>();
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(command->first(), command->mid(1), QIODevice::ReadOnly);
    if (!process->waitForStarted(-1)) {
        m_lastError = ToolExecuteFailure;
        return;
    }
    m_process = std::move(process);
    m_lastError = Success;
}

bool Authorization::eofStream()
{
    if (!m_process)
        return true;
    if (m_process->bytesAvailable() == 0 && m_process->state() != QProcess::NotRunning)
        m_process->waitForReadyRead(-1);
    return m_process->bytesAvailable() == 0 && m_process->state() == QProcess::NotRunning;
}

QByteArray Authorization::readStream(qint64 count)
{
    if (!m_process)
        return {};
    if (m_process->bytesAvailable() == 0 && m_process->state() != QProcess::NotRunning)
        m_process->waitForReadyRead(-1);
    const QByteArray chunk = m_process->read(count);
    // Kept across reads so mapToolStatus() can tell a tool that printed something from one that
    // printed nothing.
    m_wroteOutput = m_wroteOutput || !chunk.isEmpty();
    return chunk;
}

qint32 Authorization::toolStatus()
{
    // Without a started process this is the error execute() recorded, such as InvalidRef when not
    // authorized.
    if (!m_process)
        return m_lastError;
    m_process->waitForFinished(-1);
    qint32 status = m_process->exitCode();
    m_endedBySignal = m_process->exitStatus() == QProcess::CrashExit;
    // A crash exit whose exit code reads 0 would pass as success, so it becomes -1.
    if (m_endedBySignal && status == 0)
        status = -1;
    return mapToolStatus(status, m_wroteOutput);
}
