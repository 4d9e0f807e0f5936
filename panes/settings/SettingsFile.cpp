#include "panes/settings/SettingsFile.h"

#include "common/core/UserMessages.h"
#include "common/files/FolderItemTextFiles.h"
#include "platform/core/SystemRoot.h"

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

QString escaped(QChar c)
{
    for (const Escape &escape : Escapes) {
        if (c.unicode() == escape.character)
            return QLatin1String(escape.text);
    }
    return QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
}

} // namespace

namespace SettingsFile {

PlistValue ReadDictionary(const QString &macPath)
{
    const FolderItem file(SystemRoot::path(macPath));
    if (file.isNull() || !file.exists())
        return {};
    EncodedText content;
    if (!FolderItemExtension::ReadContentsSmartQVR(file, content, std::nullopt, true, false, false))
        return {};
    QString error;
    const PlistValue settings = PlistValue::parse(content.bytes, &error);
    if (settings.kind() == PlistValue::Kind::Dictionary)
        return settings;
    QString description = QStringLiteral("\"%1\" is not a property list with a dictionary at its root.").arg(macPath);
    if (!error.isEmpty())
        description += QStringLiteral("\n\n") + error;
    UserMessages::ShowMessage(QStringLiteral("The settings file could not be read."), description);
    return {};
}

QString CheckText(const QString &field, const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return {};
    return QStringLiteral("The %1 \"%2\" holds a control character.").arg(field, Visible(text));
}

QString CheckTexts(std::initializer_list<std::pair<QString, QString>> fields)
{
    for (const auto &[field, text] : fields) {
        if (QString refusal = CheckText(field, text); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

QString Visible(const QString &text)
{
    QString shown;
    for (const QChar c : text)
        shown += isControl(c) ? escaped(c) : QString(c);
    return shown;
}

} // namespace SettingsFile
