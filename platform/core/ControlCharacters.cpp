#include "platform/core/ControlCharacters.h"

#include <algorithm>

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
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
    return QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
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
    if (!holds(text))
        return {};
    return QStringLiteral("The %1 \"%2\" holds a control character.").arg(field, escaped(text));
}

QString checkAll(std::initializer_list<std::pair<QString, QString>> fields)
{
    for (const auto &[field, text] : fields) {
        if (QString refusal = check(field, text); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

} // namespace ControlCharacters
