/*
 * Turns a socket error code into the text shown to the user by a linear search of one constant
 * table that pairs each code with a name and an explanation. Rows whose name is null give an empty
 * text for their code, and codes missing from the table get a generic title followed by the
 * number. The table mixes the fixed codes 100 to 108 with system errno constants and
 * SocketErrorCodes values, all compared as plain integers.
 */
#include "common/ErrorCodeHandler.h"
#include "common/net/SocketErrorCodes.h"

#include <cerrno>

namespace {

// One table row. A null name marks a known code that gives an empty message; its explanation is
// then null too and is never read.
struct SocketError
{
    // Either a fixed number or a platform errno value, so the numbers of the later rows depend on
    // the system.
    qint32 code;
    const char *name; // the title without its code
    const char *explanation;
};

// Each explanation's "\n\n" is a blank line of the platform's line ends.
constexpr SocketError kSocketErrors[] = {
    {100, "OpenDriverError",
     "There was an error opening and initializing the socket driver. Either Open Transport (on the Macintosh), or "
     "WinSock (on Windows) is not installed, or the version is too early."},
    {101, nullptr, nullptr},
    // The connection's end before any answer, which the HTTP socket also reports.
    {102, "ConnectionClosedError",
     "The server closed the connection without answering. It may be busy or restarting, or what listens on its "
     "port may not be a web server."},
    {103, "NameResolutionError",
     "Unable to resolve the address that was specified. A prime example of this would be a mistyped IP address, or a "
     "domain name of an unknown or unreachable host. This could be casued by a lack of an Internet connection if "
     "trying to connect to a web site."},
    {104, nullptr, nullptr},
    {105, "AddressInUseError",
     "Cannot use the socket to connect on the port specified, because that port is already in use by another "
     "application."},
    {106, "InvalidStateError", "The socket is not in the proper state to perform the requested option."},
    {107, "InvalidPortError",
     "The port specified for the socket to be used is invalid. This could mean that the port number is less than 0, "
     "or greater than 65,535. It could also mean that you do not have enough privileges to bind to that port. This "
     "happens under Mac OS X and Linux if you are not running as root and try to bind to a port below 1024. You can "
     "only bind to ports less than 1024 if you have root privileges. A normal 'Admin' user does not have root "
     "privileges."},
    {108, "OutOfMemoryError",
     "The application no longer has sufficient memory to use the socket requested.\n\nPlease quit other applications "
     "to free up system memory and then try again."},
    // The codes the HTTP socket ends its own requests with.
    {ECONNREFUSED, "ConnectionRefusedError",
     "The server refused the connection. It may be down, or nothing may be listening on its port."},
    {ETIMEDOUT, "TimeoutError",
     "The server did not answer in time. It may be busy or out of reach, or the network may be slow."},
    {EMSGSIZE, "ReplyTooLargeError", "The server's reply was larger than this program accepts, so it was not read."},
    {ETIME, "DeadlineError",
     "The server's reply did not arrive whole within the time a request may take in all, so the request was given "
     "up. The server or the network may be very slow."},
    {EBUSY, "ReplyFloodError",
     "The server or the proxy kept sending more than this program reads in one go, so the request was given up."},
    {EPROTO, "InvalidReplyError",
     "The server's reply was not a web page the program can read: it was not HTTP, or it contradicted itself. What "
     "answers at that address may not be a web server."},
    {EPERM, "ProxyRefusedError",
     "The proxy server refused to connect to the server. It may ask for a name and password, or may not allow "
     "such connections. Check the proxy settings."},
    {SocketErrorCodes::SecureConnectionFailed, "SecureConnectionError",
     "A secure connection to the server could not be made. What answers at that address may not speak the secure "
     "protocol, or the two sides found no way of securing the connection they both accept."},
    {SocketErrorCodes::UntrustedCertificate, "UntrustedCertificateError",
     "The server's certificate is not one this computer trusts for that server, so nothing was sent to it. The "
     "certificate may have expired, be for another name, or something else may be answering in the server's place."},
};

} // namespace

namespace ErrorCodeHandler {

QString GetSocketErrorMsg(qint32 code)
{
    // The scan stops at the first row with the code, so if a system errno ever equalled one of 100
    // to 108, the earlier row would win.
    for (const SocketError &error : kSocketErrors) {
        if (error.code != code)
            continue;
        // Codes 101 and 104 end here with an empty string rather than the unknown-code text.
        if (!error.name)
            return {};
        // For 106 this gives "InvalidStateError (Code 106)", a blank line, then the explanation.
        // Each chained arg call fills the lowest remaining placeholder in turn.
        return QStringLiteral("%1 (Code %2)\n\n%3")
            .arg(QLatin1String(error.name))
            .arg(code)
            .arg(QLatin1String(error.explanation));
    }
    // Code 999 gives "Unknown Socket Error", a blank line and "Code: 999".
    return QStringLiteral("Unknown Socket Error\n\nCode: ") + QString::number(code);
}

} // namespace ErrorCodeHandler
