#pragma once

#include "platform/core/PlistValue.h"

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

// Moving values between a settings file's dictionary and the controls of a
// settings pane. A missing key reads as the caller's default text, an
// indeterminate check box or an empty list; only what the user set is saved.
namespace CoreEngine {

// The entry's text ("Yes"/"No" for a Boolean, "" for an array or
// dictionary); the default when the dictionary is nil or lacks the key.
QString CFGetValueQVR(const PlistValue &dictionary, const QString &key, const QString &defaultText);

// The entry as a check-box state: Checked or Unchecked by the Boolean rule;
// PartiallyChecked (indeterminate) when the dictionary is nil or lacks it.
Qt::CheckState CFGetValueQVR(const PlistValue &dictionary, const QString &key);

// The texts of the entry's elements when it is an array; else empty.
QStringList CFGetValueArrayQVR(const PlistValue &dictionary, const QString &key);

// Puts what the control holds under the key: the text of a combo box (an
// editable QComboBox) or line edit unless empty, a check box's Boolean
// unless indeterminate. Other controls, popup menus (QComboBoxes without an
// editor) among them, add nothing.
void CFSetDictValueQVR(PlistValue &dictionary, const QWidget *control, const QString &key);

// 1 for true, 0 for false.
qint32 Boolean2Integer(bool value);

} // namespace CoreEngine
