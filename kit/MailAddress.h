#pragma once

#include <QString>

// A mail address as a link may carry it to the desktop's mail program: one
// address (local part "@" domain, as a mail header writes it) and nothing
// else, no query that fills in a copy, a subject, a body or an attachment.
namespace MailAddress {

// An address holds at most this many characters.
constexpr qsizetype MaximumLength = 254;

// True when text is one address: a local part of letters, digits, dots
// (not first, last or two in a row) and the signs ! $ ' * + - / = ^ _ ` { | } ~,
// "@", and a domain of labels of letters, digits and hyphens parted by dots.
// Characters a link would read as more than the address ("?", "#", "%",
// "&", ",", ";"), space and controls never are.
bool IsOne(QStringView text);

// The mailto: link of an address that IsOne accepts.
QString Link(const QString &address);

// The address a mailto: link names, or a null string when the link is not
// one address alone.
QString OfLink(QStringView link);

} // namespace MailAddress
