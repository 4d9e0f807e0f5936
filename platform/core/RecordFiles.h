#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The record files of a node folder of the local directory, named by their
// bytes: "<record name>.plist". A name is never turned into text and back on
// its way to the file system, so that every character of it counts (Qt's own
// file-name decoding takes a first U+FEFF for a byte-order mark and drops
// it, which would give the record "\uFEFFx" the file of "x").
namespace RecordFiles {

struct Item
{
    QByteArray name;      // the file's name, as the folder lists it
    bool regular = false; // false for a link, FIFO, device or socket
};

// Every item of the open folder named like a record file, sorted by its
// bytes; folders are left out, every other kind is listed, so that a link in
// a record's place is refused when read.
QList<Item> list(int folder);

// The file name of a record: its name in UTF-8, U+FEFF and all, and ".plist".
QByteArray fileName(const QString &recordName);

// The record name a file name stands for, read as the directory reads its
// texts (PlistText).
QString recordName(const QByteArray &fileName);

} // namespace RecordFiles
