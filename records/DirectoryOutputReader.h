#pragma once

#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace DirectoryLoader {
class RecordSink;
}

// Reads dscl's -readall output straight into a record sink, without building
// a property-list tree first. It knows the shape dscl writes: an XML
// property list whose root array holds dictionaries from keys to arrays of
// strings. Anything else (other value kinds, comments, character data
// sections, other entities, a NUL, bytes that are not UTF-8, a key given
// twice in a record) makes it give up, so that the caller reads the output
// with the full property-list parser instead, as libplist reads it. A text
// holding a CR is read as any other: the record keeps it as printed, its
// field takes it with its line ends as LF.
namespace DirectoryOutputReader {

// An attribute with several values: its key and values.
using MultiValued = std::function<void(const QString &key, const QStringList &values)>;

// Hands each record dictionary to sink, each attribute with at least one
// value through RecordSink::setTexts (as printed and as shown), its text through
// RecordSink::addRecordText, and each attribute with several values whose
// key is not among expectedLists to multiValued, when it is
// set. False when the output is not of that shape; the sink may then hold
// part of the records.
bool read(QByteArrayView xml, DirectoryLoader::RecordSink &sink, const QByteArrayList &expectedLists,
          const MultiValued &multiValued);

} // namespace DirectoryOutputReader
