#pragma once

#include <QDateTime>
#include <QString>

// What the build fixed: the version of the project and the time it was
// built.
namespace BuildInfo {

// "2.0.0".
QString Version();
// When this program was compiled; invalid when the compiler gave none.
QDateTime BuildDate();

} // namespace BuildInfo
