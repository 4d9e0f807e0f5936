#pragma once

#include <QUrl>

// The one way the program opens a link in the desktop's browser or mail
// program. Only http and https open, and mailto where the caller allows it
// (the URL text field); any other scheme opens nothing and writes a debug
// line. Tests catch what opens with QDesktopServices::setUrlHandler.
namespace UrlOpener {

enum class Mail { Refused, Allowed };

// True when the link was handed to the desktop.
bool Open(const QUrl &url, Mail mail = Mail::Refused);

// True for the schemes Open hands on.
bool IsOpenable(const QUrl &url, Mail mail = Mail::Refused);

} // namespace UrlOpener
