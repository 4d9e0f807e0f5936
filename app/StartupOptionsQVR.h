#pragma once

// What this program's start-up does: each option set at construction to
// its default.
struct StartupOptionsQVR
{
    bool FirstTimeSetupAllowed = true;
    bool QuickTimeRequired = false;
    bool HasOnlineHelp = true;
    bool UpdateCheckingAllowed = true;
    bool WebNoticeCheckingAllowed = true;
    bool CheckInventory = true;
};
