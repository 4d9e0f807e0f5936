#pragma once

#include "platform/core/Authorization.h"

// The back-end for a process that already has the rights it needs (it runs
// as root, or the system root is its own): authorising always succeeds
// without a dialog, and the tool runs as the same user with the inherited
// environment. External forms are tokens issued by this process; only those
// rebuild an authorization.
class DirectAuthorization : public Authorization
{
public:
    bool newAuthorization() override;
    bool newAuthorizationFromExternalForm(const QString &form) override;
    void authorize(const QString &right, quint32 flags) override;
    void simpleAuthorize() override;

protected:
    bool hasReference() const { return m_hasReference; }

private:
    bool m_hasReference = false;
};
