#pragma once

#include <QByteArray>

#include <limits>

// Reading a file that must be an ordinary file: it is opened in its folder
// without following a symbolic link and without blocking, so that a FIFO or
// a device named like it never holds the reader, and read only when it is a
// regular file.
namespace RegularFile {

enum class Outcome {
    Read,       // *bytes holds the whole file
    Missing,    // no such file (errno set)
    Link,       // a symbolic link, not followed
    NotRegular, // a FIFO, device, socket or folder
    TooLarge,   // more than the bound; not read past it (errno EFBIG)
    Failed,     // it could not be opened or read (errno set)
};

constexpr qint64 Unbounded = std::numeric_limits<qint64>::max();

// Reads the file `name` of the open folder whole, when it holds at most
// maximumSize bytes.
Outcome readAt(int folder, const QByteArray &name, QByteArray *bytes, qint64 maximumSize = Unbounded);

// Reads an open file to its end, or until it has given more than
// maximumSize bytes; false (errno set) on a read error.
bool readAll(int fd, QByteArray *bytes, qint64 maximumSize = Unbounded);

} // namespace RegularFile
