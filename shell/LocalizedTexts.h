#pragma once

#include <QString>

// The catalogue of the program's named texts: each one is keyed by its
// owner's name, a point and its own name ("wndAbout.kLocal_Version") and
// holds its English default. A window or module reads its texts here, in
// the user's language; the owner of a new text adds its row to the table.
namespace LocalizedTexts {

// The text of the key in the current language; an unknown key gives an
// empty text and a debug-log line.
QString Text(const QString &key);

// The English default of the key; empty for an unknown key.
QString EnglishDefault(const QString &key);

bool Contains(const QString &key);

} // namespace LocalizedTexts
