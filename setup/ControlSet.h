#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// Members of a label set (several labels under one name, told apart by an
// index) are named "<set>(<index>)" in a layout table.
namespace ControlSet {

inline QString MemberName(const char *set, qint32 index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(set)).arg(index);
}

// The member of the set in the window; nullptr when there is none.
inline QLabel *Member(const QWidget *window, const char *set, qint32 index)
{
    return window->findChild<QLabel *>(MemberName(set, index));
}

} // namespace ControlSet
