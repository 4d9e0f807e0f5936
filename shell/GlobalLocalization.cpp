/*
 * Fills numbered placeholders and looks up translations through the application's installed
 * translators.
 */
#include "shell/GlobalLocalization.h"

#include <QCoreApplication>
#include <QLocale>

namespace GlobalLocalization {

QString LocalizeQVR(const QString &text, const QStringList &args)
{
    QString result = text;
    // With no args the loop never runs and the text comes back unchanged.
    for (qsizetype i = 0; i <= args.size() - 1; ++i)
        result.replace(QLatin1Char('^') + QString::number(i), args.at(i));
    return result;
}

QString Lookup(const QString &key, const QString &englishDefault, const QString &language)
{
    if (!language.isEmpty() && QLocale(language).name() != QLocale().name())
        return englishDefault;
    const QByteArray source = key.toUtf8();
    const QString translated = QCoreApplication::translate("Ferrolin", source.constData());
    // translate returns the key itself when no translation exists, and that selects the English
    // default.
    return translated == key ? englishDefault : translated;
}

} // namespace GlobalLocalization
