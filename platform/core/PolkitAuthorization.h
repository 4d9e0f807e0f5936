#pragma once

#include "platform/core/DirectAuthorization.h"

// The back-end for an ordinary user: the helper runs through pkexec under the
// polkit action that names exactly the bundle's installed fl_task
// (auth_admin_keep), so the password dialog comes when the helper starts.
// Authorising in-process therefore succeeds as in the direct back-end, and
// pkexec's own failures (126 dismissed, 127 not authorised) become Canceled
// and Denied when the helper wrote nothing. Only the bundle's helper runs.
class PolkitAuthorization : public DirectAuthorization
{
public:
    bool available() const override;

protected:
    std::optional<QStringList> commandLine(const QString &tool, const QStringList &arguments) const override;
    qint32 mapToolStatus(qint32 status, bool wroteOutput) const override;
};
