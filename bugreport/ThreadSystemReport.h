#pragma once

#include "common/ThreadQVR.h"

#include <QString>

// The report form's worker: after one forced screen update it builds the
// detailed system report, when asked to.
class ThreadSystemReport : public ThreadQVR
{
    Q_OBJECT
public:
    using ThreadQVR::ThreadQVR;
    ~ThreadSystemReport() override;

    // Set by the form before the thread starts.
    bool ObtainProfile = false;
    // The program's widgets, counted on the main thread for the report.
    qint32 ObjectCount = 0;
    // The detailed system report; empty until made, or when not asked for.
    QString SystemProfileResult;

protected:
    void Run() override;
};
