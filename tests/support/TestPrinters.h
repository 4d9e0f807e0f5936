#pragma once

#include "platform/core/FolderItem.h"

#include <QString>

#include <ostream>

// Lets GoogleTest show texts and items in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const FolderItem &item, std::ostream *out)
{
    *out << (item.isNull() ? std::string("(no item)") : item.path().toStdString());
}
