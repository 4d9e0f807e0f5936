#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The helper tool's journal of the batch it runs: before the first command
// of a batch that has a roll-back, that roll-back is written to one file,
// <system root>/var/db/ferrolin/fl_task.journal, so that a helper cut off in
// the middle of the batch (killed, a crash, a power cut) leaves behind what
// takes the batch back; the next run of the helper runs it first. The folder
// belongs to the helper's user and only it may write in it; the file is
// that user's alone (mode 0600). Nothing here follows a symbolic link, and
// no journal, whatever is in its place, keeps a later batch from running.
namespace RollBackJournal {

// The largest journal the helper writes or runs. The program refuses a
// command document whose argument takes 128 KiB or more (one command-line
// argument's limit on Linux, kept on every system); a journal is the
// document's roll-back section in a frame of 62 bytes, and the section is
// part of the decoded document, which is never longer than its argument.
// Twice that leaves room for the frame and for a section that the XML writer
// writes back with more escapes than the document had.
constexpr qint64 MaximumSize = 256 * 1024;

// The journal's path on the system, for messages.
QString path();

// Writes the roll-back section (the document's text of it) in place of any
// journal: a new file written in full, flushed to disk and renamed into
// place, and the folder flushed after. False with a message, also for a
// journal that would be larger than MaximumSize.
bool write(const QString &section, QString *error);

// At the start of a run, under the system root's lock: removes the new
// files of a helper stopped while it wrote the journal, and gives the
// document text of the journal that a cut-off run left (a document with no
// commands and that roll-back section); nothing when there is none. A
// journal that is not a regular file, not the helper user's alone, larger
// than MaximumSize or that cannot be read is set aside and not given. What
// is done is logged.
std::optional<QString> read();

// Renames the journal aside, never to be run, beside it with the suffix
// ".refused-<UTC time>-<process id>", and logs why (a phrase after the
// journal's path: "is …"), and where it went.
void setAside(const QString &why);

// Deletes the journal, if any, and flushes the folder. False with a message.
bool remove(QString *error);

} // namespace RollBackJournal
