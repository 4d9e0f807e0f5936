/*
 * Lists a folder's record files and converts between record names and file names by their raw
 * bytes. A name's UTF-8 bytes are never decoded and re-encoded on the way to a file.
 */
#include "platform/core/RecordFiles.h"

#include "platform/core/PlistText.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RecordFiles {

namespace {

constexpr QByteArrayView Suffix(".plist");

} // namespace

QList<Item> list(int folder)
{
    QList<Item> items;
    // Opening "." gives a separate descriptor, which fdopendir then owns and closedir closes,
    // leaving the caller's folder descriptor open.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return items;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        struct stat info;
        // With AT_SYMLINK_NOFOLLOW, a link to a folder reports as a link, so it is listed with
        // regular false rather than skipped. An entry whose stat fails is left out.
        if (name.endsWith(Suffix) && ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(info.st_mode))
            items.append({name, S_ISREG(info.st_mode)});
    }
    ::closedir(entries);
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.name < b.name; });
    return items;
}

QByteArray fileName(const QString &recordName)
{
    return recordName.toUtf8() + Suffix.toByteArray();
}

QString recordName(const QByteArray &fileName)
{
    // chopped expects the name to end in ".plist", as every listed name does: "a.plist" gives "a".
    return PlistText::fromUtf8(QByteArrayView(fileName).chopped(Suffix.size()));
}

} // namespace RecordFiles
