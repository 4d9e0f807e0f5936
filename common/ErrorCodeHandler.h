#pragma once

#include <QString>

// Texts for error codes.
namespace ErrorCodeHandler {

// A socket error code as a title ("<name> (Code <code>)"), a blank line and
// an explanation; "" for 101, 102 and 104, "Unknown Socket Error" with the
// code for codes it does not name. Besides the framework's codes 100-108 it
// names those the HTTP socket ends its requests with: a refused connection,
// a time-out, a reply too large, the deadline, a reply that floods, one
// that is not HTTP, a proxy that refused the tunnel, a failed secure
// connection and an untrusted certificate.
QString GetSocketErrorMsg(qint32 code);

} // namespace ErrorCodeHandler
