// The directory service command, for the local node: -read, -readall,
// -list, -create, -append and -delete, with dscl's argument order.
#include "platform/core/ControlCharacters.h"
#include "platform/tools/DirectoryAttributes.h"
#include "platform/tools/DirectoryNode.h"
#include "platform/tools/ToolSupport.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Prefix for every message this tool sends through ToolSupport::fail, and the name handed to
// ToolSupport::main.
constexpr char Tool[] = "dscl";
constexpr char NamesKey[] = "name";
// Status carried by every failure about a path, node, attribute or record. UsageError is used only
// when the command line itself is malformed.
constexpr int DirectoryError = 56;
constexpr int UsageError = 64;
constexpr char Usage[] =
    "usage: dscl [-plist] localhost|. -read|-readall|-list|-create|-append|-delete path [attribute [value "
    "...]]";

using Attributes = QMap<QString, QStringList>; // shown name -> values, sorted

// The parsed command line. Each command reads arguments[0] as its path, arguments[1] as the
// attribute and anything after that as values.
struct Invocation
{
    // Set by any number of leading -plist flags, not only by one.
    bool plist = false;
    // After parse, this is only ever "localhost" or "."; it decides which path prefix target()
    // expects.
    QString source;
    // Matched case-insensitively against the Commands table in run, so "-READ" selects -read.
    QString command;
    QStringList arguments; // after the command: path, attribute, values
};

// A path split into the opened node and the record name after its first slash below the node.
struct Target
{
    DirectoryNode node;
    QString record; // empty for a node path
};

// Packs a message and exit status into the ToolSupport::Failure value that every error path in
// this file throws.
ToolSupport::Failure failure(int status, const QString &message)
{
    return {message, status};
}

// "/Local/Default/Users/name" after "localhost", "/Users/name" after ".".
Target target(const Invocation &call, bool wantRecord)
{
    // A missing path becomes an empty string, which never starts with either prefix and so is
    // reported as an invalid path.
    const QString path = call.arguments.value(0);
    // The prefix is compared case-insensitively. For example, "/local/default/Users/name" with
    // "localhost" leaves rest = "Users/name".
    const QString prefix = call.source == QLatin1String(".") ? QStringLiteral("/") : QStringLiteral("/Local/Default/");
    if (!path.startsWith(prefix, Qt::CaseInsensitive))
        throw failure(DirectoryError, QStringLiteral("%1 %2: invalid path").arg(call.command, path));
    const QString rest = path.mid(prefix.size());
    // Only the first slash splits the path, so any later slashes stay in the record name for
    // checkRecordName to judge.
    const int slash = rest.indexOf(QLatin1Char('/'));
    Target result;
    QString error;
    // With "/Users" after ".", rest is "Users" and slash is -1. The node "Users" is opened and the
    // record stays empty.
    if (!DirectoryNode::open(slash < 0 ? rest : rest.left(slash), &result.node, &error))
        throw failure(DirectoryError, QStringLiteral("%1 %2: %3").arg(call.command, path, error));
    result.record = slash < 0 ? QString() : rest.mid(slash + 1);
    if (wantRecord && !DirectoryNode::checkRecordName(result.record, &error))
        throw failure(DirectoryError, QStringLiteral("%1 %2: %3").arg(call.command, path, error));
    // Node-only commands refuse a record part. A trailing slash, as in "Users/", leaves an empty
    // record and is therefore accepted as a node path.
    if (!wantRecord && !result.record.isEmpty())
        throw failure(DirectoryError, QStringLiteral("%1 %2: a node path is expected").arg(call.command, path));
    return result;
}

// DirectoryAttributes::nativeKey signals an unknown attribute by returning an empty key, and that
// is turned into a thrown failure here.
QString nativeKey(const Invocation &call, const QString &attribute)
{
    QString error;
    const QString key = DirectoryAttributes::nativeKey(attribute, &error);
    if (key.isEmpty())
        throw failure(DirectoryError, QStringLiteral("%1: %2").arg(call.command, error));
    return key;
}

// Every key of a record under its own spelling: a standard name only for
// its exact native key, every other key as "dsAttrTypeNative:<key>"; a key
// in another letter case is another attribute.
Attributes shown(const DirectoryNode &node, const DirectoryNode::Record &record, const Invocation &call,
                 const QStringList &wanted)
{
    // Keyed by display name, so QMap keeps attributes sorted for both output forms. Keys that
    // isSecret reports are never shown.
    Attributes result;
    const QStringList keys = record.attributes.keys();
    for (int i = 0; i < keys.size(); ++i) {
        if (!DirectoryAttributes::isSecret(keys.at(i)))
            result.insert(DirectoryAttributes::displayKey(keys.at(i)),
                          DirectoryAttributes::printedValues(keys.at(i), record.attributes.at(i)));
    }
    const QString standard = QLatin1String(DirectoryAttributes::StandardPrefix);
    // These three are set after the stored keys, so they replace any stored key that displays
    // under the same name.
    result[standard + QStringLiteral("RecordName")] = record.names();
    result[standard + QStringLiteral("RecordType")] = QStringList{node.recordType()};
    result[standard + QStringLiteral("AppleMetaNodeLocation")] = QStringList{QStringLiteral("/Local/Default")};
    // With no attribute named on the command line, every shown attribute is returned.
    if (wanted.isEmpty())
        return result;
    Attributes selected;
    // Each requested name goes through nativeKey and then displayKey, so any accepted spelling
    // finds the shown entry. An unknown name throws, a known but absent one is silently skipped,
    // and duplicate requests collapse into one entry.
    for (const QString &attribute : wanted) {
        const QString name = DirectoryAttributes::displayKey(nativeKey(call, attribute));
        if (result.contains(name))
            selected.insert(name, result.value(name));
    }
    return selected;
}

// Builds a dictionary of string arrays, one array per attribute, in the sorted key order of the
// map.
PlistValue plistOf(const Attributes &attributes)
{
    PlistValue dict = PlistValue::dictionary();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        PlistValue values = PlistValue::array();
        for (const QString &value : it.value())
            values.append(PlistValue::fromString(value));
        dict.insert(it.key(), values);
    }
    return dict;
}

// dscl's text form: standard names without their prefix; values on the
// line when none holds blanks, otherwise one per line.
QByteArray textOf(const Attributes &attributes)
{
    // Static, so the pattern is compiled once for every call.
    static const QRegularExpression blank(QStringLiteral("\\s"));
    QString text;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        QString name = it.key();
        if (name.startsWith(QLatin1String(DirectoryAttributes::StandardPrefix)))
            name = name.mid(int(sizeof DirectoryAttributes::StandardPrefix - 1));
        // Values {"a","b"} print as "name: a b". If any value is empty or holds whitespace, as in
        // {"a b"}, each value goes on its own indented line. An attribute with no values prints
        // just "name:".
        const bool plain = std::none_of(it.value().begin(), it.value().end(),
                                        [](const QString &v) { return v.isEmpty() || v.contains(blank); });
        text += name + QLatin1Char(':');
        for (const QString &value : it.value())
            text += (plain ? QStringLiteral(" ") : QStringLiteral("\n ")) + ControlCharacters::escaped(value);
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

DirectoryNode::Record readRecord(const Invocation &call, const Target &where)
{
    DirectoryNode::Record record;
    QString error;
    if (!where.node.read(where.record, &record, &error))
        throw failure(DirectoryError, QStringLiteral("%1: %2").arg(call.command, error));
    return record;
}

// Reads every record of the node. Each record the node passed over is reported as its own message,
// without stopping the command.
QList<DirectoryNode::Record> readAll(const Invocation &call, const DirectoryNode &node)
{
    QList<DirectoryNode::Record> records;
    QString error;
    QStringList passedOver;
    if (!node.readAll(&records, &error, &passedOver))
        throw failure(DirectoryError, QStringLiteral("%1: %2").arg(call.command, error));
    // ToolSupport::fail is used here only to print; its result is ignored and reading goes on.
    for (const QString &line : std::as_const(passedOver))
        ToolSupport::fail(Tool, QStringLiteral("%1: %2").arg(call.command, line));
    return records;
}

QByteArray read(const Invocation &call)
{
    const Target where = target(call, true);
    // Every argument after the path names an attribute to show; with none, the whole record is
    // shown.
    const Attributes attributes = shown(where.node, readRecord(call, where), call, call.arguments.mid(1));
    return call.plist ? plistOf(attributes).toXml() : textOf(attributes);
}

// Builds both output forms for every record and returns only the one asked for. In text form each
// record ends with a line holding "-".
QByteArray readAllRecords(const Invocation &call)
{
    const Target where = target(call, false);
    PlistValue array = PlistValue::array();
    QByteArray text;
    for (const DirectoryNode::Record &record : readAll(call, where.node)) {
        const Attributes attributes = shown(where.node, record, call, call.arguments.mid(1));
        array.append(plistOf(attributes));
        text += textOf(attributes) + "-\n";
    }
    return call.plist ? array.toXml() : text;
}

QByteArray list(const Invocation &call)
{
    // -list takes at most a node path and one attribute; the table already requires the path.
    if (call.arguments.size() > 2)
        throw failure(UsageError, QLatin1String(Usage));
    const Target where = target(call, false);
    const QString attribute = call.arguments.value(1);
    QString text;
    for (const DirectoryNode::Record &record : readAll(call, where.node)) {
        const QString name = ControlCharacters::escaped(record.names().constFirst());
        // Without an attribute, only the record names are listed, one per line.
        if (attribute.isEmpty()) {
            text += name + QLatin1Char('\n');
            continue;
        }
        const Attributes values = shown(where.node, record, call, {attribute});
        // Only one attribute was requested, so the first entry is the only one. A record without
        // that attribute lists no values.
        const QStringList items = values.isEmpty() ? QStringList() : values.first();
        // The name is padded to 32 columns and followed by a space, then the values joined by
        // spaces.
        text += name.leftJustified(32) + QLatin1Char(' ') + ControlCharacters::escaped(items.join(QLatin1Char(' '))) +
                QLatin1Char('\n');
    }
    return text.toUtf8();
}

// Turns an attribute value into a list: nil gives an empty list, an array gives its items, and a
// single scalar becomes a one-item list. This lets -append keep a scalar as its first value.
QList<PlistValue> itemsOf(const PlistValue &value)
{
    if (value.isNil())
        return {};
    return value.kind() == PlistValue::Kind::Array ? value.items() : QList<PlistValue>{value};
}

// The native key a command may write; with `names`, also the record's names
// ("RecordName", as a Mac's -create and -append rename a record or give it
// another name), which no other spelling reaches.
QString writableKey(const Invocation &call, const QString &attribute, bool names = false)
{
    const QString key = nativeKey(call, attribute);
    QString reason;
    // The exemption applies only when names is true and the key is exactly "name". remove calls
    // this without names, so the exemption never applies to -delete.
    if (!(names && key == QLatin1String(NamesKey)) && DirectoryAttributes::isProtected(key, &reason))
        throw failure(DirectoryError, QStringLiteral("%1 %2: %3").arg(call.command, attribute, reason));
    return key;
}

// Applies change to the record's attributes through the node. ifMissing decides what happens when
// the record does not exist, and any failure is thrown with the node's message.
void update(const Invocation &call, const Target &where, DirectoryNode::IfMissing ifMissing,
            const DirectoryNode::Change &change)
{
    QString error;
    if (!where.node.update(where.record, ifMissing, change, &error))
        throw failure(DirectoryError, QStringLiteral("%1: %2").arg(call.command, error));
}

QByteArray create(const Invocation &call)
{
    const Target where = target(call, true);
    // With only a path, the change does nothing. IfMissing::Create then makes the record if it is
    // missing.
    if (call.arguments.size() == 1) {
        update(call, where, DirectoryNode::IfMissing::Create, [](PlistValue &, QString *) { return true; });
        return {};
    }
    const QString key = writableKey(call, call.arguments.at(1), true);
    // This list may be empty, which stores the attribute as an empty array.
    const QStringList values = call.arguments.mid(2);
    update(call, where, DirectoryNode::IfMissing::Create, [&](PlistValue &attributes, QString *) {
        PlistValue array = PlistValue::array();
        for (const QString &value : values)
            array.append(PlistValue::fromString(value));
        // Replaces every existing value of the attribute with the given ones.
        attributes.insert(key, array);
        return true;
    });
    return {};
}

QByteArray append(const Invocation &call)
{
    // Requires a path, an attribute and at least one value.
    if (call.arguments.size() < 3)
        throw failure(UsageError, QLatin1String(Usage));
    const Target where = target(call, true);
    const QString key = writableKey(call, call.arguments.at(1), true);
    const QStringList values = call.arguments.mid(2);
    update(call, where, DirectoryNode::IfMissing::Fail, [&](PlistValue &attributes, QString *) {
        // Existing values come first and the new ones follow. Duplicates are kept.
        PlistValue array = PlistValue::array(itemsOf(attributes.value(key)));
        for (const QString &value : values)
            array.append(PlistValue::fromString(value));
        attributes.insert(key, array);
        return true;
    });
    return {};
}

QByteArray remove(const Invocation &call)
{
    const Target where = target(call, true);
    // With only a path, the whole record is deleted.
    if (call.arguments.size() == 1) {
        QString error;
        if (!where.node.remove(where.record, &error))
            throw failure(DirectoryError, QStringLiteral("%1: %2").arg(call.command, error));
        return {};
    }
    const QString key = writableKey(call, call.arguments.at(1));
    const QStringList values = call.arguments.mid(2);
    update(call, where, DirectoryNode::IfMissing::Fail, [&](PlistValue &attributes, QString *) {
        if (!attributes.contains(key))
            return true; // deleting what is not there succeeds
        QList<PlistValue> kept;
        // Without values, kept stays empty and the whole attribute goes. With values, each item
        // matching one of them by string is dropped: {"a","b","c"} minus "b" leaves {"a","c"}.
        // Dropping every item removes the attribute.
        if (!values.isEmpty()) {
            for (const PlistValue &item : itemsOf(attributes.value(key))) {
                if (!values.contains(item.string()))
                    kept.append(item);
            }
        }
        if (kept.isEmpty())
            attributes.remove(key);
        else
            attributes.insert(key, PlistValue::array(kept));
        return true;
    });
    return {};
}

// One command-line verb. minimumArguments counts the arguments after the command, path included.
struct Command
{
    const char *name;
    int minimumArguments;
    QByteArray (*run)(const Invocation &);
};

constexpr Command Commands[] = {
    {"-read", 1, read},     {"-readall", 1, readAllRecords}, {"-list", 1, list},
    {"-create", 1, create}, {"-append", 3, append},          {"-delete", 1, remove},
};

// Any number of leading -plist flags, then the source, then the command, then its arguments. A
// missing source or command becomes an empty string.
Invocation parse(const QStringList &arguments)
{
    Invocation call;
    int i = 0;
    for (; i < arguments.size() && arguments.at(i) == QLatin1String("-plist"); ++i)
        call.plist = true;
    call.source = arguments.value(i);
    call.command = arguments.value(i + 1);
    call.arguments = arguments.mid(i + 2);
    // An empty source prints the usage line; any other unknown source is named in the message.
    if (call.source != QLatin1String("localhost") && call.source != QLatin1String("."))
        throw failure(UsageError, call.source.isEmpty()
                                      ? QLatin1String(Usage)
                                      : QStringLiteral("unknown data source \"%1\"").arg(call.source));
    return call;
}

int run(const QStringList &arguments)
{
    const Invocation call = parse(arguments);
    for (const Command &command : Commands) {
        // The first table entry that matches runs.
        if (call.command.compare(QLatin1String(command.name), Qt::CaseInsensitive) != 0)
            continue;
        if (call.arguments.size() < command.minimumArguments)
            throw failure(UsageError, QLatin1String(Usage));
        const QByteArray output = command.run(call);
        // Exit status is 0 when the output was printed and 1 when printing failed.
        return ToolSupport::print(output) ? 0 : 1;
    }
    throw failure(UsageError, call.command.isEmpty() ? QLatin1String(Usage)
                                                     : QStringLiteral("unknown command \"%1\"").arg(call.command));
}

} // namespace

int main(int argc, char *argv[])
{
    return ToolSupport::main(Tool, argc, argv, run);
}
