#pragma once

#include <QSslCertificate>
#include <QSslKey>

// A certificate for 127.0.0.1 (its common name and its subjectAltName IP
// address) signed by its own key, made afresh: no system trusts it. The key
// is a P-256 one unless an RSA key of 2048 bits is asked for (as cipher
// suites with RSA authentication need).
struct SelfSignedCertificate
{
    enum class Key { P256, Rsa2048 };

    explicit SelfSignedCertificate(Key kind = Key::P256);

    QSslCertificate certificate;
    QSslKey key;
};
