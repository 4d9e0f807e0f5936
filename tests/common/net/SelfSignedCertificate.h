#pragma once

#include <QSslCertificate>
#include <QSslKey>

// A certificate for 127.0.0.1 signed by its own key, made afresh: no system
// trusts it.
struct SelfSignedCertificate
{
    SelfSignedCertificate();

    QSslCertificate certificate;
    QSslKey key;
};
