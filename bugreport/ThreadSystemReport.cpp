/*
 * Requests a GUI update first, then builds the detailed report from the form's main-thread widget
 * count.
 */
#include "bugreport/ThreadSystemReport.h"

#include "bugreport/SystemProfile.h"

ThreadSystemReport::~ThreadSystemReport()
{
    StopAndWait();
}

void ThreadSystemReport::Run()
{
    RequestGUIUpdate(true);
    if (ObtainProfile)
        SystemProfileResult = BugReporter::GetSystemProfile(true, {ObjectCount, std::nullopt});
}
