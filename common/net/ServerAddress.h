#pragma once

#include <QString>

// Where the maker's web server is.
namespace ServerAddress {

// The server's base URL, without a trailing "/": the environment variable
// FERROLIN_SERVER_URL when set, else the build setting of the same name.
// Request paths ("/versions.php") are appended to it.
QString BaseURL();

} // namespace ServerAddress
