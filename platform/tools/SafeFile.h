#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/stat.h>

// File access of the tools that run with administrator rights: nothing here
// follows a symbolic link in the last component of a path, and a file is
// replaced only by renaming a complete new copy over it. Every path is
// opened one component after the other from the system root's folder (or
// "/" outside it) without following a link in any component.
namespace SafeFile {

// A descriptor, closed with the object.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    void reset(int fd);
    int release();

private:
    int m_fd;
};

bool isAbsolute(const QByteArray &path);

// Opens the folder that holds the last component of an absolute path, for
// reading, and gives that component in *name. The walk starts at the system
// root's folder when the path lies in it, else at "/", and opens one
// component after the other without following a symbolic link in any of
// them; ".." is refused, so a path in the system root never leaves it.
// Returns the descriptor, or -1 with a message.
int openParent(const QByteArray &path, QByteArray *name, QString *error);

// Opens the path itself (O_PATH) through openParent(), not following a link
// in any component, and fills in what it is. Returns the descriptor, or -1
// with a message; a symbolic link is refused.
int openItem(const QByteArray &path, struct stat *info, QString *error);

// The path through which a descriptor of openItem() can be changed by
// chmod(2) or chown(2) without another look-up of its name.
QByteArray descriptorPath(int fd);

// Checks that the path is absolute, opens it with openItem() and calls
// change with the descriptor path; change returns 0 or sets errno.
bool changeItem(const QString &path, const std::function<int(const char *)> &change, QString *error);

// Opens the folder itself, for reading, walking as openParent() does; with
// `create`, missing folders on the way are made (mode 0777 less the umask).
// -1 with a message (errno ENOENT for a missing folder).
int openFolder(const QByteArray &path, bool create, QString *error);

// Reads a whole regular file; a link or any other kind of item is refused
// (RegularFile: nothing is opened in a way that could block).
// *missing tells a file that does not exist (or a folder on its path that
// does not) from one that cannot be read. read() opens the path's folder
// with openParent(); readAt() reads the file `name` of an open folder and
// names it `shown` in messages.
bool read(const QString &path, QByteArray *bytes, QString *error, bool *missing = nullptr);
bool readAt(int folder, const QByteArray &name, const QString &shown, QByteArray *bytes, QString *error,
            bool *missing = nullptr);

// Replaces (or creates) the file with the bytes through SafeFileReplace;
// a symbolic link or other item that is not a regular file is refused. The
// new file takes its mode and, where the rights allow, its owner from `like`
// when given, else from the file it replaces; a file that did not exist gets
// mode 0644 less the umask. write() opens the path's folder with
// openParent(); writeAt() writes the file `name` of an open folder.
bool write(const QString &path, const QByteArray &bytes, QString *error, const struct stat *like = nullptr);
bool writeAt(int folder, const QByteArray &name, const QString &shown, const QByteArray &bytes, QString *error,
             const struct stat *like = nullptr);

// The system's message for the current errno.
QString lastError();

} // namespace SafeFile
