#include "common/ErrorCodeHandler.h"

namespace {

struct SocketError
{
    qint32 code;
    const char *title;
    const char *explanation;
};

// Each explanation's "\n\n" is a blank line of the platform's line ends.
constexpr SocketError kSocketErrors[] = {
    {100, "OpenDriverError (Code 100)",
     "There was an error opening and initializing the socket driver. Either Open Transport (on the Macintosh), or "
     "WinSock (on Windows) is not installed, or the version is too early."},
    {101, nullptr, nullptr},
    {102, nullptr, nullptr},
    {103, "NameResolutionError (Code 103)",
     "Unable to resolve the address that was specified. A prime example of this would be a mistyped IP address, or a "
     "domain name of an unknown or unreachable host. This could be casued by a lack of an Internet connection if "
     "trying to connect to a web site."},
    {104, nullptr, nullptr},
    {105, "AddressInUseError (Code 105)",
     "Cannot use the socket to connect on the port specified, because that port is already in use by another "
     "application."},
    {106, "InvalidStateError (Code 106)", "The socket is not in the proper state to perform the requested option."},
    {107, "InvalidPortError (Code 107)",
     "The port specified for the socket to be used is invalid. This could mean that the port number is less than 0, "
     "or greater than 65,535. It could also mean that you do not have enough privileges to bind to that port. This "
     "happens under Mac OS X and Linux if you are not running as root and try to bind to a port below 1024. You can "
     "only bind to ports less than 1024 if you have root privileges. A normal 'Admin' user does not have root "
     "privileges."},
    {108, "OutOfMemoryError (Code 108)",
     "The application no longer has sufficient memory to use the socket requested.\n\nPlease quit other applications "
     "to free up system memory and then try again."},
};

} // namespace

namespace ErrorCodeHandler {

QString GetSocketErrorMsg(qint32 code)
{
    for (const SocketError &error : kSocketErrors) {
        if (error.code != code)
            continue;
        if (!error.title)
            return {};
        return QString::fromLatin1(error.title) + QStringLiteral("\n\n") + QString::fromLatin1(error.explanation);
    }
    return QStringLiteral("Unknown Socket Error\n\nCode: ") + QString::number(code);
}

} // namespace ErrorCodeHandler
