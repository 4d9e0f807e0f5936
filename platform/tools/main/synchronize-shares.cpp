// Writes <root>/var/db/samba/smb.shares: one section for every share point
// of the directory with SMB sharing on. A share point whose name or path
// cannot be written safely is left out with a warning on standard error.
#include "common/core/GlobalMethods.h"
#include "platform/core/SambaSettings.h"
#include "platform/tools/DirectoryNode.h"
#include "platform/tools/SambaConfig.h"
#include "platform/tools/ToolSupport.h"

#include <QRegularExpression>

namespace {

constexpr char Tool[] = "synchronize-shares";

// Gives the first element of an array value, or the string of a single value.
QString first(const DirectoryNode::Record &record, const char *key)
{
    const PlistValue values = record.attributes.value(QLatin1String(key));
    return values.kind() == PlistValue::Kind::Array ? values.at(0).string() : values.string();
}

// "0644" from the directory's "644"; empty when it is no mode.
QString mask(const DirectoryNode::Record &record, const char *key)
{
    // Accepts three or four octal digits: "644" becomes "0644" and "0755" stays as it is.
    // Something like "8" or "12345" gives an empty result, and the mask line is then omitted.
    static const QRegularExpression octal(QStringLiteral("^[0-7]{3,4}$"));
    const QString text = first(record, key);
    return octal.match(text).hasMatch() ? text.rightJustified(4, QLatin1Char('0')) : QString();
}

QString shareName(const DirectoryNode::Record &record)
{
    const QString name = first(record, "smb_name");
    // Falls back to the record's first name when smb_name is missing or empty.
    return name.isEmpty() ? record.names().constFirst() : name;
}

// The section of one share point, or empty with the reason it is left out.
QString section(const DirectoryNode::Record &record, const QStringList &taken, QString *problem)
{
    // These section names are refused in any letter case, just like names already taken.
    static const QStringList reserved{QStringLiteral("global"), QStringLiteral("homes"), QStringLiteral("printers")};
    const QString name = shareName(record);
    const QString path = first(record, "directory_path");
    QString reason;
    // The checks run in order and only the first problem is reported. When Usable gave no reason,
    // the message falls back to "a bracket" or "not absolute".
    if (!SambaSettings::Usable(name, &reason) || name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')))
        *problem = QStringLiteral("its SMB name cannot be used (%1)")
                       .arg(reason.isEmpty() ? QStringLiteral("a bracket") : reason);
    else if (taken.contains(name, Qt::CaseInsensitive) || reserved.contains(name, Qt::CaseInsensitive))
        *problem = QStringLiteral("the SMB name \"%1\" is already in use").arg(name);
    else if (!SambaSettings::Usable(path, &reason) || !path.startsWith(QLatin1Char('/')))
        *problem = QStringLiteral("its folder path cannot be used (%1)")
                       .arg(reason.isEmpty() ? QStringLiteral("not absolute") : reason);
    if (!problem->isEmpty())
        return {};
    QString text = QLatin1Char('[') + name + QStringLiteral("]\n") + SambaConfig::line(QStringLiteral("path"), path);
    const bool guest = GlobalMethods::CBool(first(record, "smb_guestaccess"));
    text += SambaConfig::line(QStringLiteral("guest ok"), guest ? QStringLiteral("yes") : QStringLiteral("no"));
    // Every share is written writable.
    text += SambaConfig::line(QStringLiteral("read only"), QStringLiteral("no"));
    const QString files = mask(record, "smb_createmask");
    const QString folders = mask(record, "smb_directorymask");
    if (!files.isEmpty())
        text += SambaConfig::line(QStringLiteral("create mask"), files);
    if (!folders.isEmpty())
        text += SambaConfig::line(QStringLiteral("directory mask"), folders);
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool verbose = argc == 2 && QByteArrayView(argv[1]) == "--verbose";
    if (argc > 2 || (argc == 2 && !verbose))
        return ToolSupport::fail(Tool, QStringLiteral("usage: synchronize-shares [--verbose]"));
    DirectoryNode node;
    QList<DirectoryNode::Record> records;
    QString error;
    QStringList passedOver;
    // Share points are read from the "SharePoints" node. An open or read failure ends the tool
    // before anything is written.
    if (!DirectoryNode::open(QStringLiteral("SharePoints"), &node, &error) ||
        !node.readAll(&records, &error, &passedOver))
        return ToolSupport::fail(Tool, error);
    // Each record the node passed over is reported, and the remaining records are still written.
    for (const QString &line : std::as_const(passedOver))
        ToolSupport::fail(Tool, line);
    QString text = QStringLiteral("# SMB shares of the share points, written by synchronize-shares.\n"
                                  "# Changes made here are replaced at the next synchronisation.\n");
    QStringList taken;
    for (const DirectoryNode::Record &record : records) {
        // Only records whose smb_shared reads as true through CBool become shares.
        if (!GlobalMethods::CBool(first(record, "smb_shared")))
            continue;
        QString problem;
        const QString share = section(record, taken, &problem);
        if (share.isEmpty()) {
            ToolSupport::fail(
                Tool, QStringLiteral("share point \"%1\" left out: %2").arg(record.names().constFirst(), problem));
            continue;
        }
        // Only names that were actually written are taken, so the first share point with a given
        // name wins and later ones are left out.
        taken.append(shareName(record));
        text += QLatin1Char('\n') + share;
    }
    // The file is written and status 0 returned even when share points were left out.
    if (!SambaConfig::write(QStringLiteral("smb.shares"), text, &error))
        return ToolSupport::fail(Tool, error);
    if (verbose)
        ToolSupport::print(text.toUtf8());
    return 0;
}
