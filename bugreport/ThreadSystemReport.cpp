#include "bugreport/ThreadSystemReport.h"

#include "bugreport/SystemProfile.h"

void ThreadSystemReport::Run()
{
    RequestGUIUpdate(true);
    if (ObtainProfile)
        SystemProfileResult = BugReporter::GetSystemProfile(true, {ObjectCount, std::nullopt});
}
