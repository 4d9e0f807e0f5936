#pragma once

#include "common/HTTPSocketQVR.h"

// The web-notice poll's socket: one notice request at a time. Reading the
// notice and showing it come with the reply side of the poll.
class VorlekWebNotices : public HTTPSocketQVR
{
    Q_OBJECT
public:
    using HTTPSocketQVR::HTTPSocketQVR;
};
