#pragma once

#include <QtGlobal>

// The codes of the HTTP socket's failures that are neither the framework's
// nor the system's: 1000 plus libcurl's number of the failure that stands
// for each kind.
namespace SocketErrorCodes {

// The secure (TLS) connection could not be made.
constexpr qint32 SecureConnectionFailed = 1035;
// The server's certificate is not one the system trusts for its name.
constexpr qint32 UntrustedCertificate = 1060;

} // namespace SocketErrorCodes
