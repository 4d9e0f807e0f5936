#pragma once

#include <QString>
#include <QStringList>

// Texts with numbered placeholders ("^0", "^1", ...) and the lookup of a
// named text in the user's language.
namespace GlobalLocalization {

// The text with its placeholders filled pass by pass: pass i replaces every
// "^i" of the current text by args[i]; a later pass also fills what an
// earlier argument brought in, an earlier one never. A placeholder without
// an argument stays as typed; "^10" is "^1" followed by "0".
QString LocalizeQVR(const QString &text, const QStringList &args);

template <typename... Args> QString LocalizeQVR(const QString &text, const Args &...args)
{
    return LocalizeQVR(text, QStringList{QString(args)...});
}

// The translation of the text named key (an "Owner.Name" key) in the given
// language, an empty language meaning the user's current one; the English
// default when there is none. Translations come from the translators
// installed in the application, under the context "Ferrolin" and the key as
// source text; a language other than the current one has none.
QString Lookup(const QString &key, const QString &englishDefault, const QString &language = QString());

} // namespace GlobalLocalization
