#include "common/pictures/PictureFiles.h"

#include "common/pictures/ExtensionGraphics.h"
#include "platform/core/SystemRoot.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <optional>

namespace {

// What the file was when it was read.
struct FileState
{
    bool exists = false;
    qint64 modified = 0;
    qint64 bytes = 0;

    bool operator==(const FileState &) const = default;
};

FileState stateOf(const QString &hostPath)
{
    const QFileInfo file(hostPath);
    if (!file.exists())
        return {};
    return {true, file.lastModified().toMSecsSinceEpoch(), file.size()};
}

// One Mac path: the system root and host path it was resolved with, the
// file as last seen, whether it may be a picture, and the icons made from
// it by size. The picture itself is not kept: a size not made yet reads the
// file again.
struct Entry
{
    QString root;
    QString hostPath;
    std::optional<FileState> state; // none before the first look
    bool readable = false;
    QHash<qint32, PictureQVR> icons;
};

QMutex s_mutex;

QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> cache;
    return cache;
}

} // namespace

namespace PictureFiles {

PictureQVR fitted(const QImage &picture, qint32 size)
{
    using ExtensionGraphics::ScaleQVR;
    return PictureQVR(ScaleQVR(picture, size, size, false, false, false, true),
                      ScaleQVR(picture, 2 * size, 2 * size, false, false, false, true));
}

PictureQVR icon(const QString &macPath, qint32 size)
{
    const QString root = SystemRoot::root();
    const QMutexLocker lock(&s_mutex);
    Entry &entry = entries()[macPath];
    if (entry.hostPath.isEmpty() || entry.root != root)
        entry = Entry{root, SystemRoot::path(macPath), std::nullopt, false, {}};
    const FileState now = stateOf(entry.hostPath);
    if (entry.state != now) {
        entry.state = now;
        entry.readable = now.exists;
        entry.icons.clear();
    }
    if (!entry.readable)
        return {};
    const auto made = entry.icons.constFind(size);
    if (made != entry.icons.constEnd())
        return *made;
    const QImage picture(entry.hostPath);
    if (picture.isNull()) {
        entry.readable = false;
        return {};
    }
    return *entry.icons.insert(size, fitted(picture, size));
}

} // namespace PictureFiles
