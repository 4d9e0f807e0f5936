/*
 * Checks addresses character by character against ASCII sets. IsOne splits the text at the first
 * at sign, and OfLink strips the mailto scheme before calling IsOne.
 */
#include "kit/MailAddress.h"

#include <algorithm>

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// Dot-separated words, none empty, each of characters allowed.
template <typename Allowed> bool isDottedWords(QStringView text, Allowed &&allowed)
{
    // Rejects empty text and empty words, which means a leading or trailing dot or two dots
    // together, as in a..b.
    if (text.isEmpty() || text.front() == QLatin1Char('.') || text.back() == QLatin1Char('.') ||
        text.contains(QLatin1String("..")))
        return false;
    return std::all_of(text.begin(), text.end(), [&allowed](QChar c) { return c == QLatin1Char('.') || allowed(c); });
}

bool isLocalPart(QStringView text)
{
    const QLatin1String signs("!$'*+-/=^_`{|}~");
    return isDottedWords(text, [&signs](QChar c) { return isAsciiLetterOrDigit(c) || signs.contains(c); });
}

bool isDomain(QStringView text)
{
    return isDottedWords(text, [](QChar c) { return isAsciiLetterOrDigit(c) || c == QLatin1Char('-'); });
}

const QLatin1String Scheme("mailto:");

} // namespace

namespace MailAddress {

bool IsOne(QStringView text)
{
    // A second at sign lands in the domain and fails there, because isDomain allows none; an at
    // sign at position 0 means an empty local part.
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    return text.size() <= MaximumLength && at > 0 && isLocalPart(text.first(at)) && isDomain(text.sliced(at + 1));
}

QString Link(const QString &address)
{
    return Scheme + address;
}

QString OfLink(QStringView link)
{
    if (!link.startsWith(Scheme, Qt::CaseInsensitive) || !IsOne(link.sliced(Scheme.size())))
        return QString();
    return link.sliced(Scheme.size()).toString();
}

} // namespace MailAddress
