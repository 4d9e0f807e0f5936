#pragma once

#include <QUrl>

// The one way the program opens a link in the desktop's browser or mail
// program. Only http and https open, and mailto where the caller allows it
// (the URL text field, the web notice window): a mail link opens as the link
// of its one address alone (MailAddress), rebuilt from that address, so that
// no query (a copy, a subject, a body, an attachment) reaches the mail
// program, and a mail link that names anything but one address opens
// nothing. Any other link opens nothing and writes a debug line. Tests catch
// what opens with QDesktopServices::setUrlHandler.
namespace UrlOpener {

enum class Mail { Refused, Allowed };

// True when the link was handed to the desktop.
bool Open(const QUrl &url, Mail mail = Mail::Refused);

// True for the links Open hands on.
bool IsOpenable(const QUrl &url, Mail mail = Mail::Refused);

} // namespace UrlOpener
