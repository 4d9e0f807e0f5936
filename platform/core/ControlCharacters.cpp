/*
 * Finds control characters and line or paragraph separators in text, writes them as escapes, and
 * builds the refusal line that names a field. holds() and escaped() share isControl(). The check
 * functions return an empty string when nothing is refused, so a caller tests isEmpty().
 */
#include "platform/core/ControlCharacters.h"

#include <algorithm>

namespace {

// The C0 and C1 controls (NEL, U+0085, among them), and the line and
// paragraph separators (U+2028, U+2029), which a reader of Unicode text
// takes for line ends as well.
bool isControl(QChar c)
{
    // A category test covers U+0000–U+001F, U+007F–U+009F and both separators.
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

struct Escape
{
    char16_t character;
    const char *text;
};

constexpr Escape Escapes[] = {{u'\n', "\\n"}, {u'\r', "\\r"}, {u'\t', "\\t"}};

QString escape(QChar c)
{
    for (const Escape &escape : Escapes) {
        if (c.unicode() == escape.character)
            return QLatin1String(escape.text);
    }
    if (c.unicode() > 0xff)
        return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
}

QString refusal(const QString &field, const QString &text)
{
    // The value is escaped before it goes between the quotes, so the refusal line stays one line.
    return QStringLiteral("The %1 \"%2\" holds a control character.").arg(field, ControlCharacters::escaped(text));
}

} // namespace

namespace ControlCharacters {

bool holds(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isControl);
}

QString escaped(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text)
        shown += isControl(c) ? escape(c) : QString(c);
    return shown;
}

QString check(const QString &field, const QString &text)
{
    return holds(text) ? refusal(field, text) : QString();
}

QString checkAll(std::initializer_list<std::pair<QString, QString>> fields)
{
    for (const auto &[field, text] : fields) {
        // Stops at the first field that fails; later fields are not checked.
        if (QString line = check(field, text); !line.isEmpty())
            return line;
    }
    return {};
}

QString checkEntered(std::initializer_list<Entry> fields)
{
    for (const Entry &entry : fields) {
        // Tests the entered text but quotes the written one, so the message shows what the record
        // would hold.
        if (holds(entry.entered))
            return refusal(entry.field, entry.written);
    }
    return {};
}

} // namespace ControlCharacters
