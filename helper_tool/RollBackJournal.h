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
// that user's alone (mode 0600). Nothing here follows a symbolic link.
namespace RollBackJournal {

// The journal's path on the system, for messages.
QString path();

// Writes the roll-back section (the document's text of it) in place of any
// journal: a new file written in full, flushed to disk and renamed into
// place, and the folder flushed after. False with a message.
bool write(const QString &section, QString *error);

// The document text of the journal that a cut-off run left: a document with
// no commands and that roll-back section. Nothing when there is none; a
// journal that is not the helper user's alone is refused with a message and
// removed.
std::optional<QString> read(QString *error);

// Deletes the journal, if any, and flushes the folder. False with a message.
bool remove(QString *error);

} // namespace RollBackJournal
