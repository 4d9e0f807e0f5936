#pragma once

#include <QByteArrayView>
#include <QString>

// The one way texts of property lists and of the directory's output become
// Unicode: every character kept as libplist keeps its bytes. A U+FEFF is a
// character like any other, first in a key or text as anywhere else; Qt's
// own conversion from UTF-8 would take a first one for a byte-order mark and
// drop it. Bytes that are not UTF-8 read as Qt reads them.
namespace PlistText {

QString fromUtf8(QByteArrayView bytes);

} // namespace PlistText
