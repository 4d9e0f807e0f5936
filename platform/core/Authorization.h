#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QProcess;

// The program's stand-in for the Mac's Authorization Services: obtain the
// right to run the privileged helper, keep it by an external form for the
// rest of the run, and execute the helper with a pipe from its standard
// output. One object serves one batch. The back-end is chosen at start
// (create()): direct, polkit, or a test's fake.
class Authorization
{
public:
    // Authorization Services' status codes that the program meets.
    enum Status : qint32 {
        Success = 0,
        InvalidRef = -60002,
        Denied = -60005,
        Canceled = -60006,
        Internal = -60008,
        ToolExecuteFailure = -60031,
    };
    // Authorization Services' flag values.
    enum Flag : quint32 {
        InteractionAllowed = 1u << 0,
        ExtendRights = 1u << 1,
    };

    using Factory = std::function<std::unique_ptr<Authorization>()>;

    // A new object of the chosen back-end: the factory set with setFactory(),
    // else direct when the process runs as root or the system root belongs
    // to the running user, else polkit.
    static std::unique_ptr<Authorization> create();
    // An empty factory restores the automatic choice.
    static void setFactory(Factory factory);

    Authorization();
    virtual ~Authorization();
    Authorization(const Authorization &) = delete;
    Authorization &operator=(const Authorization &) = delete;

    // False when the service cannot be used here.
    virtual bool available() const { return true; }
    bool keepRights() const { return m_keepRights; }
    void setKeepRights(bool keep) { m_keepRights = keep; }

    // A new empty authorization; false when none could be made.
    virtual bool newAuthorization() = 0;
    // Rebuilds the authorization of an earlier externalForm() of this run.
    virtual bool newAuthorizationFromExternalForm(const QString &form) = 0;
    // Authorises a named right on the authorization; see authorized().
    virtual void authorize(const QString &right, quint32 flags) = 0;
    // Asks for an administrator's name and password; see authorized() and
    // lastError() (Canceled when the user cancelled).
    virtual void simpleAuthorize() = 0;

    bool authorized() const { return m_authorized; }
    qint32 lastError() const { return m_lastError; }
    QString externalForm() const { return m_externalForm; }

    // Starts the tool with the rights, its standard output on a pipe and its
    // standard error on the program's own. lastError() is 0 when it started.
    void execute(const QString &tool, const QStringList &arguments);
    // True once the tool has closed its output and everything was read.
    bool eofStream();
    // Up to count bytes of the tool's output; waits until some arrive.
    QByteArray readStream(qint64 count);
    // Waits for the tool's end and gives its status: 0, its exit status, the
    // number of the signal that ended it, or a status of the back-end's own.
    qint32 toolStatus();
    // After toolStatus(): whether a signal ended the tool.
    bool toolEndedBySignal() const { return m_endedBySignal; }

protected:
    // The program and arguments that execute() starts for the tool; nothing
    // refuses the start.
    virtual std::optional<QStringList> commandLine(const QString &tool, const QStringList &arguments) const;
    // lastError() after commandLine() refused the start.
    virtual qint32 refusedStartStatus() const { return ToolExecuteFailure; }
    // The tool's status as the caller sees it; wroteOutput tells whether
    // anything came through the pipe.
    virtual qint32 mapToolStatus(qint32 status, bool wroteOutput) const;

    void setResult(bool authorized, qint32 error);
    void setExternalForm(const QString &form) { m_externalForm = form; }

private:
    bool m_keepRights = false;
    bool m_authorized = false;
    qint32 m_lastError = Success;
    QString m_externalForm;
    std::unique_ptr<QProcess> m_process;
    bool m_wroteOutput = false;
    bool m_endedBySignal = false;
};
