#pragma once

#include <QString>

// A message text as the message box shows it: the header paragraph, and the
// description after the first empty line.
struct MsgBoxText
{
    QString header;
    QString description;

    // With quoteFix every apostrophe becomes a double quote; line ends (CR,
    // LF, CR LF) become "\n"; the text is split at its first empty line
    // (later ones stay in the description). A text without one is all
    // header.
    static MsgBoxText FromText(const QString &text, bool quoteFix);
};
