#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The helper tool's one argument, the URL-encoded command document, read in
// one pass before anything runs. Besides its commands a document may hold,
// before them, checks of directory records that must all hold before any
// command runs, and, after them, a roll-back: the commands that take back
// what the batch did when one of its commands stops it.
namespace CommandBatch {

struct Command
{
    QString toolPath;
    QStringList arguments;
    bool failOnError = false;
};

// A directory record (its dscl path) whose named attributes (all of it when
// none is named) must print as they did when the program read them: their
// RecordDigest. Without a digest, no record may be at the path.
struct Check
{
    QString recordPath;
    QStringList attributes;
    QByteArray digest;
};

struct Batch
{
    QList<Check> checks;
    QList<Command> commands;
    QList<Command> rollback;
    QString rollbackSection; // the document's text of the roll-back element; "" without one
};

// How deep the elements of a document nest: root, a section (checks,
// commands, rollback), check or command, its list (attributes, arguments),
// an item and its value. A deeper document is none the program writes; it
// is refused before any of it is built, as reading, copying and freeing a
// document recurse once per level.
constexpr int MaximumDepth = 6;

enum class Reading {
    Read,       // *batch holds the check, command and roll-back command
                // elements in document order; other elements are passed over
    NoCommands, // no commands element: an empty or unparsable document
                // included (a parse error is logged)
    TooDeep,    // elements nested deeper than MaximumDepth; nothing was built
};

Reading read(const QString &argument, Batch *batch);
// The same for the document's text itself (not URL-encoded once more).
Reading readText(const QString &text, Batch *batch);

// The position (from 1, counting the commands and then the roll-back) of
// the first command whose tool path or an argument holds a NUL character,
// -1 for a check whose record path or an attribute name holds one, 0 when none does: the process
// interface would cut such a text at the NUL and act otherwise than the
// document asks.
qsizetype firstWithNul(const Batch &batch);

} // namespace CommandBatch
