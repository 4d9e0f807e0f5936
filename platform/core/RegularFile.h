#pragma once

#include <QByteArray>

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
    Failed,     // it could not be opened or read (errno set)
};

// Reads the file `name` of the open folder whole.
Outcome readAt(int folder, const QByteArray &name, QByteArray *bytes);

// Reads an open file to its end; false (errno set) on a read error.
bool readAll(int fd, QByteArray *bytes);

} // namespace RegularFile
