/*
 * Holds the out-of-line steps of the plain-form cursor: the fixed prolog and epilog spellings,
 * reading character data up to the next tag, and decoding entities. text() leaves the cursor on
 * the next "<", and decode() converts text without "&" directly through PlistText. Text with "&"
 * goes through decodeEntities, which rebuilds the UTF-8 bytes and converts them once at the end.
 */
#include "platform/core/PlainXmlCursor.h"

#include "platform/core/PlistText.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// Appends the bytes for one entity name, the part between "&" and ";". The five named entities
// match exactly, and anything else must be a numeric reference. For example, "#65" and "#x41" both
// append "A".
bool appendEntity(QByteArrayView name, QByteArray *bytes)
{
    static constexpr std::pair<const char *, char> named[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''},
    };
    for (const auto &[entity, character] : named) {
        if (name == QByteArrayView(entity)) {
            bytes->append(character);
            return true;
        }
    }
    // libplist refuses a character reference of more than eight characters
    // between "&" and ";", leading zeros included.
    constexpr qsizetype longestReference = 8;
    // The name counts the "#", so "#x10FFFF" (8) passes and "#x0010FFFF" (10) is refused.
    if (!name.startsWith('#') || name.size() < 2 || name.size() > longestReference)
        return false;
    // Only a lowercase "x" marks hexadecimal; in "#X41" the "X" fails the digit test and the whole
    // reference is refused.
    const bool hex = name.at(1) == 'x';
    const QByteArrayView digits = name.sliced(hex ? 2 : 1);
    const auto isDigit = [hex](char c) { return std::isdigit(uchar(c)) || (hex && std::isxdigit(uchar(c))); };
    // An empty digit run such as "#x" is refused. So is any sign or space that toUInt might
    // otherwise accept.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return false;
    bool ok = false;
    const uint code = digits.toByteArray().toUInt(&ok, hex ? 16 : 10);
    // NUL, code points past U+10FFFF and surrogates are refused, the same set the header lists for
    // decode().
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    // As UTF-8, as libplist holds it; no conversion that reads byte-order marks.
    bytes->append(QStringView(QChar::fromUcs4(code)).toUtf8());
    return true;
}

// Copies raw bytes and decoded references into one buffer and converts it once, so a leading
// U+FEFF is kept. The buffer never outgrows raw, because every entity is longer than its UTF-8. A
// "&" with no later ";" fails, and so does a name running to the first ";" that is not an entity:
// "&amp b;" gives the name "amp b", which is refused.
bool decodeEntities(QByteArrayView raw, QString *out)
{
    QByteArray bytes;
    bytes.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        const qsizetype amp = raw.indexOf('&', i);
        if (amp < 0) {
            bytes.append(raw.sliced(i));
            break;
        }
        bytes.append(raw.sliced(i, amp - i));
        const qsizetype semicolon = raw.indexOf(';', amp);
        if (semicolon < 0)
            return false;
        const QByteArrayView name = raw.sliced(amp + 1, semicolon - amp - 1);
        if (!appendEntity(name, &bytes))
            return false;
        i = semicolon + 1;
    }
    *out = PlistText::fromUtf8(bytes);
    return true;
}

} // namespace

// Only these exact spellings are accepted, declaration first and document type second, each
// optional. Any other declaration leaves the cursor on it, so the plist tag test then fails.
bool PlainXmlCursor::takeProlog()
{
    skipSpace();
    if (take("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") || take("<?xml version=\"1.0\"?>"))
        skipSpace();
    if (take("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">") ||
        take("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"))
        skipSpace();
    if (!take("<plist version=\"1.0\">") && !take("<plist>"))
        return false;
    skipSpace();
    return true;
}

// Fails when anything but space follows the closing tag.
bool PlainXmlCursor::takeEpilog()
{
    skipSpace();
    if (!take("</plist>"))
        return false;
    skipSpace();
    return atEnd();
}

// *carriageReturn is only ever set, never cleared, so the caller starts it false and can gather it
// over several texts. A CR given only as "a&#13;b" is caught by the second test.
bool PlainXmlCursor::text(QString *out, bool *carriageReturn)
{
    QByteArrayView raw;
    if (!rawText(&raw) || !decode(raw, out))
        return false;
    if (raw.contains('\r') || (raw.contains('&') && out->contains(u'\r')))
        *carriageReturn = true;
    return true;
}

// Fails when no "<" remains. Otherwise the cursor stops on the "<", and text that is directly
// followed by a tag yields an empty view.
bool PlainXmlCursor::rawText(QByteArrayView *out)
{
    const char *lt = static_cast<const char *>(std::memchr(m_at, '<', size_t(m_end - m_at)));
    if (!lt)
        return false;
    *out = QByteArrayView(m_at, lt - m_at);
    m_at = lt;
    return true;
}

// Text without "&" needs no decoding, so it skips building a copy of its bytes.
bool PlainXmlCursor::decode(QByteArrayView raw, QString *out)
{
    if (!raw.contains('&')) {
        *out = PlistText::fromUtf8(raw);
        return true;
    }
    return decodeEntities(raw, out);
}
