#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <sys/stat.h>

// Replacing a file so that it is never missing or half written: the new
// content goes into a file created exclusively beside the target, which takes
// the target's owner, group and mode (special bits included), is flushed to
// disk and then renamed over the target in one step. A symbolic link at the
// target is never followed: the rename replaces the link itself. A reader sees
// the old file or the new one, never a mix; on any failure the target is
// untouched and the fresh file is removed.
//
// The new file is locked (flock) from its creation until it is renamed into
// place; every replacement first removes, from its folder, the new files of
// writers that were killed before they renamed theirs (files of the
// temporary name pattern that nobody holds locked).
namespace SafeFileReplace {

enum class Step {
    None,    // success
    Create,  // creating the new file beside the target failed
    Write,   // writing or flushing the new file failed
    Replace, // putting the new file in the target's place failed
};

struct Outcome
{
    Step failedStep = Step::None;
    int error = 0; // errno of the failed step
    bool ok() const { return failedStep == Step::None; }
};

// Writes everything `source` holds from its position on. The new file takes
// its owner, group and mode from `like` when given (the owner where the
// rights allow), else from the target when that is a regular file; otherwise
// it gets `newMode`, less the umask.
Outcome replace(const QString &target, QIODevice &source, int newMode = 0666, const struct stat *like = nullptr);
// The same for the file `name` in an open folder (a descriptor that can be
// read as a folder), named by its bytes; nothing of the folder's path is
// looked up again.
Outcome replaceAt(int folder, const QByteArray &name, QIODevice &source, int newMode = 0666,
                  const struct stat *like = nullptr);
Outcome replace(const QString &target, const QByteArray &bytes, int newMode = 0666, const struct stat *like = nullptr);

// A fresh name of the temporary pattern for a new file beside `target`
// (a file name, not a path). Whoever creates a file of that name must hold
// an flock on it until it has been renamed away, or it counts as a leftover.
QByteArray temporaryName(const QByteArray &target);

// Removes the leftovers of writers that are gone from an open folder; how
// many it removed.
int removeLeftovers(int folder);

} // namespace SafeFileReplace
