#pragma once

#include "platform/core/ToolProcess.h"

#include <QString>
#include <QStringList>

// Runs one tool as the current user and collects both of its streams
// without holding other threads: called from a worker thread it blocks only
// that thread, and both pipes are drained while the tool runs.
class NSTaskQVR
{
public:
    // Runs the tool, sets result to the output text, and returns ErrorCode:
    // 0, the tool's status, or -1 when it was not found or could not start.
    // The limits end a tool that runs too long or is no longer wanted.
    static qint32 Run(const QString &path, const QStringList &arguments, QString &result, bool convert,
                      const ToolProcess::Limits &limits = {});

    // Runs the tool and leaves Result, ErrorCode and HadError set.
    void Run(const QString &path, const QStringList &arguments, bool convert, const ToolProcess::Limits &limits = {});

    // The standard output, or the error output when the status is not 0 and
    // the standard output is empty; the reason when the tool did not run.
    QString Result;
    // True when the tool was missing or could not be started.
    bool HadError = false;
    // The tool's termination status, or -1 after an error.
    qint32 ErrorCode = 0;
};
