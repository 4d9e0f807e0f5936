#pragma once

#include "common/HTTPSocketQVR.h"

// The built-in update check's socket: one version request at a time. The
// reading of the version document and the Software Update panes' restore
// come with the reply side of the check.
class VorlekUpdates : public HTTPSocketQVR
{
    Q_OBJECT
public:
    using HTTPSocketQVR::HTTPSocketQVR;

    // Set before each request: the user asked for this check, so the reply
    // reports every outcome.
    bool showAllNotices = false;
};
