#pragma once

#include <QByteArray>

// A finite-field Diffie-Hellman group of 10,000 bits (X9.42 parameters in
// PEM, made with `openssl dhparam -dsaparam 10000`): the largest a TLS client
// of OpenSSL accepts, so each handshake with it costs the client seconds of
// processor time.
namespace LargeDHGroup {

QByteArray pem();

} // namespace LargeDHGroup
