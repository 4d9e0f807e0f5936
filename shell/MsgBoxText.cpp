/*
 * Prepares a message text for the message box and splits it into header and description.
 */
#include "shell/MsgBoxText.h"

MsgBoxText MsgBoxText::FromText(const QString &text, bool quoteFix)
{
    QString prepared = text;
    if (quoteFix)
        prepared.replace(QLatin1Char('\''), QLatin1Char('"'));
    // CR LF is collapsed first; in the other order, "a\r\nb" would become "a\n\nb" and gain a
    // false empty line.
    prepared.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    prepared.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QLatin1String separator("\n\n");
    const qsizetype at = prepared.indexOf(separator);
    if (at < 0)
        return {prepared, QString()};
    return {prepared.left(at), prepared.mid(at + separator.size())};
}
