/*
 * Reads typed entries of a plist dictionary for settings controls and writes control states back.
 * Reads go through entry, which treats anything that is not a dictionary as having no keys. Writes
 * only add entries and never remove one.
 */
#include "common/engine/CoreEngine.h"

#include "common/core/CoreFoundationExtension.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

PlistValue entry(const PlistValue &dictionary, const QString &key)
{
    return dictionary.kind() == PlistValue::Kind::Dictionary ? dictionary.value(key) : PlistValue();
}

QString textOf(const PlistValue &value)
{
    return CoreFoundationExtension::ToStringQVR(value, QString(), false, false);
}

void setText(PlistValue &dictionary, const QString &key, const QString &text)
{
    // An empty text is not stored, and an earlier entry under the key is left in place.
    if (!text.isEmpty())
        dictionary.insert(key, PlistValue::fromString(text));
}

} // namespace

namespace CoreEngine {

QString CFGetValueQVR(const PlistValue &dictionary, const QString &key, const QString &defaultText)
{
    const PlistValue value = entry(dictionary, key);
    return value.isNil() ? defaultText : textOf(value);
}

Qt::CheckState CFGetValueQVR(const PlistValue &dictionary, const QString &key)
{
    const PlistValue value = entry(dictionary, key);
    if (value.isNil())
        return Qt::PartiallyChecked;
    return CoreFoundationExtension::ToBooleanQVR(value, QString(), false) ? Qt::Checked : Qt::Unchecked;
}

QStringList CFGetValueArrayQVR(const PlistValue &dictionary, const QString &key)
{
    QStringList texts;
    const PlistValue value = entry(dictionary, key);
    // Any other kind, nil included, gives an empty list.
    if (value.kind() == PlistValue::Kind::Array) {
        // Each element goes through the same text conversion as a single value, so each nested
        // array or dictionary adds an empty text.
        for (const PlistValue &element : value.items())
            texts.append(textOf(element));
    }
    return texts;
}

void CFSetDictValueQVR(PlistValue &dictionary, const QWidget *control, const QString &key)
{
    // A combo box takes text; a popup menu (a combo box without an editor)
    // writes nothing.
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
        if (combo->isEditable())
            setText(dictionary, key, combo->currentText());
    } else if (const auto *field = qobject_cast<const QLineEdit *>(control)) {
        setText(dictionary, key, field->text());
    } else if (const auto *box = qobject_cast<const QCheckBox *>(control)) {
        // An indeterminate box writes nothing, so a key that was read as missing stays missing
        // when the box is saved unchanged.
        if (box->checkState() != Qt::PartiallyChecked)
            dictionary.insert(key, PlistValue::fromBoolean(box->checkState() == Qt::Checked));
    }
}

qint32 Boolean2Integer(bool value)
{
    return value ? 1 : 0;
}

} // namespace CoreEngine
