// The preferences command on property-list files: read, read-type, write
// and delete of a domain (the user's preferences folder) or of an absolute
// path to a .plist file (".plist" added when missing).
#include "common/core/CoreFoundationExtension.h"
#include "platform/core/FolderLock.h"
#include "platform/core/PlistValue.h"
#include "platform/core/UserFolders.h"
#include "platform/tools/DirectoryNode.h"
#include "platform/tools/SafeFile.h"
#include "platform/tools/ToolSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char Tool[] = "defaults";
constexpr char Usage[] = "usage: defaults read|read-type|write|delete domain-or-path [key] [-type] [value ...]";

using Failure = ToolSupport::Failure;

struct Domain
{
    QString name; // as given
    QString file; // host path of its .plist
};

Domain domainOf(const QString &given)
{
    Domain domain{given, {}};
    if (given.startsWith(QLatin1Char('/'))) {
        domain.file = given.endsWith(QLatin1String(".plist")) ? given : given + QStringLiteral(".plist");
        return domain;
    }
    QString name = given;
    if (name == QLatin1String("-g") || name == QLatin1String("NSGlobalDomain"))
        name = QStringLiteral(".GlobalPreferences");
    QString error;
    if (given.contains(QLatin1Char('/')))
        throw Failure{QStringLiteral("%1: a path must be absolute").arg(given)};
    if (!DirectoryNode::checkRecordName(name, &error))
        throw Failure{QStringLiteral("invalid domain \"%1\"").arg(given)};
    domain.file = UserFolders::preferences() + QLatin1Char('/') + name + QStringLiteral(".plist");
    return domain;
}

// The domain's file: its folder opened from the system root (or "/") without
// following a link in any component, and its name in that folder. Reading,
// writing, locking and deleting all go through that folder.
class DomainFile
{
public:
    explicit DomainFile(const Domain &domain) : m_path(domain.file)
    {
        m_folder.reset(SafeFile::openParent(QFile::encodeName(m_path), &m_name, &m_error));
        m_folderMissing = m_folder.get() < 0 && errno == ENOENT;
        if (m_folder.get() < 0 && !m_folderMissing)
            throw Failure{m_error};
    }

    // The dictionary; nil when the file does not exist.
    PlistValue load() const
    {
        QByteArray bytes;
        QString error;
        bool missing = false;
        if (m_folderMissing)
            return {};
        if (!SafeFile::readAt(m_folder.get(), m_name, m_path, &bytes, &error, &missing)) {
            if (missing)
                return {};
            throw Failure{error};
        }
        const PlistValue value = PlistValue::parse(bytes, &error);
        if (value.kind() != PlistValue::Kind::Dictionary)
            throw Failure{QStringLiteral("%1 holds no property-list dictionary; nothing changed").arg(m_path)};
        return value;
    }

    void save(const PlistValue &dict) const
    {
        QString error;
        const QByteArray bytes = dict.toXml(&error);
        if (bytes.isEmpty() || !SafeFile::writeAt(folder(), m_name, m_path, bytes, &error))
            throw Failure{error};
    }

    // Writers of a domain take turns, as dscl's writers of a node do: each
    // reads, changes and writes the file while it holds its folder's lock,
    // so no acknowledged write is lost to another's older copy.
    void lock() const
    {
        if (!FolderLock::lock(folder(), LOCK_EX))
            throw Failure{QStringLiteral("%1: cannot lock its folder: %2").arg(m_path, SafeFile::lastError())};
    }

    // Deletes the file under the lock, also when it no longer parses; false
    // when there is none.
    bool remove() const
    {
        if (m_folderMissing)
            return false;
        lock();
        struct stat info;
        if (::fstatat(folder(), m_name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (!S_ISREG(info.st_mode))
            throw Failure{QStringLiteral("%1: not a regular file; refused").arg(m_path)};
        if (::unlinkat(folder(), m_name.constData(), 0) != 0)
            throw Failure{QStringLiteral("%1: %2").arg(m_path, SafeFile::lastError())};
        return true;
    }

private:
    int folder() const
    {
        if (m_folderMissing)
            throw Failure{m_error};
        return m_folder.get();
    }

    QString m_path;
    QString m_error;
    SafeFile::Descriptor m_folder;
    QByteArray m_name;
    bool m_folderMissing = false;
};

// The old-style text form that defaults prints.
QString quoted(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$+/:.-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString format(const PlistValue &value, int depth = 0)
{
    const QString inner(4 * (depth + 1), QLatin1Char(' '));
    const QString outer(4 * depth, QLatin1Char(' '));
    switch (value.kind()) {
    case PlistValue::Kind::Dictionary: {
        QString text = QStringLiteral("{\n");
        for (const QString &key : value.keys())
            text += inner + quoted(key) + QStringLiteral(" = ") + format(value.value(key), depth + 1) +
                    QStringLiteral(";\n");
        return text + outer + QLatin1Char('}');
    }
    case PlistValue::Kind::Array: {
        QStringList items;
        for (const PlistValue &item : value.items())
            items.append(inner + format(item, depth + 1));
        return QStringLiteral("(\n") + items.join(QStringLiteral(",\n")) + (items.isEmpty() ? "" : "\n") + outer +
               QLatin1Char(')');
    }
    case PlistValue::Kind::Boolean:
        return value.boolean() ? QStringLiteral("1") : QStringLiteral("0");
    case PlistValue::Kind::Data:
        return QLatin1Char('<') + QString::fromLatin1(value.data().toHex(' ')) + QLatin1Char('>');
    default:
        return quoted(CoreFoundationExtension::ToStringQVR(value, {}, false, false));
    }
}

QString typeName(const PlistValue &value)
{
    static const char *const names[] = {"nil",  "string", "integer", "float",     "boolean",
                                        "date", "data",   "array",   "dictionary"};
    return QLatin1String(names[int(value.kind())]);
}

PlistValue typed(const QString &type, const QString &text)
{
    bool ok = true;
    PlistValue value;
    if (type == QLatin1String("-string")) {
        value = PlistValue::fromString(text);
    } else if (type == QLatin1String("-int") || type == QLatin1String("-integer")) {
        value = PlistValue::fromInteger(text.toLongLong(&ok));
    } else if (type == QLatin1String("-float")) {
        value = PlistValue::fromReal(text.toDouble(&ok));
    } else if (type == QLatin1String("-bool") || type == QLatin1String("-boolean")) {
        const QString word = text.toLower();
        ok = QStringList{"yes", "true", "1", "no", "false", "0"}.contains(word);
        value = PlistValue::fromBoolean(word == QLatin1String("yes") || word == QLatin1String("true") ||
                                        word == QLatin1String("1"));
    } else if (type == QLatin1String("-date")) {
        const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
        ok = date.isValid();
        value = PlistValue::fromDate(date.toUTC());
    } else if (type == QLatin1String("-data")) {
        static const QRegularExpression hex(QStringLiteral("^([0-9a-fA-F]{2})*$"));
        ok = hex.match(text).hasMatch();
        value = PlistValue::fromData(QByteArray::fromHex(text.toLatin1()));
    } else {
        throw Failure{QStringLiteral("unknown value type \"%1\"").arg(type)};
    }
    if (!ok)
        throw Failure{QStringLiteral("\"%1\" is not a valid %2 value").arg(text, type.mid(1))};
    return value;
}

// The value of a write from its arguments after the key.
PlistValue written(const PlistValue &old, const QStringList &values)
{
    const QString type = values.value(0);
    const QStringList rest = values.mid(1);
    if (!type.startsWith(QLatin1Char('-'))) {
        if (values.size() != 1)
            throw Failure{QLatin1String(Usage)};
        return PlistValue::fromString(type);
    }
    if (type == QLatin1String("-array") || type == QLatin1String("-array-add")) {
        PlistValue array =
            type == QLatin1String("-array-add") && old.kind() == PlistValue::Kind::Array ? old : PlistValue::array();
        for (const QString &item : rest)
            array.append(PlistValue::fromString(item));
        return array;
    }
    if (type == QLatin1String("-dict") || type == QLatin1String("-dict-add")) {
        if (rest.size() % 2 != 0)
            throw Failure{QStringLiteral("%1 needs key and value pairs").arg(type)};
        PlistValue dict = type == QLatin1String("-dict-add") && old.kind() == PlistValue::Kind::Dictionary
                              ? old
                              : PlistValue::dictionary();
        for (int i = 0; i < rest.size(); i += 2)
            dict.insert(rest.at(i), PlistValue::fromString(rest.at(i + 1)));
        return dict;
    }
    if (rest.size() != 1)
        throw Failure{QLatin1String(Usage)};
    return typed(type, rest.first());
}

PlistValue existing(const Domain &domain)
{
    const PlistValue dict = DomainFile(domain).load();
    if (dict.isNil())
        throw Failure{QStringLiteral("Domain %1 does not exist").arg(domain.name)};
    return dict;
}

PlistValue valueOf(const Domain &domain, const PlistValue &dict, const QString &key)
{
    if (!dict.contains(key))
        throw Failure{QStringLiteral("The domain/default pair of (%1, %2) does not exist").arg(domain.name, key)};
    return dict.value(key);
}

QByteArray output(const QStringList &arguments)
{
    const QString command = arguments.value(0);
    if (arguments.size() < 2)
        throw Failure{QLatin1String(Usage)};
    const Domain domain = domainOf(arguments.at(1));
    const QString key = arguments.value(2);
    if (command == QLatin1String("read") && arguments.size() <= 3) {
        const PlistValue dict = existing(domain);
        return (format(key.isEmpty() ? dict : valueOf(domain, dict, key)) + QLatin1Char('\n')).toUtf8();
    }
    if (command == QLatin1String("read-type") && arguments.size() == 3)
        return (QStringLiteral("Type is ") + typeName(valueOf(domain, existing(domain), key)) + QLatin1Char('\n'))
            .toUtf8();
    if (command == QLatin1String("write") && arguments.size() >= 4) {
        const DomainFile file(domain);
        file.lock();
        PlistValue dict = file.load();
        if (dict.isNil())
            dict = PlistValue::dictionary();
        dict.insert(key, written(dict.value(key), arguments.mid(3)));
        file.save(dict);
        return {};
    }
    if (command == QLatin1String("delete") && arguments.size() <= 3) {
        const QString notFound =
            QStringLiteral("Domain (%1) not found. Defaults have not been changed.").arg(domain.name);
        const DomainFile file(domain);
        // The whole domain goes, also when its file no longer parses.
        if (key.isEmpty() && !file.remove())
            throw Failure{notFound};
        if (key.isEmpty())
            return {};
        file.lock();
        PlistValue dict = file.load();
        if (!dict.contains(key))
            throw Failure{notFound};
        dict.remove(key);
        file.save(dict);
        return {};
    }
    throw Failure{QLatin1String(Usage)};
}

} // namespace

int main(int argc, char *argv[])
{
    return ToolSupport::main(
        Tool, argc, argv, [](const QStringList &arguments) { return ToolSupport::print(output(arguments)) ? 0 : 1; });
}
